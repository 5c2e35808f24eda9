#pragma once
// The Canais page without its widgets: what every control shows for the selected channel, and
// every edit, stored into the configuration record at once.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "harrowmeter/config.h"
#include "platform/message_service.h"

namespace qg::configurator {

class MessageTable;

struct AlarmView {
  bool low = false;
  bool high = false;
  std::string setPoint;
  bool setPointEnabled = false;  // label and edit, window colour; grey when off
  bool relay1 = false;
  bool relay2 = false;
  bool relay1Enabled = false;
  bool relay2Enabled = false;
};

// Everything the page shows.
struct ChannelView {
  int channel = 0;  // 0..7
  std::string title;
  std::array<bool, harrowmeter::kChannels> enabled{};  // CheckHabCh checked
  std::array<std::string, harrowmeter::kChannels> enabledCaption;
  std::array<bool, harrowmeter::kChannels> selectable{};  // RadioSelCh items and CheckHabCh boxes
  std::array<std::string, harrowmeter::kChannels> tags;
  std::vector<std::string> inputTypes;  // 20 texts, in the channel's unit
  int inputType = 0;
  int unitF = 0;
  bool unitChoicesEnabled = true;
  std::string engUnit;
  bool linear = false;  // scale, unit text and decimal choices enabled with the window colour
  int decimalPoint = 0;
  std::string scaleLo;
  std::string scaleHi;
  int differential = 0;
  bool differentialEnabled = false;
  std::array<AlarmView, 2> alarms;
  int relay1Mode = 0;
  int relay2Mode = 0;
};

enum class NumberField { ScaleLo, ScaleHi, SetPoint1, SetPoint2 };

class ChannelPageModel {
 public:
  // `markDirty` runs after every edit (the channels-dirty flag and the Apply button).
  ChannelPageModel(harrowmeter::HarrowmeterConfig& cfg, const MessageTable& messages,
                   platform::MessageService& boxes, std::function<void()> markDirty);

  int Selected() const { return channel_; }
  // Loads the page for channel `ch` (0..7). A channel 1, 3, 5 or 7 whose type cannot be read
  // differentially goes back to normal mode. Never marks the configuration dirty.
  void Select(int ch);
  ChannelView View() const;

  void ToggleEnabled(int ch);
  void SetTitle(std::string_view utf8);
  void SetTag(int ch, std::string_view utf8);
  void SetEngUnit(std::string_view utf8);
  void SelectInputType(int code);
  void SelectUnit(int unitF);
  void SelectDecimal(int decimalPoint);
  void SelectMode(int differential);
  void ToggleAlarmKind(int alarm, int bit);     // alarm 0 or 1; bit 0 low, 1 high
  void ToggleAlarmRelay(int alarm, int relay);  // relay 0 or 1
  void SelectRelayMode(int relay, int mode);    // mode 0 alarm, 1 digital output

  // A number edit changed: stored in the channel's encoding ("-" and empty as 0). Out of the
  // indication range a box says so and the value is kept all the same (within 16 bits); a text
  // that is no number is reported and the record keeps its value. False in that case.
  bool EditNumber(NumberField field, std::string_view text);
  // The text a number edit shows once it is left.
  std::string NormalText(NumberField field, std::string_view text) const;

  // Unit conversions, integer division toward zero; `tenths` for the Pt100 codes.
  static std::int32_t CelsiusToFahrenheit(std::int32_t c, bool tenths);
  static std::int32_t FahrenheitToCelsius(std::int32_t f, bool tenths);

 private:
  void Normalise();
  void ConvertUnit(int unitF);
  bool IndicationChecked(NumberField field) const;
  void CheckIndication(std::int32_t value);
  std::int16_t& Field(NumberField field);
  void Dirty() {
    if (markDirty_) markDirty_();
  }

  harrowmeter::HarrowmeterConfig& cfg_;
  const MessageTable& messages_;
  platform::MessageService& boxes_;
  std::function<void()> markDirty_;
  int channel_ = 0;
};

}  // namespace qg::configurator
