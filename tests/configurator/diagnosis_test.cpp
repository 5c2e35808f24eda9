// The Diagnóstico page's ticks against a scripted line: readings, marks and lists, the filter
// and mains writes with their answers and their guard, the stored count; and the
// programmed-acquisitions table.
#include <gtest/gtest.h>

#include <deque>

#include "configurator/acquisition_plan.h"
#include "configurator/diagnosis_page_model.h"
#include "configurator/message_table.h"
#include "harrowmeter/registers.h"

namespace qg::configurator {
namespace {

using harrowmeter::HarrowmeterConfig;
using platform::Answer;
namespace reg = harrowmeter::reg;

struct Line {
  harrowmeter::LiveBlock live{};
  bool liveFails = false;
  std::deque<std::uint8_t> writeCodes;  // one per write; 0 once they run out
  std::vector<std::pair<int, int>> writes;
  std::deque<Answer> answers;
  std::vector<std::string> asked;
  std::int64_t stored = 42;
  int countReads = 0;
  std::function<void()> whileAsking;  // runs inside the write-error box

  DiagnosisIo Io() {
    DiagnosisIo io;
    io.readLive = [this](harrowmeter::LiveBlock& w) {
      if (liveFails) return std::uint8_t{8};
      w = live;
      return std::uint8_t{0};
    };
    io.write = [this](std::uint16_t r, std::uint16_t v) {
      writes.emplace_back(r, v);
      if (writeCodes.empty()) return std::uint8_t{0};
      const auto code = writeCodes.front();
      writeCodes.pop_front();
      return code;
    };
    io.readStoredCount = [this](std::int32_t) {
      ++countReads;
      return stored;
    };
    io.askWriteError = [this](const std::string& text) {
      asked.push_back(text);
      if (whileAsking) whileAsking();
      const Answer a = answers.empty() ? Answer::Abort : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
    return io;
  }
};

class Diagnosis : public ::testing::Test {
 protected:
  Diagnosis() {
    cfg.InputType = {8, 18, 0, 0, 0, 0, 0, 0};
    cfg.DecimalPoint[1] = 2;
    cfg.FilterValue = {5, 0, 1, 2, 3, 4, 5, 6};
    cfg.MainsHz = 50;
    cfg.Capacity = 1000;
  }
  HarrowmeterConfig cfg{};
  MessageTable messages;
  platform::ScriptedMessageService boxes;
  DiagnosisPageModel model{cfg, messages, boxes};
  Line line;
};

TEST_F(Diagnosis, ReadingsMarksAndStatusListsFollowTheLiveBlock) {
  model.Load();
  line.live[0] = static_cast<std::uint16_t>(-5);
  line.live[1] = 1234;
  line.live[2] = static_cast<std::uint16_t>(-40);
  // Channel 1 low, channel 3 both low and high, channel 8 high.
  line.live[reg::kAlarmStatus] = 0x0001 | 0x0030 | 0x8000;
  line.live[reg::kInstrumentStatus] = 0x0001;
  line.live[reg::kChannelStatus + 1] = 0x0005 << 8 | 0x10;  // channels 3 and 4
  model.Tick(line.Io());
  const DiagnosisView& v = model.View();
  EXPECT_EQ(v.values[0], "-0.5");
  EXPECT_EQ(v.values[1], "12.34");
  EXPECT_EQ(v.values[2], "-40");
  EXPECT_EQ(v.lowAlarm,
            (std::array<bool, 8>{true, false, true, false, false, false, false, false}));
  EXPECT_EQ(v.highAlarm,
            (std::array<bool, 8>{false, false, true, false, false, false, false, true}));
  EXPECT_EQ(v.status, (std::vector<std::string>{messages[155]}));
  EXPECT_EQ(v.channelStatus[2], (std::vector<std::string>{messages[164], messages[166]}));
  EXPECT_EQ(v.channelStatus[3], (std::vector<std::string>{messages[168]}));

  // Bit 2 comes up beside bit 0: both listed, the new one selected. An undefined bit shows
  // "Reserva", never a channel's text.
  line.live[reg::kInstrumentStatus] = 0x0005 | 0x0200;
  model.Tick(line.Io());
  EXPECT_EQ(v.status,
            (std::vector<std::string>{messages[155], "Memórias E2PROM estão lotadas", "Reserva"}));
  EXPECT_EQ(v.statusSelected, 2);
  line.live[reg::kInstrumentStatus] = 0x0004;  // only a bit going: the first item
  model.Tick(line.Io());
  EXPECT_EQ(v.statusSelected, 0);

  // A failed read: no readings; marks, lists and the record stay as they were.
  line.liveFails = true;
  line.live[reg::kAlarmStatus] = 0;
  model.Tick(line.Io());
  EXPECT_EQ(v.values[0], kNoReading);
  EXPECT_EQ(v.values[7], kNoReading);
  EXPECT_TRUE(v.highAlarm[7]);
  EXPECT_EQ(cfg.Status, 0x0004);
  EXPECT_TRUE(line.writes.empty());
}

TEST_F(Diagnosis, AFilterChangeWritesItsPairOnceAndAFailureIsAnswered) {
  model.Load();
  model.Tick(line.Io());
  EXPECT_TRUE(line.writes.empty()) << "the loaded values are not written back";

  model.EditFilter(1, "3");
  model.Tick(line.Io());
  EXPECT_EQ(line.writes, (std::vector<std::pair<int, int>>{{148, 0x0503}}));
  model.Tick(line.Io());
  EXPECT_EQ(line.writes.size(), 1u);

  // Retry writes again; Ignore puts the previous filter back and goes on to the next channel.
  line.writes.clear();
  model.EditFilter(4, "9");
  model.EditFilter(7, "0");
  line.writeCodes = {8, 8};
  line.answers = {Answer::Retry, Answer::Ignore};
  model.Tick(line.Io());
  EXPECT_EQ(line.writes,
            (std::vector<std::pair<int, int>>{{150, 0x0904}, {150, 0x0904}, {151, 0x0500}}));
  ASSERT_EQ(line.asked.size(), 2u);
  EXPECT_EQ(line.asked[0], messages[kSlotFilterWriteError] + " 5 (" + messages.LinkError(8) + ")");
  EXPECT_EQ(model.View().filters[4], "3");
  EXPECT_EQ(cfg.FilterValue[4], 3);
  EXPECT_EQ(cfg.FilterValue[7], 0);

  // Abort ends the tick: the mains choice waits for the next one.
  line.writes.clear();
  model.EditFilter(0, "7");
  model.ChooseMains(60);
  line.writeCodes = {8};
  line.answers = {Answer::Abort};
  model.Tick(line.Io());
  EXPECT_EQ(line.writes, (std::vector<std::pair<int, int>>{{148, 0x0703}}));
  EXPECT_EQ(model.View().filters[0], "5");
  model.Tick(line.Io());
  EXPECT_EQ(line.writes.back(), (std::pair<int, int>{177, 60}));

  // A text that is no number is reported once and never written.
  line.writes.clear();
  model.EditFilter(2, "x");
  model.Tick(line.Io());
  model.Tick(line.Io());
  EXPECT_TRUE(line.writes.empty());
  EXPECT_EQ(boxes.Count(), 1u);
  // Leaving an empty edit shows 0.
  model.EditFilter(2, "");
  EXPECT_EQ(model.LeaveFilter(2), "0");
}

TEST_F(Diagnosis, MainsIgnoredGoesBackAndNoTickInsideABoxWrites) {
  model.Load();
  model.ChooseMains(60);
  line.writeCodes = {4};
  line.answers = {Answer::Ignore};
  // While the box is open the timer ticks again, and the user has typed another filter.
  int inner = 0;
  line.whileAsking = [&] {
    if (inner++) return;
    model.EditFilter(5, "1");
    model.Tick(line.Io());
    EXPECT_TRUE(model.WriteGuard());
  };
  model.Tick(line.Io());
  EXPECT_EQ(line.writes, (std::vector<std::pair<int, int>>{{177, 60}}));
  EXPECT_EQ(line.asked[0], messages[kSlotMainsWriteError] + " (" + messages.LinkError(4) + ")");
  EXPECT_EQ(model.View().mainsHz, 50);
  EXPECT_EQ(cfg.MainsHz, 50);
  EXPECT_FALSE(model.WriteGuard());
  // The guard is down again: the next tick writes the filter.
  model.Tick(line.Io());
  EXPECT_EQ(line.writes.back(), (std::pair<int, int>{150, 0x0301}));
}

TEST_F(Diagnosis, StoredCountEverySecondTickAndNoneWithoutClockOrMemory) {
  model.Load();
  model.Tick(line.Io());
  EXPECT_EQ(line.countReads, 1);
  EXPECT_EQ(model.View().storedCount, "42");
  line.stored = -1;
  model.Tick(line.Io());
  EXPECT_EQ(line.countReads, 1);
  model.Tick(line.Io());
  EXPECT_EQ(model.View().storedCount, kNoReading);

  line.live[reg::kInstrumentStatus] = 0x0002;
  for (int k = 0; k < 4; ++k) model.Tick(line.Io());
  EXPECT_EQ(line.countReads, 2);
  EXPECT_EQ(model.View().storedCount, "0");
}

TEST(ProgrammedAcquisitions, EachProgrammeShowsItsCountsOrDashes) {
  HarrowmeterConfig cfg{};
  cfg.Enabled[0] = cfg.Enabled[1] = 1;
  cfg.Multiplier = {1, 4, 1, 1, 1, 1, 1, 1};
  cfg.IntervalSeconds = 10;
  cfg.Capacity = 1000;
  cfg.StopMode = 2;
  cfg.ProgrammedCount = 100;
  ProgrammedTable t = ProgrammedAcquisitions(cfg, "100");
  EXPECT_EQ(t.channels, (std::array<std::string, 8>{"100", "25", "----", "----", "----", "----",
                                                    "----", "----"}));
  EXPECT_EQ(t.total, "125");

  cfg.StopMode = 0;  // memory full: 799.4 and 200.6 before they are made whole
  t = ProgrammedAcquisitions(cfg, "");
  EXPECT_EQ(t.channels[0], "799");
  EXPECT_EQ(t.channels[1], "200");
  EXPECT_EQ(t.total, "999");

  // From 00:00:00 to 00:01:00 every 10 s: 7 base intervals.
  cfg.StartMode = harrowmeter::kStartAtTime;
  cfg.StopMode = 1;
  cfg.StartTime = {0, 0, 0, 1, 1, 4};
  cfg.StopTime = {0, 1, 0, 1, 1, 4};
  t = ProgrammedAcquisitions(cfg, "");
  EXPECT_EQ(t.channels[0], "7");
  EXPECT_EQ(t.channels[1], "1");
  EXPECT_EQ(t.total, "8");

  cfg.StartMode = harrowmeter::kStartBySerial;
  t = ProgrammedAcquisitions(cfg, "");
  EXPECT_EQ(t.channels[0], "----");
  EXPECT_EQ(t.total, "----");
  cfg.StopMode = 0;
  cfg.Wrap = 1;
  EXPECT_EQ(ProgrammedAcquisitions(cfg, "").total, "----");
}

}  // namespace
}  // namespace qg::configurator
