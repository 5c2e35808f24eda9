/*
 * Resolves the files and programs the shell depends on: an executable, looked up in the program
 * folder and then along a colon-separated search list; the help file and a translation file
 * beneath the data folder; and the messages locale from the environment. The finders use the
 * error-code overloads of the filesystem calls, so a missing or unreadable folder gives none
 * rather than an exception.
 */
#include "shell/locate.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/paths.h"

namespace qg::shell {
namespace {

bool IsExecutableFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error code is discarded, so a path that cannot be examined counts as not executable. The
  // file must be both a regular file and executable for this process, so a directory with its x
  // bit set is rejected.
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> FindProgram(std::string_view name,
                                                 const std::filesystem::path& programDir,
                                                 std::string_view pathVariable) {
  // Only a bare name is looked up: "bin/tool" or "" gives none instead of being resolved against
  // any folder.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  if (!programDir.empty() && IsExecutableFile(programDir / name)) return programDir / name;
  while (!pathVariable.empty()) {
    const auto colon = pathVariable.find(':');
    const std::string_view entry = pathVariable.substr(0, colon);
    pathVariable =
        colon == std::string_view::npos ? std::string_view{} : pathVariable.substr(colon + 1);
    // An empty entry, as between the colons of "/usr/bin::/bin", is passed over, and the scan goes
    // on with "/bin".
    if (entry.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(entry) / name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::filesystem::path HelpFilePath(const std::filesystem::path& programDir,
                                   std::string_view fileName) {
  // An empty program folder gives an empty path, which FindHelpFile treats as absent.
  if (programDir.empty()) return {};
  return platform::DataDir(programDir) / "help" / fileName;
}

std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& programDir,
                                                  std::string_view fileName) {
  const auto candidate = HelpFilePath(programDir, fileName);
  std::error_code ec;
  if (candidate.empty() || !std::filesystem::is_regular_file(candidate, ec)) return std::nullopt;
  return candidate;
}

std::string MessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
  return {};
}

std::optional<std::filesystem::path> InstalledTranslation(const std::filesystem::path& programDir,
                                                          std::string_view locale,
                                                          std::string_view fileName) {
  // The language is the text before the first '_', '.' or '@': "en_GB.UTF-8" gives "en", and
  // "C.UTF-8" gives "C", which is then refused.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  if (programDir.empty() || language.empty() || language == "C" || language == "POSIX" ||
      language == "pt")
    return std::nullopt;
  // Only a plain language code names a folder: nothing from the environment walks the tree.
  for (const char c : language)
    if (c < 'a' || c > 'z') return std::nullopt;
  const auto candidate =
      platform::DataDir(programDir) / "translations" / std::string(language) / fileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(candidate, ec)) return std::nullopt;
  return candidate;
}

}  // namespace qg::shell
