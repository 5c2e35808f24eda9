/*
 * Builds the built-in text of each message slot and lets a language file replace them through the
 * mapping from file lines to slots. Input type slots 0..43, the link error slots and the
 * instrument and channel status slots come from other tables. The tag and unit write errors are
 * composed with their number, and the rest come from three fixed arrays indexed by slot minus
 * their first slot. The constructor stores every built-in; LinkError and operator[] then read the
 * stored copies, which Apply may have replaced.
 */
#include "configurator/message_table.h"

#include <string_view>

#include "harrowmeter/input_types.h"
#include "harrowmeter/status_texts.h"
#include "serial/link_errors.h"
#include "shell/language.h"

namespace qg::configurator {
namespace {

// Slots 44..82 and 95..154, 169..180 in order; the slots made from other tables are left empty
// here.
constexpr std::string_view kSlots44To82[] = {
    "Erro na tentativa de conexão da porta serial! Tente conectar outra porta",
    "Erro na leitura da configuração! Execute a Busca Automática do Harrowmeter!",
    "Ativo",
    "Inativo",
    "Atenção",
    "Erro na escrita",
    "Canal",
    "O limite inferior não pode ser maior ou igual ao limite superior",
    "O limite superior não pode ser menor ou igual ao limite inferior",
    "O limite inferior não pode ser menor que o limite do sensor",
    "O limite superior não pode ser maior que o limite do sensor",
    "O Set Point do Alarme 1 não pode ser menor ou igual ao limite inferior",
    "O Set Point do Alarme 1 não pode ser maior ou igual ao limite superior",
    "O Set Point do Alarme 2 não pode ser menor ou igual ao limite inferior",
    "O Set Point do Alarme 2 não pode ser maior ou igual ao limite superior",
    "Erro na escrita da configuração",
    "Erro na escrita da escala superior",
    "Erro na escrita da escala inferior",
    "Erro na escrita do set point do alarme 1",
    "Erro na escrita do set point do alarme 2",
    "Erro na escrita do título do Harrowmeter",
    // 65..80: the tags and units, made with their number
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Erro na escrita das posições dos pontos decimais do Harrowmeter",
    "Erro na escrita do tipo de logging a ser efetuado",
};

// Indexed by slot - 95.
constexpr std::string_view kSlots95To154[] = {
    "Relógio não localizado!",
    "Memórias não localizadas!",
    "Relógio e Memórias não localizados!",
    "Erro ao tentar iniciar remotamente as aquisições",
    "Erro ao tentar parar remotamente as aquisições",
    "Multiplicador deve estar entre 1 e 255",
    "O mês do início de aquisições deve estar entre 1 e 12",
    "O dia do início de aquisições deve estar entre 1 e 31",
    "A hora do início de aquisições deve estar entre 0 e 23",
    "Os minutos do início de aquisições deve estar entre 0 e 59",
    "Os segundos do início de aquisições deve estar entre 0 e 59",
    "A data/hora inicial deve ser maior que a data/hora atual",
    "O mês do final de aquisições deve estar entre 1 e 12",
    "O dia do final de aquisições deve estar entre 1 e 31",
    "A hora do final de aquisições deve estar entre 0 e 23",
    "Os minutos do final de aquisições deve estar entre 0 e 59",
    "Os segundos do final de aquisições deve estar entre 0 e 59",
    "A data/hora final deve ser maior que a data/hora atual",
    "A data/hora final deve ser maior que a data/hora inicial",
    "Memória insuficiente para a faixa de aquisição selecionada",
    "O número de Intervalos Base para final de aquisições deve ser maior que 0",
    "O número máximo de Intervalos Base é",
    "A hora do Intervalo de Aquisições deve estar entre 0 e 23",
    "Os minutos do Intervalo de Aquisições deve estar entre 0 e 59",
    "Os segundos do Intervalo de Aquisições deve estar entre 0 e 59",
    "Os décimos de segundo do Intervalo de Aquisições deve estar entre 0 e 9",
    "O Intervalo Base não pode ser zero",
    "O multiplicador de intervalo deve estar entre 1 e 255 do canal",
    "Pelo menos um dos Multiplicadores de Intervalo deve ser 1",
    "Erro ao tentar parar as aquisições",
    "Erro ao ajustar os segundos/minutos",
    "Erro ao ajustar a hora/dia",
    "Erro ao ajustar o mês/ano",
    "Erro na escrita do seg/min da 1ª aquisição",
    "Erro na escrita da hrs/dia da 1ª aquisição",
    "Erro na escrita do mes/ano da 1ª aquisição",
    "Erro na escrita do seg/min da última aquisição",
    "Erro na escrita da hrs/dia da última aquisição",
    "Erro na escrita do mes/ano da última aquisição",
    "Erro na escrita do número programado de aquisições",
    "Erro na escrita do dec/seg do intervalo entre aquisições",
    "Erro na escrita do min/hrs do intervalo entre aquisições",
    "Erro na escrita do multiplicador de intervalo do canal",
    "Erro ao habilitar as aquisições",
    "Meses",
    "Dias",
    "Não foi possível configurar a porta serial",
    "Tem certeza que deseja modificar os parâmetros?",
    "Erro na leitura da configuração do Equipamento de endereço",
    "e baud rate",
    "Execute a Busca Automática do Harrowmeter com o Equipamento ponto a ponto!",
    "Configuração do Equipamento de endereço",
    "lida com sucesso!",
    "Sucesso",
    "O Configurador iniciará a busca automática",
    "Certifique-se que o Harrowmeter não esteja conectado em uma rede",
    "Iniciar busca?",
    "Busca automática concluída",
    "Não foi possível comunicar com o Harrowmeter!",
    "Reserva",
};

// Indexed by slot - 169.
constexpr std::string_view kSlots169To180[] = {
    "Nenhum",
    "Erro na escrita do Filtro do canal",
    "Erro na escrita da Freqüência da Rede",
    "Reserva",
    "Comunicação",
    "Lendo a Configuração...    Aguarde.",
    "Enviando a Configuração dos Canais...    Aguarde.",
    "Enviando a Configuração das Aquisições...    Aguarde.",
    "Realizando Busca Automática...    Aguarde.",
    "Número menor do que o limite de indicação",
    "Número maior do que o limite de indicação",
    "Configurador Harrowmeter",
};

// Each length must match its slot range so that the slot-minus-base indexing in BuiltIn stays
// inside the array.
static_assert(std::size(kSlots44To82) == 82 - 44 + 1);
static_assert(std::size(kSlots95To154) == 154 - 95 + 1);
static_assert(std::size(kSlots169To180) == 180 - 169 + 1);

// Out-of-range lookups return a reference to this empty string.
const std::string kEmpty;

}  // namespace

// The tag and unit ranges are tested before the 44..82 array because that array only holds empty
// entries for them. For example, kSlotTagWriteError + 2 gives "Erro na escrita do Tag 3 do
// Harrowmeter". Slots 83..94 are link errors counted from kSlotLinkError, 155..163 instrument
// status texts and 164..168 channel status texts. Anything above kLastBuiltInSlot is empty.
std::string MessageTable::BuiltIn(int slot) {
  if (slot < 0) return {};
  if (slot <= 43) return harrowmeter::InputTypeSlotText(slot);
  if (slot >= kSlotTagWriteError && slot < kSlotTagWriteError + 8)
    return "Erro na escrita do Tag " + std::to_string(slot - kSlotTagWriteError + 1) +
           " do Harrowmeter";
  if (slot >= kSlotUnitWriteError && slot < kSlotUnitWriteError + 8)
    return "Erro na escrita do Unidade de Engenharia " +
           std::to_string(slot - kSlotUnitWriteError + 1) + " do Harrowmeter";
  if (slot <= 82) return std::string(kSlots44To82[slot - 44]);
  if (slot <= 94) return serial::HarrowcfgLinkErrorText(slot - kSlotLinkError);
  if (slot <= 154) return std::string(kSlots95To154[slot - 95]);
  if (slot <= 163)
    return harrowmeter::InstrumentStatusText(slot - harrowmeter::kInstrumentStatusFirstSlot);
  if (slot <= 168)
    return harrowmeter::ChannelStatusText(slot - harrowmeter::kChannelStatusFirstSlot);
  if (slot <= kLastBuiltInSlot) return std::string(kSlots169To180[slot - 169]);
  return {};
}

int MessageTable::SlotOfLine(int line) {
  if (line == 2) return kSlotCommunication;
  if (line == 15) return kSlotInactive;
  if (line == 16) return kSlotActive;
  if (line == 89) return kSlotReading;
  if (line >= 92 && line <= 137) return line - 92;
  if (line >= 138 && line <= 230) return line - 90;
  if (line >= 234 && line <= 265) return line - 93;
  if (line >= 266 && line <= 270) return line - 91;
  return -1;
}

// Slots above kLastBuiltInSlot are not filled here.
MessageTable::MessageTable() {
  for (int slot = 0; slot <= kLastBuiltInSlot; ++slot)
    slots_[static_cast<std::size_t>(slot)] = BuiltIn(slot);
}

// The bound is kMessageSlots rather than kLastBuiltInSlot, so slots beyond the built-ins return
// whatever the table holds.
const std::string& MessageTable::operator[](int slot) const {
  if (slot < 0 || slot >= kMessageSlots) return kEmpty;
  return slots_[static_cast<std::size_t>(slot)];
}

// Codes 0..11 map to the twelve slots that start at kSlotLinkError; any other code gives the empty
// string.
const std::string& MessageTable::LinkError(int code) const {
  if (code < 0 || code > 11) return kEmpty;
  return (*this)[kSlotLinkError + code];
}

// Only lines that the file holds and that SlotOfLine maps to a slot replace a text; the other
// lines are passed over.
void MessageTable::Apply(const shell::LanguageFile& file) {
  if (!file.Loaded()) return;
  for (int line = 0; line < static_cast<int>(file.LineCount()); ++line) {
    const int slot = SlotOfLine(line);
    if (slot >= 0) file.Apply(line, slots_[static_cast<std::size_t>(slot)]);
  }
}

}  // namespace qg::configurator
