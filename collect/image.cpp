/*
 * Turns the configuration words into the data set's channel fields and into the programme that
 * drives the sample rebuild. Per channel, it reads the type and enable bits, the scale limits, the
 * decimals, the tag, the unit and the multiplier. It then reads the interval, the logging mode,
 * the acquisition dates and the counts. WordValue later scales each memory word by the type and
 * decimals decoded here.
 */
#include "collect/image.h"

#include <cstdio>

#include "harrowmeter/config.h"
#include "platform/cp1252.h"

namespace qg::collect {

namespace hm = qg::harrowmeter;
namespace reg = qg::harrowmeter::reg;

int Programme::EnabledCount() const {
  int n = 0;
  for (bool e : enabled) n += e ? 1 : 0;
  return n;
}

namespace {

platform::DateTime PackedDate(const hm::ConfigBlock& w, std::uint16_t first) {
  const auto t = hm::DecodePackedTime(w[first], w[first + 1], w[first + 2]);
  // A date the instrument never wrote sensibly gives the zero date rather than a guess.
  return platform::TruncateToSeconds(hm::DateTimeOfPacked(t).value_or(0.0));
}

std::string Text(const hm::ConfigBlock& w, std::uint16_t first, std::size_t registers) {
  return platform::Cp1252ToUtf8(hm::DecodeText(&w[first], registers));
}

}  // namespace

Programme DecodeImage(const hm::ConfigBlock& w, devices::CDevice& data) {
  Programme p;
  data.FirmwareVersion = w[reg::kFirmwareVersion];
  char serial[32];
  std::snprintf(serial, sizeof serial, "%04d%04d", static_cast<int>(w[reg::kSerialNumberHigh]),
                static_cast<int>(w[reg::kSerialNumberLow]));
  data.SerialNumber = serial;
  int enabled = 0;
  for (int i = 0; i < hm::kChannels; ++i) {
    const std::uint16_t setup = w[reg::ChannelSetup(i)];
    // The low five bits give the input type and bit 0x80 enables the channel.
    const int type = setup & 0x1F;
    p.enabled[i] = (setup & 0x80) != 0;
    enabled += p.enabled[i] ? 1 : 0;
    p.inputType[i] = type;
    data.InputType[i] = static_cast<std::uint16_t>(type);
    data.LowLimit[i] = static_cast<std::int16_t>(w[reg::ScaleLow(i)]);
    data.HighLimit[i] = static_cast<std::int16_t>(w[reg::ScaleHigh(i)]);
    int dp;
    // Types below 18 have fixed decimals, one for 8 and 17 and none otherwise. Later types take
    // two bits per channel, so channel 2 uses bits 4 and 5.
    if (type < 18)
      dp = (type == 8 || type == 17) ? 1 : 0;
    else
      dp = (w[reg::kDecimalPoints] >> (2 * i)) & 3;
    p.decimalPoint[i] = dp;
    data.DecimalPoint[i] = static_cast<std::uint8_t>(dp);
    data.Tags[i] = Text(w, reg::Tag(i), hm::kTagChars / 2);
    data.Units[i] = Text(w, reg::EngUnit(i), hm::kUnitChars / 2);
    const std::uint16_t m = w[reg::Multiplier(i)];
    data.Multiplier[i] = static_cast<std::int16_t>(m);
    // A zero becomes 1 in the programme, but the data set keeps the raw register, and an enabled
    // channel outside 1..255 is flagged once.
    p.multiplier[i] = m == 0 ? 1u : m;
    if (p.enabled[i] && (m < 1 || m > 255) && p.badMultiplierChannel < 0)
      p.badMultiplierChannel = i;
    data.TempUnitF[i] = 0;
  }
  data.ChannelCount = static_cast<std::uint8_t>(enabled);
  data.Title = Text(w, reg::kTitle, hm::kTitleChars / 2);

  const std::uint16_t a = w[reg::kIntervalTenthsSec], b = w[reg::kIntervalMinHour];
  // For example, a low byte of 5 and a high byte of 3 in `a`, with `b` zero, give 5 s + 0.3 s =
  // 5300 ms, stored as days.
  const double ms = hm::LowByte(b) * 3600000.0 + hm::HighByte(b) * 60000.0 +
                    hm::LowByte(a) * 1000.0 + hm::HighByte(a) * 100.0;
  p.baseInterval = ms / 86400000.0;
  data.BaseInterval = p.baseInterval;

  // In event mode the dates stay zero; the run headers in memory give the times instead.
  p.eventMode = ((w[reg::kLoggingMode] >> 3) & 3) == hm::kStartByInput;
  if (!p.eventMode) {
    p.firstAcquisition = PackedDate(w, reg::kFirstAcquisition);
    p.lastAcquisition = PackedDate(w, reg::kLastAcquisition);
  }
  data.FirstAcquisition = p.firstAcquisition;
  data.LastAcquisition = p.lastAcquisition;
  p.stored = hm::JoinCount32(w[reg::kStoredCountHigh], w[reg::kStoredCountLow]);
  p.capacity = hm::JoinCount32(w[reg::kCapacityHigh], w[reg::kCapacityLow]);
  p.totalWritten = hm::JoinCount32(w[reg::kTotalWrittenHigh], w[reg::kTotalWrittenLow]);
  return p;
}

float WordValue(std::uint16_t word, int inputType, int decimalPoint) {
  // The word is read as signed 16-bit, so 0xFFFF gives -1.
  const double r = static_cast<std::int16_t>(word);
  if (inputType == 8 || inputType == 17) return static_cast<float>(r * 0.1);
  if (inputType == 18 || inputType == 19) {
    static constexpr double kPow[4] = {1.0, 10.0, 100.0, 1000.0};
    // The mask keeps the index inside the table whatever the stored decimals are.
    return static_cast<float>(r / kPow[decimalPoint & 3]);
  }
  return static_cast<float>(r);
}

}  // namespace qg::collect
