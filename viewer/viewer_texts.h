#pragma once
// The texts of the history viewer's windows: built-in Portuguese defaults, replaced line by line
// by the language file. Formats around them are fixed and never come from here.
#include <string>

namespace qg::shell {
class LanguageFile;
}

namespace qg::viewer {

// The file graph window.
struct FileTexts {
  std::string collecting = "Efetuando coleta ...";
  std::string collection = "Coleta ";
  std::string error = "Erro";
  std::string graphFile = "Arquivo gráfico";
  std::string loadingChannel = "Carregando dados do Canal";
  std::string inGraph = "no gráfico";
  std::string firstAcquisition = "1ª aq.";
  std::string lastAcquisition = "Última aq.";
  std::string date = "Data";
  std::string baseIntervalNumber = "Nº Intervalo Base";
  std::string dateLabel = "Data: XX/XX/1999  XX:XX:XX.X";
  void Apply(const shell::LanguageFile& file);
};

// The zoom range dialog.
struct RangeTexts {
  std::string caption = "Faixa de Zoom";
  std::string acquisitions = "Aquisições:";
  std::string start = "Início:";
  std::string end = "Final:";
  std::string values = "Valores:";
  std::string channelScale = "Escala do Canal:";
  std::string from = "De:";
  std::string to = "até:";
  std::string ok = "&OK";
  std::string cancel = "&Cancela";
  std::string help = "&Ajuda";
  // Ours: the chart cannot show a span that ends before it starts.
  std::string inverted =
      "O início da faixa deve ser anterior ao final, e o valor inferior menor que o superior!";
  // Ours: what follows the quoted text that does not convert.
  std::string invalidDate = " não é uma data válida";
  std::string invalidTime = " não é uma hora válida";
  std::string invalidNumber = " não é um valor numérico válido";
  void Apply(const shell::LanguageFile& file);
};

// The list window.
struct ListTexts {
  std::string caption = "Lista de Dados";
  std::string date = "Data";
  std::string hour = "Hora";
  std::string pen = "Pena";
  std::string title = "Título";
  std::string fileName = "Nome do Arquivo";
  std::string firstAcquisition = "Primeira Aquisição";
  std::string lastAcquisition = "Última Aquisição";
  std::string baseIntervalCount = "Número de Intervalos Base";
  std::string seconds = "seg";
  std::string baseInterval = "Intervalo Base entre Aquisições";
  std::string serialNumber = "Número de Série";
  std::string firmwareVersion = "Versão de Firmware";
  std::string tableHeader = "Pena Tipo de Entrada  TAG      Unid.Eng Multipl. Lim.Inf. Lim.Sup.";
  void Apply(const shell::LanguageFile& file);
};

// Not replaceable: the dash line under the channel table.
inline constexpr const char* kListDashLine =
    "---  ---------------  -------- -------- -------  -------  -------";

}  // namespace qg::viewer
