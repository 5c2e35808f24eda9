/*
 * Tests that a port assignment reads the device paths of COM1 to COM4 from the profile's [Ports]
 * section, and writes back keys only for paths that differ from a port's default device. The first
 * test parses a profile, reads it, writes a new choice, serializes the result and checks it twice:
 * through the profile getters, and through PortMap as the serial link would open it. The second
 * builds a small device folder in a temporary directory and checks which of its nodes the current
 * user is told they may open.
 */
#include "devices/port_assignment.h"

#include <grp.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/serial_port.h"

namespace qg::devices {
namespace {

namespace fs = std::filesystem;

TEST(PortAssignmentTest, ReadsWhatThePortsUseAndWritesOnlyWhatDiffers) {
  // COM1 is spelled twice, and the read takes /dev/old, the earlier one, so key case does not
  // matter. COM5 lies past the four ports the assignment holds, and the write must keep it.
  auto settings = platform::ProfileFile::Parse(
      "[Communication]\r\nPort=1\r\n"
      "[Ports]\r\ncom1=/dev/old\r\nCOM1=/dev/shadowed\r\nCOM2=/dev/ttyS1\r\nCOM5=/dev/ttyAMA0\r\n");
  const auto read = PortAssignment::Read(settings);
  // COM2 names its default device: the same as no key.
  EXPECT_EQ(read.paths, (std::array<std::string, 4>{"/dev/old", "", "", ""}));

  PortAssignment chosen;
  // Index 0 is COM1. An empty path means the port's default. COM3 is given /dev/ttyS2, which its
  // map already yields by default, so it should be written as no key.
  chosen.paths = {"/dev/serial/by-id/usb-FTDI-if00-port0", "", "/dev/ttyS2", "/dev/ttyACM0"};
  // The write replaces both spellings of COM1 with one key and drops the COM2 key that only named
  // its default.
  chosen.Write(settings);
  const auto text = settings.Serialize();
  // One key per port, the default left to no key, a port beyond COM4 and other sections kept.
  EXPECT_EQ(settings.GetString("Ports", "COM1", ""), "/dev/serial/by-id/usb-FTDI-if00-port0");
  EXPECT_EQ(text.find("/dev/old"), std::string::npos) << text;
  EXPECT_EQ(text.find("/dev/shadowed"), std::string::npos) << text;
  EXPECT_FALSE(settings.Get("Ports", "COM2").has_value());
  EXPECT_FALSE(settings.Get("Ports", "COM3").has_value());
  EXPECT_EQ(settings.GetString("Ports", "COM4", ""), "/dev/ttyACM0");
  EXPECT_EQ(settings.GetString("Ports", "COM5", ""), "/dev/ttyAMA0");
  EXPECT_EQ(settings.GetInt("Communication", "Port", 0), 1);

  // What is written is what the link then opens.
  const auto map = platform::PortMap::FromProfile(platform::ProfileFile::Parse(text));
  EXPECT_EQ(map.PathOf(1), "/dev/serial/by-id/usb-FTDI-if00-port0");
  EXPECT_EQ(map.PathOf(3), "/dev/ttyS2");
  // Read back, COM3's explicit default comes out empty, like a port that was never set.
  EXPECT_EQ(PortAssignment::Read(settings).paths,
            (std::array<std::string, 4>{"/dev/serial/by-id/usb-FTDI-if00-port0", "", "",
                                        "/dev/ttyACM0"}));
}

TEST(PortAssignmentTest, ChoicesSayWhichDevicesTheUserMayOpen) {
  // mkdtemp fills in the XXXXXX of the buffer in place, so it must be a writable copy.
  std::string tmpl = (fs::temp_directory_path() / "qgports.XXXXXX").string();
  const fs::path root = ::mkdtemp(tmpl.data());
  fs::create_directories(root / "dev");
  // A one-byte regular file serves as a device node. The sys folder is never created.
  std::ofstream(root / "dev" / "ttyUSB0").put('x');
  std::ofstream(root / "dev" / "ttyACM0").put('x');
  // With no permissions, a user other than root cannot open this node.
  fs::permissions(root / "dev" / "ttyACM0", fs::perms::none);
  const auto choices = PresentPortChoices(root / "dev", root / "sys");
  ASSERT_EQ(choices.size(), 2u);
  // The expected order puts ttyUSB0 ahead of ttyACM0, so choices are not sorted by name.
  EXPECT_EQ(choices[0].device.kernel, "ttyUSB0");
  EXPECT_TRUE(choices[0].permitted);
  EXPECT_EQ(choices[1].device.kernel, "ttyACM0");
  if (::geteuid() != 0) {  // root may open anything
    EXPECT_FALSE(choices[1].permitted);
    // A node this process created belongs to its effective group, so that group's name is the one
    // the refused choice must report.
    EXPECT_EQ(choices[1].group, ::getgrgid(::getegid())->gr_name);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace qg::devices
