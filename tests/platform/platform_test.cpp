/*
 * Exercises the platform layer: Windows-1252 text conversion, day-count date values, the
 * private-profile settings format, whole-file replacement and the map from COM names to device
 * paths. Profile tests work in one of two ways. Some build a profile from text with Parse and
 * inspect Serialize. Others write a real file with Spit, load and save it, and read the bytes back
 * with Slurp. Tests that touch the disk work in a folder made for them under the system temporary
 * folder, and most end by counting its entries to show that no temporary file was left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp1252.h"
#include "platform/datetime.h"
#include "platform/file_replacement.h"
#include "platform/profile.h"
#include "platform/serial_port.h"

namespace qg::platform {
namespace {

TEST(Cp1252, ConvertsBothWaysAndKeepsWhatHasNoForm) {
  const std::string cp = "Endere\xE7o \x80 \x93x\x94 \x9F";
  const std::string utf8 = Cp1252ToUtf8(cp);
  EXPECT_EQ(utf8, "Endereço € “x” Ÿ");
  EXPECT_EQ(Utf8ToCp1252(utf8), cp);
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");  // unassigned byte
  EXPECT_EQ(Utf8ToCp1252("日本"), "??");            // no Windows-1252 form
  EXPECT_EQ(Utf8ToCp1252("a\xE7"
                         "b"),
            "a\xE7"
            "b");                           // stray byte survives
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "\xC3");  // truncated sequence
  // The field limit counts output bytes, so four two-byte UTF-8 characters are cut to three single
  // Windows-1252 bytes.
  EXPECT_EQ(Utf8ToCp1252Field("çççç", 3), "\xE7\xE7\xE7");
}

TEST(DateTime, BuildsSplitsAndFormats) {
  EXPECT_EQ(*EncodeDate(1899, 12, 30), 0.0);
  // The 61 days to EncodeDate(1900, 3, 1) are 2 left in the year of day zero, 31 for January and
  // 28 for February, so 1900 counts as a common year.
  EXPECT_EQ(*EncodeDate(1900, 3, 1), 61.0);
  EXPECT_EQ(*EncodeDate(2026, 12, 11), 46367.0);
  // A day that does not exist is refused rather than rolled into the next month, while a leap year
  // accepts the 29th.
  EXPECT_FALSE(EncodeDate(2026, 2, 29));
  EXPECT_TRUE(EncodeDate(2024, 2, 29));
  // Hour 24 is out of range; it is not taken as midnight of the next day.
  EXPECT_FALSE(EncodeTime(24, 0, 0));
  const DateTime dt = *EncodeDateTime(2026, 3, 14, 15, 9, 26, 535);
  const auto f = DecodeDateTime(dt);
  EXPECT_EQ(f.year, 2026);
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.day, 14);
  EXPECT_EQ(f.hour, 15);
  EXPECT_EQ(f.minute, 9);
  EXPECT_EQ(f.second, 26);
  EXPECT_EQ(f.millisecond, 535);
  EXPECT_EQ(f.dayOfWeek, 6);  // a Saturday
  // The format is day/month/year with seconds and without milliseconds.
  EXPECT_EQ(FormatDateTime(dt), "14/03/2026 15:09:26");
  // Truncation drops the 535 ms rather than rounding up to the next second.
  EXPECT_EQ(DecodeDateTime(TruncateToSeconds(dt)).millisecond, 0);
  // 23:59:59.9996 rounds into the next day, not to second 60.
  EXPECT_EQ(FormatDateTime(*EncodeDate(2026, 12, 31) + 0.99999999999), "01/01/2027 00:00:00");
  const DateTime local = FromUnixLocal(ToUnixLocal(dt));
  // A tolerance of 1e-8 of a day is under a millisecond, so the round trip through Unix time must
  // carry the milliseconds too.
  EXPECT_NEAR(local, dt, 1e-8);
}

TEST(Profile, ReadsWithPrivateProfileRules) {
  // Section and key names match without regard to case. The later Port=4 and the second section
  // spelled communication are not reached by the lookups below.
  const auto p = ProfileFile::Parse(
      "; comment\r\n[Communication]\r\n  port = 3 \r\nBaud=\"19200\"\r\nPort=4\r\n"
      "Label1=Forno "
      "\xE9\r\n[communication]\r\nTimeout=7\r\n[Other]\nTimeout=99x\nNeg=-12\nBad=abc\n");
  EXPECT_EQ(p.GetInt("COMMUNICATION", "Port", 0), 3);            // first match wins, trimmed
  EXPECT_EQ(p.GetString("Communication", "baud", ""), "19200");  // quotes dropped
  // The stored byte is Windows-1252, and it is returned as UTF-8.
  EXPECT_EQ(p.GetString("Communication", "Label1", ""), "Forno é");
  EXPECT_EQ(p.GetString("Communication", "Timeout", "50"), "50");  // only the first section
  // Leading digits are taken and the rest ignored. A value with no digits gives 0, not the
  // default; only a missing key gives the default.
  EXPECT_EQ(p.GetInt("Other", "Timeout", 5), 99);
  EXPECT_EQ(p.GetInt("Other", "Neg", 5), -12);
  EXPECT_EQ(p.GetInt("Other", "Bad", 5), 0);
  EXPECT_EQ(p.GetInt("Other", "Missing", 5), 5);
  EXPECT_EQ(p.GetString("Nowhere", "x", "def"), "def");
}

TEST(Profile, WritesInPlaceAndSavesAtomically) {
  auto p = ProfileFile::Parse("[A]\r\nx=1\r\n; keep me\r\n\r\n[B]\r\ny=2\r\n");
  p.SetString("a", "X", "10");
  p.SetString("A", "z", "3");
  p.SetInt("C", "n", -4);
  p.RemoveKey("B", "y");
  // A changed key keeps its place and its original spelling. A new key goes after the last
  // non-blank line of its section, so after the comment and before the blank line. A removed key
  // leaves its section header behind, a new section is appended, and every line ends in CRLF.
  EXPECT_EQ(p.Serialize(), "[A]\r\nx=10\r\n; keep me\r\nz=3\r\n\r\n[B]\r\n[C]\r\nn=-4\r\n");

  // The folder name carries the process id so that concurrent test runs do not share it.
  const auto dir =
      std::filesystem::temp_directory_path() / ("qg-profile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "Quillgraph.ini";
  p.SetString("A", "label", "Caldeira ç");
  std::string error;
  ASSERT_TRUE(p.Save(file, error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // On disk the text is Windows-1252, and Load turns it back into UTF-8.
  EXPECT_NE(bytes.str().find("label=Caldeira \xE7\r\n"), std::string::npos);
  EXPECT_EQ(ProfileFile::Load(file).GetString("A", "label", ""), "Caldeira ç");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
  // A missing parent folder is not created: the save fails and fills the error.
  EXPECT_FALSE(p.Save(dir / "missing" / "x.ini", error));
  std::filesystem::remove_all(dir);
}

// A scratch folder of its own per test.
struct ScratchDir {
  // Named after the process and the current test, and emptied first so that leftovers of an
  // earlier run cannot be counted.
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() /
           ("qg-platform-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Reads in binary so that CRLF endings reach the comparison unchanged.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the whole file in binary, so a test can change it behind a profile that is already
// loaded.
void Spit(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(Profile, StoresItsChangesIntoTheFileAsItIsNow) {
  ScratchDir dir;
  const auto file = dir.path / "Quillgraph.ini";
  Spit(file, "[Communication]\r\nPort=1\r\nLabel1=Forno\r\n[Old]\r\nx=1\r\n");
  ProfileFile p = ProfileFile::Load(file);
  EXPECT_FALSE(p.HasChanges());
  p.SetString("Communication", "Port", "2");
  p.RemoveSection("Old");
  EXPECT_TRUE(p.HasChanges());

  // Meanwhile the user adds a port by hand and another program changes its own key.
  Spit(file,
       "[Communication]\r\nPort=1\r\nLabel1=Estufa\r\n[Old]\r\nx=1\r\n"
       "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  std::string error;
  // Save rereads the file as it is now and applies only this profile's own changes, the new Port
  // and the removed section. The hand-added Ports section and the other program's label therefore
  // survive.
  ASSERT_TRUE(p.Save(file, error)) << error;
  EXPECT_EQ(Slurp(file),
            "[Communication]\r\nPort=2\r\nLabel1=Estufa\r\n[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  EXPECT_FALSE(p.HasChanges());
  EXPECT_EQ(p.GetString("Ports", "COM1", ""), "/dev/ttyUSB0");  // the profile is the file now

  // A file that cannot be read now is not written: what was not read would be lost.
  const std::string huge = "[Ports]\r\n;" + std::string((16u << 20) + 1, 'x') + "\r\n";
  Spit(file, huge);
  p.SetString("Communication", "Port", "3");
  EXPECT_FALSE(p.Save(file, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  // The refused save leaves the file at its former size and puts no temporary file beside it.
  EXPECT_EQ(std::filesystem::file_size(file), huge.size());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(Profile, SavingKeepsALinkAndTheFilesMode) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path / "real");
  const auto target = dir.path / "real" / "Quillgraph.ini";
  Spit(target, "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  ::chmod(target.c_str(), 0600);
  // A relative link to a relative link.
  std::filesystem::create_symlink("real/Quillgraph.ini", dir.path / "inner.ini");
  const auto link = dir.path / "Quillgraph.ini";
  std::filesystem::create_symlink("inner.ini", link);

  // The chain is followed link by link, each relative target taken from its own link's folder,
  // down to real/Quillgraph.ini.
  ProfileFile p = ProfileFile::Load(link);
  p.SetInt("Communication", "Port", 1);
  std::string error;
  ASSERT_TRUE(p.Save(link, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "inner.ini"));
  EXPECT_EQ(Slurp(target), "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n[Communication]\r\nPort=1\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The rewritten file keeps its 0600 mode, and the single entry in real shows that no temporary
  // was left beside the target.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "real"), {}), 1);

  // A link to a file still to be made makes the file, not a file in the link's place.
  const auto dangling = dir.path / "new.ini";
  std::filesystem::create_symlink("real/new.ini", dangling);
  // A default-constructed profile has no content, so its save writes only the one key set below.
  ProfileFile q;
  q.SetString("A", "b", "c");
  ASSERT_TRUE(q.Save(dangling, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(Slurp(dir.path / "real" / "new.ini"), "[A]\r\nb=c\r\n");

  // A loop of links and a folder are refused with their name.
  std::filesystem::create_symlink("loop2", dir.path / "loop1");
  std::filesystem::create_symlink("loop1", dir.path / "loop2");
  EXPECT_FALSE(q.Save(dir.path / "loop1", error));
  EXPECT_NE(error.find("loop1"), std::string::npos) << error;
  EXPECT_FALSE(q.Save(dir.path / "real", error));
}

TEST(FileReplacement, NothingIsLeftOfAReplacementNotCommitted) {
  ScratchDir dir;
  const auto file = dir.path / "out.hst";
  Spit(file, "old");
  {
    // Begin and Write without a commit: leaving the scope must discard what was written and keep
    // the old content.
    FileReplacement r;
    std::string error;
    ASSERT_TRUE(r.Begin(file, error)) << error;
    ASSERT_TRUE(r.Write("new", error)) << error;
  }
  EXPECT_EQ(Slurp(file), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
  std::string error;
  // The one-call replacement commits, and it also leaves no second file.
  ASSERT_TRUE(ReplaceFileContents(file, "new", error)) << error;
  EXPECT_EQ(Slurp(file), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(PortMap, MapsComNamesThroughThePortsSection) {
  // Keys match without regard to case and the first one wins, so COM2 is /dev/ttyUSB0. COMX has no
  // number and is ignored.
  const auto map = PortMap::FromProfile(
      ProfileFile::Parse("[Ports]\r\ncom2=/dev/ttyUSB0\r\nCOM2=/dev/other\r\nCOMX=/dev/no\r\n"));
  // A number without an entry falls back to the ttyS device one below it, so COM1 is ttyS0 and
  // COM4 is ttyS3. Zero and negatives map to nothing.
  EXPECT_EQ(map.PathOf(1), "/dev/ttyS0");
  EXPECT_EQ(map.PathOf(2), "/dev/ttyUSB0");
  EXPECT_EQ(map.PathOf(4), "/dev/ttyS3");
  EXPECT_EQ(map.PathOf(0), "");
  EXPECT_EQ(map.PathOf(-3), "");
  int n = 0;
  EXPECT_TRUE(ParseComName("com3", n));
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(ParseComName("/dev/ttyS0", n));
  std::string error;
  // /dev/null opens but is not a serial device, so Open refuses it and says why.
  EXPECT_EQ(SerialPort::Open("/dev/null", error), nullptr);
  EXPECT_NE(error.find("not a serial device"), std::string::npos);
  EXPECT_EQ(SerialPort::Open("/nonexistent/tty", error), nullptr);
}

}  // namespace
}  // namespace qg::platform
