// The device type selection, opened from the network dialog's type column.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "devices/ui/form_configure.h"
#include "plugins/ui/form_select_device.h"
#include "shell/window_fixture.h"

namespace qg::plugins {
namespace {

std::string Cell(devices::TFormConfigure& f, int row, int column) {
  return f.Grid()->item(row, column)->text().toStdString();
}

// Runs `action` as soon as the next modal dialog's loop is running.
void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

class FormSelectDeviceTest : public ::testing::Test, public shell::testing::WindowFixture {};

TEST_F(FormSelectDeviceTest, TypeSelectionOkWithoutChoiceTakesTheFirstPlugin) {
  AddHarrowmeter();
  shell::TFormMain& main = Start();
  devices::TFormConfigure& conf = *main.FormConfigure();
  TFormSelectDevice& select = *main.FormSelectDevice();
  ASSERT_EQ(select.ListBox()->count(), 1);
  WhenModal([&] {
    EXPECT_EQ(select.findChild<QLabel*>("PanelDevice")->text(), "Dispositivo");
    select.ButtonOK()->click();
  });
  conf.GridClick(4, 2);
  EXPECT_EQ(Cell(conf, 4, 2), "Harrowmeter");
  EXPECT_EQ(program->Network().Row(5).deviceType, "Harrowmeter");

  // Cancel leaves the cell.
  WhenModal([&] { select.ButtonCancel()->click(); });
  conf.GridClick(6, 2);
  EXPECT_EQ(Cell(conf, 6, 2), "");
}

TEST_F(FormSelectDeviceTest, TypeSelectionOkOnAnEmptyListIsRefused) {
  shell::TFormMain& main = Start();  // no plug-in in the program's folder
  TFormSelectDevice& select = *main.FormSelectDevice();
  ASSERT_EQ(select.ListBox()->count(), 0);
  bool stillOpen = false;
  WhenModal([&] {
    select.ButtonOK()->click();
    stillOpen = select.isVisible();
    select.ButtonCancel()->click();
  });
  main.FormConfigure()->GridClick(0, 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Cell(*main.FormConfigure(), 0, 2), "");
}

}  // namespace
}  // namespace qg::plugins
