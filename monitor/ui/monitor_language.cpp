#include "monitor/ui/monitor_language.h"

#include "shell/language.h"

namespace qg::monitor {

void ApplyLanguage(const shell::LanguageFile& f, ConfMonitorTexts& t) {
  f.Apply(128, t.caption, ":");
  f.Apply(128, t.penConfiguration);
  f.Apply(113, t.labelDev);
  f.Apply(139, t.labelName);
  f.Apply(140, t.labelPar);
  f.Apply(141, t.labelTag);
  f.Apply(142, t.labelUnit);
  f.Apply(143, t.labelDec);
  f.Apply(138, t.labelTit, ":");
  f.Apply(144, t.labelPen);
  f.Apply(145, t.checkHistory);
  f.Apply(84, t.labelHistFileName, ":");
  f.Apply(146, t.labelSecToSave, ":");
  f.Apply(119, t.labelMode, ":");
  for (int i = 0; i < 4; ++i) f.Apply(147 + i, t.modes[static_cast<std::size_t>(i)]);
  f.Apply(151, t.buttonApply);
  f.Apply(152, t.buttonClose);
  f.Apply(kLineReadTagsHint, t.readTagsHint);

  f.Apply(59, t.filterHistory);
  f.Apply(153, t.filterAll);
  f.Apply(154, t.historyDialogTitle);
  f.Apply(156, t.decimalRange);
  f.Apply(157, t.noFileName);
  f.Apply(158, t.fileExists);
  f.Apply(90, t.none);
  f.Apply(159, t.deviceNotFound);
  f.Apply(160, t.monitoringSuffix);
  f.Apply(161, t.createNew);
  f.Apply(162, t.pensChanged);
  f.Apply(163, t.attention);
  f.Apply(164, t.portPrefix);
  f.Apply(165, t.portSuffix);
  f.Apply(345, t.portDenied.lead);
  f.Apply(346, t.portDenied.groupLead);
  f.Apply(169, t.fillAll);
  f.Apply(170, t.wait);
  f.Apply(171, t.readingTags);
  f.Apply(172, t.noTags);
  f.Apply(173, t.portBusy);
  f.Apply(174, t.readingPenTags);
  f.Apply(175, t.inputTypesError);
  f.Apply(176, t.tagsError);
  f.Apply(177, t.invalidDevice);
  f.Apply(178, t.titleError);
  f.Apply(179, t.readingInputTypes);
}

void ApplyLanguage(const shell::LanguageFile& f, GraphTexts& t) {
  f.Apply(90, t.none);
  f.Apply(127, t.date);
  f.Apply(125, t.acquisition);
  f.Apply(128, t.penConfiguration);
  f.Apply(125, t.labelNumberAquisition, ":");
  f.Apply(126, t.labelDateTimeAquisition);
  f.Apply(kLineRecordingFailed, t.recordingFailed);
  f.Apply(kLineRecordingStopped, t.recordingStopped);
}

void ApplyLanguage(const shell::LanguageFile& f, PenConfTexts& t) {
  f.Apply(65, t.caption);
  f.Apply(207, t.checkPenEnable);
  f.Apply(208, t.labelColor);
  f.Apply(209, t.checkAlrLo);
  f.Apply(210, t.checkAlrHi);
  f.Apply(211, t.rangeMessage);
  f.Apply(kLineSound, t.checkSound);
  f.Apply(104, t.ok);
  f.Apply(105, t.cancel);
}

}  // namespace qg::monitor
