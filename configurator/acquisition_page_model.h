#pragma once
// The Aquisições page without its widgets: the start and stop choices and their locks, every
// edit stored into the configuration record at once, and the information lines.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "configurator/acquisition_plan.h"
#include "harrowmeter/config.h"
#include "platform/clock.h"
#include "platform/message_service.h"

namespace qg::configurator {

class MessageTable;

enum class StopChoice { AtTime, AfterCount, Wrap, MemoryFull, ByInput };

// Day, month, hours, minutes, seconds: the edits of a date and time, in the page's order.
enum class TimeField { Day, Month, Hours, Minutes, Seconds };
enum class IntervalField { Hours, Minutes, Seconds, Tenths };

inline constexpr int kYearChoices = 32;  // "1998".."2029"

struct AcquisitionView {
  int startMode = 0;  // StartMode
  StopChoice stop = StopChoice::MemoryFull;
  std::array<std::string, 5> startFields;  // two digits each
  int startYear = 0;                       // year list index; -1 outside the list
  std::array<std::string, 5> stopFields;
  int stopYear = 0;
  std::string stopNbr;
  std::array<std::string, 4> interval;  // hh, mm, ss, t
  std::array<std::string, harrowmeter::kChannels> multipliers;
  std::array<bool, harrowmeter::kChannels> multiplierEnabled{};
  bool programmeEnabled = true;  // false with the clock or memory missing
  bool stopChoicesEnabled = true;
  bool stopByInputEnabled = false;
  bool startRemoteEnabled = false;
};

class AcquisitionPageModel {
 public:
  // `markDirty` runs after every edit (the acquisition-dirty flag and the Apply button).
  AcquisitionPageModel(harrowmeter::HarrowmeterConfig& cfg, const MessageTable& messages,
                       platform::MessageService& boxes, const platform::Clock& clock,
                       std::function<void()> markDirty);

  // From the record, as the instrument holds it; never dirty.
  void Load();
  AcquisitionView View() const;
  StopChoice Stop() const;

  void ChooseStart(int startMode);
  void ChooseStop(StopChoice stop);

  // An edit's text stored when it is not empty; a text that is no number is reported and the
  // record keeps its value (false).
  bool EditStart(TimeField field, std::string_view text);
  bool EditStop(TimeField field, std::string_view text);
  void ChooseStartYear(int index);
  void ChooseStopYear(int index);
  bool EditStopNbr(std::string_view text);
  bool EditInterval(IntervalField field, std::string_view text);
  // "0" or empty: reset to 1 with a box; returns the text the edit shows afterwards.
  std::string EditMultiplier(int ch, std::string_view text);
  std::string LeaveMultiplier(int ch, std::string_view text);

  // The lines as last refreshed (they stay when no rule matches).
  const InfoLines& Lines() const { return lines_; }
  std::string MemoryText() const { return std::to_string(cfg_.Capacity); }
  // The computer's time, "dd/mm/yyyy  hh:mm:ss".
  std::string ClockText() const;
  // Each channel's acquisitions when the memory is filled.
  ChannelCounts Shares() const { return MemoryShares(cfg_); }
  // What the programmed-acquisitions dialog shows for the page's current choices.
  ProgrammedTable Programmed() const { return ProgrammedAcquisitions(cfg_, stopNbr_); }
  void Refresh();

 private:
  bool StoreNumber(std::string_view text, long long low, long long high, long long& out);
  void SetNow(harrowmeter::PackedTime& t) const;
  std::int64_t LargestShare() const;
  void Dirty() {
    Refresh();
    if (markDirty_) markDirty_();
  }

  harrowmeter::HarrowmeterConfig& cfg_;
  const MessageTable& messages_;
  platform::MessageService& boxes_;
  const platform::Clock& clock_;
  std::function<void()> markDirty_;
  std::string stopNbr_;
  InfoLines lines_{"---", "---", "---"};
};

}  // namespace qg::configurator
