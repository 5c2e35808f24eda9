/*
 * Simulates the instrument as a slave device: a register block, a sample memory that can wrap, and
 * a clock derived from simulated time, all behind one mutex. Line reads go through ReadOne, which
 * computes readings, status and counts on demand and otherwise returns the stored register. Line
 * writes go through Write, which validates with LineRefuses, applies side effects and re-anchors
 * the clock when a clock register changes. Simulated time moves only through AdvanceLocked, which
 * runs the next start, tick or stop event until the target is reached and batches long runs of
 * ticks through SkipTicks. Address and baud changes are queued and applied in AfterReply.
 */
#include "sim/harrowmeter_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "harrowmeter/input_types.h"
#include "harrowmeter/status_texts.h"
#include "platform/cp1252.h"

namespace qg::sim {

namespace hm = qg::harrowmeter;
namespace reg = qg::harrowmeter::reg;
using hm::PackBytes;

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Rounds toward negative infinity, where C++ division truncates toward zero. For example,
// FloorDiv(-1, kMsPerDay) is -1, so a time one ms before day 0 falls on the previous day with time
// of day 86399999. `b` must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

struct Fields {
  int year, month, day, hour, minute, second, ms;
};

Fields FieldsOfMs(std::int64_t ms) {
  // Floor division keeps `tod` in 0..kMsPerDay-1 even for negative times, so the hour always comes
  // out in 0..23.
  const std::int64_t days = FloorDiv(ms, kMsPerDay);
  const std::int64_t tod = ms - days * kMsPerDay;
  const platform::DateTimeFields d = platform::DecodeDateTime(static_cast<double>(days));
  return {d.year,
          d.month,
          d.day,
          static_cast<int>(tod / 3600000),
          static_cast<int>(tod / 60000 % 60),
          static_cast<int>(tod / 1000 % 60),
          static_cast<int>(tod % 1000)};
}

// Gives nullopt when EncodeDate rejects the date or any time field is out of range. For example, 1
// h 2 min 3 s 4 ms adds ((60+2)*60+3)*1000+4 = 3723004 ms to the start of the day. The day count
// from EncodeDate is rounded to a whole number.
std::optional<std::int64_t> MsOf(int y, int mo, int d, int h, int mi, int s, int ms) {
  const auto date = platform::EncodeDate(y, mo, d);
  if (!date || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    return std::nullopt;
  return static_cast<std::int64_t>(std::llround(*date)) * kMsPerDay +
         ((h * 60LL + mi) * 60LL + s) * 1000LL + ms;
}

std::array<std::uint16_t, 3> PackMs(std::int64_t ms) {
  const Fields f = FieldsOfMs(ms);
  // Years outside the 256-year window from kYearBase saturate at the ends instead of wrapping. The
  // first PackBytes argument is the byte that HighByte reads back elsewhere in this file.
  const int offset = std::clamp(f.year - hm::kYearBase, 0, 255);
  return {PackBytes(static_cast<unsigned>(f.second), static_cast<unsigned>(f.minute)),
          PackBytes(static_cast<unsigned>(f.hour), static_cast<unsigned>(f.day)),
          PackBytes(static_cast<unsigned>(f.month), static_cast<unsigned>(offset))};
}

// These are the registers the instrument keeps for itself. Write accepts writes to them and
// ignores them, and LineRefuses never refuses them.
bool ReadOnly(std::uint16_t r) {
  return r <= 13 || (r >= 174 && r <= 176) || r == 180 || (r >= 182 && r <= 184) || r >= 192;
}

void PutText(hm::ConfigBlock& regs, std::uint16_t first, std::size_t registers,
             const std::string& utf8) {
  // Two CP1252 bytes go in each register, so `registers` words hold registers*2 characters. The
  // caller must keep first+registers inside the block.
  const auto words = hm::EncodeText(platform::Utf8ToCp1252Field(utf8, registers * 2), registers);
  std::copy(words.begin(), words.end(), regs.begin() + first);
}

}  // namespace

HarrowmeterModel::HarrowmeterModel(std::uint8_t address, platform::DateTime clockNow,
                                   std::uint32_t serialNumber, std::uint32_t capacity)
    : address_(address) {
  // simMs_ is still 0 here, so the base is the clock itself, converted from days to ms.
  clockBaseMs_ = static_cast<std::int64_t>(std::llround(clockNow * kMsPerDay));
  // Four channels in use out of the box: a J thermocouple with a high alarm, a Pt100, a linear
  // 4-20 mA input shown with one decimal, and a K thermocouple.
  const std::uint16_t setups[8] = {0x0280, 0x0088, 0x0092, 0x0081, 0x0000, 0x0000, 0x0000, 0x0000};
  for (int ch = 0; ch < hm::kChannels; ++ch) {
    regs_[reg::ChannelSetup(ch)] = setups[ch];
    regs_[reg::Multiplier(ch)] = 1;
    // The low five bits of a setup select the input type. The scale registers take that sensor's
    // range with the flag RangeOf receives set to false, which matches bit 0x20 being clear in
    // every default setup.
    const int type = setups[ch] & 0x1F;
    const hm::SensorRange r = hm::RangeOf(type, false);
    regs_[reg::ScaleLow(ch)] = static_cast<std::uint16_t>(r.low);
    regs_[reg::ScaleHigh(ch)] = static_cast<std::uint16_t>(r.high);
    PutText(regs_, reg::Tag(ch), 4, "Canal " + std::to_string(ch + 1));
    PutText(regs_, reg::EngUnit(ch), 4, hm::IsLinearType(type) ? "%" : "°C");
  }
  regs_[reg::SetPoint1(0)] = 27;
  // These override the range the loop just gave channel index 2. They must therefore come after
  // the loop.
  regs_[reg::ScaleLow(2)] = 0;
  regs_[reg::ScaleHigh(2)] = 1000;
  regs_[reg::kDecimalPoints] = 1u << 4;  // channel 3: "000.0"
  // High byte 0 tenths and low byte 1 second give IntervalMs() = 1000, because kIntervalMinHour
  // stays zero.
  regs_[reg::kIntervalTenthsSec] = PackBytes(0, 1);
  for (int k = 0; k < 4; ++k) regs_[reg::kFilter + k] = PackBytes(1, 1);
  regs_[reg::kMainsFrequency] = 60;
  regs_[reg::kNetworkAddress] = address;
  regs_[reg::kNetworkBaud] = 3;
  // The serial is split into two four-digit decimal halves. For example, 12034567 becomes 1203 and
  // 4567, and digits beyond the eighth are dropped.
  regs_[reg::kSerialNumberHigh] = static_cast<std::uint16_t>(serialNumber / 10000 % 10000);
  regs_[reg::kSerialNumberLow] = static_cast<std::uint16_t>(serialNumber % 10000);
  regs_[reg::kFirmwareVersion] = 105;
  regs_[reg::kDeviceIdentification] = hm::kIdentification;
  PutText(regs_, reg::kTitle, 8, "Harrowmeter " + std::to_string(address));
  const auto clockRegs = PackMs(ClockMs());
  std::copy(clockRegs.begin(), clockRegs.end(), regs_.begin() + reg::kClockSecMin);
  // Starting each countdown at 1 makes the first tick store every enabled channel.
  countdown_.fill(1);
  // 0xFFFF marks an unwritten word. This fill value is also used by ResetMemory, SetCapacity and
  // Restore.
  memory_.assign(std::min(capacity, kMaxCapacity), 0xFFFF);
}

// ---- registers -------------------------------------------------------------------------------

int HarrowmeterModel::StartMode() const { return (regs_[reg::kLoggingMode] >> 3) & 3; }
// The logging-mode register holds the start mode in bits 3..4, the stop mode in bits 1..2 and wrap
// in bit 0. LineRefuses admits only bits 0..6 and refuses start mode 3.
int HarrowmeterModel::StopMode() const { return (regs_[reg::kLoggingMode] >> 1) & 3; }
bool HarrowmeterModel::Wrap() const { return regs_[reg::kLoggingMode] & 1; }

std::uint32_t HarrowmeterModel::StoredCount() const {
  // totalWritten_ keeps counting past the capacity while the memory wraps, so the number of stored
  // words is capped at the memory size.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(totalWritten_, memory_.size()));
}

std::uint64_t HarrowmeterModel::IntervalMs() const {
  // Each byte is a separate unit: tenths, seconds, minutes and hours. For example, a =
  // PackBytes(5, 2) and b = PackBytes(1, 0) give 500 + 2000 + 60000 = 62500 ms. All four bytes
  // zero gives 0, which makes Acquirable() false.
  const std::uint16_t a = regs_[reg::kIntervalTenthsSec];
  const std::uint16_t b = regs_[reg::kIntervalMinHour];
  return hm::HighByte(a) * 100ULL + hm::LowByte(a) * 1000ULL + hm::HighByte(b) * 60000ULL +
         hm::LowByte(b) * 3600000ULL;
}

std::optional<std::int64_t> HarrowmeterModel::ProgrammedTimeMs(std::uint16_t first) const {
  const std::uint16_t a = regs_[first], b = regs_[first + 1], c = regs_[first + 2];
  const int year = hm::kYearBase + hm::LowByte(c);
  const int month = hm::HighByte(c);
  // A month outside 1..12 or day 0 means no programmed time. A day past the month's end is pulled
  // back, so 31 in April reads as the 30th. MsOf still rejects an hour above 23 or a minute or
  // second above 59.
  if (month < 1 || month > 12 || hm::LowByte(b) < 1) return std::nullopt;
  const int day = std::min<int>(hm::LowByte(b), platform::DaysInMonth(year, month));
  return MsOf(year, month, day, hm::HighByte(b), hm::LowByte(a), hm::HighByte(a), 0);
}

bool HarrowmeterModel::Acquirable() const {
  return (faultStatus_ & (hm::kStatusClockMissing | hm::kStatusMemoryMissing)) == 0 &&
         IntervalMs() > 0;
}

// Produces a synthetic reading that follows simulated time. Each channel has its own period of
// 60+13*ch seconds and a phase of ch radians, so channels do not move in step. An invalid input
// type reads 0, and every result is clamped to the range in use.
std::int16_t HarrowmeterModel::AutoReading(int ch) const {
  const std::uint16_t setup = regs_[reg::ChannelSetup(ch)];
  const int type = setup & 0x1F;
  if (!hm::IsValidInputType(type)) return 0;
  const bool f = setup & 0x20;
  const double t = static_cast<double>(simMs_) / 1000.0;
  const double s = std::sin(2.0 * M_PI * t / (60.0 + 13.0 * ch) + ch);
  double lo, hi, v;
  if (hm::IsLinearType(type)) {
    // The scale registers hold signed 16-bit values and may be stored high-before-low, which is
    // why they are swapped if needed.
    lo = static_cast<std::int16_t>(regs_[reg::ScaleLow(ch)]);
    hi = static_cast<std::int16_t>(regs_[reg::ScaleHigh(ch)]);
    if (lo > hi) std::swap(lo, hi);
    // The reading swings between 25% and 75% of the span. For example, with scale 0..1000 and s =
    // 1 it gives 750.
    v = lo + (hi - lo) * (0.5 + 0.25 * s);
  } else {
    const hm::SensorRange r = hm::RangeOf(type, f);
    lo = r.low;
    hi = r.high;
    // Pt100 ranges count in tenths, so room temperature 25 becomes 250 and the ±3 swing becomes
    // ±30.
    const double scale = hm::IsPt100Type(type) ? 10.0 : 1.0;
    const double span = hi - lo;
    // Room temperature where the sensor reaches it, else just inside the sensor's range.
    const double centre = std::clamp((f ? 77.0 : 25.0) * scale, lo + span * 0.05, hi - span * 0.05);
    v = centre + (f ? 5.0 : 3.0) * scale * s;
  }
  return static_cast<std::int16_t>(
      std::clamp(std::lround(v), static_cast<long>(lo), static_cast<long>(hi)));
}

std::int16_t HarrowmeterModel::Reading(int ch) const {
  // A value held by SetReading replaces the synthetic one everywhere: in registers, alarms and
  // stored samples.
  return held_[ch] ? *held_[ch] : AutoReading(ch);
}

// Each channel has two bits: bit 2*ch for below a setpoint and bit 2*ch+1 for above. Only channels
// with setup bit 0x80 are checked. Two-bit alarm kinds come from setup bits 8..9 and 12..13, each
// paired with its own setpoint. For example, channel 0's default setup 0x0280 has kind 2 against
// setpoint 27, so a reading of 28 sets bit 1.
std::uint16_t HarrowmeterModel::AlarmStatus() const {
  std::uint16_t w = 0;
  for (int ch = 0; ch < hm::kChannels; ++ch) {
    const std::uint16_t setup = regs_[reg::ChannelSetup(ch)];
    if ((setup & 0x80) == 0) continue;
    const std::int16_t v = Reading(ch);
    const int kinds[2] = {(setup >> 8) & 3, (setup >> 12) & 3};
    const std::int16_t sps[2] = {static_cast<std::int16_t>(regs_[reg::SetPoint1(ch)]),
                                 static_cast<std::int16_t>(regs_[reg::SetPoint2(ch)])};
    for (int a = 0; a < 2; ++a) {
      if ((kinds[a] & 1) && v < sps[a]) w |= static_cast<std::uint16_t>(1u << (2 * ch));
      if ((kinds[a] & 2) && v > sps[a]) w |= static_cast<std::uint16_t>(1u << (2 * ch + 1));
    }
  }
  return w;
}

std::uint16_t HarrowmeterModel::InstrumentStatus() const {
  // Faults from SetFault are combined with the three bits computed from the engine state. An empty
  // memory never reports full. With wrap on, the stored count stays at the capacity, so full stays
  // set.
  std::uint16_t s = faultStatus_;
  if (!memory_.empty() && StoredCount() >= memory_.size()) s |= hm::kStatusMemoryFull;
  if (totalWritten_ > 0) s |= hm::kStatusAcquired;
  if (programmeDone_) s |= hm::kStatusProgrammeDone;
  return s;
}

std::uint16_t HarrowmeterModel::ReadOne(std::uint16_t r) const {
  // Registers 0..7 return each channel's signed reading, reinterpreted as 16 bits.
  if (r < 8) return static_cast<std::uint16_t>(Reading(r));
  const auto total =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(totalWritten_, 0xFFFFFFFFu));
  const auto capacity = static_cast<std::uint32_t>(memory_.size());
  switch (r) {
    case reg::kAlarmStatus:
      return AlarmStatus();
    case reg::kInstrumentStatus:
      return InstrumentStatus();
    case 10:
    case 11:
    case 12:
    case 13:
      // Each register packs two channel statuses, channel 2k in the high byte and channel 2k+1 in
      // the low byte. For example, register 11 holds channels 2 and 3.
      return PackBytes(channelStatus_[2 * (r - 10)], channelStatus_[2 * (r - 10) + 1]);
    case reg::kCapacityHigh:
      return hm::SplitCount32(capacity).high;
    case reg::kCapacityLow:
      return hm::SplitCount32(capacity).low;
    case reg::kStoredCountHigh:
      return hm::SplitCount32(StoredCount()).high;
    case reg::kStoredCountLow:
      return hm::SplitCount32(StoredCount()).low;
    case reg::kTotalWrittenHigh:
      return hm::SplitCount32(total).high;
    case reg::kTotalWrittenLow:
      return hm::SplitCount32(total).low;
    default:
      return regs_[r];
  }
}

std::uint8_t HarrowmeterModel::ReadRegisters(std::uint16_t start, std::uint16_t count,
                                             std::vector<std::uint16_t>& out) {
  Lock lock(mu_);
  if (count == 0) return kExIllegalValue;
  // The sum is done in unsigned so that a start near 65535 cannot wrap past the check. `out` is
  // cleared only after both checks, so an error leaves it untouched.
  if (static_cast<unsigned>(start) + count > hm::kBlockSize) return kExIllegalAddress;
  out.clear();
  for (unsigned r = start; r < static_cast<unsigned>(start) + count; ++r)
    out.push_back(ReadOne(static_cast<std::uint16_t>(r)));
  return 0;
}

// Rebuilds the clock's fields with one register pair replaced, then moves clockBaseMs_ so that
// ClockMs() equals the new time at the current simMs_. The raw day is reused only while the clock
// is still on the day it was written. For example, on 10 February, writing day 31 gives 28
// February and remembers 31. A month write of 3 later that day then lands on 31 March.
void HarrowmeterModel::SetClockPair(std::uint16_t r, std::uint16_t value) {
  const std::int64_t now = ClockMs();
  Fields f = FieldsOfMs(now);
  int day = FloorDiv(now, kMsPerDay) == clockRawDays_ ? clockRawDay_ : f.day;
  const int hi = hm::HighByte(value), lo = hm::LowByte(value);
  if (r == reg::kClockSecMin) {
    f.second = hi;
    f.minute = lo;
    // Setting seconds also zeroes the milliseconds, so the clock starts the written second fresh.
    f.ms = 0;
  } else if (r == reg::kClockHourDay) {
    f.hour = hi;
    day = lo;
  } else {
    f.month = hi;
    f.year = hm::kYearBase + lo;
  }
  // The registers are written one at a time: a day that its month cannot hold yet (31 before
  // the month moves from February) waits for the next write instead of being lost.
  const int effective = std::min(day, platform::DaysInMonth(f.year, f.month));
  const auto ms = MsOf(f.year, f.month, effective, f.hour, f.minute, f.second, f.ms);
  // An impossible time leaves the clock unchanged, although Write has already stored the register
  // value.
  if (!ms) return;
  clockBaseMs_ = *ms - static_cast<std::int64_t>(simMs_);
  clockRawDay_ = day;
  clockRawDays_ = FloorDiv(*ms, kMsPerDay);
}

bool HarrowmeterModel::LineRefuses(std::uint16_t r, std::uint16_t v) {
  // The instrument's own registers take any write and keep their value.
  if (r >= hm::kBlockSize || ReadOnly(r)) return false;
  const unsigned hi = hm::HighByte(v), lo = hm::LowByte(v);
  switch (r) {
    case reg::kClockSecMin:
      return hi > 59 || lo > 59;
    case reg::kClockHourDay:
      // The high byte is the hour and the low byte the day. For example, 0x1700 is hour 23, day 0,
      // and is refused.
      return hi > 23 || lo < 1 || lo > 31;
    case reg::kClockMonthYear:
      return hi < 1 || hi > 12;
    case reg::kLoggingMode:
      return (v & 0xFF80) != 0 || ((v >> 3) & 3) == 3;
    case reg::kAcquisitionCommand:
      return v != hm::kCommandStop && v != hm::kCommandStart;
    case reg::kIntervalTenthsSec:
      return hi > 9 || lo > 59;
    case reg::kIntervalMinHour:
      return hi > 59 || lo > 23;
    case reg::kFilter:
    case reg::kFilter + 1:
    case reg::kFilter + 2:
    case reg::kFilter + 3:
      return hi > 9 || lo > 9;
    case reg::kMainsFrequency:
      return v != 50 && v != 60;
    case reg::kNetworkAddress:
      return v < 1 || v > 247;
    case reg::kNetworkBaud:
      return v > 4;
    default:
      // Only the input type in the low five bits of a setup is checked; other bits pass.
      if (r >= reg::kChannelSetup && r < reg::kChannelSetup + 8)
        return (v & 0x1F) >= hm::kInputTypes;
      // The eight registers from kIntervalMultiplier must hold 1..255.
      if (r >= reg::kIntervalMultiplier && r < reg::kIntervalMultiplier + 8)
        return v < 1 || v > 255;
      return false;
  }
}

// The steps run in order. An out-of-block address is an error, a read-only register is accepted
// and ignored, and a refused value is an error. Only then come side effects, the stored value and
// the clock update. The caller holds the lock.
std::uint8_t HarrowmeterModel::Write(std::uint16_t r, std::uint16_t v) {
  if (r >= hm::kBlockSize) return kExIllegalAddress;
  if (ReadOnly(r)) return 0;
  if (LineRefuses(r, v)) return kExIllegalValue;
  switch (r) {
    case reg::kAcquisitionCommand:
      // The register keeps the command written, as any holding register does: a programme that
      // ends within the command's own tick must not make the start's read-back fail.
      if (v == hm::kCommandStop) {
        // Stop ends a running run without marking the programme done and always disarms. Start
        // when already armed changes nothing, so it neither clears the memory nor restarts a run.
        if (running_) EndRun(false);
        enabled_ = false;
      } else if (!enabled_) {
        Arm();
      }
      break;
    case reg::kNetworkAddress:
      // The new address takes effect in AfterReply, so the reply to this write still goes out from
      // the old address.
      if (v != address_) pendingAddress_ = static_cast<std::uint8_t>(v);
      break;
    case reg::kNetworkBaud:
      // The code has already passed LineRefuses, so it is at most 4.
      pendingBaud_ = *hm::BaudOfCode(v);
      break;
    default:
      break;
  }
  regs_[r] = v;
  if (r >= reg::kClockSecMin && r <= reg::kClockMonthYear) SetClockPair(r, v);
  return 0;
}

std::uint8_t HarrowmeterModel::WriteRegister(std::uint16_t r, std::uint16_t value,
                                             std::uint16_t& echoed) {
  Lock lock(mu_);
  // The echo is the requested value even when the write is refused.
  echoed = value;
  const std::uint8_t ex = Write(r, value);
  // Runs any event due at this moment, such as a start time already past or a stop count already
  // reached, so that reads after the write see the resulting state.
  AdvanceLocked(0);
  return ex;
}

std::uint8_t HarrowmeterModel::ReadMemory(std::uint32_t start, std::uint32_t count,
                                          std::vector<std::uint16_t>& out) {
  Lock lock(mu_);
  const std::uint64_t cap = memory_.size();
  if (count == 0) return kExIllegalValue;
  // With capacity 0, any count fails this check, so the modulo below never divides by zero. The
  // range is checked against the capacity, not the stored count, so unwritten 0xFFFF words can be
  // read.
  if (static_cast<std::uint64_t>(start) + count > cap) return kExIllegalAddress;
  // Once the memory has wrapped, address 0 is the oldest word that survives, so a reader sees
  // the words in the order they were taken.
  const std::uint64_t head = totalWritten_ > cap ? totalWritten_ % cap : 0;
  out.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) out[i] = memory_[(head + start + i) % cap];
  return 0;
}

void HarrowmeterModel::AfterReply(std::uint8_t /*address*/, LineControl& line) {
  std::optional<std::uint8_t> moveTo;
  std::uint8_t from = 0;
  std::optional<std::uint32_t> baud;
  {
    Lock lock(mu_);
    // The pending changes are taken under the model's lock. A pending baud is cleared whether or
    // not one was queued.
    if (pendingAddress_) {
      from = address_;
      moveTo = pendingAddress_;
      address_ = *pendingAddress_;
      pendingAddress_.reset();
    }
    baud = pendingBaud_;
    pendingBaud_.reset();
  }
  // The line's own lock is taken outside ours.
  if (moveTo) line.ChangeAddress(from, *moveTo);
  if (baud) line.ChangeBaud(*baud);
}

// ---- acquisition engine ----------------------------------------------------------------------

void HarrowmeterModel::ResetMemory() {
  // The first- and last-acquisition registers are cleared together with the words and the count,
  // so they describe only the new memory contents.
  std::fill(memory_.begin(), memory_.end(), 0xFFFF);
  totalWritten_ = 0;
  for (int k = 0; k < 3; ++k) {
    regs_[reg::kFirstAcquisition + k] = 0;
    regs_[reg::kLastAcquisition + k] = 0;
  }
}

void HarrowmeterModel::Arm() {
  // A new programme begins with an empty memory: the collection reads one programme's samples.
  ResetMemory();
  programmeDone_ = false;
  enabled_ = true;
  // A serial start begins at once. The other start modes wait for AdvanceLocked (start at time) or
  // SetDigitalInput (start by input).
  if (StartMode() == hm::kStartBySerial) StartRun();
}

bool HarrowmeterModel::Store(std::uint16_t word) {
  const std::uint64_t cap = memory_.size();
  if (cap == 0) return false;
  if (totalWritten_ >= cap && !Wrap()) return false;
  // The slot is the count modulo the capacity, so after a wrap each word overwrites the oldest
  // one.
  memory_[totalWritten_ % cap] = word;
  ++totalWritten_;
  return true;
}

void HarrowmeterModel::StartRun() {
  // When acquisition is impossible, nothing changes and enabled_ stays as it was.
  if (!Acquirable()) return;
  running_ = true;
  runTicks_ = 0;
  // The tick count and countdowns restart, and the first tick is due now, so every enabled channel
  // stores on it.
  countdown_.fill(1);
  nextTickSim_ = simMs_;
  const std::int64_t now = ClockMs();
  // Only the first run after a memory reset records the first-acquisition time. Later
  // input-started runs that append keep the original.
  if (totalWritten_ == 0) {
    const auto packed = PackMs(now);
    std::copy(packed.begin(), packed.end(), regs_.begin() + reg::kFirstAcquisition);
  }
  if (StartMode() == hm::kStartByInput) {
    const Fields f = FieldsOfMs(now);
    // The marker word is followed by three words: tenths of a second and second, minute and hour,
    // day and month. Headers that do not fit end the run, which may leave part of the header
    // stored.
    const std::uint16_t header[4] = {
        hm::kEventMarker,
        PackBytes(static_cast<unsigned>(f.ms / 100), static_cast<unsigned>(f.second)),
        PackBytes(static_cast<unsigned>(f.minute), static_cast<unsigned>(f.hour)),
        PackBytes(static_cast<unsigned>(f.day), static_cast<unsigned>(f.month)),
    };
    for (std::uint16_t w : header) {
      if (!Store(w)) {
        EndRun(false);
        return;
      }
    }
  }
}

void HarrowmeterModel::EndRun(bool programmeDone) {
  running_ = false;
  // The programme-done flag is sticky until Arm clears it.
  programmeDone_ = programmeDone_ || programmeDone;
  const bool full = !Wrap() && totalWritten_ >= memory_.size();
  // Runs started by the digital input wait for the next activation.
  if (!(enabled_ && StartMode() == hm::kStartByInput && !full)) enabled_ = false;
}

void HarrowmeterModel::Tick() {
  // A clock or memory that went missing, or an interval set to zero, ends the run.
  if (!Acquirable()) {
    EndRun(false);
    return;
  }
  const std::uint64_t interval = IntervalMs();
  ++runTicks_;
  bool stored = false;
  bool full = false;
  for (int ch = 0; ch < hm::kChannels && !full; ++ch) {
    if ((regs_[reg::ChannelSetup(ch)] & 0x80) == 0) continue;
    // The countdown is decremented before it is tested, so it must never be 0. For example,
    // multiplier 3 stores on ticks 1, 4, 7 and so on. A multiplier of 0 is treated as 1.
    if (--countdown_[ch] != 0) continue;
    countdown_[ch] = std::max<std::uint16_t>(1, regs_[reg::Multiplier(ch)]);
    if (!Store(static_cast<std::uint16_t>(Reading(ch)))) {
      full = true;
      break;
    }
    stored = true;
    // With wrap off, the memory may fill mid-tick, and the loop then stops before later channels.
    full = !Wrap() && totalWritten_ >= memory_.size();
  }
  // The last-acquisition time moves only when a word was actually stored.
  if (stored) {
    const auto packed = PackMs(ClockMs());
    std::copy(packed.begin(), packed.end(), regs_.begin() + reg::kLastAcquisition);
  }
  if (full) {
    EndRun(false);
    return;
  }
  // The count is compared after this tick is counted. With count 5, the fifth tick is the last.
  if (StopMode() == hm::kStopAfterCount &&
      runTicks_ >=
          hm::JoinCount32(regs_[reg::kProgrammedCountHigh], regs_[reg::kProgrammedCountLow])) {
    EndRun(true);
    return;
  }
  // The schedule is fixed-rate from the previous due time, so a late call to AdvanceLocked does
  // not drift the ticks.
  nextTickSim_ += interval;
}

bool HarrowmeterModel::SkipTicks(std::uint64_t at, std::uint64_t target) {
  // An advance of days at a tenth of a second would otherwise take millions of ticks, each under
  // the lock the line waits on. Ticks that store nothing, and ticks whose words the rest of this
  // advance overwrites in a memory that wraps, change only counts: those are counted here. The
  // last tick due, and every tick a stop could fall on, still run one by one.
  const std::uint64_t interval = IntervalMs();
  if (interval == 0 || !Acquirable()) return false;
  // For example, at = 0, target = 10500 and interval 1000 give 11 ticks, at 0 through 10000.
  std::uint64_t due = (target - at) / interval + 1;  // ticks at or before the target
  if (StopMode() == hm::kStopAfterCount) {
    const std::uint64_t count =
        hm::JoinCount32(regs_[reg::kProgrammedCountHigh], regs_[reg::kProgrammedCountLow]);
    // With one tick or none left before the count is reached, nothing is skipped.
    if (count <= runTicks_ + 1) return false;
    due = std::min(due, count - runTicks_);
  }
  if (StopMode() == hm::kStopAtTime) {
    if (const auto stop = ProgrammedTimeMs(reg::kStopSecMin)) {
      const std::int64_t sim = *stop - clockBaseMs_;
      if (sim <= static_cast<std::int64_t>(at)) return false;
      // Only ticks strictly before the stop time are counted. For example, with a stop at 5000 and
      // at = 0, the ticks at 0..4000 count, and the tick at 5000 runs by itself.
      due = std::min(due, (static_cast<std::uint64_t>(sim) - at) / interval);
    }
  }
  // At most due-1 ticks are skipped, because the last one must run as a real tick.
  if (due < 2) return false;

  struct Channel {
    int ch;
    std::uint64_t countdown, multiplier;
  };
  std::vector<Channel> channels;
  for (int ch = 0; ch < hm::kChannels; ++ch)
    if (regs_[reg::ChannelSetup(ch)] & 0x80)
      channels.push_back(
          {ch, countdown_[ch], std::max<std::uint64_t>(1, regs_[reg::Multiplier(ch)])});
  // The words channel `c` stores in the next n ticks, and its countdown after them.
  const auto words = [](const Channel& c, std::uint64_t n) {
    // For example, countdown 2, multiplier 3 and n = 7 store on ticks 2 and 5, giving 1+(7-2)/3 =
    // 2 words.
    return n < c.countdown ? 0 : 1 + (n - c.countdown) / c.multiplier;
  };
  const auto after = [](const Channel& c, std::uint64_t n) {
    // For the same example, the countdown after 7 ticks is 3-(5%3) = 1: reloaded to 3 at tick 5,
    // then decremented at ticks 6 and 7.
    return n < c.countdown ? c.countdown - n : c.multiplier - (n - c.countdown) % c.multiplier;
  };

  std::uint64_t skip = 0, stored = 0;
  std::uint64_t quiet = due - 1;
  // These are the ticks before any channel's countdown reaches zero, all of which store nothing.
  // With no enabled channel, every tick but the last is quiet.
  for (const auto& c : channels) quiet = std::min(quiet, c.countdown - 1);
  if (quiet > 0) {
    skip = quiet;
  } else if (Wrap() && !memory_.empty()) {
    // The most ticks whose words the ticks left after them still cover, memory slot by slot.
    const std::uint64_t cap = memory_.size();
    // Fewer later ticks store fewer words, so covered() only turns false as k grows. That lets the
    // binary search find the largest k whose words the later ticks fully overwrite.
    const auto covered = [&](std::uint64_t k) {
      std::uint64_t later = 0;
      for (const auto& c : channels) {
        const Channel moved{c.ch, after(c, k), c.multiplier};
        later += words(moved, due - k);
      }
      return later >= cap;
    };
    std::uint64_t lo = 0, hi = due - 1;
    while (lo < hi) {
      const std::uint64_t mid = lo + (hi - lo + 1) / 2;
      if (covered(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    if (lo > 0 && covered(lo)) skip = lo;
  }
  if (skip == 0) return false;
  for (const auto& c : channels) {
    stored += words(c, skip);
    countdown_[c.ch] = static_cast<std::uint16_t>(after(c, skip));
  }
  // The skipped words are counted but never written into the memory. Advancing the count still
  // makes later Stores land in the slots they would have used.
  totalWritten_ += stored;
  runTicks_ += skip;
  // The next tick due is the first one not skipped. The loop in AdvanceLocked picks it up next.
  nextTickSim_ = at + skip * interval;
  return true;
}

// Repeatedly finds the earliest due event: a start at the programmed time when armed and idle,
// otherwise a stop or the next tick when running. It runs that event with simMs_ set to its time,
// until no event is due by the target. With ms = 0, only events due at the current time run.
void HarrowmeterModel::AdvanceLocked(std::uint64_t ms) {
  const std::uint64_t target = simMs_ + ms;
  enum class Event { None, Start, Tick, Stop };
  for (;;) {
    Event what = Event::None;
    std::uint64_t at = std::numeric_limits<std::uint64_t>::max();
    if (enabled_ && !running_ && StartMode() == hm::kStartAtTime && Acquirable()) {
      if (const auto start = ProgrammedTimeMs(reg::kStartSecMin)) {
        const std::int64_t sim = *start - clockBaseMs_;
        // A programmed start time already past starts the run at once.
        at = sim < static_cast<std::int64_t>(simMs_) ? simMs_ : static_cast<std::uint64_t>(sim);
        what = Event::Start;
      }
    } else if (running_) {
      // The count may already be reached, for example after registers change mid-run. The stop
      // then happens now, without another tick.
      if (StopMode() == hm::kStopAfterCount &&
          hm::JoinCount32(regs_[reg::kProgrammedCountHigh], regs_[reg::kProgrammedCountLow]) <=
              runTicks_) {
        at = simMs_;  // nothing (more) to acquire
        what = Event::Stop;
      } else {
        at = std::max(nextTickSim_, simMs_);
        what = Event::Tick;
        if (StopMode() == hm::kStopAtTime) {
          if (const auto stop = ProgrammedTimeMs(reg::kStopSecMin)) {
            // A tick at the stop time itself is still taken.
            const std::int64_t sim = *stop - clockBaseMs_;
            // A stop time strictly earlier than the tick wins. When they are equal, the tick runs
            // and the stop follows on the next pass.
            if (sim < static_cast<std::int64_t>(at)) {
              at = sim < static_cast<std::int64_t>(simMs_) ? simMs_
                                                           : static_cast<std::uint64_t>(sim);
              what = Event::Stop;
            }
          }
        }
      }
    }
    if (what == Event::None || at > target) break;
    // simMs_ is not moved for skipped ticks. The loop re-evaluates from the new nextTickSim_.
    if (what == Event::Tick && SkipTicks(at, target)) continue;
    simMs_ = at;
    switch (what) {
      case Event::Start:
        StartRun();
        break;
      case Event::Tick:
        Tick();
        break;
      case Event::Stop:
        EndRun(true);
        break;
      case Event::None:
        break;
    }
  }
  simMs_ = target;
}

void HarrowmeterModel::Advance(std::uint64_t ms) {
  Lock lock(mu_);
  AdvanceLocked(ms);
}

std::uint64_t HarrowmeterModel::SimMs() const {
  Lock lock(mu_);
  return simMs_;
}

void HarrowmeterModel::SetPacing(const platform::Clock* clock, double speed) {
  Lock lock(mu_);
  pacingClock_ = clock;
  // A speed that is not finite or not positive becomes 0, which halts paced time without clearing
  // the clock.
  speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.0;
  // The real time before pacing starts is not counted, and any fraction left over from earlier
  // pacing is dropped.
  if (clock) lastRealMs_ = clock->TickMs();
  carryMs_ = 0;
}

void HarrowmeterModel::SetSpeed(double speed) {
  Lock lock(mu_);
  speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.0;
}

double HarrowmeterModel::Speed() const {
  Lock lock(mu_);
  return speed_;
}

void HarrowmeterModel::Idle() {
  Lock lock(mu_);
  if (!pacingClock_) return;
  const std::uint64_t now = pacingClock_->TickMs();
  // A stall (a stopped process, a suspended machine) is not caught up beyond ten seconds.
  const std::uint64_t real = std::min<std::uint64_t>(now - lastRealMs_, 10000);
  lastRealMs_ = now;
  // Fractions of a simulated ms carry over between calls. For example, at speed 0.3 with 1 ms of
  // real time per call, three calls advance nothing, and the fourth advances 1 ms and keeps about
  // 0.2.
  const double sim = static_cast<double>(real) * speed_ + carryMs_;
  const double whole = std::floor(sim);
  carryMs_ = sim - whole;
  if (whole > 0) AdvanceLocked(static_cast<std::uint64_t>(whole));
}

// ---- controls and inspection ------------------------------------------------------------------

void HarrowmeterModel::SetReading(int ch, std::int16_t raw) {
  Lock lock(mu_);
  // Channels outside 0..kChannels-1 are ignored here and in ReleaseReading.
  if (ch >= 0 && ch < hm::kChannels) held_[ch] = raw;
}

void HarrowmeterModel::ReleaseReading(int ch) {
  Lock lock(mu_);
  if (ch >= 0 && ch < hm::kChannels) held_[ch].reset();
}

void HarrowmeterModel::SetDigitalInput(bool active) {
  Lock lock(mu_);
  // Events due now run first, so the edge acts on the current state. The second advance then runs
  // whatever the edge makes due at once, such as a tick at the start time.
  AdvanceLocked(0);
  // A repeated level is not an edge and changes nothing.
  if (active == digitalInput_) return;
  digitalInput_ = active;
  if (active) {
    if (enabled_ && !running_ && StartMode() == hm::kStartByInput) StartRun();
  } else if (running_ && StopMode() == hm::kStopByInput) {
    EndRun(false);
  }
  AdvanceLocked(0);
}

bool HarrowmeterModel::DigitalInput() const {
  Lock lock(mu_);
  return digitalInput_;
}

void HarrowmeterModel::SetFault(std::uint16_t bit, bool on) {
  Lock lock(mu_);
  const std::uint16_t computed =
      hm::kStatusMemoryFull | hm::kStatusAcquired | hm::kStatusProgrammeDone;
  // The bits InstrumentStatus computes are stripped, so a fault can neither set nor clear them.
  bit = static_cast<std::uint16_t>(bit & ~computed);
  faultStatus_ = static_cast<std::uint16_t>(on ? faultStatus_ | bit : faultStatus_ & ~bit);
}

void HarrowmeterModel::SetChannelStatus(int ch, std::uint8_t status) {
  Lock lock(mu_);
  if (ch >= 0 && ch < hm::kChannels) channelStatus_[ch] = status;
}

void HarrowmeterModel::SetCapacity(std::uint32_t words) {
  Lock lock(mu_);
  // The run is ended and disarmed before the memory is replaced, so no run continues into the new
  // memory.
  if (running_) EndRun(false);
  enabled_ = false;
  memory_.assign(std::min(words, kMaxCapacity), 0xFFFF);
  ResetMemory();
}

void HarrowmeterModel::SetRegisterRaw(std::uint16_t r, std::uint16_t value) {
  Lock lock(mu_);
  // This bypasses ReadOnly, LineRefuses and every side effect. Writing a clock register, for
  // example, does not move the clock.
  if (r >= hm::kBlockSize) return;
  regs_[r] = value;
  // A valid network address moves the model at once, with no pending change.
  if (r == reg::kNetworkAddress && value >= 1 && value <= 247)
    address_ = static_cast<std::uint8_t>(value);
}

std::uint8_t HarrowmeterModel::Address() const {
  Lock lock(mu_);
  return address_;
}

std::uint16_t HarrowmeterModel::Register(std::uint16_t r) const {
  Lock lock(mu_);
  // Addresses outside the block read as 0.
  return r < hm::kBlockSize ? ReadOne(r) : 0;
}

std::vector<std::uint16_t> HarrowmeterModel::Memory() const {
  Lock lock(mu_);
  const std::uint64_t cap = memory_.size();
  const std::uint32_t n = StoredCount();
  // This uses the same head as ReadMemory, but returns only the stored words. With no memory, n is
  // 0, so the modulo never runs.
  const std::uint64_t head = totalWritten_ > cap ? totalWritten_ % cap : 0;
  std::vector<std::uint16_t> out(n);
  for (std::uint32_t i = 0; i < n; ++i) out[i] = memory_[(head + i) % cap];
  return out;
}

std::uint64_t HarrowmeterModel::TotalWritten() const {
  Lock lock(mu_);
  return totalWritten_;
}

bool HarrowmeterModel::Enabled() const {
  Lock lock(mu_);
  return enabled_;
}

bool HarrowmeterModel::Running() const {
  Lock lock(mu_);
  return running_;
}

platform::DateTime HarrowmeterModel::ClockNow() const {
  Lock lock(mu_);
  return static_cast<double>(ClockMs()) / kMsPerDay;
}

HarrowmeterSnapshot HarrowmeterModel::Snapshot(platform::DateTime computerNow) const {
  Lock lock(mu_);
  HarrowmeterSnapshot s;
  s.address = address_;
  s.regs = regs_;
  s.capacity = static_cast<std::uint32_t>(memory_.size());
  s.memory = memory_;
  s.totalWritten = totalWritten_;
  s.enabled = enabled_;
  s.running = running_;
  s.runTicks = runTicks_;
  s.countdowns = countdown_;
  // The time to the next tick is saved relative to now, because simulated time restarts elsewhere
  // on restore.
  s.msToNextTick =
      running_ ? static_cast<std::int64_t>(nextTickSim_) - static_cast<std::int64_t>(simMs_) : 0;
  // The clock is saved as an offset from the computer's time. A restore then keeps that offset
  // against the computer's clock at the moment of restoring.
  s.clockOffsetMs = ClockMs() - static_cast<std::int64_t>(std::llround(computerNow * kMsPerDay));
  s.programmeDone = programmeDone_;
  s.digitalInput = digitalInput_;
  s.faultStatus = faultStatus_;
  s.channelStatus = channelStatus_;
  s.held = held_;
  return s;
}

void HarrowmeterModel::Restore(const HarrowmeterSnapshot& s, platform::DateTime computerNow) {
  Lock lock(mu_);
  address_ = s.address;
  regs_ = s.regs;
  // The stored network-address register is forced to match the restored address.
  regs_[reg::kNetworkAddress] = s.address;
  memory_ = s.memory;
  // The memory is resized to the clamped capacity. Missing words are filled with 0xFFFF.
  memory_.resize(std::min(s.capacity, kMaxCapacity), 0xFFFF);
  totalWritten_ = s.totalWritten;
  enabled_ = s.enabled;
  // A run that was not armed is restored as stopped.
  running_ = s.running && s.enabled;
  runTicks_ = s.runTicks;
  countdown_ = s.countdowns;
  // Tick decrements before testing, so a saved countdown of 0 would wrap to 65535 and silence the
  // channel. It is raised to 1.
  for (auto& c : countdown_) c = std::max<std::uint16_t>(c, 1);
  // This model's own simMs_ is kept. The next tick and the clock base are re-anchored to it.
  nextTickSim_ = simMs_ + static_cast<std::uint64_t>(std::max<std::int64_t>(s.msToNextTick, 0));
  clockBaseMs_ = static_cast<std::int64_t>(std::llround(computerNow * kMsPerDay)) +
                 s.clockOffsetMs - static_cast<std::int64_t>(simMs_);
  // No written-ahead day carries over from before the restore.
  clockRawDays_ = -1;
  programmeDone_ = s.programmeDone;
  digitalInput_ = s.digitalInput;
  faultStatus_ = s.faultStatus;
  channelStatus_ = s.channelStatus;
  held_ = s.held;
  // Address or baud changes queued before the restore are dropped.
  pendingAddress_.reset();
  pendingBaud_.reset();
}

}  // namespace qg::sim
