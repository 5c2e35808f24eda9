#pragma once
// The Diagnóstico page without its widgets: the live readings, the alarm marks, the status
// lists and the stored count of each tick, and the filter and mains settings, written from the
// tick as soon as they change.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "harrowmeter/config.h"
#include "harrowmeter/operations.h"
#include "platform/message_service.h"

namespace qg::configurator {

class MessageTable;

inline constexpr const char* kNoReading = "????";

// What a tick needs from the line; the window runs each on the link's thread.
struct DiagnosisIo {
  std::function<std::uint8_t(harrowmeter::LiveBlock& words)> readLive;
  // The checked write; the link error code, 0 on success.
  std::function<std::uint8_t(std::uint16_t reg, std::uint16_t value)> write;
  // The stored count, at most `capacity`; -1 when it could not be read.
  std::function<std::int64_t(std::int32_t capacity)> readStoredCount;
  // The write-error box (Abort, Retry, Ignore) with this text.
  std::function<platform::Answer(const std::string& text)> askWriteError;
};

struct DiagnosisView {
  std::array<std::string, harrowmeter::kChannels> tags;
  std::array<std::string, harrowmeter::kChannels> values;
  std::array<std::string, harrowmeter::kChannels> units;
  std::array<bool, harrowmeter::kChannels> lowAlarm{};
  std::array<bool, harrowmeter::kChannels> highAlarm{};
  std::vector<std::string> status;  // the texts of the set instrument status bits
  int statusSelected = -1;          // -1 with an empty list
  int statusVersion = 0;            // counts the rebuilds of the list
  std::array<std::vector<std::string>, harrowmeter::kChannels> channelStatus;
  std::array<std::string, harrowmeter::kChannels> filters;  // the filter edits' texts
  int mainsHz = 50;                                         // the "Alimentação" choice: 50 or 60
  std::string storedCount;
  std::string serial;
  std::string firmware;
};

class DiagnosisPageModel {
 public:
  DiagnosisPageModel(harrowmeter::HarrowmeterConfig& cfg, const MessageTable& messages,
                     platform::MessageService& boxes);

  // From the record (start-up and every read of the configuration): what it holds becomes the
  // previous values, so the ticks that follow write nothing until something is changed here.
  void Load();
  // The tag and unit columns again (entering the page: the Canais page may have changed them).
  void RefillColumns();

  // Typed into a filter edit: kept as typed, written by a later tick.
  void EditFilter(int ch, std::string_view text);
  // Leaving a filter edit: an empty text becomes "0". Returns what the edit shows.
  std::string LeaveFilter(int ch);
  void ChooseMains(int hz);

  // One tick of the page's timer. Another tick may run inside this one while a box is open;
  // it reads and shows, but starts no write while this one's writes are under way.
  void Tick(const DiagnosisIo& io);

  const DiagnosisView& View() const { return view_; }
  bool WriteGuard() const { return writeGuard_; }

 private:
  void ShowStatus(std::uint16_t status, std::uint16_t before);
  void ShowChannelStatus(int ch);
  void ShowAlarms();
  // Step by step, each change written once; false when the user chose Abort.
  bool WriteFilters(const DiagnosisIo& io);
  bool WriteMains(const DiagnosisIo& io);

  harrowmeter::HarrowmeterConfig& cfg_;
  const MessageTable& messages_;
  platform::MessageService& boxes_;
  DiagnosisView view_;
  // The last values seen or written, so that only changes cause work.
  std::uint16_t lastStatus_ = 0;
  std::uint16_t lastAlarms_ = 0;
  std::array<std::int8_t, harrowmeter::kChannels> lastChannelStatus_{};
  std::array<std::int8_t, harrowmeter::kChannels> lastFilter_{};
  int lastMains_ = 50;
  // A filter text that is no number is reported once, not at every tick.
  std::array<std::string, harrowmeter::kChannels> reportedFilter_;
  bool writeGuard_ = false;
  bool alternate_ = false;
};

}  // namespace qg::configurator
