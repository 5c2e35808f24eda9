// The message table, the line table of HWTR.TRL and the shipped English file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "configurator/line_table.h"
#include "configurator/message_table.h"
#include "shell/language.h"

namespace qg::configurator {
namespace {

TEST(MessageTableTest, BuiltInSlotsFromEveryTable) {
  const MessageTable m;
  // rfind(text, 0) == 0 tests that a slot begins with the text.
  EXPECT_EQ(m[0].rfind("Termopar J   (-110°C a 760°C)", 0), 0u);
  EXPECT_EQ(m[20], "Reserva");
  EXPECT_EQ(m[22].rfind("Termopar J   (-166°F a 1400°F)", 0), 0u);
  EXPECT_EQ(m[44], "Erro na tentativa de conexão da porta serial! Tente conectar outra porta");
  EXPECT_EQ(m[67], "Erro na escrita do Tag 3 do Harrowmeter");
  EXPECT_EQ(m[80], "Erro na escrita do Unidade de Engenharia 8 do Harrowmeter");
  EXPECT_EQ(m[82], "Erro na escrita do tipo de logging a ser efetuado");
  EXPECT_EQ(m.LinkError(0), "Sem Erro");
  EXPECT_EQ(m.LinkError(8), "Time-out");
  EXPECT_EQ(m[94], "Reserva para comm error");
  EXPECT_EQ(m[95], "Relógio não localizado!");
  EXPECT_EQ(m[153], "Não foi possível comunicar com o Harrowmeter!");
  EXPECT_EQ(m[155], "Relógio não localizado");
  EXPECT_EQ(m[163], "Reserva");
  EXPECT_EQ(m[168], "Resistência do cabo PT100 muito alta");
  EXPECT_EQ(m[169], "Nenhum");
  EXPECT_EQ(m[175], "Enviando a Configuração dos Canais...    Aguarde.");
  EXPECT_EQ(m[180], "Configurador Harrowmeter");
  for (int slot = 0; slot <= kLastBuiltInSlot; ++slot) EXPECT_FALSE(m[slot].empty()) << slot;
  // Slots outside 0..kLastBuiltInSlot, -1 included, give an empty string, as does link error 12.
  for (int slot : {181, 199, 200, -1}) EXPECT_TRUE(m[slot].empty()) << slot;
  EXPECT_TRUE(m.LinkError(12).empty());
}

TEST(MessageTableTest, LinesNameTheirSlots) {
  const struct {
    int line;
    int slot;
  } cases[] = {{0, -1},   {2, 173},   {15, 47},   {16, 46},   {89, 174},  {90, -1},
               {91, -1},  {92, 0},    {137, 45},  {138, 48},  {230, 140}, {231, -1},
               {233, -1}, {234, 141}, {265, 172}, {266, 175}, {270, 179}, {271, -1}};
  for (const auto& c : cases) EXPECT_EQ(MessageTable::SlotOfLine(c.line), c.slot) << c.line;
  // Every slot 0..179 has exactly one line; 180 has none.
  int lines[kMessageSlots] = {};
  for (int n = 0; n < kLineCount; ++n)
    if (const int s = MessageTable::SlotOfLine(n); s >= 0) ++lines[s];
  for (int s = 0; s < kLastBuiltInSlot; ++s) EXPECT_EQ(lines[s], 1) << s;
  // No line names the title slot, so a language file can never replace it.
  EXPECT_EQ(lines[kLastBuiltInSlot], 0);
}

TEST(LineTableTest, FileReplacesWindowTextsAndSlotsButNotTheBuiltInTitleSlot) {
  std::string file;
  for (int n = 0; n < 92; ++n) file += "L" + std::to_string(n) + "\r\n";
  file += "input type zero\r\n";  // line 92: slot 0
  const auto lang = shell::LanguageFile::Parse(file);
  LineTable lines;
  MessageTable messages;
  lines.Apply(lang);
  messages.Apply(lang);
  // LineTable takes every line as it stands, the two that fill no slot included.
  EXPECT_EQ(lines[kLineApplicationTitle], "L90");
  EXPECT_EQ(lines[kLineCaption], "L91");
  EXPECT_EQ(lines[2], "L2");
  EXPECT_EQ(messages[kSlotCommunication], "L2");
  EXPECT_EQ(messages[kSlotInactive], "L15");
  EXPECT_EQ(messages[kSlotActive], "L16");
  EXPECT_EQ(messages[kSlotReading], "L89");
  EXPECT_EQ(messages[0], "input type zero");
  EXPECT_EQ(messages[kSlotTitle], "Configurador Harrowmeter");
  // Lines the file lacks keep their texts.
  EXPECT_EQ(messages[1], MessageTable::BuiltIn(1));
  EXPECT_EQ(lines[kLineProgLogClose], "&Fechar");
}

TEST(LineTableTest, AnEmptyLineGivesAnEmptyText) {
  const auto lang = shell::LanguageFile::Parse("Channels\n\n");
  LineTable lines;
  MessageTable messages;
  lines.Apply(lang);
  messages.Apply(lang);
  EXPECT_EQ(lines[0], "Channels");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Comunicação");
}

// The shipped English translation: Windows-1252, every line 0..270 with a text, keys marked
// where the Portuguese has them and the blanks the program relies on kept.
TEST(EnglishHwtrTest, IsCompleteAndKeepsWhatTheProgramRelies) {
  // QG_SOURCE_DIR locates the source tree, so the shipped file is read where it sits.
  const auto path = std::filesystem::path(QG_SOURCE_DIR) / "translations/en" / kHwtrFileName;
  const auto f = shell::LanguageFile::Load({path});
  ASSERT_TRUE(f.Loaded()) << path;
  ASSERT_EQ(f.LineCount(), static_cast<std::size_t>(kLineCount));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 0xC3 is the UTF-8 lead byte for letters such as ã and ç, which Windows-1252 writes as one byte
  // each.
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "looks like UTF-8, not Windows-1252";
  for (int n = 0; n < kLineCount; ++n) {
    SCOPED_TRACE(n);
    const std::string& en = *f.Line(n);
    const std::string pt = LineTable::BuiltIn(n);
    ASSERT_FALSE(en.empty());
    ASSERT_FALSE(pt.empty());
    // Each line is compared with its built-in Portuguese line: both have an & or neither does, and
    // both or neither start with a space.
    EXPECT_EQ(pt.find('&') != std::string::npos, en.find('&') != std::string::npos);
    EXPECT_EQ(pt.front() == ' ', en.front() == ' ');
  }
}

}  // namespace
}  // namespace qg::configurator
