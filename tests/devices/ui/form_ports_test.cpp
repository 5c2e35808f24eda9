#include "devices/ui/form_ports.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include <gtest/gtest.h>

#include "devices/ui/form_configure.h"
#include "shell/window_fixture.h"

namespace qg::devices {
namespace {

namespace fs = std::filesystem;

class FormPortsTest : public ::testing::Test, public shell::testing::WindowFixture {
 protected:
  void SetUp() override {
    fs::create_directories(dev() / "serial" / "by-id");
    for (const char* n : {"ttyUSB0", "ttyACM0"}) std::ofstream(dev() / n).put('x');
    fs::create_symlink("../../ttyUSB0", dev() / "serial" / "by-id" / "usb-FTDI_A50-if00-port0");
  }
  fs::path dev() const { return dir / "dev"; }
  fs::path byId() const { return dev() / "serial" / "by-id" / "usb-FTDI_A50-if00-port0"; }
  QStringList Items(QComboBox* combo) const {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
};

TEST_F(FormPortsTest, AssignsPresentDevicesToPortsInTheSettings) {
  WriteSettings("[Ports]\r\nCOM2=/dev/serial/by-id/usb-gone-if00\r\nCOM7=/dev/ttyAMA0\r\n");
  Start();
  TFormPorts form(program->Settings(), PortsSetup(*program, shell::ConfigureTexts{}), nullptr,
                  dev(), dir / "sys");

  // Stable names first, then the nodes no stable name reaches; the default device first of all.
  EXPECT_EQ(
      Items(form.ComboPort(1)),
      (QStringList{"/dev/ttyS0 (padrão)", QString::fromStdString(byId().string() + " (ttyUSB0)"),
                   QString::fromStdString((dev() / "ttyACM0").string())}));
  EXPECT_EQ(form.ComboPort(1)->currentIndex(), 0);
  // A device given to a port and now unplugged stays its choice, marked.
  EXPECT_EQ(form.ComboPort(2)->currentText(), "/dev/serial/by-id/usb-gone-if00 (ausente)");

  form.ComboPort(1)->setCurrentIndex(1);
  form.ComboPort(2)->setCurrentIndex(0);
  form.ComboPort(4)->setCurrentIndex(2);
  form.ButtonOK()->click();

  // Written to the file, and the link opens the new device from now on.
  const auto saved = platform::ProfileFile::Load(settingsFile());
  EXPECT_EQ(saved.GetString("Ports", "COM1", ""), byId().string());
  EXPECT_FALSE(saved.Get("Ports", "COM2").has_value());
  EXPECT_EQ(saved.GetString("Ports", "COM4", ""), (dev() / "ttyACM0").string());
  EXPECT_EQ(saved.GetString("Ports", "COM7", ""), "/dev/ttyAMA0");
  program->Runner().Run([&](serial::Link& link) {
    EXPECT_FALSE(link.DDM_OpenDriver(1, 9600));  // not a terminal: refused, by path
    EXPECT_NE(link.OpenError().find(byId().string()), std::string::npos) << link.OpenError();
  });

  // Shown again, the dialog shows what the file now says.
  form.ShowAssignment();
  EXPECT_EQ(form.ComboPort(1)->currentData().toString().toStdString(), byId().string());
  EXPECT_EQ(form.ComboPort(2)->currentIndex(), 0);
}

TEST_F(FormPortsTest, NoDevicesAndTheNetworkDialogOpensIt) {
  fs::remove_all(dev());
  Start();
  TFormPorts form(program->Settings(), PortsSetup(*program, shell::ConfigureTexts{}), nullptr,
                  dev(), dir / "sys");
  EXPECT_EQ(form.ComboPort(3)->count(), 1);
  EXPECT_EQ(form.LabelNotice()->text(), "Nenhum dispositivo serial encontrado.");

  auto* configure = mainWindow->findChild<TFormConfigure*>("FormConfigure");
  ASSERT_NE(configure, nullptr);
  ASSERT_NE(configure->ButtonPorts(), nullptr);
  EXPECT_EQ(configure->ButtonPorts()->text(), "&Portas...");
}

}  // namespace
}  // namespace qg::devices
