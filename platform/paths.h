#pragma once
// Where the programs find their companions and their settings.
#include <filesystem>

namespace qg::platform {

// The folder of the running executable: plug-ins and harrowcfg are looked up there, never in
// the current folder. Empty when the system cannot tell.
std::filesystem::path ExecutableDir();

// The installed layout, relative to the installation prefix. The programs sit in bin/ and
// find the rest from there, so that any prefix works without telling them where it is.
inline constexpr const char* kInstalledPluginDir = "lib/quillgraph/plugins";
inline constexpr const char* kInstalledDataDir = "share/quillgraph";

// The device plug-ins of a program in `exeDir`: the installed folder when the program is
// installed (exeDir/../lib/quillgraph/plugins exists), else `exeDir` itself, as in the build
// tree where programs and plug-ins sit side by side. Empty for an empty `exeDir`.
std::filesystem::path PluginDir(const std::filesystem::path& exeDir);

// Help and translations of a program in `exeDir`: exeDir/../share/quillgraph when installed,
// else `exeDir` (the build tree copies help/ beside the programs). Empty for an empty `exeDir`.
std::filesystem::path DataDir(const std::filesystem::path& exeDir);

// $XDG_CONFIG_HOME/quillgraph, or ~/.config/quillgraph. Not created here.
std::filesystem::path SettingsDir();

}  // namespace qg::platform
