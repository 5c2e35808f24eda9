#pragma once
// The language file's lines over the monitor windows' texts.
#include "monitor/monitor_texts.h"

namespace qg::shell {
class LanguageFile;
}

namespace qg::monitor {

void ApplyLanguage(const shell::LanguageFile& file, ConfMonitorTexts& texts);
void ApplyLanguage(const shell::LanguageFile& file, GraphTexts& texts);
void ApplyLanguage(const shell::LanguageFile& file, PenConfTexts& texts);

}  // namespace qg::monitor
