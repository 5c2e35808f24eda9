#include "configurator/line_table.h"

#include <string_view>

#include "configurator/message_table.h"
#include "shell/language.h"

namespace qg::configurator {
namespace {

// Lines 0..91: the captions of the main window (lines 2, 15, 16 and 89 also fill message slots).
constexpr std::string_view kWindowLines[] = {
    "Canais", "Aquisições", "Comunicação", "Diagnóstico",                    // 0..3
    "Título", "Tipo de Entrada",                                             // 4, 5
    "Seleção de Canal",                                                      // 6
    "Canal 1", "Canal 2", "Canal 3", "Canal 4",                              // 7..10
    "Canal 5", "Canal 6", "Canal 7", "Canal 8",                              // 11..14
    "Inativo", "Ativo",                                                      // 15, 16
    "Relé 1", "Relé 2", "Alarme", "Saída Digital",                           // 17..20
    "Unidade de Engenharia", "Decimal", "Escala", "Inferior", "Superior",    // 21..25
    "Modo de Leitura", "Normal", "Diferencial",                              // 26..28
    "Alarme 1", "Alarme 2",                                                  // 29, 30
    "Baixo", "Alto", "Set Point", "Relé 1", "Relé 2",                        // 31..35
    "&OK", "&Cancelar", "&Aplicar", "A&juda",                                // 36..39
    "Início das Aquisições", "Em", "Pelo acionamento da entrada digital",    // 40..42
    "Por comando serial", "&Iniciar Agora",                                  // 43, 44
    "Dia", "Mês", "Ano",                                                     // 45..47
    "Hora", "Min", "Seg",                                                    // 48..50
    "Final das Aquisições", "Em", "Parar após",                              // 51..53
    "Não parar (sobreescreve aquisições antigas)", "Memória cheia",          // 54, 55
    "Pela desativação da entrada digital", "&Parar Agora",                   // 56, 57
    "Intervalo Base", "Déc", "Multiplicador de Intervalo",                   // 58..60
    "Data/Hora Atual:", "Memória Disponível:", "Aquisições Programadas:",    // 61..63
    "Intervalos Programados:", "Tempo Previsto:", "Intervalos Base",         // 64..66
    "Parâmetros do Host (PC)",                                               // 67
    "Baud Rate",                                                             // 68
    "Porta", "&Conectar", "Operação em Rede",                                // 69..71
    "Endereço",                                                              // 72
    "&Modificar", "&Ler", "Busca Automática", "&Procurar",                   // 73..76
    "Status do Harrowmeter", "N# Aquisições", "Tag", "Valor", "Unidade",     // 77..81
    "Alarme", "Status", "Filtro", "Offset", "N# Série", "Firmware",          // 82..87
    "Alimentação",                                                           // 88
    "Lendo a Configuração...    Aguarde.",                                   // 89
    "Configurador Harrowmeter",                                              // 90
    "Configurador Harrowmeter V1.22",                                        // 91
};
static_assert(std::size(kWindowLines) == 92);

constexpr std::string_view kProgLogLines[] = {"Aquisições Programadas", "Total:", "&Fechar"};

const std::string kEmpty;

}  // namespace

std::string LineTable::BuiltIn(int line) {
  if (line < 0 || line >= kLineCount) return {};
  if (line < static_cast<int>(std::size(kWindowLines))) return std::string(kWindowLines[line]);
  if (line >= kLineProgLogCaption && line <= kLineProgLogClose)
    return std::string(kProgLogLines[line - kLineProgLogCaption]);
  return MessageTable::BuiltIn(MessageTable::SlotOfLine(line));
}

LineTable::LineTable() {
  for (int n = 0; n < kLineCount; ++n) lines_[static_cast<std::size_t>(n)] = BuiltIn(n);
}

const std::string& LineTable::operator[](int line) const {
  if (line < 0 || line >= kLineCount) return kEmpty;
  return lines_[static_cast<std::size_t>(line)];
}

void LineTable::Apply(const shell::LanguageFile& file) {
  for (int n = 0; n < kLineCount; ++n) file.Apply(n, lines_[static_cast<std::size_t>(n)]);
}

}  // namespace qg::configurator
