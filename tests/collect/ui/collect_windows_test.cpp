// The collection window over two simulated Harrowmeters on a line that carries bytes at its
// rate: a collection spanning many scan ticks while the other instrument is monitored, and a
// collection that fails.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "collect/ui/form_collect.h"
#include "harrowmeter/config.h"
#include "harrowmeter/registers.h"
#include "monitor/ui/monitor_window_fixture.h"
#include "serial/link_errors.h"
#include "shell/form_progress.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_file.h"

namespace qg::collect {
namespace {

using viewer::TFormFile;

// Collections over the two simulated Harrowmeters of the monitor fixture, on a line that
// carries bytes at its rate: Forno holds a programme of two channels, Estufa is monitored.
class CollectWindows : public ::testing::Test, public monitor::testing::MonitorWindowFixture {
 protected:
  void SetUp() override { Begin(); }

  void MonitorOn(const std::string& device) {
    mainWindow->Action("ItemDeviceMonitor")->trigger();
    Choose(0, device, 0);
    EXPECT_EQ(Dialog().ButtonApplyClick(), monitor::ApplyOutcome::Applied);
    Dialog().hide();
  }
  void SetLine(bool paced, bool damaged) {
    sim::FaultModes f = slave.Faults();
    f.lineTiming = paced;
    f.corruptCrc = damaged;
    slave.SetFaults(f);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (QMdiSubWindow* sub : mainWindow->MdiArea()->subWindowList())
      out.push_back(sub->widget()->windowTitle().toStdString());
    return out;
  }
};

TEST_F(CollectWindows, ACollectionOverManyScanTicksIsWholeAndTheMonitorGoesOn) {
  constexpr int kSamples = 160;
  StoreProgramme(kSamples);
  MonitorOn("Estufa");
  SetLine(true, false);
  // The scan timer fires every 20 ms while the collection is on the line, and the window
  // captions are looked at meanwhile.
  int ticks = 0;
  std::vector<std::string> captions;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    mainWindow->TimerDDMTimer();
    for (const std::string& c : Captions())
      if (std::find(captions.begin(), captions.end(), c) == captions.end()) captions.push_back(c);
  });
  const std::uint64_t skipped = mainWindow->SkippedTicks();
  timer.start();
  TFormFile* f = Collect("Forno");
  timer.stop();
  ASSERT_NE(f, nullptr) << messages.Texts().back();
  EXPECT_GE(ticks, 5);
  EXPECT_GE(mainWindow->SkippedTicks() - skipped, static_cast<std::uint64_t>(ticks) - 1);
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Efetuando coleta ..."), captions.end());
  const devices::CDevice& got = *f->Data();
  EXPECT_EQ(f->windowTitle().toStdString(), got.Title);  // the instrument's title
  ASSERT_EQ(got.Counts[0], static_cast<std::size_t>(kSamples));
  ASSERT_EQ(got.Counts[1], static_cast<std::size_t>(kSamples));
  for (int n = 0; n < kSamples; ++n) {
    const auto i = static_cast<std::size_t>(n);
    ASSERT_EQ(got.Values[0][i], 3.0f * n + 1) << n;
    ASSERT_EQ(got.Values[1][i], 500.0f - 7 * n) << n;
    ASSERT_NEAR((got.Times[0][i] - got.Times[0][0]) * 86400.0, n, 1e-3) << n;
  }
  EXPECT_EQ(got.Counts[2], 0u);

  // The monitored instrument is read again by the next tick.
  shell::testing::WaitForScan(*mainWindow);
  estufa->SetReading(0, 321);
  Second();
  EXPECT_EQ(program->Devices().Find("Estufa")->LatestValue(0), 321.0f);
}

TEST_F(CollectWindows, AFailedCollectionSaysWhyAndLeavesNothing) {
  StoreProgramme(5);
  SetLine(false, true);
  std::vector<std::string> captions;
  QTimer look;
  look.setInterval(5);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (const std::string& c : Captions())
      if (std::find(captions.begin(), captions.end(), c) == captions.end()) captions.push_back(c);
  });
  look.start();
  const std::size_t shown = messages.Count();
  EXPECT_EQ(Collect("Forno"), nullptr);
  look.stop();
  ASSERT_EQ(messages.Count(), shown + 1);
  EXPECT_EQ(messages.Texts().back(), "Erro na leitura da 1ª parte da configuração!\nErro: " +
                                         program->Shared().LinkError(serial::kErrCrc));
  EXPECT_FALSE(program->Shared().LinkError(serial::kErrCrc).empty());
  EXPECT_EQ(captions, std::vector<std::string>{"Efetuando coleta ..."});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(mainWindow->MdiArea()->subWindowList().empty());
  EXPECT_TRUE(mainWindow->FileGraphs()->Files().empty());
  EXPECT_FALSE(mainWindow->FormProgress()->isVisible());

  // The line back, the next collection goes through.
  SetLine(false, false);
  TFormFile* f = Collect("Forno");
  ASSERT_NE(f, nullptr) << messages.Texts().back();
  EXPECT_EQ(f->Data()->Counts[0], 5u);

  // A multiplier the register cannot hold: the configuration is damaged, and the line, which
  // answered well, has no error to add.
  forno->SetRegisterRaw(harrowmeter::reg::Multiplier(1), 300);
  EXPECT_EQ(Collect("Forno"), nullptr);
  EXPECT_EQ(messages.Texts().back(),
            "Configuração danificada: multiplicador fora da faixa de 1 a 255 no canal 2 (300)");
}

}  // namespace
}  // namespace qg::collect
