/*
 * Runs the command line's info, export and csv commands on history files built in a temporary
 * directory, and checks their output, files and return codes. Each test builds a .hst file with
 * testing::MakeFile and runs RunCli through the Cli helper, which captures both streams. Results
 * are compared with what the library functions give directly, such as ExportGraph on a data set
 * from LoadGraph. The cases cover a trailing cut record, control bytes in stored texts, a streamed
 * export whose read fails, CSV quoting, and bad, missing or self-overwriting files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "cli/commands.h"
#include "history/export.h"
#include "history/history.h"
#include "history_fixture.h"

namespace qg::history {
namespace {

class CliHistory : public testing::TempDir {
 protected:
  struct Run {
    int rc;
    std::string out, err;
  };
  // RunCli writes to the streams it is given; the helper keeps both as strings, along with the
  // return code.
  Run Cli(const cli::Args& args) {
    std::ostringstream out, err;
    const int rc = cli::RunCli(args, out, err);
    return {rc, out.str(), err.str()};
  }
  std::string Text(const std::string& path) {
    const auto b = ReadBytes(path);
    return {b.begin(), b.end()};
  }
  // Three records; channels 1 and 2 present, channel 9 present when `ninth`.
  std::string MakeHst(bool ninth) {
    HistoryHeader h;
    h.DeviceType = "Harrowmeter";
    h.Title = "Forno";
    h.FirmwareVersion = 123;
    h.SerialNumber = "A7";
    h.Seconds = 5;
    std::array<HistoryChannelBlock, kChannels> b{};
    // Channel 1's last five numbers appear in the info table as 1 2 -50 800 1. Its tag holds a
    // comma and channel 2's tag holds quotes, to test CSV quoting.
    b[0] = {1, "Harrowmeter", "Forno 1", "Canal 1", "Temp, ext", "°C", {}, {}, 1, 2, -50, 800, 1};
    b[1] = {1, "Harrowmeter", "Forno 1", "Canal 2", "Say \"hi\"", "", {}, {}, 0, 0, 0, 0, 1};
    if (ninth)
      b[8] = {1, "Harrowmeter", "Forno 2", "Canal 1", "Nove", "bar", {}, {}, 2, 0, 0, 0, 1};
    std::vector<HistoryRecord> rs(3);
    for (int i = 0; i < 3; ++i) {
      rs[i].Time = *platform::EncodeDateTime(2024, 3, 12, 8, 0, 5 * i);
      // -9999 in record 1 marks a missing sample, which prints as an empty CSV cell.
      rs[i].Raw[0] = static_cast<std::int16_t>(i == 1 ? -9999 : 253 + i);
      rs[i].Raw[1] = static_cast<std::int16_t>(-i);
      rs[i].Raw[8] = 1234;
    }
    const std::string path = Path(ninth ? "nove.hst" : "forno.hst");
    auto bytes = testing::MakeFile(h, b, rs);
    // Ten zero bytes after the last record form a cut record. Info reports it, and the CSV still
    // has only three rows.
    bytes.insert(bytes.end(), 10, 0);
    WriteBytes(path, bytes);
    return path;
  }
};

TEST_F(CliHistory, InfoDescribesHeaderChannelsAndRecords) {
  const auto r = Cli({"info", MakeHst(false)});
  ASSERT_EQ(r.rc, 0) << r.err;
  for (const char* piece :
       {"device type:   Harrowmeter\n", "title:         Forno\n", "firmware:      1.23\n",
        "serial number: A7\n", "base interval: 00:00:05.000\n", "records:       3\n",
        "cut record:    10 bytes", "first:         12/03/2024 08:00:00\n",
        "last:          12/03/2024 08:00:10\n"})
    EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
  EXPECT_NE(
      r.out.find("   1       1 Harrowmeter          Forno 1              Canal 1              "
                 "Temp, ext  °C           1     2   -50   800     1\n"),
      std::string::npos)
      << r.out;
}

TEST_F(CliHistory, InfoShowsControlBytesOfAFileAsQuestionMarks) {
  // Texts of a file are not trusted with the terminal: an escape sequence is not passed on.
  const auto file = MakeHst(false);
  auto bytes = ReadBytes(file);
  // The title starts at byte 20 of the file. Twelve bytes of escape, bell, delete and a closing
  // zero are written over it.
  std::memcpy(&bytes[20], "\x1b]0;x\x07\x1b[2J\x7f\0", 12);  // title
  bytes[70 + 61] = '\r';                                     // first letter of channel 1's tag
  WriteBytes(file, bytes);
  const auto r = Cli({"info", file});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out.find_first_of("\x1b\x07\x7f\r"), std::string::npos) << r.out;
  // Each control byte becomes one question mark, and the printable bytes between them stay.
  EXPECT_NE(r.out.find("title:         ?]0;x??[2J?\n"), std::string::npos) << r.out;
  // The stored degree byte still reaches the output as UTF-8, so only control bytes are replaced.
  EXPECT_NE(r.out.find(" ?emp, ext  \xC2\xB0"
                       "C "),
            std::string::npos)
      << r.out;
}

TEST_F(CliHistory, ExportGoesThroughTheWriterWithTheProposedName) {
  for (bool ninth : {false, true}) {
    const auto file = MakeHst(ninth);
    const auto r = Cli({"export", file});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto txt = ExportFileNameFor(file);
    EXPECT_EQ(r.out, txt + "\n");
    const auto data = LoadGraph(file).data;
    // The reference is the loaded data set written by ExportGraph with the 8- or 16-channel
    // header. The reference's own path appears in its text, so that path is swapped for the name
    // the command proposed.
    ASSERT_TRUE(ExportGraph(Path("ref.txt"), *data, TagHeaderLine(*data, ninth), DashLine(ninth)));
    auto expected = Text(Path("ref.txt"));
    expected.replace(expected.find(Path("ref.txt")), Path("ref.txt").size(), txt);
    EXPECT_EQ(Text(txt), expected) << ninth;
  }
  const auto file = MakeHst(true);
  // --channels 8 forces the eight-channel layout even with channel 9 present, so its tag is left
  // out. 12 is not a channel count and gives usage code 2.
  ASSERT_EQ(Cli({"export", file, Path("eight.txt"), "--channels", "8"}).rc, 0);
  const auto text = Text(Path("eight.txt"));
  EXPECT_NE(text.find(std::string(kDashLine8) + "\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Nove"), std::string::npos);
  EXPECT_EQ(Cli({"export", file, "--channels", "12"}).rc, 2);
}

// The export is written as the file is read, a piece at a time: across many pieces it is the
// export of the loaded data set, and a read error half way fails it without touching the output.
TEST_F(CliHistory, StreamedExportIsTheDataSetsExportAndFailsWhole) {
  HistoryHeader h;
  h.Title = "Longo";
  h.Seconds = 1;
  std::array<HistoryChannelBlock, kChannels> b{};
  b[0] = {1, "Harrowmeter", "", "", "T1", "", {}, {}, 1, 0, 0, 0, 1};
  b[2] = {1, "Harrowmeter", "", "", "T3", "", {}, {}, 3, 0, 0, 0, 1};
  b[9] = {1, "Harrowmeter", "", "", "T10", "", {}, {}, 4, 0, 0, 0, 1};
  // 20000 records, one second apart (i / 86400 of a day), span many read pieces and cross midnight
  // into 2025 at i = 3600.
  std::vector<HistoryRecord> rs(20000);
  for (int i = 0; i < 20000; ++i) {
    rs[i].Time = *platform::EncodeDateTime(2024, 12, 31, 23, 0, 0) + i / 86400.0;
    // Every seventh sample of channel 1 is missing; the rest sweep up through the int16 range.
    rs[i].Raw[0] = static_cast<std::int16_t>(i % 7 == 0 ? -9999 : i * 13 - 32768);
    rs[i].Raw[2] = static_cast<std::int16_t>(-i);
    rs[i].Raw[9] = static_cast<std::int16_t>(i);
  }
  const std::string file = Path("longo.hst");
  WriteBytes(file, testing::MakeFile(h, b, rs));
  const auto r = Cli({"export", file});
  ASSERT_EQ(r.rc, 0) << r.err;
  const auto data = LoadGraph(file).data;
  ASSERT_TRUE(ExportGraph(Path("ref.txt"), *data, TagHeaderLine(*data, true), DashLine(true)));
  auto expected = Text(Path("ref.txt"));
  expected.replace(expected.find(Path("ref.txt")), Path("ref.txt").size(), Path("longo.txt"));
  EXPECT_EQ(Text(Path("longo.txt")), expected);

  // The CSV of the same file: a row per record, the new year's first row as the values say.
  ASSERT_EQ(Cli({"csv", file}).rc, 0);
  const std::string csv = Text(Path("longo.csv"));
  // One header line plus 20000 rows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 20001);
  // At i = 3600, channel 1's raw 3600 * 13 - 32768 = 14032 prints as 1403.2, and channel 3's raw
  // -3600 prints as -3.600.
  EXPECT_NE(csv.find("\r\n2025-01-01T00:00:00,1403.2,-3.600,0.360\r\n"), std::string::npos);
  // i = 7 is a multiple of seven, so channel 1's cell is empty.
  EXPECT_NE(csv.find("\r\n2024-12-31T23:00:07,,-0.007,0.001\r\n"), std::string::npos);
  // Removed so that the directory count at the end covers only the export's files.
  std::filesystem::remove(Path("longo.csv"));

  WriteBytes(Path("out.txt"), {'o', 'l', 'd'});
  std::size_t given = 0;
  std::string error;
  EXPECT_FALSE(ExportHistoryFile(file, Path("out.txt"), std::nullopt, {}, error,
                                 [&](int fd, void* p, std::size_t n) -> ssize_t {
                                   // Any read after the header and 10000 records have been passed
                                   // fails with EIO, half way through the file.
                                   if (given > 1638 + 72 * 10000) {
                                     errno = EIO;
                                     return -1;
                                   }
                                   const ssize_t got = ::read(fd, p, n);
                                   if (got > 0) given += static_cast<std::size_t>(got);
                                   return got;
                                 }));
  // The error carries the system's text for the failed read.
  EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
  // The old output is untouched, and no temporary stays behind: the directory still holds only
  // longo.hst, ref.txt, longo.txt and out.txt.
  EXPECT_EQ(Text(Path("out.txt")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 4) << "a temporary left";
}

TEST_F(CliHistory, CsvHasOneQuotedHeaderRowAndOneRowPerSample) {
  const auto file = MakeHst(true);
  const auto r = Cli({"csv", file});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Without an output name, the command writes the CSV beside the history under a .csv name and
  // prints that path.
  EXPECT_EQ(r.out, Path("nove.csv") + "\n");
  // A header cell is quoted when needed, with inner quotes doubled, and gets the unit in
  // parentheses only when there is one. Rows end in CRLF, and the missing sample is an empty cell.
  EXPECT_EQ(Text(Path("nove.csv")),
            "time,\"Temp, ext (°C)\",\"Say \"\"hi\"\"\",Nove (bar)\r\n"
            "2024-03-12T08:00:00,25.3,0,12.34\r\n"
            "2024-03-12T08:00:05,,-1,12.34\r\n"
            "2024-03-12T08:00:10,25.5,-2,12.34\r\n");
}

TEST_F(CliHistory, InvalidOrMissingFileFailsAndWritesNothing) {
  // 1000 zero bytes do not form a valid history header.
  WriteBytes(Path("bad.hst"), std::vector<std::uint8_t>(1000, 0));
  for (const char* cmd : {"info", "export", "csv"}) {
    const auto r = Cli({cmd, Path("bad.hst")});
    EXPECT_EQ(r.rc, 1) << cmd;
    EXPECT_EQ(r.err, "Formato de Histórico inválido\n") << cmd;
    EXPECT_TRUE(r.out.empty());
    const auto m = Cli({cmd, Path("none.hst")});
    EXPECT_EQ(m.rc, 1);
    EXPECT_NE(m.err.find("No such file or directory"), std::string::npos) << m.err;
  }
  // No output file is left behind for a bad or missing input.
  EXPECT_FALSE(std::filesystem::exists(Path("bad.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("bad.csv")));
  EXPECT_FALSE(std::filesystem::exists(Path("none.txt")));
  // The output may never be the history itself.
  const auto file = MakeHst(false);
  EXPECT_EQ(Cli({"csv", file, file}).rc, 1);
  // The header (1638 bytes), three 72-byte records and the 10 cut bytes: the history keeps its
  // size.
  EXPECT_EQ(ReadBytes(file).size(), 1638u + 3 * 72 + 10);
  // info without a file is a usage error, code 2.
  EXPECT_EQ(Cli({"info"}).rc, 2);
}

}  // namespace
}  // namespace qg::history
