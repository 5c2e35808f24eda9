/*
 * Checks a configuration record against the instrument's rules and writes it as a sequence of
 * register writes. ValidateAcquisition returns the message of the first failing rule, in a fixed
 * order: dates, count, interval, multipliers. SendAcquisition first writes the stop command, then
 * the current clock in three registers, then the steps built by ProgrammeWriteSteps. All writes go
 * through the io callbacks, and the first and last parts run through RunWriteSequence.
 */
#include "configurator/acquisition_send.h"

#include "configurator/acquisition_plan.h"
#include "configurator/message_table.h"
#include "harrowmeter/registers.h"

namespace qg::configurator {

using harrowmeter::HarrowmeterConfig;
using harrowmeter::kChannels;
namespace reg = harrowmeter::reg;

namespace {

// Slots in the message table. A ranged slot is the first of consecutive entries, picked by adding
// an offset.
enum : int {
  kSlotStartMonth = 101,  // 101..105: month, day, hour, minutes, seconds
  kSlotStartPast = 106,
  kSlotStopMonth = 107,  // 107..111
  kSlotStopPast = 112,
  kSlotStopBeforeStart = 113,
  kSlotMemoryShort = 114,
  kSlotCountZero = 115,
  kSlotCountMax = 116,
  kSlotIntervalHours = 117,  // 117..120: hours, minutes, seconds, tenths
  kSlotIntervalZero = 121,
  kSlotMultiplier = 122,
  kSlotNoMultiplierOne = 123,
  kSlotStopWrite = 124,
  kSlotClockWrite = 125,     // 125..127
  kSlotStartWrite = 128,     // 128..130
  kSlotStopDateWrite = 131,  // 131..133
  kSlotCountWrite = 134,
  kSlotIntervalWrite = 135,  // 135..136
  kSlotMultiplierWrite = 137,
  kSlotEnableWrite = 138,
};

// The slot of the first field out of range, or 0: month, day, hour, minutes, seconds.
int DateRule(const harrowmeter::PackedTime& t, int firstSlot) {
  const int sec = t[0], min = t[1], hour = t[2], day = t[3], month = t[4];
  if (month < 1 || month > 12) return firstSlot;
  // Day is checked only against 1..31, so 31 February passes here and PackedSeconds carries it
  // into March.
  if (day < 1 || day > 31) return firstSlot + 1;
  if (hour < 0 || hour > 23) return firstSlot + 2;
  if (min < 0 || min > 59) return firstSlot + 3;
  if (sec < 0 || sec > 59) return firstSlot + 4;
  return 0;
}

}  // namespace

std::optional<AcquisitionRuleFailure> ValidateAcquisition(const HarrowmeterConfig& cfg,
                                                          platform::DateTime now,
                                                          const MessageTable& messages) {
  const auto fail = [&](int slot) {
    return std::optional<AcquisitionRuleFailure>(AcquisitionRuleFailure{messages[slot], {}});
  };
  // The current time is packed like the record's times, so all of them compare as seconds since
  // 1998.
  const std::int64_t nowSeconds =
      *PackedSeconds(harrowmeter::PackedTimeOf(platform::TruncateToSeconds(now)));
  const bool startAt = cfg.StartMode == harrowmeter::kStartAtTime;
  const bool stopAt = cfg.StopMode == 1;
  if (startAt) {
    if (const int slot = DateRule(cfg.StartTime, kSlotStartMonth)) return fail(slot);
    // DateRule has already ruled out a bad month or day before PackedSeconds is dereferenced. A
    // start equal to the current second counts as past.
    if (*PackedSeconds(cfg.StartTime) <= nowSeconds) return fail(kSlotStartPast);
  }
  if (stopAt) {
    if (const int slot = DateRule(cfg.StopTime, kSlotStopMonth)) return fail(slot);
    if (*PackedSeconds(cfg.StopTime) <= nowSeconds) return fail(kSlotStopPast);
  }
  if (startAt && stopAt) {
    if (*PackedSeconds(cfg.StopTime) <= *PackedSeconds(cfg.StartTime))
      return fail(kSlotStopBeforeStart);
    // Example: 7 intervals with multipliers 1 and 3 need 7 + 2 = 9 acquisitions, which must not
    // exceed Capacity.
    if (AcquisitionsIn(cfg, BaseIntervalsBetween(cfg)) > cfg.Capacity)
      return fail(kSlotMemoryShort);
  }
  if (cfg.StopMode == 2) {
    if (cfg.ProgrammedCount < 1) return fail(kSlotCountZero);
    const auto shares = MemoryShares(cfg);
    std::int64_t most = 0;
    for (auto s : shares) most = std::max(most, s);
    // The count may not exceed the largest memory share; this failure also carries that share as a
    // number alongside its text.
    if (cfg.ProgrammedCount > most)
      return AcquisitionRuleFailure{messages[kSlotCountMax] + " " + std::to_string(most), most};
  }
  if (cfg.IntervalHours < 0 || cfg.IntervalHours > 23) return fail(kSlotIntervalHours);
  if (cfg.IntervalMinutes < 0 || cfg.IntervalMinutes > 59) return fail(kSlotIntervalHours + 1);
  if (cfg.IntervalSeconds < 0 || cfg.IntervalSeconds > 59) return fail(kSlotIntervalHours + 2);
  if (cfg.IntervalTenths < 0 || cfg.IntervalTenths > 9) return fail(kSlotIntervalHours + 3);
  if (BaseIntervalTenths(cfg) == 0) return fail(kSlotIntervalZero);
  // Every channel's multiplier must be 1..255, enabled or not, and the message numbers channels
  // from 1.
  for (int i = 0; i < kChannels; ++i)
    if (cfg.Multiplier[i] < 1 || cfg.Multiplier[i] > 255)
      return AcquisitionRuleFailure{messages[kSlotMultiplier] + " " + std::to_string(i + 1), {}};
  bool one = false;
  // At least one enabled channel must log on every base interval.
  for (int i = 0; i < kChannels; ++i) one = one || (cfg.Enabled[i] && cfg.Multiplier[i] == 1);
  if (!one) return fail(kSlotNoMultiplierOne);
  return std::nullopt;
}

// Steps run in this order: logging mode, start date, stop date or count, interval, multipliers,
// start command. Their progress values move the bar by 1, 3, 2, 8 and 1.
std::vector<WriteStep> ProgrammeWriteSteps(const HarrowmeterConfig& cfg,
                                           const MessageTable& messages) {
  std::vector<WriteStep> steps;
  const auto add = [&](std::uint16_t r, std::uint16_t v, std::string what, int progress) {
    steps.push_back({r, v, std::move(what), false, progress});
  };
  add(reg::kLoggingMode, harrowmeter::EncodeLoggingMode(cfg), messages[kSlotLoggingModeWriteError],
      1);
  const auto addTime = [&](const harrowmeter::PackedTime& t, std::uint16_t first, int firstSlot) {
    const auto words = harrowmeter::EncodePackedTime(t);
    for (int k = 0; k < 3; ++k)
      add(static_cast<std::uint16_t>(first + k), words[k], messages[firstSlot + k], 0);
  };
  if (cfg.StartMode == harrowmeter::kStartAtTime)
    addTime(cfg.StartTime, reg::kStartSecMin, kSlotStartWrite);
  if (cfg.StopMode == 1) addTime(cfg.StopTime, reg::kStopSecMin, kSlotStopDateWrite);
  if (cfg.StopMode == 2) {
    // The count is sent as an unsigned 32-bit value split into a low and a high word, with the low
    // register written first.
    const auto count = harrowmeter::SplitCount32(static_cast<std::uint32_t>(cfg.ProgrammedCount));
    add(reg::kProgrammedCountLow, count.low, messages[kSlotCountWrite], 0);
    add(reg::kProgrammedCountHigh, count.high, messages[kSlotCountWrite], 0);
  }
  // The dates and the count move the bar by three together, written or not.
  steps.back().progress += 3;
  // Each interval register packs two byte fields: tenths with seconds here, and minutes with hours
  // in the next.
  add(reg::kIntervalTenthsSec,
      harrowmeter::PackBytes(static_cast<std::uint8_t>(cfg.IntervalTenths),
                             static_cast<std::uint8_t>(cfg.IntervalSeconds)),
      messages[kSlotIntervalWrite], 1);
  add(reg::kIntervalMinHour,
      harrowmeter::PackBytes(static_cast<std::uint8_t>(cfg.IntervalMinutes),
                             static_cast<std::uint8_t>(cfg.IntervalHours)),
      messages[kSlotIntervalWrite + 1], 1);
  // Only enabled channels have their multiplier written.
  for (int i = 0; i < kChannels; ++i)
    if (cfg.Enabled[i])
      add(static_cast<std::uint16_t>(reg::kIntervalMultiplier + i),
          static_cast<std::uint16_t>(cfg.Multiplier[i]),
          messages[kSlotMultiplierWrite] + " " + std::to_string(i + 1), 0);
  // The 8 goes to whichever step is last, which is the interval step when no channel is enabled.
  steps.back().progress += 8;
  // Started by serial command, the programme waits for "Iniciar Agora".
  if (cfg.StartMode != harrowmeter::kStartBySerial)
    add(reg::kAcquisitionCommand, harrowmeter::kCommandStart, messages[kSlotEnableWrite], 1);
  return steps;
}

SequenceEnd SendAcquisition(const HarrowmeterConfig& cfg, const MessageTable& messages,
                            const platform::Clock& clock, const WriteSequenceIo& io) {
  const std::vector<WriteStep> stop{
      {reg::kAcquisitionCommand, harrowmeter::kCommandStop, messages[kSlotStopWrite], false, 1}};
  // An aborted stop write ends the send before the clock is touched.
  if (RunWriteSequence(stop, messages, io) == SequenceEnd::Aborted) return SequenceEnd::Aborted;
  // The clock: a Retry reads the computer's clock again and starts over, so that the three
  // registers always hold one moment.
  const auto readClock = [&] {
    return harrowmeter::EncodePackedTime(
        harrowmeter::PackedTimeOf(platform::TruncateToSeconds(clock.Now())));
  };
  auto words = readClock();
  int k = 0;
  int stepped = 0;  // the bar moves once per register, however often the clock starts over
  // Example: if register 2 fails and Retry is chosen, all three are rewritten from a new reading;
  // the bar has already moved twice, so it moves only once more.
  while (k < 3) {
    const WriteStep s{static_cast<std::uint16_t>(reg::kClockSecMin + k), words[k],
                      messages[kSlotClockWrite + k], false, 1};
    const std::uint8_t code = io.write(s.reg, s.value);
    if (code != 0) {
      const platform::Answer answer = io.askWriteError(FailureText(s, code, messages));
      if (answer == platform::Answer::Retry) {
        words = readClock();
        k = 0;
        continue;
      }
      // Ignore moves on to the next register and leaves the failed one unwritten; any other answer
      // aborts.
      if (answer != platform::Answer::Ignore) return SequenceEnd::Aborted;
    }
    if (++k > stepped) {
      stepped = k;
      if (io.step) io.step(1);
    }
  }
  // The programme steps run last, and their result is the send's result.
  return RunWriteSequence(ProgrammeWriteSteps(cfg, messages), messages, io);
}

}  // namespace qg::configurator
