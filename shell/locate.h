#pragma once
// Finding the companion program, the help file and the installed translations.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/language.h"

namespace qg::shell {

inline constexpr const char* kConfiguratorProgram = "harrowcfg";

// The configurator: an executable regular file named `harrowcfg` in the program's folder, else
// in the first folder of `pathVariable` (a PATH value) that has one. Empty entries of PATH are
// skipped rather than taken as the current folder.
std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::filesystem::path& programDir,
                                                 std::string_view pathVariable);

inline constexpr const char* kHelpFileName = "Quillgr.html";

// Where the help file `fileName` of a program in `programDir` belongs: share/quillgraph/help
// when the program is installed, help/ beside it in the build tree. Never the current folder,
// which is wherever the user happened to start the program from.
std::filesystem::path HelpFilePath(const std::filesystem::path& programDir,
                                   std::string_view fileName = kHelpFileName);
// That file, when it is there.
std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& programDir,
                                                  std::string_view fileName = kHelpFileName);

// The locale the desktop chose for messages: LC_ALL, else LC_MESSAGES, else LANG, the first
// that is set and not empty, the way every program of the desktop chooses its messages.
std::string MessagesLocale();

// The translation shipped for the user's language: `locale` is a POSIX locale name
// ("en_GB.UTF-8"); its language selects translations/<language>/`fileName` of the data folder.
// None for the C locale and for Portuguese, the programs' own language, or when no translation
// is shipped for it.
std::optional<std::filesystem::path> InstalledTranslation(
    const std::filesystem::path& programDir, std::string_view locale,
    std::string_view fileName = kLanguageFileName);

}  // namespace qg::shell
