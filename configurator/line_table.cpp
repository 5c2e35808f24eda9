#include "configurator/line_table.h"

#include <string_view>

#include "configurator/message_table.h"
#include "shell/language.h"

namespace qg::configurator {
namespace {

// Lines 0..91: the captions of the main window (lines 2, 15, 16 and 89 also fill message slots).
constexpr std::string_view kWindowLines[] = {
    "Canais",                                       // 0
    "Aquisições",                                   // 1
    "Comunicação",                                  // 2
    "Diagnóstico",                                  // 3
    "Título",                                       // 4
    "Tipo de Entrada",                              // 5
    "Seleção de Canal",                             // 6
    "Canal 1",                                      // 7
    "Canal 2",                                      // 8
    "Canal 3",                                      // 9
    "Canal 4",                                      // 10
    "Canal 5",                                      // 11
    "Canal 6",                                      // 12
    "Canal 7",                                      // 13
    "Canal 8",                                      // 14
    "Inativo",                                      // 15
    "Ativo",                                        // 16
    "Relé 1",                                       // 17
    "Relé 2",                                       // 18
    "Alarme",                                       // 19
    "Saída Digital",                                // 20
    "Unidade de Engenharia",                        // 21
    "Decimal",                                      // 22
    "Escala",                                       // 23
    "Inferior",                                     // 24
    "Superior",                                     // 25
    "Modo de Leitura",                              // 26
    "Normal",                                       // 27
    "Diferencial",                                  // 28
    "Alarme 1",                                     // 29
    "Alarme 2",                                     // 30
    "Baixo",                                        // 31
    "Alto",                                         // 32
    "Set Point",                                    // 33
    "Relé 1",                                       // 34
    "Relé 2",                                       // 35
    "&OK",                                          // 36
    "&Cancelar",                                    // 37
    "&Aplicar",                                     // 38
    "A&juda",                                       // 39
    "Início das Aquisições",                        // 40
    "Em",                                           // 41
    "Pelo acionamento da entrada digital",          // 42
    "Por comando serial",                           // 43
    "&Iniciar Agora",                               // 44
    "Dia",                                          // 45
    "Mês",                                          // 46
    "Ano",                                          // 47
    "Hora",                                         // 48
    "Min",                                          // 49
    "Seg",                                          // 50
    "Final das Aquisições",                         // 51
    "Em",                                           // 52
    "Parar após",                                   // 53
    "Não parar (sobreescreve aquisições antigas)",  // 54
    "Memória cheia",                                // 55
    "Pela desativação da entrada digital",          // 56
    "&Parar Agora",                                 // 57
    "Intervalo Base",                               // 58
    "Déc",                                          // 59
    "Multiplicador de Intervalo",                   // 60
    "Data/Hora Atual:",                             // 61
    "Memória Disponível:",                          // 62
    "Aquisições Programadas:",                      // 63
    "Intervalos Programados:",                      // 64
    "Tempo Previsto:",                              // 65
    "Intervalos Base",                              // 66
    "Parâmetros do Host (PC)",                      // 67
    "Baud Rate",                                    // 68
    "Porta",                                        // 69
    "&Conectar",                                    // 70
    "Operação em Rede",                             // 71
    "Endereço",                                     // 72
    "&Modificar",                                   // 73
    "&Ler",                                         // 74
    "Busca Automática",                             // 75
    "&Procurar",                                    // 76
    "Status do Harrowmeter",                        // 77
    "N# Aquisições",                                // 78
    "Tag",                                          // 79
    "Valor",                                        // 80
    "Unidade",                                      // 81
    "Alarme",                                       // 82
    "Status",                                       // 83
    "Filtro",                                       // 84
    "Offset",                                       // 85
    "N# Série",                                     // 86
    "Firmware",                                     // 87
    "Alimentação",                                  // 88
    "Lendo a Configuração...    Aguarde.",          // 89
    "Configurador Harrowmeter",                     // 90
    "Configurador Harrowmeter V1.22",               // 91
};
// The array index is the line number, so a missing or extra entry would shift every later caption,
// and BuiltIn uses this size to decide which lines come from here.
static_assert(std::size(kWindowLines) == 92);

constexpr std::string_view kProgLogLines[] = {"Aquisições Programadas", "Total:", "&Fechar"};

// After the system's table: the help window, a port refused for permission, the port choice.
constexpr std::string_view kAddedLines[] = {
    "Ajuda do Configurador Harrowmeter",                               // 271
    "&Voltar",                                                         // 272
    "A&vançar",                                                        // 273
    "&Conteúdo",                                                       // 274
    "&Fechar",                                                         // 275
    "O arquivo de ajuda não foi encontrado:",                          // 276
    "Sem permissão para usar a porta serial ",                         // 277
    "; adicione o usuário ao grupo que a possui e entre novamente: ",  // 278
    "&Portas...",                                                      // 279
    "Portas Seriais",                                                  // 280
    "Porta",                                                           // 281
    "Dispositivo",                                                     // 282
    "padrão",                                                          // 283
    "sem permissão; grupo ",                                           // 284
    "Nenhum dispositivo serial encontrado.",                           // 285
    "&Atualizar",                                                      // 286
    "ausente",                                                         // 287
};
static_assert(std::size(kAddedLines) == kLineCount - kLastSystemLine - 1);

// Out-of-range lookups return a reference to this empty string, so callers always get a valid
// reference.
const std::string kEmpty;

}  // namespace

std::string LineTable::BuiltIn(int line) {
  if (line < 0 || line >= kLineCount) return {};
  if (line < static_cast<int>(std::size(kWindowLines))) return std::string(kWindowLines[line]);
  if (line >= kLineProgLogCaption && line <= kLineProgLogClose)
    return std::string(kProgLogLines[line - kLineProgLogCaption]);
  if (line > kLastSystemLine) return std::string(kAddedLines[line - kLastSystemLine - 1]);
  return MessageTable::BuiltIn(MessageTable::SlotOfLine(line));
}

LineTable::LineTable() {
  for (int n = 0; n < kLineCount; ++n) lines_[static_cast<std::size_t>(n)] = BuiltIn(n);
}

const std::string& LineTable::operator[](int line) const {
  if (line < 0 || line >= kLineCount) return kEmpty;
  return lines_[static_cast<std::size_t>(line)];
}

// Each line is offered to the file in order, together with its stored text to replace. Unlike
// MessageTable::Apply, this does not first check whether the file was loaded.
void LineTable::Apply(const shell::LanguageFile& file) {
  for (int n = 0; n < kLineCount; ++n) file.Apply(n, lines_[static_cast<std::size_t>(n)]);
}

}  // namespace qg::configurator
