/*
 * Tests device discovery over a fake dev and sys tree built in a fresh temporary folder, so no
 * real hardware is needed. It covers the serial listing, the owning-group lookup and the
 * install-layout lookup. The fixture makes plain files for device nodes, a sysfs type file for
 * UART nodes and links under serial/by-id. It then passes the fake dev and sys roots to the
 * functions under test.
 */
#include "platform/serial_devices.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/serial_port.h"

namespace qg::platform {
namespace {

namespace fs = std::filesystem;

class FakeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qgserial.XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so each test gets a folder of its own.
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(dev() / "serial" / "by-id");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path dev() const { return root_ / "dev"; }
  fs::path sys() const { return root_ / "sys"; }
  // A one-byte regular file stands for a device node.
  void Node(const std::string& name) { std::ofstream(dev() / name).put('\0'); }
  void Uart(const std::string& name, const std::string& type) {
    Node(name);
    fs::create_directories(sys() / "class" / "tty" / name);
    // The type value decides between the two UARTs below: ttyS0 with type 4 is listed and ttyS1
    // with type 0 is not.
    std::ofstream(sys() / "class" / "tty" / name / "type") << type << "\n";
  }
  fs::path root_;
};

TEST_F(FakeTree, StableNamesFirstThenNodesInNumberOrder) {
  for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM0", "ttyUSBx", "tty1", "ttyS"})
    Node(n);
  Uart("ttyS0", "4");
  Uart("ttyS1", "0");  // no UART answered there
  Node("ttyS12");      // no sysfs entry: kept, nothing says it is absent
  fs::create_symlink("../../ttyUSB2", dev() / "serial" / "by-id" / "usb-FTDI_B-if00-port0");
  fs::create_symlink("../../ttyACM0", dev() / "serial" / "by-id" / "usb-Arduino_A-if00");
  fs::create_symlink("../../ttyUSB7", dev() / "serial" / "by-id" / "usb-gone-if00");  // dangling

  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& d : ListSerialDevices(dev(), sys()))
    got.emplace_back(fs::path(d.path).lexically_relative(dev()).string(), d.kernel);
  // By-id links come first, sorted by name, each with the kernel node it points at. ttyUSB2 and
  // ttyACM0 are then not listed again. Nodes follow in number order within a family, so ttyUSB10
  // comes after ttyUSB0. Names without a number, tty1, the type-0 UART and the dangling link are
  // left out.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"serial/by-id/usb-Arduino_A-if00", "ttyACM0"},
      {"serial/by-id/usb-FTDI_B-if00-port0", "ttyUSB2"},
      {"ttyUSB0", "ttyUSB0"},
      {"ttyUSB10", "ttyUSB10"},
      {"ttyS0", "ttyS0"},
      {"ttyS12", "ttyS12"},
  };
  EXPECT_EQ(got, want);
}

TEST_F(FakeTree, NoDevicesNoFolders) {
  fs::remove_all(dev());
  EXPECT_TRUE(ListSerialDevices(dev(), sys()).empty());
}

TEST_F(FakeTree, PermissionRefusalNamesTheOwningGroup) {
  Node("ttyUSB0");
  const group* own = ::getgrgid(::getegid());
  ASSERT_NE(own, nullptr);
  // A node this process made belongs to its effective group, and the refusal text quotes that
  // group's name.
  EXPECT_EQ(DeviceGroup(dev() / "ttyUSB0"), own->gr_name);
  EXPECT_NE(PermissionRefusal(dev() / "ttyUSB0").find(std::string("'") + own->gr_name + "'"),
            std::string::npos);
  EXPECT_EQ(DeviceGroup(dev() / "missing"), "");

  // The open path says the same when the device refuses us (root is never refused).
  if (::geteuid() == 0) GTEST_SKIP() << "root opens any device";
  fs::permissions(dev() / "ttyUSB0", fs::perms::none);
  std::string error;
  EXPECT_EQ(SerialPort::Open((dev() / "ttyUSB0").string(), error), nullptr);
  EXPECT_NE(error.find(std::string("group '") + own->gr_name + "'"), std::string::npos) << error;
}

TEST_F(FakeTree, InstalledLayoutOrBuildTree) {
  const fs::path bin = root_ / "prefix" / "bin";
  fs::create_directories(bin);
  EXPECT_EQ(PluginDir(bin), bin);  // build tree: beside the program
  EXPECT_EQ(DataDir(bin), bin);
  // Once the installed plug-in and data folders exist under the prefix above bin, they are
  // preferred to bin itself.
  fs::create_directories(root_ / "prefix" / kInstalledPluginDir);
  fs::create_directories(root_ / "prefix" / kInstalledDataDir);
  EXPECT_EQ(PluginDir(bin), root_ / "prefix" / "lib" / "quillgraph" / "plugins");
  EXPECT_EQ(DataDir(bin), root_ / "prefix" / "share" / "quillgraph");
  EXPECT_EQ(PluginDir({}), fs::path());  // unknown: never the current folder
}

}  // namespace
}  // namespace qg::platform
