/*
 * Keeps the selected channel and edits the shared configuration record in place. View reads the
 * record into a ChannelView snapshot for the page's controls. Each setter writes its field for the
 * selected channel, or for the channel it is given, and then runs the dirty callback. Typed
 * numbers are read and formatted in the channel's encoding: Pt100 codes hold tenths, and
 * DecimalPoint sets the places shown. Changing the input type or the unit rewrites the scale
 * limits and set points so that they stay in the new encoding, and a value outside the indication
 * range raises a box but is still stored.
 */
#include "configurator/channel_page_model.h"

#include <algorithm>
#include <limits>

#include "configurator/message_table.h"
#include "harrowmeter/format.h"
#include "harrowmeter/input_types.h"
#include "platform/convert.h"

namespace qg::configurator {

using harrowmeter::kChannels;

namespace {

// Bounds of the indication range. CheckIndication only warns when a value is outside them; it
// never rejects one.
constexpr int kIndicationLow = -1999;
constexpr int kIndicationHigh = 9999;

// A typed value beyond 16 bits is kept at the nearest end rather than wrapped, so that the send
// refuses it instead of writing some other number.
std::int16_t Saturate(std::int64_t v) {
  // Example: 40000 becomes 32767 and -40000 becomes -32768.
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// Channels 1, 3, 5 and 7 read differentially with the next one for thermocouples and 0-50 mV.
bool CanBeDifferential(int code) { return (code >= 0 && code <= 7) || code == 19; }
// True for the even indices whose next index exists. Their odd partner is taken when the even one
// reads differentially.
bool HasPartner(int ch) { return ch % 2 == 0 && ch + 1 < kChannels; }

}  // namespace

ChannelPageModel::ChannelPageModel(harrowmeter::HarrowmeterConfig& cfg,
                                   const MessageTable& messages, platform::MessageService& boxes,
                                   std::function<void()> markDirty)
    : cfg_(cfg), messages_(messages), boxes_(boxes), markDirty_(std::move(markDirty)) {}

// With tenths the values are tenths of a degree, so the offset is 320 instead of 32. For example
// 100 gives 212, and 1000 with tenths gives 2120. The multiplication comes before the division, so
// the result is truncated only once.
std::int32_t ChannelPageModel::CelsiusToFahrenheit(std::int32_t c, bool tenths) {
  return c * 9 / 5 + (tenths ? 320 : 32);
}

// Subtracts 5 × 32 (or 5 × 320) before dividing. For example 212 gives (1060 − 160) / 9 = 100, and
// 2120 with tenths gives 1000.
std::int32_t ChannelPageModel::FahrenheitToCelsius(std::int32_t f, bool tenths) {
  return (f * 5 - (tenths ? 1600 : 160)) / 9;
}

// An out-of-range index selects the nearest end. Normalise may clear the differential flag without
// Dirty being called.
void ChannelPageModel::Select(int ch) {
  channel_ = std::clamp(ch, 0, kChannels - 1);
  Normalise();
}

// Only the selected channel is checked. A channel without a partner keeps its flag as it is.
void ChannelPageModel::Normalise() {
  const int c = channel_;
  if (HasPartner(c) && !CanBeDifferential(cfg_.InputType[c])) cfg_.Differential[c] = 0;
}

ChannelView ChannelPageModel::View() const {
  const int c = channel_;
  ChannelView v;
  v.channel = c;
  v.title = harrowmeter::FieldToUtf8<harrowmeter::kTitleChars>(cfg_.TitleText);
  for (int i = 0; i < kChannels; ++i) {
    v.enabled[i] = cfg_.Enabled[i] != 0;
    v.enabledCaption[i] = messages_[v.enabled[i] ? kSlotActive : kSlotInactive];
    // The partner of a channel read differentially is taken by it.
    v.selectable[i] = !(i % 2 == 1 && cfg_.Differential[i - 1] != 0);
    v.tags[i] = harrowmeter::FieldToUtf8<harrowmeter::kTagChars>(cfg_.TagText[i]);
  }
  const int code = cfg_.InputType[c];
  v.unitF = cfg_.UnitF[c] != 0 ? 1 : 0;
  // The input-type texts are consecutive message slots, starting at slot 0 for °C and slot 22 for
  // °F, so the list is shown in the channel's unit.
  const int first = v.unitF ? 22 : 0;
  for (int t = 0; t < harrowmeter::kInputTypes; ++t) v.inputTypes.push_back(messages_[first + t]);
  v.inputType = code;
  v.linear = harrowmeter::IsLinearType(code);
  // Linear types get no °C/°F choice, and SelectUnit ignores them as well.
  v.unitChoicesEnabled = !v.linear;
  v.engUnit = harrowmeter::FieldToUtf8<harrowmeter::kUnitChars>(cfg_.EngUnitText[c]);
  v.decimalPoint = cfg_.DecimalPoint[c];
  const int dp = cfg_.DecimalPoint[c];
  v.scaleLo = harrowmeter::FormatChannelNumber(cfg_.ScaleLo[c], code, dp);
  v.scaleHi = harrowmeter::FormatChannelNumber(cfg_.ScaleHi[c], code, dp);
  v.differential = cfg_.Differential[c] != 0 ? 1 : 0;
  // The mode control is offered only on an even index that has a partner and whose type
  // CanBeDifferential accepts.
  v.differentialEnabled = HasPartner(c) && CanBeDifferential(code);
  v.relay1Mode = cfg_.Relay1Mode != 0 ? 1 : 0;
  v.relay2Mode = cfg_.Relay2Mode != 0 ? 1 : 0;
  for (int a = 0; a < 2; ++a) {
    // Bit 0 of the alarm type means low and bit 1 means high; any higher bits are dropped here. In
    // the relay word, bit 0 is relay 1 and bit 1 is relay 2.
    const int kind = (a == 0 ? cfg_.Alarm1Type : cfg_.Alarm2Type)[c] & 3;
    const int relays = (a == 0 ? cfg_.Alarm1Relays : cfg_.Alarm2Relays)[c];
    AlarmView& al = v.alarms[a];
    al.low = (kind & 1) != 0;
    al.high = (kind & 2) != 0;
    al.setPoint =
        harrowmeter::FormatChannelNumber(a == 0 ? cfg_.SetPoint1[c] : cfg_.SetPoint2[c], code, dp);
    al.setPointEnabled = kind != 0;
    al.relay1 = (relays & 1) != 0;
    al.relay2 = (relays & 2) != 0;
    // A relay box is enabled only for an active alarm whose relay is in mode 0. In mode 1 the box
    // is greyed out but keeps its bit.
    al.relay1Enabled = kind != 0 && v.relay1Mode == 0;
    al.relay2Enabled = kind != 0 && v.relay2Mode == 0;
  }
  return v;
}

void ChannelPageModel::ToggleEnabled(int ch) {
  // An out-of-range index is ignored and nothing is marked dirty. `selectable` is not consulted
  // here.
  if (ch < 0 || ch >= kChannels) return;
  cfg_.Enabled[ch] = cfg_.Enabled[ch] ? 0 : 1;
  Dirty();
}

void ChannelPageModel::SetTitle(std::string_view utf8) {
  harrowmeter::FieldFromUtf8<harrowmeter::kTitleChars>(cfg_.TitleText, utf8);
  Dirty();
}

void ChannelPageModel::SetTag(int ch, std::string_view utf8) {
  if (ch < 0 || ch >= kChannels) return;
  harrowmeter::FieldFromUtf8<harrowmeter::kTagChars>(cfg_.TagText[ch], utf8);
  Dirty();
}

void ChannelPageModel::SetEngUnit(std::string_view utf8) {
  harrowmeter::FieldFromUtf8<harrowmeter::kUnitChars>(cfg_.EngUnitText[channel_], utf8);
  Dirty();
}

void ChannelPageModel::SelectInputType(int code) {
  const int c = channel_;
  const int old = cfg_.InputType[c];
  // An invalid code, or the code already set, changes nothing and marks nothing dirty.
  if (!harrowmeter::IsValidInputType(code) || code == old) return;
  cfg_.InputType[c] = static_cast<std::int8_t>(code);
  // The linear inputs are read in °C: the set points typed in °F are converted first, in the
  // encoding they were typed in.
  if (harrowmeter::IsLinearType(code) && cfg_.UnitF[c]) {
    // tenths comes from the old code, because the set points are still in its encoding. For
    // example, from a Pt100 code in °F a set point of 2120 becomes 1000.
    const bool tenths = harrowmeter::IsPt100Type(old);
    cfg_.SetPoint1[c] = Saturate(FahrenheitToCelsius(cfg_.SetPoint1[c], tenths));
    cfg_.SetPoint2[c] = Saturate(FahrenheitToCelsius(cfg_.SetPoint2[c], tenths));
    cfg_.UnitF[c] = 0;
  }
  // The scale is reset to the whole range of the new type in the unit now stored, so any typed
  // scale limits are lost on a type change.
  const auto range = harrowmeter::RangeOf(code, cfg_.UnitF[c] != 0);
  cfg_.ScaleLo[c] = range.low;
  cfg_.ScaleHi[c] = range.high;
  const bool wasPt100 = harrowmeter::IsPt100Type(old);
  const bool isPt100 = harrowmeter::IsPt100Type(code);
  // Moving into or out of the Pt100 codes switches the set points between whole degrees and
  // tenths. Going in, 150 becomes 1500 with one decimal place, and 5000 saturates to 32767. Going
  // out, 1500 becomes 150 with no places, and division truncates toward zero, so -15 becomes -1.
  if (!wasPt100 && isPt100) {
    cfg_.SetPoint1[c] = Saturate(cfg_.SetPoint1[c] * 10);
    cfg_.SetPoint2[c] = Saturate(cfg_.SetPoint2[c] * 10);
    cfg_.DecimalPoint[c] = 1;
  } else if (wasPt100 && !isPt100) {
    cfg_.SetPoint1[c] = static_cast<std::int16_t>(cfg_.SetPoint1[c] / 10);
    cfg_.SetPoint2[c] = static_cast<std::int16_t>(cfg_.SetPoint2[c] / 10);
    cfg_.DecimalPoint[c] = 0;
  }
  // The new type may not allow differential reading.
  Normalise();
  Dirty();
}

void ChannelPageModel::SelectUnit(int unitF) {
  const int c = channel_;
  unitF = unitF ? 1 : 0;
  // The argument is reduced to 0 or 1 before comparing, and linear types always stay in °C.
  if (unitF == cfg_.UnitF[c] || harrowmeter::IsLinearType(cfg_.InputType[c])) return;
  ConvertUnit(unitF);
  // The converted set points are checked as typed ones would be.
  if (cfg_.Alarm1Type[c]) CheckIndication(cfg_.SetPoint1[c]);
  if (cfg_.Alarm2Type[c]) CheckIndication(cfg_.SetPoint2[c]);
  Dirty();
}

// Converts both scale limits and both set points, whether or not the alarms are active. Each goes
// through Saturate in the tenths encoding of the current type. The caller has already ruled out a
// no-op.
void ChannelPageModel::ConvertUnit(int unitF) {
  const int c = channel_;
  const bool tenths = harrowmeter::IsPt100Type(cfg_.InputType[c]);
  const auto conv = [&](std::int16_t v) {
    return Saturate(unitF ? CelsiusToFahrenheit(v, tenths) : FahrenheitToCelsius(v, tenths));
  };
  cfg_.UnitF[c] = static_cast<std::uint8_t>(unitF);
  cfg_.ScaleLo[c] = conv(cfg_.ScaleLo[c]);
  cfg_.ScaleHi[c] = conv(cfg_.ScaleHi[c]);
  cfg_.SetPoint1[c] = conv(cfg_.SetPoint1[c]);
  cfg_.SetPoint2[c] = conv(cfg_.SetPoint2[c]);
}

void ChannelPageModel::SelectDecimal(int decimalPoint) {
  // Values outside 0..3 are clamped; for example 5 becomes 3.
  cfg_.DecimalPoint[channel_] = static_cast<std::uint8_t>(std::clamp(decimalPoint, 0, 3));
  Normalise();
  Dirty();
}

void ChannelPageModel::SelectMode(int differential) {
  const int c = channel_;
  // Stored as 0 or 1 for any channel. Only an even index with a partner switches the next channel
  // off, and only when turning differential on; turning it off does not enable the partner again.
  cfg_.Differential[c] = differential ? 1 : 0;
  // Taking the next channel as the pair's other input switches it off.
  if (HasPartner(c) && differential) cfg_.Enabled[c + 1] = 0;
  Dirty();
}

void ChannelPageModel::ToggleAlarmKind(int alarm, int bit) {
  auto& kind = (alarm == 0 ? cfg_.Alarm1Type : cfg_.Alarm2Type)[channel_];
  // bit 0 selects mask 1 (low), and any other value selects mask 2 (high).
  const std::uint8_t mask = bit == 0 ? 1 : 2;
  // If low (1) is set and high is toggled, the XOR gives 3, which is then kept as 2. Toggling the
  // bit that is already set gives 0, which turns the alarm off.
  kind = static_cast<std::uint8_t>((kind ^ mask) & 3);
  // An alarm is low or high, never both.
  if (kind == 3) kind = mask;
  Dirty();
}

void ChannelPageModel::ToggleAlarmRelay(int alarm, int relay) {
  auto& relays = (alarm == 0 ? cfg_.Alarm1Relays : cfg_.Alarm2Relays)[channel_];
  // relay 0 flips bit 0, and any other value flips bit 1.
  relays = static_cast<std::uint8_t>(relays ^ (relay == 0 ? 1 : 2));
  Dirty();
}

void ChannelPageModel::SelectRelayMode(int relay, int mode) {
  (relay == 0 ? cfg_.Relay1Mode : cfg_.Relay2Mode) = mode ? 1 : 0;
  Dirty();
}

// Returns a reference into the record for the selected channel. SetPoint2, and any value not
// listed, maps to SetPoint2.
std::int16_t& ChannelPageModel::Field(NumberField field) {
  const int c = channel_;
  switch (field) {
    case NumberField::ScaleLo:
      return cfg_.ScaleLo[c];
    case NumberField::ScaleHi:
      return cfg_.ScaleHi[c];
    case NumberField::SetPoint1:
      return cfg_.SetPoint1[c];
    case NumberField::SetPoint2:
      break;
  }
  return cfg_.SetPoint2[c];
}

// Scale limits are range-checked only for linear types, and set points only while their alarm is
// active.
bool ChannelPageModel::IndicationChecked(NumberField field) const {
  const int c = channel_;
  switch (field) {
    case NumberField::ScaleLo:
    case NumberField::ScaleHi:
      return harrowmeter::IsLinearType(cfg_.InputType[c]);
    case NumberField::SetPoint1:
      return cfg_.Alarm1Type[c] != 0;
    case NumberField::SetPoint2:
      break;
  }
  return cfg_.Alarm2Type[c] != 0;
}

// Only shows a box; the caller stores the value either way.
void ChannelPageModel::CheckIndication(std::int32_t value) {
  if (value < kIndicationLow)
    boxes_.Show(platform::BoxKind::Message, {}, messages_[kSlotBelowIndication],
                platform::Buttons::Ok);
  else if (value > kIndicationHigh)
    boxes_.Show(platform::BoxKind::Message, {}, messages_[kSlotAboveIndication],
                platform::Buttons::Ok);
}

bool ChannelPageModel::EditNumber(NumberField field, std::string_view text) {
  const int c = channel_;
  const auto value = harrowmeter::ReadChannelNumber(text, cfg_.InputType[c], cfg_.DecimalPoint[c]);
  // ReadChannelNumber gives no value for text it cannot read. The record is then left untouched
  // and the box quotes the text.
  if (!value) {
    boxes_.Show(platform::BoxKind::Message, {}, platform::ConversionErrorText(text),
                platform::Buttons::Ok);
    return false;
  }
  // The range check sees the full 32-bit value before Saturate limits what is stored. For example,
  // 40000 warns that it is above the indication range and is stored as 32767.
  if (IndicationChecked(field)) CheckIndication(*value);
  Field(field) = Saturate(*value);
  Dirty();
  return true;
}

std::string ChannelPageModel::NormalText(NumberField, std::string_view text) const {
  // Empty text and a lone minus sign are treated as 0.
  if (text.empty() || text == "-") text = "0";
  const int c = channel_;
  const int code = cfg_.InputType[c];
  // Only Pt100 and linear types are reformatted. For other types the text stays as typed, and so
  // does any text that cannot be read.
  if (!harrowmeter::IsPt100Type(code) && !harrowmeter::IsLinearType(code)) return std::string(text);
  const auto value = harrowmeter::ReadChannelNumber(text, code, cfg_.DecimalPoint[c]);
  if (!value) return std::string(text);
  return harrowmeter::FormatChannelNumber(*value, code, cfg_.DecimalPoint[c]);
}

}  // namespace qg::configurator
