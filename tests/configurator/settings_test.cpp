// The [Communication] section of Harrowcfg.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "configurator/configurator.h"
#include "configurator/settings.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "test_dir.h"

namespace qg::configurator {
namespace {

using shell::testing::ReadFile;
using shell::testing::TempDir;
using shell::testing::WriteFile;

// An empty text gives port 1, 9600 baud and address 1, and section and key names match in any
// case; port 0 and 1200 baud are kept, while a value present but unusable (port 9, -1 or x; rate
// 38400, negative or empty; address 0, 248 or too large) falls back to port 0, 9600 and address 1.
TEST(SettingsTest, DefaultsAndValuesTheProgramCannotUse) {
  const struct {
    const char* text;
    int port, baud, address;
  } cases[] = {
      {"", 1, 9600, 1},
      {"[communication]\nPORT=3\nbaud=19200\nAddress=247\n", 3, 19200, 247},
      {"[Communication]\nPort=0\nBaud=1200\nAddress=1\n", 0, 1200, 1},
      {"[Communication]\nPort=9\nBaud=38400\nAddress=248\n", 0, 9600, 1},
      {"[Communication]\nPort=-1\nBaud=-9600\nAddress=0\n", 0, 9600, 1},
      {"[Communication]\nPort=x\nBaud=\nAddress=99999999999\n", 0, 9600, 1},
  };
  for (const auto& c : cases) {
    // A fresh parameter block per case, so no value carries over.
    serial::DRVPAR par;
    ReadSettings(platform::ProfileFile::Parse(c.text), par);
    EXPECT_EQ(par.port, c.port) << c.text;
    EXPECT_EQ(par.baud, c.baud) << c.text;
    EXPECT_EQ(par.address, c.address) << c.text;
  }
}

// Make points the settings file at config below the temporary folder and builds a fresh
// Configurator on it.
class StoreTest : public ::testing::Test {
 protected:
  Configurator& Make() {
    ConfiguratorPaths paths;
    paths.settingsFile = dir / "config" / kSettingsFileName;
    cfg = std::make_unique<Configurator>(paths, boxes, clock);
    return *cfg;
  }
  TempDir dir;
  platform::ScriptedMessageService boxes;
  platform::FakeClock clock;
  std::unique_ptr<Configurator> cfg;
};

// Storing keeps the comment, the other section and the unknown key, rewrites Port where it stands
// and appends the missing Baud and Address to the section, all with CRLF endings.
TEST_F(StoreTest, WritesThePortRateAndAddressKeepingEverythingElse) {
  WriteFile(dir / "config" / kSettingsFileName,
            "; kept\r\n[Ports]\r\nCOM2=/dev/ttyUSB0\r\n[Communication]\r\nPort=2\r\nExtra=yes\r\n");
  auto& c = Make();
  c.OpenSettings();
  EXPECT_EQ(c.Link().Par().port, 2);
  c.Link().Par().address = 17;
  ASSERT_TRUE(c.StoreSettings());
  EXPECT_EQ(ReadFile(dir / "config" / kSettingsFileName),
            "; kept\r\n[Ports]\r\nCOM2=/dev/ttyUSB0\r\n[Communication]\r\nPort=2\r\nExtra=yes\r\n"
            "Baud=9600\r\nAddress=17\r\n");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(StoreTest, NoFileGivesTheDefaultsAndIsMadeWithThem) {
  auto& c = Make();
  c.OpenSettings();
  ASSERT_TRUE(c.StoreSettings());
  EXPECT_EQ(ReadFile(dir / "config" / kSettingsFileName),
            "[Communication]\r\nPort=1\r\nBaud=9600\r\nAddress=1\r\n");
  EXPECT_EQ(boxes.Count(), 0u);
}

// A folder in the file's place makes the read fail: one box titled Atenção, the defaults in use,
// and StoreSettings then refuses to write.
TEST_F(StoreTest, AFileThatCouldNotBeReadIsNeverOverwritten) {
  const auto path = dir / "config" / kSettingsFileName;
  std::filesystem::create_directories(path);  // a folder where the file should be
  auto& c = Make();
  c.OpenSettings();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].title, "Atenção");
  EXPECT_EQ(c.Link().Par().port, 1);  // defaults all the same
  EXPECT_FALSE(c.StoreSettings());
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace qg::configurator
