/*
 * Fills the text tables with their defaults and replaces them from the language file, each member
 * tied to a fixed language line. Several tables read the same line, so one translation changes
 * them all: 104 and 105 give every OK and Cancel, 113 the select-device panel, the configurators'
 * device label and a network heading, and 90 the network's first port, the shared "none" and main
 * text 34. The Apply methods only name lines and members; how a line replaces a text is left to
 * LanguageFile.
 */
#include "shell/texts.h"

#include "serial/link_errors.h"
#include "shell/language.h"

namespace qg::shell {

MainTexts::MainTexts() {
  for (int n = 0; n < static_cast<int>(captions.size()); ++n)
    captions[static_cast<std::size_t>(n)] = BuiltInLine(n);
  for (int i = 0; i < static_cast<int>(hints.size()); ++i)
    hints[static_cast<std::size_t>(i)] = BuiltInLine(37 + i);
  for (int i = 0; i < kTextCount; ++i) {
    const int line = TextLine(i);
    if (line >= 0) texts[static_cast<std::size_t>(i)] = BuiltInLine(line);
  }
  // Texts 45 and 48 share lines 131 and 189 with the file graph's "Coleta " and the
  // collection dialog's caption, but have defaults of their own.
  texts[45] = "Coleta";
  texts[48] = "Coletando as aquisições";
}

int MainTexts::TextLine(int index) {
  switch (index) {
    case 45:
      return 131;
    case 46:
      return 212;
    case 47:
      return 213;
    case 48:
      return 189;
    default:
      break;
  }
  if ((index >= 1 && index <= 10) || (index >= 12 && index <= 30) || index == 34 ||
      (index >= 38 && index <= 44))
    return index + 56;
  return -1;
}

void MainTexts::Apply(const LanguageFile& file) {
  for (int n = 0; n < static_cast<int>(captions.size()); ++n)
    if (n != 35) file.Apply(n, captions[static_cast<std::size_t>(n)]);
  for (int i = 0; i < static_cast<int>(hints.size()); ++i)
    file.Apply(37 + i, hints[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kTextCount; ++i) {
    const int line = TextLine(i);
    if (line >= 0) file.Apply(line, texts[static_cast<std::size_t>(i)]);
  }
}

void HelpTexts::Apply(const LanguageFile& file) {
  file.Apply(330, caption);
  file.Apply(331, back);
  file.Apply(332, forward);
  file.Apply(333, contents);
  file.Apply(334, close);
  file.Apply(335, missing);
}

void PortsTexts::Apply(const LanguageFile& file) {
  file.Apply(336, button);
  file.Apply(337, caption);
  file.Apply(338, portHeading);
  file.Apply(339, deviceHeading);
  file.Apply(340, standard);
  file.Apply(341, refused);
  file.Apply(342, noDevices);
  file.Apply(343, refresh);
  file.Apply(344, absent);
}

void PrintTexts::Apply(const LanguageFile& file) { file.Apply(350, failed); }

void ConfigureTexts::Apply(const LanguageFile& file) {
  file.Apply(101, caption);
  file.Apply(102, portLabel, ":");
  file.Apply(103, baudLabel, ":");
  file.Apply(104, ok);
  file.Apply(105, cancel);
  file.Apply(106, advanced);
  file.Apply(90, ports[0]);
  for (int i = 1; i <= 4; ++i) file.Apply(106 + i, ports[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) file.Apply(111 + i, headings[static_cast<std::size_t>(i)]);
  file.Apply(115, duplicateLabel);
  file.Apply(116, duplicateAddress);
}

void AdvanceTexts::Apply(const LanguageFile& file) {
  file.Apply(235, caption);
  file.Apply(236, timeoutLabel);
  file.Apply(104, ok);
  file.Apply(105, cancel);
}

void ApplySelectDeviceTexts(const LanguageFile& file, plugins::SelectDeviceTexts& texts) {
  file.Apply(193, texts.caption);
  file.Apply(194, texts.label);
  file.Apply(113, texts.panel);
  file.Apply(104, texts.ok);
  file.Apply(105, texts.cancel);
}

void AboutTexts::Apply(const LanguageFile& file) {
  file.Apply(117, caption);
  file.Apply(120, versionLabel, ":");
  file.Apply(104, ok);
}

void SplashTexts::Apply(const LanguageFile& file) { file.Apply(180, caption); }

void TitleTexts::Apply(const LanguageFile& file) {
  file.Apply(219, caption);
  file.Apply(82, prompt);
  file.Apply(104, ok);
}

void CfgTexts::Apply(const LanguageFile& file) {
  file.Apply(226, caption);
  file.Apply(228, configLabel);
  file.Apply(113, deviceLabel);
  file.Apply(230, execute);
  file.Apply(152, close);
  for (int i = 0; i < 4; ++i) file.Apply(231 + i, messages[static_cast<std::size_t>(i)]);
}

void ProgressTexts::Apply(const LanguageFile& file) { file.Apply(105, cancel); }

SharedTexts::SharedTexts() {
  for (int code = 1; code <= serial::kQuillgraphLinkErrorCount; ++code)
    linkErrors[static_cast<std::size_t>(code - 1)] = serial::QuillgraphLinkErrorText(code);
}

void SharedTexts::Apply(const LanguageFile& file) {
  for (int i = 0; i < 8; ++i) file.Apply(241 + i, linkErrors[static_cast<std::size_t>(i)]);
  file.Apply(90, none);
  file.Apply(249, addressOutOfRange);
}

// Out-of-range codes get a reference to one static empty string, so the caller always receives a
// reference that stays valid.
const std::string& SharedTexts::LinkError(int code) const {
  static const std::string kEmpty;
  if (code < 1 || code > 8) return kEmpty;
  return linkErrors[static_cast<std::size_t>(code - 1)];
}

void ApplyHistoryTexts(const LanguageFile& file, history::HistoryTexts& t) {
  file.Apply(154, t.historyFile);
  file.Apply(138, t.title);
  file.Apply(197, t.fileName);
  file.Apply(198, t.firstAcquisition);
  file.Apply(199, t.lastAcquisition);
  file.Apply(200, t.baseIntervalCount);
  file.Apply(202, t.baseInterval);
  file.Apply(214, t.hours);
  file.Apply(215, t.minutes);
  file.Apply(201, t.seconds);
  file.Apply(203, t.serialNumber);
  file.Apply(204, t.firmwareVersion);
  file.Apply(216, t.columnHeader);
  file.Apply(218, t.invalidFormat);
}

void ApplyCollectTexts(const LanguageFile& file, collect::CollectTexts& t) {
  file.Apply(237, t.results[1]);
  file.Apply(238, t.results[2]);
  file.Apply(240, t.results[3]);
  file.Apply(190, t.results[4]);
  file.Apply(239, t.results[5]);
  file.Apply(250, t.results[6]);
  file.Apply(251, t.leftOut);
  file.Apply(252, t.results[7]);
}

}  // namespace qg::shell
