#pragma once
// The system's texts as quillgraph-cli shows them: the link errors, the collection's stages and
// results and the history messages, replaced by the same language file that Quillgraph reads.
// The CLI's usage and its own diagnostics are not the system's texts and stay English.
#include "collect/collect.h"
#include "history/texts.h"
#include "shell/language.h"
#include "shell/texts.h"

namespace qg::cli {

struct SystemTexts {
  shell::SharedTexts shared;  // link error texts
  history::HistoryTexts history;
  collect::CollectTexts collect;  // with the progress caption and stage labels
};

SystemTexts SystemTextsFrom(const shell::LanguageFile& file);
// LANGUAGE.TRL from the current folder, else from the settings folder, as Quillgraph finds it;
// the built-in texts without one.
SystemTexts LoadSystemTexts();

}  // namespace qg::cli
