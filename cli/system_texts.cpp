/*
 * Builds the CLI's system texts from a language file, or from the built-in texts when no file is
 * loaded. The collection's progress caption and stage labels are copied from the main window
 * texts.
 */
#include "cli/system_texts.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace qg::cli {

SystemTexts SystemTextsFrom(const shell::LanguageFile& file) {
  SystemTexts t;
  // The collection's progress texts are main window texts 45 to 48.
  shell::MainTexts main;
  // Without a loaded file, none of the texts are replaced, so every field keeps its built-in text.
  if (file.Loaded()) {
    t.shared.Apply(file);
    main.Apply(file);
    shell::ApplyHistoryTexts(file, t.history);
    shell::ApplyCollectTexts(file, t.collect);
  }
  // The copies are made whether or not a file was loaded, so they come from either the file or the
  // main texts' built-in values.
  t.collect.caption = main.texts[45];
  t.collect.readingPart1 = main.texts[46];
  t.collect.readingPart2 = main.texts[47];
  t.collect.collecting = main.texts[48];
  return t;
}

SystemTexts LoadSystemTexts() {
  std::error_code ec;
  // The error_code form does not throw. On failure it returns an empty path, and the settings
  // folder is still searched.
  const auto current = std::filesystem::current_path(ec);
  return SystemTextsFrom(
      shell::LanguageFile::Load(shell::LanguageCandidates(current, platform::SettingsDir())));
}

}  // namespace qg::cli
