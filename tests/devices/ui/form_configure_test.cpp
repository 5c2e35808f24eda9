// The network dialog and the time-out dialog, in the program's main window as the user meets them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "devices/ui/form_advance.h"
#include "devices/ui/form_configure.h"
#include "platform/profile.h"
#include "shell/window_fixture.h"

namespace qg::devices {
namespace {

using shell::testing::ReadFile;

const char kTwoDevices[] =
    "[Communication]\r\nPort=1\r\nBaud=19200\r\nTimeout=120\r\n"
    "Address1=5\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n"
    "Address2=7\r\nDevice2=Harrowmeter\r\nLabel2=Estufa\r\n";

// Assumes the cell already has an item. A null item would crash here.
std::string Cell(TFormConfigure& f, int row, int column) {
  return f.Grid()->item(row, column)->text().toStdString();
}

// Types `text` into a cell through its editor and leaves the cell, as a user would.
void TypeInto(TFormConfigure& f, int row, int column, const QString& text) {
  QTableWidget* grid = f.Grid();
  grid->setCurrentCell(row, column);
  grid->editItem(grid->item(row, column));
  // Deleting earlier editors first leaves findChild only the editor just opened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // editors closed by now
  auto* editor = grid->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  // Moving the current cell commits the edit. From row 63 the move goes to row 0 instead of below
  // it.
  grid->setCurrentCell(row == 63 ? 0 : row + 1, 0);  // leave the cell
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
}

// The window fixture supplies AddHarrowmeter, WriteSettings, Start, program, messages and
// settingsFile.
class FormConfigureTest : public ::testing::Test, public shell::testing::WindowFixture {};
using FormAdvanceTest = FormConfigureTest;

// Grid rows count from zero and network rows from one, so grid row 2 is network row 3. Column 1
// holds the address and column 3 the label.
TEST_F(FormConfigureTest, GridRefusesDuplicatesAndTrims) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  TFormConfigure& conf = *Start().FormConfigure();
  conf.show();

  TypeInto(conf, 2, 3, "  Sala  ");
  EXPECT_EQ(Cell(conf, 2, 3), "Sala");
  EXPECT_EQ(program->Network().Row(3).label, "Sala");

  // " Forno" trims to Label1's name, so it is refused. The cell and the model stay empty, and the
  // current row stays at 3 although TypeInto moved to row 4.
  TypeInto(conf, 3, 3, " Forno");
  EXPECT_EQ(Cell(conf, 3, 3), "");
  EXPECT_EQ(program->Network().Row(4).label, "");
  EXPECT_EQ(conf.Grid()->currentRow(), 3);

  // "7 " trims to Address2's value and is refused. The two messages come in the order of the
  // refusals.
  TypeInto(conf, 3, 1, "7 ");
  EXPECT_EQ(Cell(conf, 3, 1), "");
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Label já declarado", "Endereço já declarado"}));

  // The editor opens on the text without its blanks.
  conf.Grid()->item(5, 3)->setText("  pad  ");
  conf.Grid()->setCurrentCell(5, 3);
  conf.Grid()->editItem(conf.Grid()->item(5, 3));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* editor = conf.Grid()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "pad");
}

TEST_F(FormConfigureTest, OkAppliesAndWritesTheSettingsCancelDoesNot) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  shell::TFormMain& main = Start();
  TFormConfigure& conf = *main.FormConfigure();
  const std::string before = ReadFile(settingsFile());

  conf.show();
  TypeInto(conf, 2, 1, "9");
  TypeInto(conf, 2, 3, "Sala");
  // The device type is set on the model directly, and ShowModel redraws the grid from it.
  program->Network().Row(3).deviceType = "Harrowmeter";
  conf.ShowModel();
  conf.ComboBaud()->setCurrentText("4800");
  // Cancel leaves both the file and the device list untouched, though the model keeps the edits.
  conf.ButtonCancel()->click();
  EXPECT_EQ(ReadFile(settingsFile()), before);
  EXPECT_EQ(program->Devices().Find("Sala"), nullptr);
  // What was typed stays for the next OK.
  EXPECT_EQ(program->Network().baud, "4800");

  conf.show();
  // OK applies the edits kept from the cancelled session, among them the 4800 baud.
  conf.ButtonOK()->click();
  EXPECT_FALSE(conf.isVisible());
  ASSERT_NE(program->Devices().Find("Sala"), nullptr);
  const auto written = platform::ProfileFile::Load(settingsFile());
  EXPECT_EQ(written.GetString("Communication", "Label3", ""), "Sala");
  EXPECT_EQ(written.GetString("Communication", "Address3", ""), "9");
  EXPECT_EQ(written.GetString("Communication", "Baud", ""), "4800");
  // Keys the dialog never touched keep their values from kTwoDevices.
  EXPECT_EQ(written.GetString("Communication", "Timeout", ""), "120");
  EXPECT_EQ(written.GetString("Communication", "Label1", ""), "Forno");
}

// OK writes the network's keys into the file as it is then: a port mapped by hand while the
// program runs stays.
TEST_F(FormConfigureTest, OkKeepsWhatWasAddedToTheSettingsFileMeanwhile) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  TFormConfigure& conf = *Start().FormConfigure();
  // The file gains a [Ports] section after start-up. OK must merge into this newer file rather
  // than the one read at start.
  WriteSettings(std::string(kTwoDevices) + "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n");
  conf.show();
  TypeInto(conf, 2, 1, "9");
  TypeInto(conf, 2, 3, "Sala");
  program->Network().Row(3).deviceType = "Harrowmeter";
  conf.ShowModel();
  conf.ButtonOK()->click();
  const auto written = platform::ProfileFile::Load(settingsFile());
  EXPECT_EQ(written.GetString("Ports", "COM1", ""), "/dev/ttyUSB0");
  EXPECT_EQ(written.GetString("Communication", "Label3", ""), "Sala");
  EXPECT_EQ(written.GetString("Communication", "Label1", ""), "Forno");
}

// A settings file that could not be read at start-up is never replaced by the little the
// program knows of it: its other sections would be lost.
TEST_F(FormConfigureTest, ASettingsFileThatCouldNotBeReadIsNotOverwritten) {
  AddHarrowmeter();
  // A comment line of 16u << 20 = 16,777,216 characters makes the file unreadable at start-up.
  const std::string original = std::string(kTwoDevices) + "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n" + ";" +
                               std::string(16u << 20, 'x') + "\r\n";
  WriteSettings(original);
  TFormConfigure& conf = *Start().FormConfigure();
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Texts()[0].find(settingsFile().string()), 0u);
  // rfind also returning 0 means the path appears only once in the message.
  EXPECT_EQ(messages.Texts()[0].rfind(settingsFile().string()), 0u) << "the path once";
  conf.show();
  conf.ButtonOK()->click();
  // The file keeps its exact size, and OK reports a second message instead of writing.
  EXPECT_EQ(std::filesystem::file_size(settingsFile()), original.size());
  EXPECT_EQ(messages.Count(), 2u);
}

// An address that is not a number makes OK fail: the dialog stays open, the file is unchanged, and
// the one message quotes the text typed.
TEST_F(FormConfigureTest, AnAddressThatIsNoNumberStopsOkWithoutWriting) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  TFormConfigure& conf = *Start().FormConfigure();
  const std::string before = ReadFile(settingsFile());
  conf.show();
  TypeInto(conf, 0, 1, "x5");
  conf.ButtonOK()->click();
  EXPECT_TRUE(conf.isVisible());
  EXPECT_EQ(ReadFile(settingsFile()), before);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_NE(messages.Texts()[0].find("x5"), std::string::npos);
}

// Text is refused with one message, keeping the old time-out and the open dialog. " 200 " is
// trimmed and accepted, and Cancel discards 300.
TEST_F(FormAdvanceTest, TimeOutDialogShowsStoresAndRefusesText) {
  shell::TFormMain& main = Start();
  TFormAdvance& advance = *main.FormAdvance();
  program->SetTimeout(75);
  advance.show();
  EXPECT_EQ(advance.EditTimeout()->text(), "75");
  advance.EditTimeout()->setText("abc");
  advance.ButtonOK()->click();
  EXPECT_EQ(program->Timeout(), 75);
  EXPECT_TRUE(advance.isVisible());
  ASSERT_EQ(messages.Count(), 1u);
  advance.EditTimeout()->setText(" 200 ");
  advance.ButtonOK()->click();
  EXPECT_EQ(program->Timeout(), 200);
  EXPECT_FALSE(advance.isVisible());
  advance.show();
  advance.EditTimeout()->setText("300");
  advance.ButtonCancel()->click();
  EXPECT_EQ(program->Timeout(), 200);
}

}  // namespace
}  // namespace qg::devices
