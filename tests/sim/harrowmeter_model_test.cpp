/*
 * Tests of the simulated Harrowmeter instrument. A model is built from an address, a clock time
 * and its word capacity; registers are set through WriteRegister, which returns 0 or an exception
 * code and echoes the value written; readings and inputs are set directly, and Advance moves
 * simulated time in milliseconds, running the acquisition ticks that fill the memory. Results are
 * read back from Memory, the counters and registers, ReadMemory and ReadRegisters. Snapshot and
 * Restore carry the whole state to another model, and SetPacing ties Advance to a real clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "harrowmeter/config.h"
#include "harrowmeter/registers.h"
#include "harrowmeter/status_texts.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "sim/harrowmeter_model.h"

namespace qg::sim {
namespace {

namespace hm = qg::harrowmeter;
using hm::PackBytes;
using Words = std::vector<std::uint16_t>;

// Dereferences EncodeDateTime's result, so only valid dates may be given.
platform::DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return *platform::EncodeDateTime(y, mo, d, h, mi, s, ms);
}

class HmModelTest : public ::testing::Test {
 protected:
  // 20 March 2024, 14:30:09.5
  HarrowmeterModel m{1, At(2024, 3, 20, 14, 30, 9, 500), 120345, 1000};

  // Writes a register that must be accepted and echoed unchanged.
  void W(std::uint16_t reg, std::uint16_t value) {
    std::uint16_t echoed = 0;
    ASSERT_EQ(m.WriteRegister(reg, value, echoed), 0) << "register " << reg;
    EXPECT_EQ(echoed, value);
  }
  // Writes a register and returns the exception code, 0 when accepted.
  std::uint8_t Ex(std::uint16_t reg, std::uint16_t value) {
    std::uint16_t echoed = 0;
    return m.WriteRegister(reg, value, echoed);
  }
  // Only the channels given are enabled (J thermocouple), with their multipliers.
  void Channels(std::vector<std::pair<int, std::uint16_t>> enabled) {
    // All eight channels are disabled first, so only the ones listed store anything.
    for (int ch = 0; ch < 8; ++ch) W(hm::reg::ChannelSetup(ch), 0);
    for (auto [ch, mult] : enabled) {
      W(hm::reg::ChannelSetup(ch), 0x0080);
      W(hm::reg::Multiplier(ch), mult);
    }
  }
  // Counts kept across two registers, joined into one 32-bit value.
  std::uint32_t Stored() { return hm::JoinCount32(m.Register(182), m.Register(195)); }
  std::uint32_t Total() { return hm::JoinCount32(m.Register(183), m.Register(184)); }
};

TEST_F(HmModelTest, ContinuousModeStoresChannelsByTheirMultipliers) {
  Channels({{0, 1}, {2, 2}});
  W(hm::reg::kLoggingMode, 0);  // serial start, stop when full
  m.SetReading(0, 11);
  m.SetReading(2, 31);
  // Ticks come every 1000 ms from the start: multiplier 1 stores at each tick, multiplier 2 at
  // every second tick, so tick 1 stores 11 and 31, tick 2 only 12, tick 3 13 and 33.
  W(hm::reg::kAcquisitionCommand, 15);  // tick 1 at once: channels 1 and 3
  m.SetReading(0, 12);
  m.SetReading(2, 32);
  m.Advance(1000);  // tick 2: channel 1
  m.SetReading(0, 13);
  m.SetReading(2, 33);
  // At 1999 ms tick 3 has not come yet.
  m.Advance(999);
  EXPECT_EQ(m.Memory(), (Words{11, 31, 12}));
  m.Advance(1);  // tick 3: channels 1 and 3
  EXPECT_EQ(m.Memory(), (Words{11, 31, 12, 13, 33}));
  EXPECT_EQ(Stored(), 5u);
  EXPECT_EQ(Total(), 5u);
  EXPECT_TRUE(m.Register(9) & hm::kStatusAcquired);
  EXPECT_EQ(m.Register(49), 15);
  // First and last acquisitions as the collection reads them (year offset 26 = 2024).
  EXPECT_EQ(m.Register(174), PackBytes(9, 30));
  EXPECT_EQ(m.Register(175), PackBytes(14, 20));
  EXPECT_EQ(m.Register(176), PackBytes(3, 26));
  // The last acquisition, at 14:30:11.5 with two ticks after 09.5, reads 11 seconds and 30
  // minutes.
  EXPECT_EQ(m.Register(192), PackBytes(11, 30));
  std::vector<std::uint16_t> words;
  ASSERT_EQ(m.ReadMemory(0, 5, words), 0);
  EXPECT_EQ(words, (Words{11, 31, 12, 13, 33}));
}

TEST_F(HmModelTest, EventModeWritesAHeaderAtTheStartOfEachRun) {
  Channels({{0, 1}, {1, 2}});
  W(hm::reg::kLoggingMode, (2 << 3) | (3 << 1));  // digital input starts and stops
  W(hm::reg::kAcquisitionCommand, 15);
  // Started but waiting for the input: nothing stored yet.
  EXPECT_TRUE(m.Memory().empty());
  m.SetReading(0, 100);
  m.SetReading(1, 200);
  m.SetDigitalInput(true);  // 14:30:09.5 on 20 March
  m.Advance(1000);
  m.Advance(500);
  m.SetDigitalInput(false);
  m.Advance(9500);                // nothing while the input is off
  EXPECT_EQ(m.Register(49), 15);  // waiting for the next activation
  m.SetReading(0, 101);
  m.SetDigitalInput(true);  // 14:30:20.5
  m.SetDigitalInput(false);
  // Each run starts with 0x8888 and three time words; only the second differs between the runs,
  // 0x0509 for 9.5 s and PackBytes(5, 20) for 20.5 s. Run 1 stores 100 and 200 at its first tick
  // and 100 at its second; the tick count restarts, so run 2 stores both channels again.
  EXPECT_EQ(m.Memory(), (Words{0x8888, 0x0509, 0x1E0E, 0x1403, 100, 200, 100, 0x8888,
                               PackBytes(5, 20), 0x1E0E, 0x1403, 101, 200}));
}

TEST_F(HmModelTest, WrapKeepsTheNewestWordsAndReadsThemOldestFirst) {
  m.SetCapacity(10);
  Channels({{0, 1}});
  W(hm::reg::kLoggingMode, 1);  // wrap, never stop
  for (int tick = 1; tick <= 13; ++tick) {
    m.SetReading(0, static_cast<std::int16_t>(tick));
    if (tick == 1)
      W(hm::reg::kAcquisitionCommand, 15);
    else
      m.Advance(1000);
  }
  // 13 words into 10: the three oldest are overwritten.
  EXPECT_EQ(m.Memory(), (Words{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  std::vector<std::uint16_t> words;
  ASSERT_EQ(m.ReadMemory(2, 3, words), 0);
  // ReadMemory counts from the oldest word kept: offset 2 is the third, 6.
  EXPECT_EQ(words, (Words{6, 7, 8}));
  // Offset 5 with 6 words runs to 11, past the 10 kept.
  EXPECT_EQ(m.ReadMemory(5, 6, words), kExIllegalAddress);
  EXPECT_EQ(Stored(), 10u);
  EXPECT_EQ(Total(), 13u);
  EXPECT_EQ(hm::JoinCount32(m.Register(180), m.Register(196)), 10u);
  EXPECT_TRUE(m.Running());
}

TEST_F(HmModelTest, WithoutWrapAFullMemoryStopsMidTick) {
  m.SetCapacity(5);
  Channels({{0, 1}, {1, 1}});
  W(hm::reg::kLoggingMode, 0);
  m.SetReading(0, 1);
  m.SetReading(1, 2);
  W(hm::reg::kAcquisitionCommand, 15);
  m.Advance(5000);
  // Two words per tick into five: the third tick writes only channel 1 before the memory is full
  // and acquisition stops.
  EXPECT_EQ(m.Memory(), (Words{1, 2, 1, 2, 1}));
  EXPECT_FALSE(m.Running());
  EXPECT_FALSE(m.Enabled());
  EXPECT_TRUE(m.Register(9) & hm::kStatusMemoryFull);
  // Full memory, not the end of a programme, is what stopped it.
  EXPECT_FALSE(m.Register(9) & hm::kStatusProgrammeDone);
}

TEST_F(HmModelTest, StopsAfterTheProgrammedNumberOfBaseIntervals) {
  Channels({{3, 1}});
  W(hm::reg::kLoggingMode, 2 << 1);
  W(hm::reg::kProgrammedCountLow, 3);
  m.SetReading(3, 7);
  W(hm::reg::kAcquisitionCommand, 15);
  m.Advance(10000);
  // A count of 3 base intervals gives three words, at 0, 1 and 2 s, then acquisition ends.
  EXPECT_EQ(m.Memory(), (Words{7, 7, 7}));
  EXPECT_FALSE(m.Enabled());
  // The command register keeps the start written: the end shows in the status instead.
  EXPECT_EQ(m.Register(49), 15);
  EXPECT_TRUE(m.Register(9) & hm::kStatusProgrammeDone);
}

TEST_F(HmModelTest, StartsAndStopsAtTheProgrammedDateAndTime) {
  Channels({{0, 1}});
  W(hm::reg::kLoggingMode, (1 << 3) | (1 << 1));
  W(hm::reg::kIntervalTenthsSec, PackBytes(0, 2));
  W(hm::reg::kStartSecMin, PackBytes(14, 30));  // 14:30:14
  W(hm::reg::kStartHourDay, PackBytes(14, 20));
  W(hm::reg::kStartMonthYear, PackBytes(3, 26));
  W(hm::reg::kStopSecMin, PackBytes(20, 30));  // 14:30:20
  W(hm::reg::kStopHourDay, PackBytes(14, 20));
  W(hm::reg::kStopMonthYear, PackBytes(3, 26));
  m.SetReading(0, 5);
  W(hm::reg::kAcquisitionCommand, 15);
  // The start time is 4.5 s after 14:30:09.5, so nothing is stored at 4499 ms and the first tick
  // comes at 4500.
  m.Advance(4499);
  EXPECT_TRUE(m.Memory().empty());
  EXPECT_TRUE(m.Enabled());
  m.Advance(1);  // 14:30:14.0
  EXPECT_EQ(m.Memory().size(), 1u);
  m.Advance(60000);  // ticks at 14, 16, 18 and 20 s
  // With a 2 s interval, ticks at 14, 16, 18 and 20 s; the stop time is included, then acquisition
  // ends.
  EXPECT_EQ(m.Memory().size(), 4u);
  EXPECT_FALSE(m.Enabled());
  EXPECT_TRUE(m.Register(9) & hm::kStatusProgrammeDone);
  EXPECT_EQ(m.Register(174), PackBytes(14, 30));
  EXPECT_EQ(m.Register(192), PackBytes(20, 30));
}

TEST_F(HmModelTest, StopCommandEndsARunAndStartBeginsAFreshMemory) {
  Channels({{0, 1}});
  W(hm::reg::kAcquisitionCommand, 15);
  m.Advance(2000);
  W(hm::reg::kAcquisitionCommand, 0);
  m.Advance(5000);
  // Ticks at 0, 1 and 2 s; nothing after the stop command.
  EXPECT_EQ(m.Memory().size(), 3u);
  W(hm::reg::kAcquisitionCommand, 15);
  // A new start clears the memory and stores its first tick at once.
  EXPECT_EQ(m.Memory().size(), 1u);
}

TEST_F(HmModelTest, ClockRunsAndIsSetOneRegisterAtATime) {
  HarrowmeterModel feb{1, At(2024, 2, 10, 8, 0, 0)};
  std::uint16_t e;
  ASSERT_EQ(feb.WriteRegister(14, PackBytes(5, 4), e), 0);
  ASSERT_EQ(feb.WriteRegister(15, PackBytes(23, 31), e), 0);  // 31 February waits for its month
  ASSERT_EQ(feb.WriteRegister(16, PackBytes(3, 26), e), 0);
  // Registers 14 to 16 each hold two fields of the clock; the day of 31 is accepted before the
  // month changes to March, giving 31 March 23:04:05.
  EXPECT_DOUBLE_EQ(feb.ClockNow(), At(2024, 3, 31, 23, 4, 5));
  feb.Advance(3'600'000);
  EXPECT_DOUBLE_EQ(feb.ClockNow(), At(2024, 4, 1, 0, 4, 5));
  // The register returns the value written, not the running clock, which is now 1 April.
  EXPECT_EQ(feb.Register(15), PackBytes(23, 31));  // the setting reads back as written
  // Hour 24, month 13 and 60 seconds are refused.
  EXPECT_EQ(feb.WriteRegister(15, PackBytes(24, 1), e), kExIllegalValue);
  EXPECT_EQ(feb.WriteRegister(16, PackBytes(13, 1), e), kExIllegalValue);
  EXPECT_EQ(feb.WriteRegister(14, PackBytes(60, 0), e), kExIllegalValue);
}

TEST_F(HmModelTest, WritesAreCheckedAndTheInstrumentsOwnRegistersKeepTheirValue) {
  const std::pair<std::uint16_t, std::uint16_t> refused[] = {
      {52, 0},
      {59, 256},
      {17, 20},
      {25, 0x18},
      {25, 0x80},
      {49, 7},
      {50, PackBytes(10, 0)},
      {51, PackBytes(0, 24)},
      {177, 55},
      {186, 0},
      {186, 248},
      {187, 5},
      {148, PackBytes(10, 0)},
  };
  // Each of these values is refused with an illegal-value code.
  for (auto [reg, value] : refused) EXPECT_EQ(Ex(reg, value), kExIllegalValue) << reg;
  EXPECT_EQ(Ex(201, 0), kExIllegalAddress);
  // These registers accept a write without an error, but keep their value.
  for (std::uint16_t reg : {200, 199, 197, 195, 9, 0}) {
    const std::uint16_t before = m.Register(reg);
    EXPECT_EQ(Ex(reg, static_cast<std::uint16_t>(before + 1)), 0) << reg;
    EXPECT_EQ(m.Register(reg), before) << reg;
  }
  std::vector<std::uint16_t> out;
  // A read from 200 of two registers runs past the last, 200; a count of 0 is an illegal value.
  EXPECT_EQ(m.ReadRegisters(200, 2, out), kExIllegalAddress);
  EXPECT_EQ(m.ReadRegisters(0, 0, out), kExIllegalValue);
  ASSERT_EQ(m.ReadRegisters(197, 4, out), 0);
  EXPECT_EQ(out, (Words{12, 345, 105, 32}));
}

TEST_F(HmModelTest, AlarmStatusFollowsSetPointsAndKinds) {
  // Channel 1 by default: J thermocouple, alarm 1 high at 27.
  m.SetReading(0, 28);
  // Register 8 holds two alarm bits per channel, bits 0–1 for channel 1 and bits 2–3 for channel
  // 2; 28 is above the default high set point 27.
  EXPECT_EQ(m.Register(8) & 0x3, 0x2);
  m.SetReading(0, 26);
  EXPECT_EQ(m.Register(8) & 0x3, 0x0);
  W(hm::reg::ChannelSetup(1), 0x2188);  // Pt100, alarm 1 low, alarm 2 high
  W(hm::reg::SetPoint1(1), 200);
  W(hm::reg::SetPoint2(1), 300);
  m.SetReading(1, 150);
  // 150 is below set point 1 (200, a low alarm) and sets bit 2; 350 above set point 2 (300, a high
  // alarm) sets bit 3.
  EXPECT_EQ(m.Register(8) & 0xC, 0x4);
  m.SetReading(1, 350);
  EXPECT_EQ(m.Register(8) & 0xC, 0x8);
  W(hm::reg::ChannelSetup(1), 0x2108);  // disabled: no alarm
  EXPECT_EQ(m.Register(8) & 0xC, 0x0);
}

TEST_F(HmModelTest, LiveReadingsMoveInsideEachChannelsEncoding) {
  std::vector<std::uint16_t> a, b;
  ASSERT_EQ(m.ReadRegisters(0, 4, a), 0);
  m.Advance(20000);
  ASSERT_EQ(m.ReadRegisters(0, 4, b), 0);
  // Without SetReading the live values change with time, yet each stays in its channel's range.
  EXPECT_NE(a, b);
  for (const auto* v : {&a, &b}) {
    EXPECT_NEAR(static_cast<std::int16_t>((*v)[0]), 25, 3);    // J, whole degrees
    EXPECT_NEAR(static_cast<std::int16_t>((*v)[1]), 250, 30);  // Pt100, tenths
    EXPECT_GE(static_cast<std::int16_t>((*v)[2]), 0);          // linear counts inside 0..1000
    EXPECT_LE(static_cast<std::int16_t>((*v)[2]), 1000);
  }
}

// Records the address and baud changes the model asks of the line.
struct FakeLine : LineControl {
  std::vector<std::pair<int, int>> moves;
  std::vector<std::uint32_t> bauds;
  void ChangeAddress(std::uint8_t from, std::uint8_t to) override { moves.emplace_back(from, to); }
  void ChangeBaud(std::uint32_t baud) override { bauds.push_back(baud); }
};

TEST_F(HmModelTest, AddressAndBaudChangeOnlyAfterTheReply) {
  FakeLine line;
  W(186, 7);
  // The new address waits for the reply to its write to be sent.
  EXPECT_EQ(m.Address(), 1);
  m.AfterReply(1, line);
  EXPECT_EQ(m.Address(), 7);
  W(187, 4);
  EXPECT_TRUE(line.bauds.empty());
  m.AfterReply(7, line);
  m.AfterReply(7, line);  // once only
  EXPECT_EQ(line.moves, (std::vector<std::pair<int, int>>{{1, 7}}));
  // The address moves once, from 1 to 7, and baud value 4 becomes 19200; a second AfterReply
  // changes nothing.
  EXPECT_EQ(line.bauds, (std::vector<std::uint32_t>{19200}));
}

TEST_F(HmModelTest, SnapshotRestoresAModelThatGoesOnIdentically) {
  m.SetCapacity(7);
  Channels({{0, 1}, {4, 3}});
  W(hm::reg::kLoggingMode, 1);
  W(hm::reg::kAcquisitionCommand, 15);
  m.Advance(5300);
  const platform::DateTime computer = At(2030, 1, 1, 0, 0, 0);
  // A model of another address, clock and capacity; Restore replaces all of it with m's state.
  HarrowmeterModel copy{9, At(2000, 1, 1, 0, 0, 0), 1, 5};
  copy.Restore(m.Snapshot(computer), computer);
  for (int ch : {0, 4}) {
    m.SetReading(ch, static_cast<std::int16_t>(40 + ch));
    copy.SetReading(ch, static_cast<std::int16_t>(40 + ch));
  }
  m.Advance(4000);
  copy.Advance(4000);
  // After the same readings and the same 4 s, both have stored the same words, counts and last
  // acquisition time.
  EXPECT_EQ(copy.Memory(), m.Memory());
  EXPECT_EQ(copy.TotalWritten(), m.TotalWritten());
  EXPECT_EQ(copy.Address(), 1);
  EXPECT_EQ(copy.Register(192), m.Register(192));
}

// One long advance counts the ticks it need not run ("advance" of 100 days at a tenth of a
// second, an input made for the commands' fuzz target, held the model and its line for
// minutes); the memory, counts and registers come out as from ticks run one by one.
TEST(HmModelLongAdvance, EndsAsTickByTick) {
  struct Case {
    const char* name;
    std::uint16_t loggingMode;  // wrap, stop after count
    std::vector<std::pair<int, std::uint16_t>> channels;
    std::uint32_t capacity, count;
  };
  const Case cases[] = {
      {"wrap", 1, {{0, 1}, {2, 3}, {5, 7}, {7, 255}}, 50, 0},
      {"wrap, stop after a count", 1 | (2 << 1), {{1, 2}, {3, 1}}, 64, 20000},
      {"sparse until full", 0, {{4, 5}, {6, 200}}, 500, 0},
      {"no channel", 1, {}, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto make = [&] {
      auto m = std::make_unique<HarrowmeterModel>(1, At(2024, 3, 20, 14, 30, 9), 1, c.capacity);
      std::uint16_t e;
      for (int ch = 0; ch < 8; ++ch) m->WriteRegister(hm::reg::ChannelSetup(ch), 0, e);
      for (auto [ch, mult] : c.channels) {
        m->WriteRegister(hm::reg::ChannelSetup(ch), 0x0080, e);
        m->WriteRegister(hm::reg::Multiplier(ch), mult, e);
      }
      m->WriteRegister(hm::reg::kIntervalTenthsSec, PackBytes(1, 0), e);
      m->WriteRegister(hm::reg::kProgrammedCountHigh, static_cast<std::uint16_t>(c.count >> 16), e);
      m->WriteRegister(hm::reg::kProgrammedCountLow, static_cast<std::uint16_t>(c.count), e);
      m->WriteRegister(hm::reg::kLoggingMode, c.loggingMode, e);
      m->WriteRegister(hm::reg::kAcquisitionCommand, hm::kCommandStart, e);
      return m;
    };
    auto once = make(), stepped = make();
    constexpr std::uint64_t kHour = 3600000;
    once->Advance(kHour);
    // The same hour in 100 ms steps, one tick each, against the single Advance above.
    for (std::uint64_t t = 0; t < kHour; t += 100) stepped->Advance(100);
    EXPECT_EQ(once->TotalWritten(), stepped->TotalWritten());
    EXPECT_EQ(once->Memory(), stepped->Memory());
    EXPECT_EQ(once->Running(), stepped->Running());
    // Beyond memory and counts, the snapshots compare the countdowns, ticks run and time to the
    // next tick.
    const auto a = once->Snapshot(0), b = stepped->Snapshot(0);
    EXPECT_EQ(a.countdowns, b.countdowns);
    EXPECT_EQ(a.runTicks, b.runTicks);
    EXPECT_EQ(a.msToNextTick, b.msToNextTick);
    EXPECT_EQ(a.regs, b.regs);
  }
}

TEST(HmModelLongAdvance, AHundredDaysAtATenthOfASecond) {
  HarrowmeterModel m(1, At(2024, 3, 20, 14, 30, 9), 1, 32768);
  std::uint16_t e;
  m.WriteRegister(hm::reg::kIntervalTenthsSec, PackBytes(1, 0), e);
  m.WriteRegister(hm::reg::kLoggingMode, 1, e);
  m.WriteRegister(hm::reg::kAcquisitionCommand, hm::kCommandStart, e);  // the first tick
  constexpr std::uint64_t kDays = 100ull * 86400000;
  m.Advance(kDays);
  // Four channels out of the box, multiplier 1.
  EXPECT_EQ(m.TotalWritten(), 4 * (kDays / 100 + 1));
  // Wrap keeps only the capacity, 32768 words.
  EXPECT_EQ(m.Memory().size(), 32768u);
}

TEST_F(HmModelTest, PacedByRealTimeTimesTheSpeed) {
  platform::FakeClock clock;
  // With no automatic step, the clock moves only when AdvanceMs is called.
  clock.SetAutoStepMs(0);
  m.SetPacing(&clock, 10.0);
  clock.AdvanceMs(150);
  m.Idle();
  // 150 real ms at speed 10 make 1500 simulated ms.
  EXPECT_EQ(m.SimMs(), 1500u);
  m.SetPacing(&clock, 0.25);
  clock.AdvanceMs(2);
  m.Idle();
  clock.AdvanceMs(2);
  m.Idle();
  // At 0.25, each 2 ms gives half a simulated millisecond; the two halves add up to one.
  EXPECT_EQ(m.SimMs(), 1501u);  // fractions carry over
}

TEST_F(HmModelTest, FaultsShowInTheStatusAndStopAcquisitions) {
  m.SetFault(hm::kStatusClockMissing, true);
  m.SetFault(hm::kStatusMemoryFull, true);  // computed, not injectable
  m.SetChannelStatus(3, hm::kChannelConversionHigh);
  // The memory-full flag cannot be set this way, so only the clock fault shows.
  EXPECT_EQ(m.Register(9), hm::kStatusClockMissing);
  // The status of channel index 3 shows in the low byte of register 11.
  EXPECT_EQ(m.Register(11), PackBytes(0, hm::kChannelConversionHigh));
  W(hm::reg::kAcquisitionCommand, 15);
  m.Advance(5000);
  // With a fault set, a start command and 5 s store nothing.
  EXPECT_TRUE(m.Memory().empty());
}

}  // namespace
}  // namespace qg::sim
