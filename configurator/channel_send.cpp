/*
 * Checks each channel's scale limits and set points against its sensor range and reports the first
 * broken rule, with a 1-based channel number and a message slot. Also builds the ordered register
 * writes of the channel half. Each WriteStep carries an address, a value, the error text for its
 * failure, its share of the progress bar and, for text words, a group number shared by the words
 * of one field.
 */
#include "configurator/channel_send.h"

#include <cstring>

#include "configurator/message_table.h"
#include "harrowmeter/input_types.h"
#include "harrowmeter/registers.h"

namespace qg::configurator {

using harrowmeter::HarrowmeterConfig;
using harrowmeter::kChannels;
namespace reg = harrowmeter::reg;

std::optional<ChannelRuleFailure> ValidateChannels(const HarrowmeterConfig& cfg) {
  // Per channel, the rules run in this order: lo < hi, then both limits inside the sensor range,
  // then each active alarm's set point strictly between the limits. For example, with lo 0 and hi
  // 100, a set point of 100 fails the set-point-1-high rule.
  for (int i = 0; i < kChannels; ++i) {
    const int lo = cfg.ScaleLo[i];
    const int hi = cfg.ScaleHi[i];
    const auto range = harrowmeter::RangeOf(cfg.InputType[i], cfg.UnitF[i] != 0);
    // Channels are reported 1-based: index 2 is reported as channel 3.
    const auto fail = [&](int slot) { return ChannelRuleFailure{i + 1, slot}; };
    if (lo >= hi) return fail(kSlotScaleOrder);
    if (lo < range.low) return fail(kSlotScaleBelowSensor);
    if (hi > range.high) return fail(kSlotScaleAboveSensor);
    if (cfg.Alarm1Type[i] != 0) {
      if (cfg.SetPoint1[i] <= lo) return fail(kSlotSetPoint1Low);
      if (cfg.SetPoint1[i] >= hi) return fail(kSlotSetPoint1High);
    }
    if (cfg.Alarm2Type[i] != 0) {
      if (cfg.SetPoint2[i] <= lo) return fail(kSlotSetPoint2Low);
      if (cfg.SetPoint2[i] >= hi) return fail(kSlotSetPoint2High);
    }
  }
  return std::nullopt;
}

std::string ValidationText(const ChannelRuleFailure& failure, const MessageTable& messages) {
  return messages[kSlotChannel] + " " + std::to_string(failure.channel) + ": " +
         messages[failure.slot] + "!";
}

namespace {

// The same text as ValidationText, without the closing "!".
std::string OfChannel(const MessageTable& messages, int channel, int slot) {
  return messages[kSlotChannel] + " " + std::to_string(channel) + ": " + messages[slot];
}

// A field of N characters and its terminating zero.
template <std::size_t M>
void AddText(std::vector<WriteStep>& steps, const std::array<char, M>& field, std::uint16_t first,
             const std::string& what, int group) {
  // The last array element holds the terminator, so the field has N characters. strnlen stops at
  // the first zero or at N. The text is encoded into N / 2 words, and each word is written to its
  // own consecutive register with progress 1 and the field's group.
  constexpr std::size_t N = M - 1;
  const auto words =
      harrowmeter::EncodeText(std::string_view(field.data(), strnlen(field.data(), N)), N / 2);
  for (std::size_t k = 0; k < words.size(); ++k)
    steps.push_back({static_cast<std::uint16_t>(first + k), words[k], what, true, 1, group});
}

}  // namespace

std::vector<WriteStep> ChannelWriteSteps(const HarrowmeterConfig& cfg,
                                         const MessageTable& messages) {
  std::vector<WriteStep> steps;
  const auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
  // One set-up word per channel, each worth 1 on the bar.
  for (int i = 0; i < kChannels; ++i)
    steps.push_back({reg::ChannelSetup(i), harrowmeter::EncodeChannelSetup(cfg, i),
                     OfChannel(messages, i + 1, kSlotSetupWriteError), true, 1});
  // Each channel's share of the bar counts whether or not it has registers to write: it is added
  // with the channel's last write, or with the step before when it has none.
  const auto addShare = [&](int share) { steps.back().progress += share; };
  for (int i = 0; i < kChannels; ++i) {
    if (harrowmeter::IsLinearType(cfg.InputType[i])) {
      // The high limit is written before the low one.
      steps.push_back({reg::ScaleHigh(i), u16(cfg.ScaleHi[i]),
                       OfChannel(messages, i + 1, kSlotScaleHighWriteError), true, 0});
      steps.push_back({reg::ScaleLow(i), u16(cfg.ScaleLo[i]),
                       OfChannel(messages, i + 1, kSlotScaleLowWriteError), true, 0});
    }
    addShare(2);
  }
  for (int i = 0; i < kChannels; ++i) {
    if (cfg.Alarm1Type[i] != 0)
      steps.push_back({reg::SetPoint1(i), u16(cfg.SetPoint1[i]),
                       OfChannel(messages, i + 1, kSlotSetPoint1WriteError), true, 0});
    if (cfg.Alarm2Type[i] != 0)
      steps.push_back({reg::SetPoint2(i), u16(cfg.SetPoint2[i]),
                       OfChannel(messages, i + 1, kSlotSetPoint2WriteError), true, 0});
    addShare(2);
  }
  // Groups count from 0: the title first, then each tag, then each unit.
  int group = 0;
  AddText(steps, cfg.TitleText, reg::kTitle, messages[kSlotTitleWriteError], group++);
  for (int i = 0; i < kChannels; ++i)
    AddText(steps, cfg.TagText[i], reg::Tag(i), messages[kSlotTagWriteError + i], group++);
  for (int i = 0; i < kChannels; ++i)
    AddText(steps, cfg.EngUnitText[i], reg::EngUnit(i), messages[kSlotUnitWriteError + i], group++);
  steps.push_back({reg::kDecimalPoints, harrowmeter::EncodeDecimalPoints(cfg),
                   messages[kSlotDecimalsWriteError], true, 0});
  // The fixed shares are 8 for the set-up words (1 each), 16 for the scales and 16 for the set
  // points (2 per channel each), and 2 here. Every text word adds 1 more.
  steps.push_back({reg::kLoggingMode, harrowmeter::EncodeLoggingMode(cfg),
                   messages[kSlotLoggingModeWriteError], false, 2});
  return steps;
}

}  // namespace qg::configurator
