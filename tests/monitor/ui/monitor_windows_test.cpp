/*
 * Drives the monitor windows through the main window over the fixture's simulated instruments.
 * Tests open monitors, choose pens in the configuration dialog, apply, and then tick the refresh
 * and history timers by hand on the test clock. The assertions read labels, chart series, device
 * use counts and the scripted message history, so each test shows how an apply, a refresh tick or
 * a window close changes the program's shared state. The last tests start the program from a
 * command-line argument or a rewritten language file instead of the default SetUp.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include "viewer/ui/file_graphs.h"

#include "devices/device.h"
#include "history/history.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/form_pen_conf.h"
#include "monitor_window_fixture.h"
#include "platform/profile.h"
#include "widgets/chart.h"

namespace qg::monitor::testing {
namespace {

using platform::Answer;

// Every test starts with the program running and the main window shown. NewMonitor triggers the
// menu action and returns whichever monitor the desk then reports as active.
class MonitorWindows : public ::testing::Test, public MonitorWindowFixture {
 protected:
  void SetUp() override { Begin(); }
  TFormGraph* NewMonitor() {
    mainWindow->Action("ItemDeviceMonitor")->trigger();
    return Desk().ActiveMonitor();
  }
  std::string Value(TFormGraph* w, int k) { return w->LabelValueCh(k)->text().toStdString(); }
  // Devices are found by label, so "Forno" and "Estufa" name the fixture's two instruments.
  devices::CDevice* Device(const std::string& name) { return program->Devices().Find(name); }
};

TEST_F(MonitorWindows, MonitorarOpensAWindowAndTheDialogWithFillAll) {
  TFormGraph* w = NewMonitor();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "Monitoração 1");
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_EQ(Dialog().windowTitle(), "Configuração de Penas");
  // The three entries are the empty choice and the two instruments from the settings.
  EXPECT_EQ(Dialog().ComboDevNamePen(0)->count(), 3);  // Nenhum, Forno, Estufa
  // Choosing the Harrowmeter for pen 1 offers to fill every pen from the instrument.
  messages.Script(Answer::Yes);
  // The scripted Yes is queued first because the fill question is asked during this change; combo
  // index 1 is Forno.
  Dialog().ComboDevNamePenChange(0, 1);
  ASSERT_EQ(messages.Count(), 1u);
  for (int k = 0; k < kPens; ++k) {
    EXPECT_EQ(Dialog().ComboDevParPen(k)->currentText().toStdString(),
              "Canal " + std::to_string(k + 1));
    EXPECT_EQ(Dialog().EditTag(k)->text().toStdString(), "Canal " + std::to_string(k + 1));
  }
  EXPECT_EQ(Dialog().EditTitle()->text().toStdString(), "Harrowmeter 1");
  EXPECT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_TRUE(w->TimerGrafico().isActive());
  // All eight pens now sit on Forno, one use each.
  EXPECT_EQ(Device("Forno")->UseCount, 8);
  EXPECT_EQ(w->Chart1()->title().toStdString(), "Harrowmeter 1");
  EXPECT_EQ(w->LabelTagCh(2)->text().toStdString(), "Canal 3");
  // The scan reads the instrument, the refresh shows it.
  forno->SetReading(0, 1234);
  // Second advances the clock, runs a network scan and then refreshes. After this first refresh
  // the acquisition counter still reads 0.
  Second();
  EXPECT_FALSE(Value(w, 0) == "----" || Value(w, 0) == "????") << Value(w, 0);
  EXPECT_EQ(w->Chart1()->series(0).count(), 1);
  EXPECT_EQ(w->LabelNumberAquisition()->text().toStdString(), "Aquisição: 0");
}

TEST_F(MonitorWindows, TheNinthMonitorIsRefused) {
  // Eight monitors are the limit; the ninth trigger only adds the warning and opens no window.
  for (int i = 1; i <= 8; ++i) ASSERT_NE(NewMonitor(), nullptr) << i;
  const auto before = messages.Count();
  mainWindow->Action("ItemDeviceMonitor")->trigger();
  ASSERT_EQ(messages.Count(), before + 1);
  EXPECT_EQ(messages.History().back().text,
            "O número máximo de Gráficos de monitoração que podem ser abertos é 8(oito)!");
  EXPECT_EQ(Desk().Monitors().size(), 8u);
  // Closing one makes room; the new caption carries the count.
  Desk().Monitors().front()->CloseWindow();
  // CloseWindow defers the deletion. Sending the posted DeferredDelete events is what removes the
  // window from the desk before anything is counted; later tests repeat this after every close.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TFormGraph* again = NewMonitor();
  ASSERT_NE(again, nullptr);
  // With seven monitors still open, the new caption carries the number 8.
  EXPECT_EQ(again->Caption(), "Monitoração 8");
}

TEST_F(MonitorWindows, RefreshTicksScaleMarkAndBoundTheTrace) {
  TFormGraph* w = NewMonitor();
  Choose(0, "Forno", 0);
  Choose(1, "Forno", 1);
  Dialog().EditDec(0)->setText("2");
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  devices::CDevice* fornoDevice = Device("Forno");
  // Values as the poller leaves them, without the line.
  fornoDevice->SetLatestValue(0, 1234);
  fornoDevice->SetLatestValue(1, devices::kNoValue);
  testClock.AdvanceSeconds(1);
  w->TimerGraficoTimer();
  EXPECT_EQ(Value(w, 0), "12.34");
  EXPECT_DOUBLE_EQ(w->Chart1()->series(0).y(0), static_cast<double>(12.34f));
  EXPECT_EQ(Value(w, 1), "????");
  EXPECT_EQ(w->Chart1()->series(1).y(0), 0.0);
  EXPECT_EQ(w->LabelNumberAquisition()->text().toStdString(), "Aquisição: 0");
  // The time axis ends at the tick.
  EXPECT_DOUBLE_EQ(w->Chart1()->bottomAxis().maximum(), testClock.now);
  // After 601 refreshes the trace keeps only 600 points. The first point left lies 599 seconds
  // before now, and the counter shows the 600 refreshes after the first.
  for (int i = 0; i < 600; ++i) {
    testClock.AdvanceSeconds(1);
    w->TimerGraficoTimer();
  }
  EXPECT_EQ(w->Chart1()->series(0).count(), 600);
  EXPECT_NEAR(w->Chart1()->series(0).x(0), testClock.now - 599 / 86400.0, 1e-8);
  EXPECT_EQ(w->LabelNumberAquisition()->text().toStdString(), "Aquisição: 600");
}

TEST_F(MonitorWindows, AlarmsOfThePenDialog) {
  TFormGraph* w = NewMonitor();
  Choose(0, "Forno", 0);
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  TFormPenConf& pen = *Desk().FormPenConf();
  // 11 and 10: refused; 10 and 10: accepted.
  pen.Bind(*w, 0);
  pen.CheckAlrLo()->setChecked(true);
  pen.CheckAlrHi()->setChecked(true);
  // Lo 11 over Hi 10 is refused with a message; equal limits of 10 and 10 are accepted.
  pen.EditAlrLo()->setText("11");
  pen.EditAlrHi()->setText("10");
  EXPECT_FALSE(pen.ButtonOKClick());
  EXPECT_EQ(messages.History().back().text, "O alarme Lo deve ter valor inferior ao do alarme Hi!");
  pen.EditAlrLo()->setText("10");
  EXPECT_TRUE(pen.ButtonOKClick());
  devices::CDevice* fornoDevice = Device("Forno");
  const auto tick = [&](float raw) {
    fornoDevice->SetLatestValue(0, raw);
    testClock.AdvanceSeconds(1);
    w->TimerGraficoTimer();
    return w->LabelAlr(0)->isVisibleTo(w) ? w->LabelAlr(0)->text().toStdString() : "";
  };
  // With both limits at 10, the value 10 raises nothing, 9 gives Lo, a failed reading keeps Lo,
  // and 11 gives Hi.
  EXPECT_EQ(tick(10), "");  // equal to both limits
  EXPECT_EQ(tick(9), " Lo ");
  EXPECT_EQ(tick(devices::kNoValue), " Lo ");  // a failed reading leaves it as it was
  EXPECT_EQ(tick(11), " Hi ");
  // The alarm lines span the selected pen's trace.
  ASSERT_TRUE(w->Chart1()->series(8).isActive());
  EXPECT_EQ(w->Chart1()->series(8).count(), 2);
  EXPECT_EQ(w->Chart1()->series(8).x(1), w->Chart1()->series(0).x(3));
  EXPECT_EQ(w->Chart1()->series(9).y(0), 10.0);
  // A minus sign or a letter cannot be typed into a limit.
  pen.Bind(*w, 0);
  pen.EditAlrLo()->clear();
  // The limit field drops the minus sign and the letter and keeps "5,5".
  QTest::keyClicks(pen.EditAlrLo(), "-a5,5");
  EXPECT_EQ(pen.EditAlrLo()->text().toStdString(), "5,5");
}

TEST_F(MonitorWindows, ClosingGivesBackOneUsePerPenAndItsRecorder) {
  TFormGraph* w = NewMonitor();
  // Three Forno pens and one Estufa pen give Forno three uses. Recording makes the caption the
  // file path followed by the mode text.
  for (int k = 0; k < 3; ++k) Choose(k, "Forno", k);
  Choose(3, "Estufa", 0);
  Dialog().CheckHistoryClick(true);
  Dialog().EditHistFileName()->setText(QString::fromStdString((dir / "fecha").string()));
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  EXPECT_EQ(Device("Forno")->UseCount, 3);
  EXPECT_EQ(program->Histories().Size(), 1u);
  EXPECT_EQ(w->Caption(), (dir / "fecha").string() + " - Monitoração e Aquisição");
  // A pen moves from Forno to Estufa.
  Desk().Activated(*w);
  Choose(2, "Estufa", 1);
  // Moving pen 2 to Estufa makes the existing file unfit for the new pens, and the scripted No
  // restarts it. One use passes from Forno to Estufa, leaving two on each.
  messages.Script(Answer::No);  // the file exists: restart it for the new pens
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  EXPECT_EQ(Device("Forno")->UseCount, 2);
  EXPECT_EQ(Device("Estufa")->UseCount, 2);
  EXPECT_EQ(mainWindow->Monitors().Count(), 1);
  w->CloseWindow();
  // The close gives back every pen's use and closes the recorder. No histories or monitors remain,
  // and the dialog is hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Device("Forno")->UseCount, 0);
  EXPECT_EQ(Device("Estufa")->UseCount, 0);
  EXPECT_EQ(program->Histories().Size(), 0u);
  EXPECT_EQ(mainWindow->Monitors().Count(), 0);
  EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(MonitorWindows, ThreePensOnOneDeviceGiveBackThreeUsesWhenTheWindowCloses) {
  TFormGraph* w = NewMonitor();
  for (int k = 0; k < 3; ++k) Choose(k, "Forno", k);
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  EXPECT_EQ(Device("Forno")->UseCount, 3);
  EXPECT_TRUE(Device("Forno")->Scanning);
  w->CloseWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Device("Forno")->UseCount, 0);
  // Nobody uses the device: the next tick stops its scan.
  Second();
  EXPECT_FALSE(Device("Forno")->Scanning);
}

TEST_F(MonitorWindows, ARecordingIsContinuedAfterYesAndChangedPensAskForANewFile) {
  // Typed without ".hst", as users do; the file dialog gives the name with it.
  const std::string typed = (dir / "continua").string();
  // The recorder adds ".hst" to the typed name, so file sizes are read under the full name.
  const std::string file = typed + ".hst";
  const auto applyWithHistory = [&](int channel, const std::string& name) {
    Choose(0, "Forno", channel);
    Dialog().CheckHistoryClick(true);
    Dialog().EditHistFileName()->setText(QString::fromStdString(name));
    return Dialog().ButtonApplyClick();
  };
  TFormGraph* first = NewMonitor();
  ASSERT_EQ(applyWithHistory(0, typed), ApplyOutcome::Applied);
  // One history tick writes the header and the first record; the resulting size is the baseline.
  mainWindow->TimerHistoryTimer();
  const auto recorded = std::filesystem::file_size(file);
  first->CloseWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Another window on the same name: asked (its .hst file exists), and Yes continues it.
  TFormGraph* second = NewMonitor();
  messages.Clear();
  messages.Script(Answer::Yes);
  // Yes to the existing-file question opens the file in append mode. The next tick then adds
  // exactly one record and no header.
  ASSERT_EQ(applyWithHistory(0, typed), ApplyOutcome::Applied);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].text.rfind("Arquivo já existe!", 0), 0u);
  ASSERT_NE(second->Config().recorder, nullptr);
  EXPECT_EQ(second->Config().recorder->Mode(), history::HistoryAppend);
  mainWindow->TimerHistoryTimer();
  EXPECT_EQ(std::filesystem::file_size(file), recorded + history::kRecordSize);

  // The pen moves to another channel: this file cannot go on.
  messages.Clear();
  Desk().Activated(*second);
  // Moving the recording pen to another channel stops the apply with a message. The name now
  // carries ".hst", as the file dialog would give it.
  EXPECT_EQ(applyWithHistory(1, file), ApplyOutcome::Stopped);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].text,
            "Houve mudança nas penas. O arquivo histórico não pode ser utilizado com esta "
            "alteração. Reinicie o histórico.");
  // Applied again, the file question comes back; No restarts the file for the new pen.
  messages.Clear();
  messages.Script(Answer::No);
  // A second apply asks the file question again, and No recreates the file.
  EXPECT_EQ(applyWithHistory(1, file), ApplyOutcome::Applied);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].text.rfind("Arquivo já existe!", 0), 0u);
  EXPECT_EQ(second->Config().recorder->Mode(), history::HistoryCreate);
}

TEST_F(MonitorWindows, AFailingRecorderIsReportedOncePerEpisode) {
  TFormGraph* w = NewMonitor();
  Choose(0, "Forno", 0);
  Dialog().CheckHistoryClick(true);
  const std::string file = (dir / "cheio.hst").string();
  Dialog().EditHistFileName()->setText(QString::fromStdString(file));
  Dialog().SpinSecToSave()->setValue(1);
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  history::CHistory* h = w->Config().recorder;
  ASSERT_NE(h, nullptr);
  mainWindow->TimerHistoryTimer();  // header and the first record
  ASSERT_GT(std::filesystem::file_size(file), 0u);
  // The file stops taking writes, as on a full disk.
  const int writable = ::dup(h->Fd());
  const int readOnly = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(::dup2(readOnly, h->Fd()), 0);
  messages.Clear();
  for (int i = 0; i < 5; ++i) {
    Second();
    mainWindow->TimerHistoryTimer();
    QCoreApplication::processEvents();
  }
  // Five failing ticks give only one message, naming the file, and the recording status label
  // stays set.
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_NE(messages.History()[0].text.find(file), std::string::npos);
  EXPECT_FALSE(w->LabelRecording()->text().isEmpty());
  // Room again: recording goes on by itself and the status says so.
  ASSERT_GE(::dup2(writable, h->Fd()), 0);
  mainWindow->TimerHistoryTimer();
  Second();
  QCoreApplication::processEvents();
  // Once writes succeed again, the label clears by itself and no second message appears.
  EXPECT_TRUE(w->LabelRecording()->text().isEmpty());
  EXPECT_EQ(messages.Count(), 1u);
  ::close(readOnly);
  ::close(writable);
}

TEST_F(MonitorWindows, MonitorFileRoundTripWithAFileGraphBetween) {
  TFormGraph* a = NewMonitor();
  Choose(0, "Forno", 0, "TA");
  // An empty unit is saved as a single space, and that space comes back on opening.
  Dialog().EditUnit(0)->setText("");
  Dialog().EditTitle()->setText("Linha A");
  Dialog().CheckHistoryClick(true);
  const std::string history = (dir / "a.hst").string();
  Dialog().EditHistFileName()->setText(QString::fromStdString(history));
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  mainWindow->TimerHistoryTimer();
  const auto recorded = std::filesystem::file_size(history);
  // Another kind of child window between the two monitors.
  auto* other = mainWindow->MdiArea()->addSubWindow(new QWidget);
  other->setWindowTitle("Arquivo");
  other->show();
  mainWindow->MdiArea()->setActiveSubWindow(other);
  TFormGraph* b = NewMonitor();
  Choose(0, "Estufa", 3, "TB");
  Dialog().EditDec(0)->setText("1");
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  ASSERT_NE(a, b);

  const std::string mon = (dir / "set.mon").string();
  ASSERT_TRUE(Desk().SaveMonitorFile(mon));
  const auto p = platform::ProfileFile::Load(mon);
  // Most recently active first: b, the other window, a.
  EXPECT_EQ(p.GetString("Graph 1", "Pen1", ""), "Estufa|Canal 4|TB| |1");
  EXPECT_FALSE(p.HasSection("Graph 2"));
  EXPECT_EQ(p.GetString("Graph 3", "Pen1", ""), "Forno|Canal 1|TA| |0");
  EXPECT_EQ(p.GetString("Graph 3", "HistoryFileName", ""), history);
  EXPECT_EQ(p.GetString("Comm Config", "Dev_2", ""), "2|Harrowmeter|Estufa");

  // Opening it replaces the monitors; the history file is continued without a question.
  messages.Clear();
  // Opening replaces the monitors and marks the model as continuing. The recorded file is then
  // appended to without a question, one record per history tick.
  ASSERT_TRUE(Desk().OpenMonitorFile(mon));
  EXPECT_EQ(messages.Count(), 0u) << messages.Texts()[0];
  const auto monitors = Desk().Monitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(mainWindow->Monitors().Count(), 2);
  EXPECT_TRUE(Model().continuing);
  TFormGraph* recorder = nullptr;
  for (TFormGraph* w : monitors)
    if (w->Config().recorder) recorder = w;
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->Config().recorder->Mode(), history::HistoryAppend);
  EXPECT_EQ(recorder->Config().Pens[0].Unit, " ");
  EXPECT_EQ(recorder->Config().TitleGraph, "Linha A");
  mainWindow->TimerHistoryTimer();
  EXPECT_EQ(std::filesystem::file_size(history), recorded + history::kRecordSize);
  EXPECT_EQ(Device("Forno")->UseCount, 1);
  EXPECT_EQ(Device("Estufa")->UseCount, 1);
  // The settings file was not touched.
  EXPECT_EQ(platform::ProfileFile::Load(settingsFile()).GetString("Communication", "Label1", ""),
            "Forno");
}

TEST_F(MonitorWindows, ZoomCommandsActOnTheActiveMonitor) {
  TFormGraph* w = NewMonitor();
  Choose(0, "Forno", 0);
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  auto& left = w->Chart1()->leftAxis();
  const double span = left.maximum() - left.minimum();
  mainWindow->Action("ItemZoomIn")->trigger();
  // Zoom in divides the left-axis span by 1.2, and 100% restores it. Zoom out then divides the
  // restored span by 0.8.
  EXPECT_NEAR(left.maximum() - left.minimum(), span / 1.2, span * 1e-9);
  mainWindow->Action("Item100percent")->trigger();
  EXPECT_NEAR(left.maximum() - left.minimum(), span, span * 1e-9);
  mainWindow->Action("ItemZoomOut")->trigger();
  EXPECT_NEAR(left.maximum() - left.minimum(), span / 0.8, span * 1e-9);
}

TEST_F(MonitorWindows, AbrirWithAMissingMonitorFileChangesNothing) {
  NewMonitor();
  Choose(0, "Forno", 0);
  ASSERT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  messages.Clear();
  // A missing file is reported, and the open monitor and its device use stay as they were.
  EXPECT_FALSE(mainWindow->FileGraphs()->openMonitorFile((dir / "falta.mon").string()));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Arquivo não existe!"});
  EXPECT_EQ(Desk().Monitors().size(), 1u);
  EXPECT_EQ(Device("Forno")->UseCount, 1);  // its devices were not destroyed
}

class MonitorCommandLine : public ::testing::Test, public MonitorWindowFixture {};

TEST_F(MonitorCommandLine, LanguageLinesReachTheMonitorWindows) {
  std::string file;
  // The loop writes 145 language lines, all blank except the three the assertions look for.
  // WriteLanguage comes before Begin so the program loads this file.
  for (int n = 0; n <= 144; ++n) {
    file += n == 144 ? "Pen" : n == 90 ? "None" : n == 125 ? "Acquisition" : "";
    file += "\r\n";
  }
  WriteLanguage(file);
  Begin();
  mainWindow->Action("ItemDeviceMonitor")->trigger();
  EXPECT_EQ(Dialog().LabelP(7)->text().toStdString(), "Pen 8");
  EXPECT_EQ(Dialog().ComboDevNamePen(0)->itemText(0).toStdString(), "None");
  TFormGraph* w = Desk().ActiveMonitor();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LabelNumberAquisition()->text().toStdString(), "Acquisition:");
  // A pen left on "None" is a pen without instrument.
  Choose(0, "Forno", 0);
  EXPECT_EQ(Dialog().ButtonApplyClick(), ApplyOutcome::Applied);
  EXPECT_EQ(messages.Count(), 0u);
  // Pen 2, left on the translated empty choice, gets no active series and causes no message on
  // apply.
  EXPECT_FALSE(w->SeriesActive(1));
}

TEST_F(MonitorCommandLine, AMonitorFileArgumentOpensItsMonitors) {
  const std::string mon = (current / "linha.mon").string();
  shell::testing::WriteFile(
      mon,
      "[Comm Config]\r\nPort=1\r\nBaud=9600\r\nTimeout=0\r\nDev_1=1|Harrowmeter|Forno\r\n"
      "[Graph 4]\r\nPen1=Forno|Canal 2|T2|\xB0"
      "C|1\r\nTitleGraph=Quatro\r\n");
  // The file argument opens the file's Graph sections. A Graph 4 section still gets the caption
  // numbered 1, and the device list holds only the file's one instrument.
  Begin(mon);
  ASSERT_EQ(Desk().Monitors().size(), 1u);
  TFormGraph* w = Desk().Monitors().front();
  EXPECT_EQ(w->Caption(), "Monitoração 1");
  EXPECT_EQ(w->LabelEngUnitCh(0)->text().toStdString(), "°C");
  EXPECT_TRUE(w->TimerGrafico().isActive());
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(program->Devices().Size(), 1u);  // the file's network, not the settings'
  Second();
  EXPECT_NE(w->LabelValueCh(0)->text().toStdString(), "----");
  // Shut-down closes the monitor.
  mainWindow->close();
  EXPECT_EQ(program->Devices().Size(), 0u);
}

TEST_F(MonitorCommandLine, AnArgumentOfNeitherKindOpensNothing) {
  // An argument of no known kind opens no monitor, leaves the network empty and shows no message.
  Begin((current / "notas.txt").string());
  EXPECT_TRUE(Desk().Monitors().empty());
  EXPECT_EQ(program->Devices().Size(), 0u);  // the settings' network is not read either
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MonitorCommandLine, AMissingMonitorFileIsReported) {
  // A missing .mon argument gives exactly one message, naming the full path.
  Begin((current / "falta.mon").string());
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                  "Arquivo " + (current / "falta.mon").string() + " não existe!"});
}

}  // namespace
}  // namespace qg::monitor::testing
