// From Harrowcfg to a history file: a programme made in the window runs in the simulated
// Harrowmeter, quillgraph-cli collects it, and every sample is the word the logger stored.
#include <cstdio>
#include <filesystem>

#include "devices/device.h"
#include "harrowcfg_fixture.h"
#include "history/history.h"

namespace qg::configurator::testing {
namespace {

TEST_F(HarrowcfgWindow, AProgrammeMadeInTheWindowIsCollectedSampleBySample) {
  WriteSettings("");
  Start();
  // The factory set-up acquires channels 1 to 4 (J thermocouple, Pt100, ...): keep 1 and 2.
  Click("CheckHabCh3");
  Click("CheckHabCh4");
  form->PageControl().setCurrentIndex(TFormMain::kPageAcquisitions);
  Click("RadioStartRemote");
  Click("RadioStopNbr");
  Type("EditStopNbr", "20");
  Type("EditHrsInterv", "00");
  Type("EditMinInterv", "00");
  Type("EditSecInterv", "01");
  Type("EditDecInterv", "0");
  Type("EditMult1", "1");
  Type("EditMult2", "2");
  form->ButtonApplyClick();
  ASSERT_EQ(boxes.Count(), 0u) << boxes.History()[0].text;
  const platform::DateTime started = clock.Now();  // the logger's clock was set from it
  Click("ButtonStartRemote");
  ASSERT_TRUE(model->Running());

  // A minute of the logger's time at once; the count stops it after 20 base intervals.
  model->Advance(60 * 1000);
  EXPECT_FALSE(model->Running());
  const std::vector<std::uint16_t> memory = model->Memory();
  ASSERT_EQ(memory.size(), 30u);  // channel 1 at every tick, channel 2 at every second one

  form.reset();
  cfg.reset();  // the port is the collection's now
  const auto file = dir / "collected.hst";
  const std::string command = std::string(QG_CLI_PATH) + " collect --port " + slave.Path() +
                              " --baud 9600 --address 1 " + file.string() + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
  ASSERT_EQ(::pclose(p), 0) << output;

  const history::LoadResult loaded = history::LoadGraph(file.string());
  ASSERT_TRUE(loaded.data) << loaded.message;
  const devices::CDevice& d = *loaded.data;
  ASSERT_EQ(d.Counts[0], 20u);
  ASSERT_EQ(d.Counts[1], 20u);  // one entry a tick, a gap where nothing was stored
  for (int ch = 2; ch < 8; ++ch) EXPECT_EQ(d.Counts[ch], 0u) << ch + 1;
  // The stored words tick by tick: channel 1, then channel 2 on ticks 1, 3, 5...; channel 1 in
  // whole degrees, channel 2 (Pt100) in tenths.
  constexpr double kSecond = 1.0 / 86400.0;
  EXPECT_NEAR(d.Times[0][0], started, 1.5 * kSecond);
  std::size_t w = 0;
  for (std::uint32_t tick = 0; tick < 20; ++tick) {
    const auto word = [&] { return static_cast<std::int16_t>(memory.at(w++)); };
    EXPECT_EQ(d.Values[0][tick], static_cast<float>(word())) << "tick " << tick;
    EXPECT_NEAR(d.Times[0][tick], d.Times[0][0] + tick * kSecond, 0.001 * kSecond);
    EXPECT_NEAR(d.Times[1][tick], d.Times[0][tick], 0.001 * kSecond);
    if (tick % 2 == 0)
      EXPECT_FLOAT_EQ(d.Values[1][tick], static_cast<float>(word()) / 10.0f) << "tick " << tick;
    else
      EXPECT_EQ(d.Values[1][tick], devices::kNoValue) << "tick " << tick;
  }
  EXPECT_EQ(w, memory.size());
}

}  // namespace
}  // namespace qg::configurator::testing
