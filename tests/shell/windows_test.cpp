/*
 * Window tests of the shell. Each test writes the settings, language file or plug-in into the
 * fixture's folders first, then builds the program and main window with Start(), and inspects what
 * they made of them: devices, dialog captions, status text, help requests recorded by the desktop,
 * MDI commands and shut-down. Serial lines are pseudo-terminals named in the settings' [Ports]
 * section. Two tests need no main window: the message service, answered through real toolkit boxes
 * by a timer, and the monitor count.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "devices/ui/form_advance.h"
#include "devices/ui/form_configure.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "plugins/ui/form_select_device.h"
#include "shell/form_about.h"
#include "shell/form_cfg.h"
#include "shell/form_progress.h"
#include "shell/form_tit.h"
#include "shell/language.h"
#include "shell/locate.h"
#include "shell/qt_services.h"
#include "shell/splash_form.h"
#include "window_fixture.h"

namespace qg::shell {
namespace {

using testing::ReadFile;
using testing::WindowFixture;

// Settings in the INI text the program reads, CRLF line ends: port 1 (shown as COM1), 19200 baud,
// timeout 120, and two Harrowmeter devices, Forno at address 5 and Estufa at address 7.
const char kTwoDevices[] =
    "[Communication]\r\nPort=1\r\nBaud=19200\r\nTimeout=120\r\n"
    "Address1=5\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n"
    "Address2=7\r\nDevice2=Harrowmeter\r\nLabel2=Estufa\r\n";

// Reads a cell of the configuration grid as text; the cell must already hold an item.
std::string Cell(devices::TFormConfigure& f, int row, int column) {
  return f.Grid()->item(row, column)->text().toStdString();
}

// Runs `action` as soon as the next modal dialog's loop is running.
void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

class ShellWindowsTest : public ::testing::Test, public WindowFixture {};

// The plug-in is copied in first so both Harrowmeter devices of the settings can be created; the
// channel count of 8 is checked from what the device reports.
TEST_F(ShellWindowsTest, StartUpReadsAndAppliesTheSettings) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  TFormMain& main = Start();
  auto& devices = program->Devices();
  ASSERT_EQ(devices.Size(), 2u);
  const auto* forno = devices.Find("Forno");
  ASSERT_NE(forno, nullptr);
  EXPECT_EQ(forno->Address, 5);
  EXPECT_EQ(forno->Port, 1);
  EXPECT_EQ(forno->Baud, 19200);
  EXPECT_EQ(forno->ChannelCount, 8);
  EXPECT_EQ(program->Timeout(), 120);
  EXPECT_FALSE(program->Runner().PortOpen());

  devices::TFormConfigure& conf = *main.FormConfigure();
  EXPECT_EQ(conf.ComboPort()->currentText(), "COM1");
  EXPECT_EQ(conf.ComboBaud()->currentText(), "19200");
  EXPECT_EQ(Cell(conf, 1, 3), "Estufa");
  EXPECT_EQ(Cell(conf, 1, 2), "Harrowmeter");
  // Row index 63 shows "64": the grid numbers its rows from 1.
  EXPECT_EQ(Cell(conf, 63, 0), "64");
  EXPECT_EQ(messages.Count(), 0u);
  // All three timers run at one second as soon as the window is shown.
  for (QTimer* t : {&main.TimerMain(), &main.TimerDDM(), &main.TimerHistory()}) {
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 1000);
  }
}

// A file argument replaces the network of the settings, whether or not it opens anything.
TEST_F(ShellWindowsTest, AFileArgumentDoesNotReadTheNetwork) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  // The argument names no file that exists, and still the devices of the settings are left out.
  Start("notes.txt");
  EXPECT_TRUE(program->Devices().Empty());
  EXPECT_EQ(program->Network().Row(1).label, "");
}

// A pseudo-terminal that never answers stands for a silent line.
class SilentLine {
 public:
  // Opens the master side and keeps it, so the slave device at path_ exists but nothing ever
  // answers on it; path_ stays empty if any step fails, which the tests assert against.
  SilentLine() {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd_ >= 0 && ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0) path_ = ::ptsname(fd_);
  }
  ~SilentLine() {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

TEST_F(ShellWindowsTest, StatusBarShowsAFailedPollInTheWindowsLanguage) {
  // Runs twice, Portuguese built-in texts and then the English translation, with a new line and a
  // new window each time.
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english);
    SilentLine line;
    ASSERT_FALSE(line.Path().empty());
    AddHarrowmeter();
    WriteSettings(std::string(kTwoDevices) + "[Ports]\r\nCOM1=" + line.Path() + "\r\n");
    WriteLanguage(
        english ? ReadFile(std::filesystem::path(QG_SOURCE_DIR) / "translations/en/LANGUAGE.TRL")
                : std::string());
    // Without English there is no language file at all, so the window uses its built-in texts.
    if (!english) std::filesystem::remove(current / kLanguageFileName);
    TFormMain& main = Start();
    program->SetTimeout(0);
    auto* forno = program->Devices().Find("Forno");
    ASSERT_NE(forno, nullptr);
    forno->Scanning = true;
    forno->UseCount = 1;
    std::string openError;
    // Opens port 1 at 19200 on the runner's line before the tick; a failure to open would make the
    // status check meaningless, so it is collected and asserted empty.
    program->Runner().Run([&](serial::Link& link) {
      if (!link.DDM_OpenDriver(1, 19200)) openError = link.OpenError() + " ";
    });
    ASSERT_EQ(openError, "");
    // The order matters: the DDM tick sends the poll, WaitForScan lets its result come back, and
    // only then does the main tick put the error into the status bar.
    main.TimerDDMTimer();
    testing::WaitForScan(main);
    main.TimerMainTimer();
    EXPECT_EQ(main.StatusText(),
              english ? "Communication error Code 8" : "Erro de comunicação Código 8");
    EXPECT_EQ(forno->LatestValue(0), devices::kNoValue);
    main.close();
    EXPECT_FALSE(program->Runner().PortOpen());
    // The window goes within the iteration, before that iteration's SilentLine is destroyed.
    mainWindow.reset();
  }
}

TEST_F(ShellWindowsTest, ConfiguratorsDialog) {
  SilentLine line;
  WriteSettings("[Ports]\r\nCOM2=" + line.Path() + "\r\n");
  testing::TempDir elsewhere;
  // PATH points at an empty folder, so harrowcfg cannot be found until the test puts it there.
  pathVariable = elsewhere.Path().string();
  TFormMain& main = Start();
  TFormCfg& cfg = *main.FormCfg();
  const CfgTexts texts;

  // Port open: refused, the dialog stays.
  bool opened = false;
  // With the port held open through the runner, the configurators are refused and the dialog stays
  // open.
  program->Runner().Run([&](serial::Link& link) { opened = link.DDM_OpenDriver(2, 9600); });
  ASSERT_TRUE(opened);
  cfg.show();
  cfg.BitBtnExecutar()->click();
  EXPECT_TRUE(cfg.isVisible());
  program->Runner().Run([](serial::Link& link) { link.DDM_CloseDriver(); });

  // The program missing: its message, and the dialog closes.
  cfg.BitBtnExecutar()->click();
  EXPECT_FALSE(cfg.isVisible());
  // The missing program gives the third and fourth texts of CfgTexts, in that order, and nothing
  // is started.
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{texts.messages[2], texts.messages[3]}));
  EXPECT_TRUE(desktop.starts.empty());

  // Found on PATH: started detached, without arguments.
  testing::WriteFile(elsewhere / "harrowcfg", "#!/bin/sh\n");
  // Only owner permissions, including execute, are set, enough for the search on PATH to find it.
  std::filesystem::permissions(elsewhere / "harrowcfg", std::filesystem::perms::owner_all);
  cfg.show();
  cfg.BitBtnExecutar()->click();
  EXPECT_FALSE(cfg.isVisible());
  ASSERT_EQ(desktop.starts.size(), 1u);
  EXPECT_EQ(desktop.starts[0].program, elsewhere / "harrowcfg");
  EXPECT_TRUE(desktop.starts[0].arguments.empty());
  // Still two messages: starting the program found on PATH adds none.
  EXPECT_EQ(messages.Count(), 2u);
}

std::string LanguageWith(int lastLine, std::map<int, std::string> changes) {
  std::string text;
  for (int n = 0; n <= lastLine; ++n) {
    const auto it = changes.find(n);
    text += (it != changes.end() ? it->second : BuiltInLine(n)) + "\r\n";
  }
  return platform::Utf8ToCp1252(text);
}

TEST_F(ShellWindowsTest, Line104ChangesEveryOkButton) {
  AddHarrowmeter();
  WriteLanguage(LanguageWith(kLastLanguageLine, {{104, "Ok"}, {105, "Cancela"}}));
  TFormMain& main = Start();
  const std::vector<QPushButton*> oks = {main.FormConfigure()->ButtonOK(),
                                         main.FormAdvance()->ButtonOK(),
                                         main.FormSelectDevice()->ButtonOK(),
                                         main.FormAbout()->ButtonOK(), main.FormTit()->ButtonOK()};
  for (QPushButton* b : oks) EXPECT_EQ(b->text(), "Ok") << b->parent()->objectName().toStdString();
  for (QPushButton* b :
       {main.FormConfigure()->ButtonCancel(), main.FormAdvance()->ButtonCancel(),
        main.FormSelectDevice()->ButtonCancel(), main.FormProgress()->ButtonCancel()})
    EXPECT_EQ(b->text(), "Cancela") << b->parent()->objectName().toStdString();
  // The port list is not taken from those lines: item 1 stays COM1.
  EXPECT_EQ(main.FormConfigure()->ComboPort()->itemText(1), "COM1");
}

// Only three lines, without a final CRLF: they replace the File menu, Open and Save captions, and
// every later line keeps its built-in Portuguese text.
TEST_F(ShellWindowsTest, AShortLanguageFileKeepsTheBuiltInTextOfMissingLines) {
  WriteLanguage(platform::Utf8ToCp1252("Arq\r\nAbr\r\nSal"));
  TFormMain& main = Start();
  EXPECT_EQ(main.menuBar()->actions()[0]->text(), "Arq");
  EXPECT_EQ(main.Action("ItemOpen")->text(), "Abr");
  EXPECT_EQ(main.Action("ItemSave")->text(), "Sal");
  EXPECT_EQ(main.Action("ItemSaveAs")->text(), "Salvar &Como");
  EXPECT_EQ(main.SpeedButton("SpeedButtonOpen")->toolTip(), "Abrir Arquivo");
  EXPECT_EQ(main.FormConfigure()->ButtonOK()->text(), "&OK");
  EXPECT_EQ(main.FormConfigure()->findChild<QLabel*>("Label1")->text(), "Porta Serial:");
  EXPECT_EQ(main.FormAdvance()->windowTitle(), "Configurações Avançadas");
}

TEST_F(ShellWindowsTest, EnglishTranslationReachesCaptionsHintsAndSuffixes) {
  WriteLanguage(ReadFile(std::filesystem::path(QG_SOURCE_DIR) / "translations/en/LANGUAGE.TRL"));
  TFormMain& main = Start();
  EXPECT_EQ(main.Action("ItemDeviceConfigure")->text(), "Con&figure");
  EXPECT_EQ(main.SpeedButton("SpeedButtonCfg")->toolTip(), "Runs the Device Configurators");
  EXPECT_EQ(main.FormConfigure()->findChild<QLabel*>("Label1")->text(), "Serial Port:");
  EXPECT_EQ(main.FormConfigure()->ComboPort()->itemText(0), "None");
  EXPECT_EQ(main.FormConfigure()->Grid()->horizontalHeaderItem(1)->text(), "Address");
  EXPECT_EQ(main.FormAbout()->findChild<QLabel*>("Label4")->text(), "Version:");
  // The translation also reaches the link error texts, here code 7.
  EXPECT_EQ(program->Shared().LinkError(7), "Invalid CRC");
}

// With no language file, the built-in Portuguese captions and the enabled states of menu items and
// tool buttons; Import is the one disabled.
TEST_F(ShellWindowsTest, MenusToolBarAndDisabledItems) {
  TFormMain& main = Start();
  EXPECT_EQ(main.windowTitle(), "Quillgraph");
  struct Expect {
    const char* control;
    const char* caption;
    bool enabled;
  } items[] = {{"ItemOpen", "&Abrir", true},
               {"ItemImport", "I&mportar", false},
               {"ItemExit", "Sai&r", true},
               {"ItemDeviceConfigure", "Con&figurar", true},
               {"ItemDeviceMonitor", "&Monitorar", true},
               {"ItemConfiguradores", "&Configuradores", true},
               {"ItemRestoreAll", "&Restaurar Todas as Janelas", true},
               {"ItemContents", "&Conteúdo", true},
               {"ItemAbout", "&Sobre", true},
               {"Item100percent", "100 &%", true}};
  for (const auto& e : items) {
    QAction* a = main.Action(e.control);
    ASSERT_NE(a, nullptr) << e.control;
    EXPECT_EQ(a->text().toStdString(), e.caption);
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.control;
  }
  EXPECT_EQ(main.SpeedButton("SpeedButtonDeviceConfigure")->toolTip(),
            "Configurar Dispositivos da Rede");
  EXPECT_TRUE(main.SpeedButton("SpeedButtonDeviceConfigure")->isEnabled());
  EXPECT_TRUE(main.SpeedButton("SpeedButtonOpen")->isEnabled());
  EXPECT_FALSE(main.SpeedButton("SpeedButtonImport")->isEnabled());
  EXPECT_EQ(main.SpeedButton("SpeedButtonZoomOut")->toolTip(), "Zoom -");
}

TEST_F(ShellWindowsTest, HelpAlwaysOpens) {
  TFormMain& main = Start();
  const auto helpFile = programDir() / "help" / kHelpFileName;
  // No help file beside the program (one where the user happens to be does not count): the
  // program's own window says where it belongs.
  testing::WriteFile(current / "help" / kHelpFileName, "<html></html>");
  // With no help file in the program's own help folder, no URL is opened and the desktop is asked
  // for the help window at topic Conteudo, with the file path it should have.
  main.Action("ItemContents")->trigger();
  EXPECT_TRUE(desktop.urls.empty());
  ASSERT_EQ(desktop.helpPages.size(), 1u);
  EXPECT_EQ(desktop.helpPages[0].file, helpFile);
  EXPECT_EQ(desktop.helpPages[0].topic, "Conteudo");

  // With the file, the browser at the topic.
  testing::WriteFile(helpFile, "<html></html>");
  main.Action("ItemContents")->trigger();
  ASSERT_EQ(desktop.urls.size(), 1u);
  EXPECT_EQ(desktop.urls[0], "file://" + helpFile.string() + "#Conteudo");
  // Still one help window: the browser was used instead.
  EXPECT_EQ(desktop.helpPages.size(), 1u);

  // A browser that reports it could not show the page: the help window at the same topic.
  ASSERT_EQ(desktop.browserFailures.size(), 1u);
  // Calls the failure callback the desktop recorded for the browser, as a browser that could not
  // show the page would.
  desktop.browserFailures[0]();
  ASSERT_EQ(desktop.helpPages.size(), 2u);
  EXPECT_EQ(desktop.helpPages[1].file, helpFile);
  EXPECT_EQ(desktop.helpPages[1].topic, "Conteudo");

  // No browser to start: the help window at once.
  desktop.browserStarts = false;
  main.Action("ItemContents")->trigger();
  ASSERT_EQ(desktop.helpPages.size(), 3u);
  EXPECT_EQ(desktop.helpPages[2].file, helpFile);
  desktop.browserStarts = true;

  // A folder name with characters that mean something in a URL still names the file.
  ProgramPaths paths;
  // Space, '#', '%' and '?' in the folder become %20, %23, %25 and %3F in the URL, so "Ajuda #2
  // 100%41?x" reads as Ajuda%20%232%20100%2541%3Fx and the topic stays the only fragment.
  paths.programDir = dir / "Ajuda #2 100%41?x";
  testing::WriteFile(paths.programDir / "help" / kHelpFileName, "<html></html>");
  Program other(paths, messages, desktop, clock);
  other.OpenHelp("Configurar");
  ASSERT_EQ(desktop.urls.size(), 3u);
  EXPECT_EQ(desktop.urls[2], "file://" + dir.Path().string() +
                                 "/Ajuda%20%232%20100%2541%3Fx/help/Quillgr.html#Configurar");
}

TEST_F(ShellWindowsTest, WindowMenuCommands) {
  TFormMain& main = Start();
  QMdiArea* mdi = main.MdiArea();
  std::vector<QMdiSubWindow*> children;
  for (int i = 0; i < 3; ++i) {
    auto* w = mdi->addSubWindow(new QWidget);
    w->setWindowTitle(QString("Filho %1").arg(i + 1));
    w->resize(200, 150);
    w->show();
    children.push_back(w);
  }
  children[0]->showMinimized();
  children[1]->showMaximized();
  main.ItemRestoreAllClick();
  for (auto* w : children) {
    EXPECT_FALSE(w->isMinimized());
    EXPECT_FALSE(w->isMaximized());
  }

  main.ItemVerticalTileClick();
  // Vertical tile sets the windows side by side: the same top, and the first ends left of where
  // the second begins.
  EXPECT_EQ(children[0]->geometry().top(), children[2]->geometry().top());
  EXPECT_LT(children[0]->geometry().right(), children[1]->geometry().left() + 1);
  main.ItemHorizontalTileClick();
  EXPECT_EQ(children[0]->geometry().left(), children[2]->geometry().left());
  EXPECT_LT(children[0]->geometry().bottom(), children[1]->geometry().top() + 1);

  // The Window menu fills its list of windows when about to show, so the signal is emitted by
  // hand; one entry per child is expected.
  emit main.WindowMenu()->aboutToShow();
  int listed = 0;
  for (QAction* a : main.WindowMenu()->actions())
    if (a->text().contains("Filho")) ++listed;
  EXPECT_EQ(listed, 3);

  main.ItemMinimizeAllClick();
  for (auto* w : children) EXPECT_TRUE(w->isMinimized());
  main.ItemCloseAllClick();
  // Lets pending events run before the visible windows are counted.
  QApplication::processEvents();
  int open = 0;
  for (auto* w : mdi->subWindowList()) open += w->isVisible() ? 1 : 0;
  EXPECT_EQ(open, 0);
}

TEST_F(ShellWindowsTest, ShutDownRemovesTheAcceptedDevices) {
  AddHarrowmeter();
  WriteSettings(kTwoDevices);
  TFormMain& main = Start();
  // A device object of no accepted label stays: only the network's are removed.
  devices::DEV_ID other{"Outro", "Harrowmeter", "Harrowmeter", 9, 1, 9600};
  program->Devices().Create(other, program->Host());
  ASSERT_EQ(program->Devices().Size(), 3u);
  main.close();
  // Of three devices, only the one outside the network is left, and the DDM timer has stopped.
  ASSERT_EQ(program->Devices().Size(), 1u);
  EXPECT_NE(program->Devices().Find("Outro"), nullptr);
  EXPECT_FALSE(main.TimerDDM().isActive());
}

TEST_F(ShellWindowsTest, TitleEntryKeepsItsTextAndHoldsSixteenCharacters) {
  TFormTit& tit = *Start().FormTit();
  tit.show();
  tit.EditTit()->setText("Forno e Estufa de secagem");
  // The entry holds 16 characters: "Forno e Estufa de secagem" keeps "Forno e Estufa d".
  EXPECT_EQ(tit.EditTit()->text(), "Forno e Estufa d");
  tit.ButtonOK()->click();
  tit.show();
  // The text typed is still there when the dialog is shown again after OK.
  EXPECT_EQ(tit.EditTit()->text(), "Forno e Estufa d");
  EXPECT_EQ(tit.LabelTit()->text(), "Forneça o Título do Gráfico de Junção:");
}

// The toolkit's boxes: the application's title on untitled boxes, the buttons asked for, and
// the button pressed as the answer.
TEST(QtMessageServiceTest, CaptionButtonsAndAnswer) {
  // No window fixture here, so the application is made before any box is shown.
  testing::App();
  QtMessageService service;
  struct Case {
    platform::Buttons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton press;
    platform::Answer answer;
  };
  const Case cases[] = {
      {platform::Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok, platform::Answer::Ok},
      {platform::Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       platform::Answer::No},
      {platform::Buttons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Cancel, platform::Answer::Cancel},
      {platform::Buttons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
       platform::Answer::Ok},
      {platform::Buttons::AbortRetryIgnore,
       QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Retry,
       platform::Answer::Retry},
  };
  for (const Case& c : cases) {
    QString title, text;
    QMessageBox::StandardButtons shown;
    // Runs once the box is in its modal loop: records its caption, text and buttons, then presses
    // the button of the case, whose answer Show must return.
    WhenModal([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      shown = box->standardButtons();
      box->button(c.press)->click();
    });
    // The empty title makes the box take the application's title.
    EXPECT_EQ(service.Show(platform::BoxKind::Confirmation, {}, "Pergunta?", c.buttons), c.answer);
    EXPECT_EQ(title.toStdString(), "Quillgraph Talvo");
    EXPECT_EQ(text.toStdString(), "Pergunta?");
    EXPECT_EQ(shown, c.shown);
  }
  // A box closed without a button press, so that Show returns once the box is closed; its answer
  // is not checked.
  WhenModal([] { QApplication::activeModalWidget()->close(); });
  service.Show(platform::BoxKind::Warning, "Atenção", "x", platform::Buttons::Ok);
}

TEST(MonitorCountTest, EightAtMostAndTheCaptionNumberIsTheCount) {
  MonitorCount count;
  // Open returns the new count, 1 to kMaxMonitors, then nullopt once the limit is reached.
  for (int i = 1; i <= kMaxMonitors; ++i) EXPECT_EQ(count.Open(), i);
  EXPECT_EQ(count.Open(), std::nullopt);
  count.Closed();
  EXPECT_EQ(count.Open(), 8);
  // Closing more times than monitors are open leaves the count at 0, not below it.
  for (int i = 0; i < 20; ++i) count.Closed();
  EXPECT_EQ(count.Count(), 0);
}

}  // namespace
}  // namespace qg::shell
