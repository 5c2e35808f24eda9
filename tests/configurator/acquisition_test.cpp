// The acquisition programme: the memory shares, the information lines, the page's choices and
// their locks, the validation and the registers of a send with their order and answers.
#include <gtest/gtest.h>

#include <map>

#include "configurator/acquisition_page_model.h"
#include "configurator/acquisition_plan.h"
#include "configurator/acquisition_send.h"
#include "configurator/message_table.h"
#include "harrowmeter/registers.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace qg::configurator {
namespace {

using harrowmeter::HarrowmeterConfig;
using platform::Answer;
namespace reg = harrowmeter::reg;

// Channels 1..n enabled with these multipliers, a 1.5 s interval, 1000 acquisitions of memory.
HarrowmeterConfig Programme(std::vector<int> multipliers) {
  HarrowmeterConfig cfg{};
  // Every channel, enabled or not, starts with multiplier 1, because validation also checks
  // disabled channels: the "disabled multiplier 0" case below fails on channel 8.
  for (int i = 0; i < harrowmeter::kChannels; ++i) cfg.Multiplier[i] = 1;
  for (std::size_t i = 0; i < multipliers.size(); ++i) {
    cfg.Enabled[i] = 1;
    cfg.Multiplier[i] = static_cast<std::int16_t>(multipliers[i]);
  }
  cfg.IntervalSeconds = 1;
  cfg.IntervalTenths = 5;
  cfg.Capacity = 1000;
  cfg.StartMode = harrowmeter::kStartBySerial;
  return cfg;
}

// Packs a time in the order seconds, minutes, hours, day, month, year, with the year counted from
// 1998. At(2024, …) stores 26, which is the year the page shows and the low byte of register 16.
harrowmeter::PackedTime At(int y, int mo, int d, int h, int mi, int s) {
  return {static_cast<std::int8_t>(s),  static_cast<std::int8_t>(mi),
          static_cast<std::int8_t>(h),  static_cast<std::int8_t>(d),
          static_cast<std::int8_t>(mo), static_cast<std::int8_t>(y - 1998)};
}

TEST(AcquisitionPlanTest, SharesAreRoundedDownAndNeverBelowOne) {
  // S = 4, r = 4 and 4/3, A = 998: 749.5 and 250.5 before they are made whole.
  auto cfg = Programme({1, 3});
  auto shares = MemoryShares(cfg);
  EXPECT_EQ(shares[0], 749);
  EXPECT_EQ(shares[1], 250);
  // Disabled channels get no share of the memory.
  for (int i = 2; i < 8; ++i) EXPECT_EQ(shares[i], 0);
  // Whole shares: the total stays within the memory.
  cfg = Programme({1, 2, 3, 7, 255});
  // Five enabled channels, and each share is rounded down by less than one, so the total can fall
  // at most 5 short of the capacity.
  cfg.Capacity = 100003;
  std::int64_t total = 0;
  for (auto s : MemoryShares(cfg)) total += s;
  EXPECT_LE(total, cfg.Capacity);
  EXPECT_GE(total, cfg.Capacity - 5);
  // A memory smaller than the channels still gives every enabled channel one.
  cfg = Programme({1, 1, 1});
  // With no memory at all, each of the three enabled channels still gets a share of one.
  cfg.Capacity = 0;
  shares = MemoryShares(cfg);
  EXPECT_EQ(shares[0] + shares[1] + shares[2], 3);
}

TEST(AcquisitionPlanTest, InformationLinesOfEachStopChoice) {
  const MessageTable m;
  auto cfg = Programme({1, 2, 3});
  cfg.StopMode = 2;
  cfg.ProgrammedCount = 100;
  // The count comes from the text argument, not from cfg.ProgrammedCount. An empty text gives a
  // log count of "0" below.
  auto lines = ProgrammeLines(cfg, "100", m);
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->progLog, "183");  // 100 + 50 + 33
  EXPECT_EQ(lines->progInterv, "100");
  EXPECT_EQ(lines->expectedTime, "00:02:28.5");  // 99 × 1.5 s
  EXPECT_EQ(ProgrammeLines(cfg, "", m)->progLog, "0");

  // Start and stop one minute apart with a 10 s interval give 60 / 10 + 1 = 7 intervals, and with
  // multiplier 1 also 7 logs.
  cfg = Programme({1});
  cfg.IntervalTenths = 0;
  cfg.IntervalSeconds = 10;
  cfg.StartMode = harrowmeter::kStartAtTime;
  cfg.StopMode = 1;
  cfg.StartTime = At(2002, 1, 1, 0, 0, 0);
  cfg.StopTime = At(2002, 1, 1, 0, 1, 0);
  lines = ProgrammeLines(cfg, "", m);
  EXPECT_EQ(lines->progInterv, "7");
  EXPECT_EQ(lines->progLog, "7");
  EXPECT_EQ(lines->expectedTime, "00:01:00.0");
  // A stop before the start gives 0 intervals, not a negative count.
  cfg.StopTime = At(2001, 12, 31, 0, 0, 0);
  EXPECT_EQ(ProgrammeLines(cfg, "", m)->progInterv, "0");

  cfg = Programme({1, 3});
  cfg.StopMode = 0;
  lines = ProgrammeLines(cfg, "", m);
  // When the memory fills, the log count is the sum of the shares, 749 + 250 = 999. The interval
  // count is the largest share, 749.
  EXPECT_EQ(lines->progLog, "999");
  EXPECT_EQ(lines->progInterv, "749");
  EXPECT_EQ(lines->expectedTime, "00:18:42.0");  // 748 × 1.5 s
  cfg.Wrap = 1;
  // A wrapping memory has no final log count.
  EXPECT_EQ(ProgrammeLines(cfg, "", m)->progLog, "---");
  cfg.Wrap = 0;
  cfg.StartMode = harrowmeter::kStartBySerial;
  cfg.StopMode = 1;
  // A serial start has no known start time, so no duration can be given for a timed stop.
  EXPECT_EQ(ProgrammeLines(cfg, "", m)->expectedTime, "---");
}

TEST(AcquisitionPlanTest, ExpectedDurationCarriesDaysIntoTheAccumulatorsMonths) {
  const MessageTable m;
  auto cfg = Programme({1});
  cfg.IntervalSeconds = 0;
  cfg.IntervalTenths = 0;
  cfg.IntervalHours = 12;
  // Each n counts acquisitions, and the duration is n - 1 intervals of 12 h, at least one. For n =
  // 4 that is 3 × 12 h = 1 day 12 h. For n = 63 it is 62 × 12 h = 31 days.
  struct Case {
    std::int64_t n;
    const char* text;
  } cases[] = {
      {0, "12:00:00.0"},  // one interval at least
      {2, "12:00:00.0"},
      {4, "1 Dias 12:00:00.0"},
      {63, "1 Meses 1 Dias 00:00:00.0"},    // 31 days: month 0 holds 30
      {123, "1 Meses 31 Dias 00:00:00.0"},  // 61: a month carries only when exceeded
      {125, "2 Meses 1 Dias 00:00:00.0"},
      {179, "2 Meses 28 Dias 00:00:00.0"},  // 89 days: month 2 has 29 in the first years
  };
  for (const auto& c : cases) EXPECT_EQ(ExpectedDuration(cfg, c.n, m), c.text) << c.n;
  // Decades of intervals come back at once, years not shown.
  EXPECT_FALSE(ExpectedDuration(cfg, 4'000'000'000LL, m).empty());
}

TEST(AcquisitionValidationTest, FirstBrokenRuleAndItsText) {
  const MessageTable m;
  // A fixed "now", so that the cases about the past and about the start compare against a known
  // second.
  const platform::DateTime now = *platform::EncodeDateTime(2024, 3, 20, 14, 30, 9);
  struct Case {
    const char* name;
    void (*edit)(HarrowmeterConfig&);
    int slot;  // 0: valid
    const char* suffix;
  };
  // Each case breaks one rule of Programme({1, 3, 4}). The expected text is message slot `slot`
  // followed by `suffix`. Multiplier suffixes give the channel counted from 1, so index 3 gives "
  // 4".
  const Case cases[] = {
      {"valid", [](HarrowmeterConfig&) {}, 0, ""},
      {"interval 24 h", [](HarrowmeterConfig& c) { c.IntervalHours = 24; }, 117, ""},
      {"interval 60 min", [](HarrowmeterConfig& c) { c.IntervalMinutes = 60; }, 118, ""},
      {"interval 60 s", [](HarrowmeterConfig& c) { c.IntervalSeconds = 60; }, 119, ""},
      {"tenths 10", [](HarrowmeterConfig& c) { c.IntervalTenths = 10; }, 120, ""},
      {"interval zero", [](HarrowmeterConfig& c) { c.IntervalSeconds = c.IntervalTenths = 0; }, 121,
       ""},
      {"multiplier 256", [](HarrowmeterConfig& c) { c.Multiplier[3] = 256; }, 122, " 4"},
      {"disabled multiplier 0", [](HarrowmeterConfig& c) { c.Multiplier[7] = 0; }, 122, " 8"},
      {"no multiplier 1",
       [](HarrowmeterConfig& c) { c.Multiplier[0] = c.Multiplier[1] = c.Multiplier[2] = 2; }, 123,
       ""},
      {"start month 13",
       [](HarrowmeterConfig& c) {
         c.StartMode = 1;
         c.StartTime = At(2025, 13, 1, 0, 0, 0);
       },
       101, ""},
      {"start seconds 60",
       [](HarrowmeterConfig& c) {
         c.StartMode = 1;
         c.StartTime = At(2025, 1, 1, 0, 0, 60);
       },
       105, ""},
      {"start now",
       [](HarrowmeterConfig& c) {
         c.StartMode = 1;
         // A start equal to "now" is refused, so the start must lie strictly after the current
         // second.
         c.StartTime = At(2024, 3, 20, 14, 30, 9);
       },
       106, ""},
      {"stop hour 24",
       [](HarrowmeterConfig& c) {
         c.StopMode = 1;
         c.StopTime = At(2025, 1, 1, 24, 0, 0);
       },
       109, ""},
      {"stop past",
       [](HarrowmeterConfig& c) {
         c.StopMode = 1;
         // One second before "now".
         c.StopTime = At(2024, 3, 20, 14, 30, 8);
       },
       112, ""},
      {"stop before start",
       [](HarrowmeterConfig& c) {
         c.StartMode = c.StopMode = 1;
         c.StartTime = At(2025, 1, 1, 0, 0, 1);
         c.StopTime = At(2025, 1, 1, 0, 0, 0);
       },
       113, ""},
      {"more than the memory",
       [](HarrowmeterConfig& c) {
         c.StartMode = c.StopMode = 1;
         c.StartTime = At(2025, 1, 1, 0, 0, 0);
         // One hour at 1.5 s is 2400 intervals, plus one gives 2401. Dividing by multipliers 3 and
         // 4 gives 800 and 600. The total of 3801 exceeds the 1000 acquisitions of memory.
         c.StopTime = At(2025, 1, 1, 1, 0, 0);  // 2401 intervals, 2401 + 800 + 600
       },
       114, ""},
      {"count 0",
       [](HarrowmeterConfig& c) {
         c.StopMode = 2;
         c.ProgrammedCount = 0;
       },
       115, ""},
      {"count above the largest share",
       [](HarrowmeterConfig& c) {
         c.StopMode = 2;
         // The largest share of {1, 3, 4} is 630, so 631 fails and the text names 630.
         c.ProgrammedCount = 631;
       },
       116, " 630"},
  };
  for (const auto& c : cases) {
    auto cfg = Programme({1, 3, 4});
    c.edit(cfg);
    const auto failure = ValidateAcquisition(cfg, now, m);
    if (c.slot == 0) {
      EXPECT_FALSE(failure) << c.name << ": " << failure->text;
      continue;
    }
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->text, m[c.slot] + c.suffix) << c.name;
    // Only the count-over-share failure carries the largest allowed count.
    EXPECT_EQ(failure->stopNbrMax.has_value(), c.slot == 116) << c.name;
  }
}

// Every write of a send, with answers scripted per register.
struct Line {
  std::vector<std::pair<int, int>> writes;
  std::map<int, int> failuresLeft;  // register: how often it fails
  std::vector<Answer> answers;
  std::vector<std::string> asked;
  int bar = 0;
  WriteSequenceIo Io() {
    WriteSequenceIo io;
    // Records every write. While a register still has failures scripted, it returns 2 and uses one
    // of them up; otherwise it returns 0.
    io.write = [this](std::uint16_t r, std::uint16_t v) -> std::uint8_t {
      writes.emplace_back(r, v);
      if (failuresLeft[r] > 0) {
        --failuresLeft[r];
        return 2;
      }
      return 0;
    };
    // Scripted answers are taken in order, one for each question the send asks.
    io.askWriteError = [this](const std::string& text) {
      asked.push_back(text);
      const Answer a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
    // Adds up the progress steps, so tests can check the bar reaches its total.
    io.step = [this](int n) { bar += n; };
    return io;
  }
  std::vector<int> Registers() const {
    std::vector<int> r;
    for (auto [reg, v] : writes) r.push_back(reg);
    return r;
  }
};

TEST(AcquisitionSendTest, RegistersInOrderForEachStartAndStop) {
  const MessageTable m;
  platform::FakeClock clock(*platform::EncodeDateTime(2024, 3, 20, 14, 30, 9));
  struct Case {
    int start, stop;
    std::vector<int> regs;
  } cases[] = {
      {0, 0, {49, 14, 15, 16, 25, 50, 51, 52, 53}},  // by serial command: no 15 to 49
      {1, 1, {49, 14, 15, 16, 25, 42, 43, 44, 45, 46, 47, 50, 51, 52, 53, 49}},
      {2, 3, {49, 14, 15, 16, 25, 50, 51, 52, 53, 49}},
      {0, 2, {49, 14, 15, 16, 25, 48, 179, 50, 51, 52, 53}},
  };
  for (const auto& c : cases) {
    auto cfg = Programme({1, 2});
    cfg.StartMode = static_cast<std::uint8_t>(c.start);
    cfg.StopMode = static_cast<std::uint8_t>(c.stop);
    cfg.ProgrammedCount = 70000;
    cfg.StartTime = At(2025, 2, 3, 4, 5, 6);
    Line line;
    EXPECT_EQ(SendAcquisition(cfg, m, clock, line.Io()), SequenceEnd::Completed);
    EXPECT_EQ(line.Registers(), c.regs) << c.start << "/" << c.stop;
    EXPECT_EQ(line.writes.front().second, 0);
    // A serial start skips the final write of 49 and so advances the bar by one step less.
    EXPECT_EQ(line.bar, c.start == 0 ? kAcquisitionSendSteps - 1 : kAcquisitionSendSteps);
    std::map<int, int> last;
    for (auto [r, v] : line.writes) last[r] = v;
    // Register 14 is seconds × 256 + minutes, from the clock's 14:30:09.
    EXPECT_EQ(last[14], 9 * 256 + 30);
    // Register 15 is hour × 256 + day.
    EXPECT_EQ(last[15], 14 * 256 + 20);
    // Register 16 is month × 256 + year since 1998 (2024 gives 26).
    EXPECT_EQ(last[16], 3 * 256 + 26);
    EXPECT_EQ(last[25], harrowmeter::EncodeLoggingMode(cfg));
    // Register 50 is tenths × 256 + seconds for the 1.5 s interval.
    EXPECT_EQ(last[50], 5 * 256 + 1);
    // Equals the multiplier 2 given to channel 2.
    EXPECT_EQ(last[53], 2);
    if (c.start == 1) {
      // The start time 04:05 on day 3 uses the same layout as register 15.
      EXPECT_EQ(last[43], 4 * 256 + 3);
    }
    if (c.stop == 2) {
      // The count is split into two registers: 70000 = 65536 + 4464, so 48 takes the low 16 bits
      // and 179 takes 1.
      EXPECT_EQ(last[48], 70000 & 0xFFFF);
      EXPECT_EQ(last[179], 1);
    }
  }
}

TEST(AcquisitionSendTest, ClockRetryStartsOverWithAFreshReadingAndAbortLeavesItStopped) {
  const MessageTable m;
  platform::FakeClock clock(*platform::EncodeDateTime(2024, 3, 20, 14, 30, 9));
  auto cfg = Programme({1});
  cfg.StartMode = harrowmeter::kStartByInput;
  cfg.StopMode = 3;
  Line line;
  // Register 16 fails once, and the single scripted answer is Retry.
  line.failuresLeft[16] = 1;
  line.answers = {Answer::Retry};
  // The box is answered a while later: the clock is read again.
  auto io = line.Io();
  auto ask = io.askWriteError;
  io.askWriteError = [&](const std::string& text) {
    // Two seconds pass before the question is answered. The retried clock pass therefore writes
    // seconds 11 instead of 9.
    clock.AdvanceMs(2000);
    return ask(text);
  };
  EXPECT_EQ(SendAcquisition(cfg, m, clock, io), SequenceEnd::Completed);
  EXPECT_EQ(line.asked, std::vector<std::string>{m[127] + "!"});
  // Writes 1 to 6 hold the two full clock passes that follow the initial write of 49. The retry
  // starts over at register 14, not at 16.
  const std::vector<std::pair<int, int>> clockWrites(line.writes.begin() + 1,
                                                     line.writes.begin() + 7);
  const std::vector<std::pair<int, int>> expected{{14, 9 * 256 + 30},  {15, 14 * 256 + 20},
                                                  {16, 3 * 256 + 26},  {14, 11 * 256 + 30},
                                                  {15, 14 * 256 + 20}, {16, 3 * 256 + 26}};
  EXPECT_EQ(clockWrites, expected);
  // A retried pass does not add steps twice.
  EXPECT_EQ(line.bar, kAcquisitionSendSteps);

  // Ignore on a multiplier goes on; Abort on the interval ends with the stop written.
  cfg = Programme({1, 2});
  Line aborted;
  aborted.failuresLeft[53] = 1;
  // Register 51 comes before 53 in the sequence, so its failure is the only question asked. Abort
  // ends the send right there, before 52 and 53.
  aborted.failuresLeft[51] = 1;
  aborted.answers = {Answer::Abort};
  EXPECT_EQ(SendAcquisition(cfg, m, clock, aborted.Io()), SequenceEnd::Aborted);
  EXPECT_EQ(aborted.Registers(), (std::vector<int>{49, 14, 15, 16, 25, 50, 51}));
  EXPECT_EQ(aborted.asked, std::vector<std::string>{m[136] + "!"});
  Line ignored;
  ignored.failuresLeft[53] = 1;
  // Ignore on register 53 lets the send complete. The question names channel 2.
  ignored.answers = {Answer::Ignore};
  EXPECT_EQ(SendAcquisition(cfg, m, clock, ignored.Io()), SequenceEnd::Completed);
  EXPECT_EQ(ignored.asked, std::vector<std::string>{m[137] + " 2!"});
}

struct PageFixture {
  HarrowmeterConfig cfg = Programme({1, 3});
  MessageTable m;
  platform::ScriptedMessageService boxes;
  platform::FakeClock clock{*platform::EncodeDateTime(2024, 3, 20, 14, 30, 9)};
  int dirty = 0;
  // Declared last so that cfg, m, boxes and clock are built before the page that takes them. The
  // page edits f.cfg itself, as the checks on f.cfg show. dirty counts the page's change notices.
  AcquisitionPageModel page{cfg, m, boxes, clock, [this] { ++dirty; }};
};

TEST(AcquisitionPageTest, DigitalInputStartLocksTheStopUntilAnotherStart) {
  PageFixture f;
  f.cfg.StopMode = 2;
  f.page.Load();
  // Loading does not count as a change.
  EXPECT_EQ(f.dirty, 0);
  f.page.ChooseStart(harrowmeter::kStartByInput);
  auto v = f.page.View();
  // A start by digital input forces the stop by input and locks the other stop choices.
  EXPECT_EQ(v.stop, StopChoice::ByInput);
  EXPECT_FALSE(v.stopChoicesEnabled);
  EXPECT_TRUE(v.stopByInputEnabled);
  EXPECT_FALSE(v.startRemoteEnabled);
  EXPECT_EQ(f.page.Lines().progLog, "---");
  f.page.ChooseStart(harrowmeter::kStartAtTime);
  v = f.page.View();
  // Leaving the input start frees the stop, which falls back to memory full. The count becomes the
  // largest share of {1, 3}, 749.
  EXPECT_EQ(v.stop, StopChoice::MemoryFull);
  EXPECT_EQ(f.cfg.ProgrammedCount, 749);
  EXPECT_TRUE(v.stopChoicesEnabled);
  EXPECT_FALSE(v.stopByInputEnabled);
  // The start fields are day, month, hour, minute and second taken from the clock, and the year is
  // 2024 - 1998.
  EXPECT_EQ(v.startFields, (std::array<std::string, 5>{"20", "03", "14", "30", "09"}));
  EXPECT_EQ(v.startYear, 26);
  f.page.ChooseStop(StopChoice::AtTime);
  v = f.page.View();
  // A timed stop defaults to one second after the start, which is one interval.
  EXPECT_EQ(v.stopFields, (std::array<std::string, 5>{"20", "03", "14", "30", "10"}));
  EXPECT_EQ(f.page.Lines().progInterv, "1");
  f.page.ChooseStart(harrowmeter::kStartBySerial);
  EXPECT_TRUE(f.page.View().startRemoteEnabled);
  EXPECT_GT(f.dirty, 0);
}

TEST(AcquisitionPageTest, EditsStoreNumbersAndRefuseWhatIsNone) {
  PageFixture f;
  f.page.Load();
  f.page.ChooseStop(StopChoice::AfterCount);
  EXPECT_EQ(f.page.View().stopNbr, "0");  // a count that is not empty stays
  EXPECT_TRUE(f.page.EditStopNbr(""));
  // Leaving the count choice and coming back with an empty count fills it with the shares' total.
  f.page.ChooseStop(StopChoice::Wrap);
  f.page.ChooseStop(StopChoice::AfterCount);
  EXPECT_EQ(f.page.View().stopNbr, "999");  // the total of the shares
  EXPECT_TRUE(f.page.EditStopNbr("300"));
  // 300 for the multiplier-1 channel plus 300 / 3 = 100 for the other.
  EXPECT_EQ(f.page.Lines().progLog, "400");
  // A count that is not a number is refused with one message box, and the stored count stays 300.
  EXPECT_FALSE(f.page.EditStopNbr("3x"));
  EXPECT_EQ(f.cfg.ProgrammedCount, 300);
  ASSERT_EQ(f.boxes.Count(), 1u);
  EXPECT_TRUE(f.page.EditInterval(IntervalField::Minutes, "7"));
  EXPECT_EQ(f.cfg.IntervalMinutes, 7);
  EXPECT_TRUE(f.page.EditStart(TimeField::Month, ""));  // an empty edit keeps the number
  EXPECT_TRUE(f.page.EditStart(TimeField::Month, "11"));
  // Index 4 of a packed time is the month, following At.
  EXPECT_EQ(f.cfg.StartTime[4], 11);
  // A multiplier of 0 is refused. The returned text restores the previous value, and a box with
  // slot 100 and title slot 49 is shown.
  EXPECT_EQ(f.page.EditMultiplier(1, "0"), "1");
  EXPECT_EQ(f.cfg.Multiplier[1], 1);
  ASSERT_EQ(f.boxes.Count(), 2u);
  EXPECT_EQ(f.boxes.History()[1].text, f.m[100]);
  EXPECT_EQ(f.boxes.History()[1].title, f.m[49]);
  EXPECT_EQ(f.page.EditMultiplier(1, "12"), "12");
  EXPECT_EQ(f.cfg.Multiplier[1], 12);
}

}  // namespace
}  // namespace qg::configurator
