/*
 * Checks where the shell finds its helper program, its help file and an installed translation.
 * FindProgram looks in the program's folder first and then in each PATH entry. It passes by
 * folders and files without execute permission, and it refuses names that climb out with '..'.
 * FindHelpFile accepts only help/ beside the binary or share/quillgraph/help beside bin/, never
 * the current folder. InstalledTranslation picks a shipped translations folder from the locale's
 * language.
 */
#include "shell/locate.h"

#include <gtest/gtest.h>

#include "shell/language.h"
#include "test_dir.h"

namespace qg::shell {
namespace {

using testing::TempDir;

// Writes a shell script and sets owner permissions, all for an executable and read-only otherwise,
// so the search can be shown to pass by files it cannot run.
void MakeProgram(const std::filesystem::path& path, bool executable = true) {
  testing::WriteFile(path, "#!/bin/sh\n");
  std::filesystem::permissions(
      path, executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
}

TEST(FindProgramTest, ProgramFolderFirstThenPath) {
  TempDir exe, a, b;
  // The PATH starts with an empty entry before a and b.
  const std::string path = std::string(":") + a.Path().string() + ":" + b.Path().string();
  EXPECT_FALSE(FindProgram(kConfiguratorProgram, exe.Path(), path));

  MakeProgram(b / kConfiguratorProgram);
  // b holds the runnable copy; a comes earlier in PATH but is not executable, so the search must
  // go on to b.
  MakeProgram(a / kConfiguratorProgram, false);  // not executable: passed by
  EXPECT_EQ(FindProgram(kConfiguratorProgram, exe.Path(), path), b / kConfiguratorProgram);

  std::filesystem::create_directory(exe / kConfiguratorProgram);  // a folder: passed by
  EXPECT_EQ(FindProgram(kConfiguratorProgram, exe.Path(), path), b / kConfiguratorProgram);

  TempDir exe2;
  MakeProgram(exe2 / kConfiguratorProgram);
  EXPECT_EQ(FindProgram(kConfiguratorProgram, exe2.Path(), path), exe2 / kConfiguratorProgram);
  // A name that climbs up with '..' finds nothing.
  EXPECT_FALSE(FindProgram("../harrowcfg", exe2.Path(), path));
}

TEST(FindHelpFileTest, BesideTheProgramOrInstalledNeverTheCurrentFolder) {
  TempDir prefix;
  const auto bin = prefix / "bin";
  std::filesystem::create_directories(bin);
  const auto before = std::filesystem::current_path();
  // The test moves into the prefix, so a help file in the current folder exists but must be
  // ignored; the old folder is restored at the end.
  std::filesystem::current_path(prefix.Path());
  testing::WriteFile(prefix / "help" / kHelpFileName, "<html></html>");  // where the user is
  EXPECT_FALSE(FindHelpFile(bin));
  // HelpFilePath gives the place beside the program even when FindHelpFile finds nothing there.
  EXPECT_EQ(HelpFilePath(bin), bin / "help" / kHelpFileName);

  testing::WriteFile(bin / "help" / kHelpFileName, "<html></html>");  // the build tree
  EXPECT_EQ(FindHelpFile(bin), bin / "help" / kHelpFileName);

  // Installed: share/quillgraph beside bin/ is the data folder, and only it.
  const auto installed = prefix / "share" / "quillgraph" / "help" / kHelpFileName;
  std::filesystem::create_directories(installed.parent_path());
  // The installed folder alone is not enough: the file itself must exist.
  EXPECT_FALSE(FindHelpFile(bin));
  testing::WriteFile(installed, "<html></html>");
  EXPECT_EQ(FindHelpFile(bin), installed);
  // An empty program folder finds nothing.
  EXPECT_FALSE(FindHelpFile({}));
  std::filesystem::current_path(before);
}

TEST(InstalledTranslationTest, TheLanguageOfTheLocaleSelectsAShippedFile) {
  TempDir prefix;
  const auto bin = prefix / "bin";
  std::filesystem::create_directories(bin);
  const auto en = prefix / "share" / "quillgraph" / "translations" / "en" / kLanguageFileName;
  testing::WriteFile(en, "x\r\n");
  testing::WriteFile(prefix / "share" / "quillgraph" / "translations" / "pt" / kLanguageFileName,
                     "x\r\n");
  const struct {
    const char* locale;
    bool english;
  } cases[] = {
      {"en_GB.UTF-8", true}, {"en", true},     {"en_US@euro", true},   {"C.UTF-8", false},
      {"POSIX", false},      {"", false},      {"pt_BR.UTF-8", false}, {"de_DE.UTF-8", false},
      {"../en", false},      {"EN_gb", false},
  };
  for (const auto& c : cases) {
    const auto found = InstalledTranslation(bin, c.locale);
    EXPECT_EQ(found.has_value(), c.english) << c.locale;
    if (found) {
      EXPECT_EQ(*found, en) << c.locale;
    }
  }
}

}  // namespace
}  // namespace qg::shell
