/*
 * Locates the running program, its plug-ins and data, and the settings folder on Linux.
 * ExecutableDir reads the /proc/self/exe link, and PluginDir and DataDir take that folder and
 * prefer the installed layout one level up, falling back to the folder itself.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

namespace qg::platform {

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Unknown rather than the current folder: code is never loaded from where the user happens to be.
  if (ec) return {};
  return exe.parent_path();
}

namespace {

std::filesystem::path InstalledOrBeside(const std::filesystem::path& exeDir, const char* relative) {
  if (exeDir.empty()) return {};
  std::error_code ec;
  const auto installed = exeDir.parent_path() / relative;
  // With exeDir /usr/bin this checks /usr/lib/quillgraph/plugins; a check that fails with ec set
  // counts as absent.
  if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
  return exeDir;
}

}  // namespace

std::filesystem::path PluginDir(const std::filesystem::path& exeDir) {
  return InstalledOrBeside(exeDir, kInstalledPluginDir);
}

std::filesystem::path DataDir(const std::filesystem::path& exeDir) {
  return InstalledOrBeside(exeDir, kInstalledDataDir);
}

std::filesystem::path SettingsDir() {
  // A relative XDG_CONFIG_HOME is passed over, as the XDG base directory rules require.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg) / "quillgraph";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".config" / "quillgraph";
  // Without HOME the path is relative to the current folder.
  return std::filesystem::path(".config") / "quillgraph";
}

}  // namespace qg::platform
