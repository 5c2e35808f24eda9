// The window thread never waits on the line: with the line dead, timers still fire while a scan
// tick, a Fill all or a collection is on it; a cancelled collection leaves nothing behind; windows
// and the program close while work is on the line. Two simulated Harrowmeters on a pty at 9600.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <future>
#include <memory>

#include "collect/ui/form_collect.h"
#include "harrowmeter/registers.h"
#include "shell/form_progress.h"
#include "tests/monitor/ui/monitor_window_fixture.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_file.h"

namespace qg::shell {
namespace {

using monitor::testing::MonitorWindowFixture;
using platform::Answer;

class LinkRunnerWindows : public ::testing::Test, public MonitorWindowFixture {
 protected:
  void SetUp() override {
    Begin();
    // The tests give the scan ticks themselves.
    mainWindow->TimerDDM().stop();
  }

  monitor::TFormGraph* MonitorOn(const std::string& device) {
    mainWindow->Action("ItemDeviceMonitor")->trigger();
    monitor::TFormGraph* w = Desk().ActiveMonitor();
    Choose(0, device, 0);
    EXPECT_EQ(Dialog().ButtonApplyClick(), monitor::ApplyOutcome::Applied);
    return w;
  }
  void Silence(bool silent) {
    sim::FaultModes f = slave.Faults();
    f.silent = silent;
    slave.SetFaults(f);
  }
  // Bytes at the line's rate: a collection takes a few tens of milliseconds a request.
  void PaceTheLine() {
    sim::FaultModes f = slave.Faults();
    f.lineTiming = true;
    slave.SetFaults(f);
  }
  std::size_t Windows() const { return mainWindow->MdiArea()->subWindowList().size(); }
};

// Counts the firings of a 5 ms timer that come while `busy` holds.
struct Probe {
  explicit Probe(std::function<bool()> busy) : busy_(std::move(busy)) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (busy_()) ++firedWhileBusy;
    });
    timer.start();
  }
  std::function<bool()> busy_;
  QTimer timer;
  int firedWhileBusy = 0;
};

TEST_F(LinkRunnerWindows, TimersFireWhileTheDeadLineHoldsAScanAFillAllAndACollection) {
  MonitorOn("Forno");
  Silence(true);

  // A scan tick: three attempts of a read that nobody answers.
  Probe scan([this] { return mainWindow->ScanInFlight(); });
  mainWindow->TimerDDMTimer();
  EXPECT_TRUE(mainWindow->ScanInFlight());
  testing::WaitForScan(*mainWindow);
  EXPECT_GT(scan.firedWhileBusy, 0);
  EXPECT_EQ(program->Devices().Find("Forno")->LatestValue(0), devices::kNoValue);
  // A tick that comes while one is on the line is skipped, not queued.
  mainWindow->TimerDDMTimer();
  mainWindow->TimerDDMTimer();
  EXPECT_EQ(mainWindow->SkippedTicks(), 1u);
  testing::WaitForScan(*mainWindow);

  // Fill all: the first pen's read is held by the dead line while the timer fires; the line
  // comes back then, and every pen is read in its order.
  mainWindow->Action("ItemDeviceMonitor")->trigger();
  bool filling = true;
  Probe fill([&] {
    if (filling) Silence(false);
    return filling;
  });
  messages.Script(Answer::Yes);
  const std::size_t shown = messages.Count();
  Dialog().ComboDevNamePenChange(0, 1);
  filling = false;
  EXPECT_GT(fill.firedWhileBusy, 0);
  EXPECT_EQ(messages.Count(), shown + 1);  // the question alone: a later attempt was answered
  for (int k = 0; k < monitor::kPens; ++k)
    EXPECT_EQ(Dialog().EditTag(k)->text().toStdString(), "Canal " + std::to_string(k + 1));
  Dialog().hide();
  Silence(true);

  // A collection of a logger that is not monitored: its first request times out.
  bool collecting = true;
  Probe collection([&] { return collecting; });
  EXPECT_EQ(mainWindow->FileGraphs()->OpenCollection(*program->Devices().Find("Estufa")), nullptr);
  collecting = false;
  EXPECT_GT(collection.firedWhileBusy, 0);
  EXPECT_NE(messages.Texts().back().find("Erro na leitura da 1ª parte da configuração!"),
            std::string::npos);
}

TEST_F(LinkRunnerWindows, ACancelledCollectionLeavesNothingAndTheNextOneWorks) {
  StoreProgramme(20);
  PaceTheLine();
  const std::size_t before = Windows();
  viewer::FileGraphs& graphs = *mainWindow->FileGraphs();
  TFormProgress& progress = *mainWindow->FormProgress();
  // "&Cancelar" clicked as soon as the progress window shows the first stage.
  Probe cancel([&] {
    if (progress.isVisible()) progress.ButtonCancel()->click();
    return false;
  });
  EXPECT_EQ(Collect("Forno"), nullptr);
  EXPECT_EQ(messages.Texts().back(), "Coleta cancelada! Nada foi coletado.");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Windows(), before);
  EXPECT_TRUE(graphs.Files().empty());
  EXPECT_FALSE(progress.isVisible());

  cancel.timer.stop();
  slave.SetFaults({});
  viewer::TFormFile* f = Collect("Forno");
  ASSERT_NE(f, nullptr) << messages.Texts().back();
  EXPECT_GE(f->Data()->Counts[0], 19u);
}

TEST_F(LinkRunnerWindows, NoTickComesBetweenTheStepsOfAnApply) {
  // A monitor continued from its file opens the port at the end of the apply, after its devices
  // were marked scanning. The line is busy when the apply comes, and the scan timer fires while
  // the apply waits for the port: that tick must not find the port closed and stop the scan.
  mainWindow->Action("ItemDeviceMonitor")->trigger();
  Choose(0, "Forno", 0);
  Model().continuing = true;
  // Work on the line holds it until the scan timer has fired; the timer fires in the first
  // events the window thread processes, which is while the apply waits for the port.
  auto ticked = std::make_shared<std::promise<void>>();
  program->Runner().Post([done = ticked->get_future().share()](
                             serial::Link&) { done.wait_for(std::chrono::seconds(10)); },
                         nullptr, {});
  QTimer::singleShot(0, mainWindow.get(), [this, ticked] {
    mainWindow->TimerDDMTimer();
    ticked->set_value();
  });
  ASSERT_EQ(Dialog().ButtonApplyClick(), monitor::ApplyOutcome::Applied);
  EXPECT_GE(mainWindow->SkippedTicks(), 1u);
  EXPECT_TRUE(program->Devices().Find("Forno")->Scanning);
  forno->SetReading(0, 321);
  Second();
  EXPECT_EQ(program->Devices().Find("Forno")->LatestValue(0), 321.0f);
}

TEST_F(LinkRunnerWindows, AMonitorClosedWhileItsPollIsOnTheLine) {
  monitor::TFormGraph* w = MonitorOn("Forno");
  Silence(true);
  mainWindow->TimerDDMTimer();
  ASSERT_TRUE(mainWindow->ScanInFlight());
  for (QMdiSubWindow* sub : mainWindow->MdiArea()->subWindowList())
    if (sub->widget() == w) {
      sub->close();
      delete sub;
    }
  testing::WaitForScan(*mainWindow);
  EXPECT_EQ(Windows(), 0u);
  const devices::CDevice* device = program->Devices().Find("Forno");
  EXPECT_EQ(device->UseCount, 0);
  EXPECT_EQ(device->LatestValue(0), devices::kNoValue);
  // The next tick finds nobody scanning and closes the port.
  mainWindow->TimerDDMTimer();
  testing::WaitForScan(*mainWindow);
  program->Runner().Run([](serial::Link&) {});
  EXPECT_FALSE(program->Runner().PortOpen());
}

TEST_F(LinkRunnerWindows, TheProgramClosesWhileAPollIsOnTheLine) {
  MonitorOn("Forno");
  Silence(true);
  mainWindow->TimerDDMTimer();
  ASSERT_TRUE(mainWindow->ScanInFlight());
  mainWindow->close();
  EXPECT_FALSE(mainWindow->isVisible());
  EXPECT_FALSE(program->Runner().PortOpen());
  mainWindow.reset();
  program.reset();
}

TEST_F(LinkRunnerWindows, TheProgramClosesWhileACollectionIsOnTheLine) {
  StoreProgramme(20);
  PaceTheLine();
  // The user closes the main window while the collection's progress window is up: the
  // collection stops, and the close goes through once it has.
  TFormProgress& progress = *mainWindow->FormProgress();
  bool closed = false;
  Probe close([&] {
    if (progress.isVisible() && !closed) closed = mainWindow->close() || true;
    return false;
  });
  EXPECT_EQ(Collect("Forno"), nullptr);
  EXPECT_EQ(messages.Texts().back(), "Coleta cancelada! Nada foi coletado.");
  QElapsedTimer waited;
  waited.start();
  while (mainWindow->isVisible() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(mainWindow->isVisible());
  EXPECT_FALSE(program->Runner().PortOpen());
  mainWindow.reset();
  program.reset();
}

}  // namespace
}  // namespace qg::shell
