/*
 * Holds the texts of the monitor windows, one struct per window: ConfMonitorTexts for the pen
 * configuration dialog, GraphTexts for the monitor window and PenConfTexts for the pen dialog. The
 * dialog starts from a default-built ConfMonitorTexts and overwrites it through ApplyLanguage only
 * when the program's language file is loaded; otherwise these defaults are what the user sees. The
 * constants give the language-file line numbers of the extra texts that the fixed table does not
 * cover. Keep them apart from the table's own line numbers, or two texts would be read from the
 * same line.
 */
#pragma once
// The texts of the monitor windows, with their built-in Portuguese defaults; the windows
// replace them from the language file when they are created. Formats are never translated.
#include <array>
#include <string>

#include "serial/link_errors.h"

namespace qg::monitor {

// Lines of the language file that hold texts of ours beyond the fixed table.
inline constexpr int kLineReadTagsHint = 260;
// These follow kLineReadTagsHint in sequence; a new extra text takes the next free number.
inline constexpr int kLineRecordingFailed = 261;
inline constexpr int kLineRecordingStopped = 262;
inline constexpr int kLineSound = 263;

// The monitor configuration dialog.
struct ConfMonitorTexts {
  std::string caption = "Configuração das Penas";
  std::string penConfiguration = "Configuração de Penas";
  std::string labelDev = "Dispositivo";
  std::string labelName = "Nome";
  std::string labelPar = "Parâmetro";
  std::string labelTag = "Tag";
  std::string labelUnit = "Unid.";
  std::string labelDec = "Dec.";
  std::string labelTit = "Título:";
  std::string labelPen = "Pena";  // followed by " 1" .. " 8"
  std::string checkHistory = "Histórico";
  std::string labelHistFileName = "Arquivo:";
  std::string labelSecToSave = "Taxa de Gravação (em seg):";
  std::string labelMode = "Modo:";
  // The dialog makes one radio button per entry, in this order, and only the first one is ever
  // enabled.
  std::array<std::string, 4> modes = {"Instantâneo", "Média", "Mínimo", "Máximo"};
  std::string buttonApply = "&Aplicar";
  std::string buttonClose = "&Fechar";
  std::string readTagsHint = "Lê tags internos";

  // The format is "Name|pattern"; the dialog's FilterOf shows it as "Name (pattern)" and uses a
  // text without a bar whole.
  std::string filterHistory = "Arquivo Quillgraph|*.hst";
  std::string filterAll = "Todos os Arquivos|*.*";
  std::string historyDialogTitle = "Arquivo Histórico";
  // The range in this message has to match kMaxDecimalPoint (3) if that limit changes.
  std::string decimalRange = "Posição do Ponto Decimal deve estar entre 0 e 3!";
  std::string noFileName = "Informe o nome do arquivo de histórico!";
  // This is asked as a yes/no question: Yes appends to the existing file, No restarts its data.
  std::string fileExists =
      "Arquivo já existe! Continuar ao final do arquivo? Para continuar ao final do arquivo "
      "clique <Yes>. Para reiniciar os dados no arquivo clique <No>";
  // FillFromSection selects this text as the device of every pen that the section does not hold,
  // so it must equal the device list's "no instrument" entry.
  std::string none = "Nenhum";
  std::string deviceNotFound = "Dispositivo não encontrado";
  std::string monitoringSuffix = " - Monitoração e Aquisição";
  std::string createNew = "Criar novo arquivo histórico?";
  std::string pensChanged =
      "Houve mudança nas penas. O arquivo histórico não pode ser utilizado com esta alteração. "
      "Reinicie o histórico.";
  std::string attention = "Atenção";
  std::string portPrefix = "A Porta Serial COM";
  std::string portSuffix = "está em uso ou é inexistente";
  std::string fillAll =
      "Preencher todos os parâmetros para o Harrowmeter? O Harrowmeter deverá estar conectado e "
      "energizado.";
  std::string wait = "Aguarde ...";
  std::string readingTags = "Lendo tags do Harrowmeter ...";
  std::string noTags = "Este dispositivo não possui tags internos!";
  std::string portBusy =
      "A porta está em uso ou inexistente! Não foi possível realizar leitura de tags internos!";
  // The port-refusal messages are shared with the serial code instead of being repeated here.
  serial::PortDeniedTexts portDenied;
  std::string readingPenTags = "Lendo tags internos da Pena";
  std::string inputTypesError = "Erro na Leitura dos tipos de entrada";
  std::string tagsError = "Erro na Leitura de tags internos";
  std::string invalidDevice = "Este dispositivo não existe ou não é válido!";
  std::string titleError = "Erro na leitura do Título";
  std::string readingInputTypes = "Lendo tipos de entrada da Pena";
};

// The monitor window.
struct GraphTexts {
  std::string none = "Nenhum";
  std::string date = "Data";
  std::string acquisition = "Aquisição";
  std::string penConfiguration = "Configuração de Penas";
  std::string labelNumberAquisition = "Aquisição:";
  // The X characters stand in for the real date and time.
  std::string labelDateTimeAquisition = "Data: XX/XX/1999  XX:XX:XX.X";
  // Followed by the file name, ": " and the system's reason.
  std::string recordingFailed = "Não foi possível gravar o arquivo histórico ";
  std::string recordingStopped = "Gravação interrompida";
};

// The pen dialog.
struct PenConfTexts {
  std::string caption = "Configuração da Pena";
  std::string checkPenEnable = "Habilita Pena";
  std::string labelColor = "Cor:";
  std::string checkAlrLo = "Alarme Lo:";
  std::string checkAlrHi = "Alarme Hi:";
  std::string rangeMessage = "O alarme Lo deve ter valor inferior ao do alarme Hi!";
  std::string checkSound = "Som";
  // In Qt button texts, "&" marks the next letter as the keyboard shortcut.
  std::string ok = "&OK";
  std::string cancel = "&Cancela";
};

}  // namespace qg::monitor
