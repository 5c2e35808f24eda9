/*
 * Checks how a language file is read and used. Parse splits raw bytes into lines on CR, LF or CRLF
 * and converts Windows-1252 to UTF-8. Load takes the first candidate that loads, and passes by
 * folders, FIFOs and files over kLanguageFileMaxBytes. Apply replaces a built-in text with a line
 * only when the file has that line. The table tests feed a file of every built-in line back
 * through each window's text table and expect no change, and the last test holds the shipped
 * English translation to the line count, encoding and punctuation that the program relies on.
 */
#include "shell/language.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "shell/texts.h"
#include "test_dir.h"

namespace qg::shell {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Collects every line through Line(n), so a whole parse can be compared with one vector; Line is
// dereferenced, so it must return non-null for each n below LineCount.
std::vector<std::string> Lines(const LanguageFile& f) {
  std::vector<std::string> out;
  for (int n = 0; n < static_cast<int>(f.LineCount()); ++n) out.push_back(*f.Line(n));
  return out;
}

// Each case pairs raw bytes with the lines expected. CRLF counts as one end, and a lone CR or LF
// as one end each. A final end adds no empty line, so empty input gives no lines while a lone LF
// gives one empty line.
TEST(LanguageFileTest, LineEndsAndEncoding) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two ends, an empty line between
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"", {}},
      {"\n", {""}},
      {"Op\xE7\xE3o\r\n", {"Opção"}},  // Windows-1252 to UTF-8
  };
  for (const auto& c : cases) {
    // Puts the raw bytes of the case into any failure message, telling which case failed.
    SCOPED_TRACE(c.bytes);
    const auto f = LanguageFile::Parse(c.bytes);
    // Even empty input counts as loaded when it comes through Parse.
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(Lines(f), c.lines);
  }
  // A NUL ends the text of its line.
  const auto f = LanguageFile::Parse(std::string_view("x\0y\nz", 5));
  // The explicit length 5 keeps the embedded NUL and the bytes after it; 'y' is dropped, yet the
  // LF still ends the line and 'z' follows as the next line.
  EXPECT_EQ(Lines(f), (std::vector<std::string>{"x", "z"}));
}

// Load tries the candidates in order and uses the first that loads, so a file in the current
// folder hides one in the settings folder; with neither present nothing loads.
TEST(LanguageFileTest, LooksInTheCurrentFolderFirstThenTheSettingsFolder) {
  TempDir current, settings;
  // The candidate list is built once and reused, so each Load looks in the folders anew and sees
  // files written after the list was made.
  const auto candidates = LanguageCandidates(current.Path(), settings.Path());
  EXPECT_FALSE(LanguageFile::Load(candidates).Loaded());

  WriteFile(settings / kLanguageFileName, "from settings\r\n");
  auto f = LanguageFile::Load(candidates);
  ASSERT_TRUE(f.Loaded());
  EXPECT_EQ(*f.Line(0), "from settings");

  // This file is written after the settings one, so the order of the candidates decides, not which
  // file came first.
  WriteFile(current / kLanguageFileName, "from current\r\n");
  f = LanguageFile::Load(candidates);
  ASSERT_TRUE(f.Loaded());
  EXPECT_EQ(*f.Line(0), "from current");
}

// A directory and a FIFO at the file's name must both be passed by; opening the FIFO for reading
// with no writer would hang the test rather than fail it.
TEST(LanguageFileTest, WhatIsNoFileIsPassedBy) {
  TempDir current, settings;
  std::filesystem::create_directory(current / kLanguageFileName);        // a folder
  ASSERT_EQ(::mkfifo((settings / kLanguageFileName).c_str(), 0600), 0);  // would block
  EXPECT_FALSE(LanguageFile::Load(LanguageCandidates(current.Path(), settings.Path())).Loaded());

  TempDir big;
  // One byte over kLanguageFileMaxBytes is enough for Load to refuse the file.
  WriteFile(big / kLanguageFileName, std::string(kLanguageFileMaxBytes + 1, 'x'));
  EXPECT_FALSE(LanguageFile::Load({big / kLanguageFileName}).Loaded());
}

// Apply(n, text, suffix) sets text to line n plus the suffix when the file has that line. An index
// below zero, at or past LineCount, or a file that never loaded leaves the text as it was.
TEST(LanguageFileTest, ApplyReplacesWithSuffixAndKeepsWhatTheFileLacks) {
  // The file has three lines, 'zero', an empty one and 'two', so index 3 is the first past the
  // end.
  const auto f = LanguageFile::Parse("zero\r\n\r\ntwo\r\n");
  std::string a = "built-in", b = "built-in", c = "built-in", d = "built-in";
  f.Apply(0, a, ":");
  f.Apply(1, b);  // an empty line gives an empty text
  f.Apply(3, c);  // past the end: kept
  f.Apply(-1, d);
  EXPECT_EQ(a, "zero:");
  EXPECT_EQ(b, "");
  EXPECT_EQ(c, "built-in");
  EXPECT_EQ(d, "built-in");

  // A default-constructed file has no lines: Apply changes nothing and Line returns nullptr.
  const LanguageFile none;
  none.Apply(0, d);
  EXPECT_EQ(d, "built-in");
  EXPECT_EQ(none.Line(0), nullptr);
}

// A file that gives every line its built-in text changes nothing: the tables and the line
// table agree, suffixes included.
TEST(TextTablesTest, BuiltInLinesReproduceTheDefaults) {
  std::string all;
  // Line n of the built file is BuiltInLine(n), CRLF-ended, for every n up to kLastLanguageLine.
  for (int n = 0; n <= kLastLanguageLine; ++n) all += BuiltInLine(n) + "\r\n";
  // The UTF-8 built-ins are turned into Windows-1252 first, because Parse converts from that
  // encoding.
  const auto f = LanguageFile::Parse(platform::Utf8ToCp1252(all));

  // One table keeps its defaults and the other gets the file applied, so any field whose line or
  // suffix disagrees with its default shows up as a difference.
  MainTexts main, mainApplied;
  mainApplied.Apply(f);
  EXPECT_EQ(main.captions, mainApplied.captions);
  EXPECT_EQ(main.hints, mainApplied.hints);
  // Texts 45 and 48 share their lines with texts of other windows whose defaults differ.
  for (int i = 0; i < 48; ++i) {
    // Text 48 lies outside the loop's range and text 45 is skipped here; both are checked below
    // against the built-in lines they share.
    if (i != 45) {
      EXPECT_EQ(main.texts[i], mainApplied.texts[i]) << i;
    }
  }
  EXPECT_EQ(mainApplied.texts[45], "Coleta ");
  EXPECT_EQ(mainApplied.texts[48], "Coletar Dados");

  ConfigureTexts conf, confApplied;
  confApplied.Apply(f);
  EXPECT_EQ(conf.caption, confApplied.caption);
  EXPECT_EQ(conf.portLabel, confApplied.portLabel);
  EXPECT_EQ(conf.baudLabel, confApplied.baudLabel);
  EXPECT_EQ(conf.ports, confApplied.ports);
  EXPECT_EQ(conf.headings, confApplied.headings);
  EXPECT_EQ(conf.duplicateAddress, confApplied.duplicateAddress);

  AboutTexts about, aboutApplied;
  aboutApplied.Apply(f);
  EXPECT_EQ(about.versionLabel, aboutApplied.versionLabel);
  EXPECT_EQ(about.caption, aboutApplied.caption);

  CfgTexts cfg, cfgApplied;
  cfgApplied.Apply(f);
  EXPECT_EQ(cfg.messages, cfgApplied.messages);
  EXPECT_EQ(cfg.execute, cfgApplied.execute);

  SharedTexts shared, sharedApplied;
  sharedApplied.Apply(f);
  EXPECT_EQ(shared.linkErrors, sharedApplied.linkErrors);
  // LinkError gives an empty text for an index with no message, as 9 shows, while 8 still gives
  // 'Timeout' after the file was applied.
  EXPECT_EQ(shared.LinkError(8), "Timeout");
  EXPECT_EQ(shared.LinkError(9), "");
}

TEST(TextTablesTest, MainTextLinesFollowTheTable) {
  // TextLine maps an index into texts to the language-file line that replaces it. The first
  // stretch runs in step 56 apart: 1 gives 57, 30 gives 86 and 44 gives 100. Texts 45 and 48 jump
  // to lines shared with other windows.
  EXPECT_EQ(MainTexts::TextLine(1), 57);
  EXPECT_EQ(MainTexts::TextLine(30), 86);
  EXPECT_EQ(MainTexts::TextLine(44), 100);
  EXPECT_EQ(MainTexts::TextLine(45), 131);
  EXPECT_EQ(MainTexts::TextLine(48), 189);
  // These indices have no line, so TextLine answers -1 and Apply leaves their built-in texts.
  for (int unused : {0, 11, 31, 32, 33, 35, 36, 37}) EXPECT_EQ(MainTexts::TextLine(unused), -1);
  MainTexts t;
  // The trailing blank is part of the default and must be kept.
  EXPECT_EQ(t.texts[kTextCommError], "Erro de comunicação Código ");
  // The collection's progress caption, without the blank of the file graph's text on line 131.
  EXPECT_EQ(t.texts[45], "Coleta");
  EXPECT_EQ(t.texts[48], "Coletando as aquisições");
  EXPECT_EQ(t.texts[kTextMonitorLimit],
            "O número máximo de Gráficos de monitoração que podem ser abertos é 8(oito)!");
}

// The shipped English translation: Windows-1252, every line up to 248, a text for every line a
// place reads, and the blanks and filter patterns that the program glues to other text kept.
TEST(EnglishTranslationTest, IsCompleteAndKeepsWhatTheProgramRelies) {
  // QG_SOURCE_DIR points into the source tree, so the translation is checked as shipped.
  const auto path = std::filesystem::path(QG_SOURCE_DIR) / "translations/en" / kLanguageFileName;
  const auto f = LanguageFile::Load({path});
  ASSERT_TRUE(f.Loaded()) << path;
  // Lines count from zero, hence kLastLanguageLine + 1; lines past it are allowed.
  ASSERT_GE(f.LineCount(), static_cast<std::size_t>(kLastLanguageLine + 1));
  const std::string bytes = testing::ReadFile(path);
  // A UTF-8 accented Latin letter starts with the byte 0xC3, so finding that byte suggests the
  // file was saved in the wrong encoding.
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "looks like UTF-8, not Windows-1252";
  for (int n = 0; n <= kLastLanguageLine; ++n) {
    SCOPED_TRACE(n);
    const std::string& en = *f.Line(n);
    const std::string& pt = BuiltInLine(n);
    // Unused lines may hold anything, even nothing.
    if (IsUnusedLine(n)) continue;
    // ASSERT stops at the first empty used line, so en.front() and en.back() below never run on an
    // empty string.
    ASSERT_FALSE(en.empty());
    // A leading blank, a trailing blank and an '&' must each appear in the translation exactly
    // when the built-in text has them.
    EXPECT_EQ(pt.front() == ' ', en.front() == ' ');
    EXPECT_EQ(pt.back() == ' ', en.back() == ' ');
    EXPECT_EQ(pt.find('&') != std::string::npos, en.find('&') != std::string::npos);
    // Where the built-in text has a '|', everything from its first '|' on must match the
    // translation's tail byte for byte.
    const auto bar = pt.find('|');
    if (bar != std::string::npos) {
      EXPECT_EQ(en.substr(en.find('|')), pt.substr(bar));
    }
  }
  EXPECT_EQ(*f.Line(104), "&OK");
}

}  // namespace
}  // namespace qg::shell
