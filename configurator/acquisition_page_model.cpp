/*
 * Keeps the acquisition page's state in the shared configuration record. Every Choose and Edit
 * call writes into cfg_ at once, then Dirty refreshes the information lines from the acquisition
 * plan functions and runs the markDirty callback. View builds a snapshot of strings and enable
 * flags from the record for the widgets. The stop-count edit's text is kept apart in stopNbr_,
 * because an empty edit and a stored count are treated differently by the lines and the programmed
 * table. Load sets stopNbr_ from the record and refreshes without marking anything dirty.
 */
#include "configurator/acquisition_page_model.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "configurator/message_table.h"
#include "harrowmeter/status_texts.h"
#include "platform/convert.h"
#include "platform/datetime.h"

namespace qg::configurator {

using harrowmeter::kChannels;
using harrowmeter::kStartAtTime;
using harrowmeter::kStartByInput;
using harrowmeter::kStartBySerial;

namespace {

// Message table slot shown as the text of the multiplier warning box, under the kSlotWriteError
// entry.
constexpr int kSlotMultiplierRange = 100;

// Zero-padded to two digits. A negative byte such as -5 gives "-5", and values above 99 keep all
// their digits.
std::string TwoDigits(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

// The packed fields in the page's order: day, month, hours, minutes, seconds.
constexpr int kPackedIndex[] = {3, 4, 2, 1, 0};

}  // namespace

AcquisitionPageModel::AcquisitionPageModel(harrowmeter::HarrowmeterConfig& cfg,
                                           const MessageTable& messages,
                                           platform::MessageService& boxes,
                                           const platform::Clock& clock,
                                           std::function<void()> markDirty)
    : cfg_(cfg),
      messages_(messages),
      boxes_(boxes),
      clock_(clock),
      markDirty_(std::move(markDirty)) {}

void AcquisitionPageModel::Load() {
  stopNbr_ = std::to_string(cfg_.ProgrammedCount);
  Refresh();
}

// StopMode 0 is split by the Wrap flag, and any value outside 1..3 is read as 0.
StopChoice AcquisitionPageModel::Stop() const {
  switch (cfg_.StopMode) {
    case 1:
      return StopChoice::AtTime;
    case 2:
      return StopChoice::AfterCount;
    case 3:
      return StopChoice::ByInput;
    default:
      return cfg_.Wrap ? StopChoice::Wrap : StopChoice::MemoryFull;
  }
}

AcquisitionView AcquisitionPageModel::View() const {
  AcquisitionView v;
  v.startMode = cfg_.StartMode;
  v.stop = Stop();
  // Page field f reads packed index kPackedIndex[f]: the page's Day (f = 0) comes from
  // StartTime[3], and its Seconds (f = 4) from StartTime[0].
  for (int f = 0; f < 5; ++f) {
    v.startFields[f] = TwoDigits(cfg_.StartTime[kPackedIndex[f]]);
    v.stopFields[f] = TwoDigits(cfg_.StopTime[kPackedIndex[f]]);
  }
  // The year byte is an offset into the year list; an offset outside 0..31 gives -1, which the
  // view marks as outside the list.
  const auto year = [](int offset) { return offset >= 0 && offset < kYearChoices ? offset : -1; };
  v.startYear = year(cfg_.StartTime[5]);
  v.stopYear = year(cfg_.StopTime[5]);
  v.stopNbr = stopNbr_;
  v.interval = {TwoDigits(cfg_.IntervalHours), TwoDigits(cfg_.IntervalMinutes),
                TwoDigits(cfg_.IntervalSeconds), std::to_string(cfg_.IntervalTenths)};
  for (int i = 0; i < kChannels; ++i) {
    v.multipliers[i] = std::to_string(cfg_.Multiplier[i]);
    v.multiplierEnabled[i] = cfg_.Enabled[i] != 0;
  }
  // Programming is allowed only when neither the missing-clock status bit nor the missing-memory
  // status bit is set.
  v.programmeEnabled =
      (cfg_.Status & (harrowmeter::kStatusClockMissing | harrowmeter::kStatusMemoryMissing)) == 0;
  // A digital-input start locks every stop choice except by-input, which is enabled only then; the
  // remote start control is enabled only for a serial start.
  const bool byInput = cfg_.StartMode == kStartByInput;
  v.stopChoicesEnabled = !byInput;
  v.stopByInputEnabled = byInput;
  v.startRemoteEnabled = cfg_.StartMode == kStartBySerial;
  return v;
}

// Relies on kChannels being above zero; disabled channels take part with a share of 0.
std::int64_t AcquisitionPageModel::LargestShare() const {
  const auto shares = MemoryShares(cfg_);
  return *std::max_element(shares.begin(), shares.end());
}

// Sub-second parts are dropped before the clock reading is packed.
void AcquisitionPageModel::SetNow(harrowmeter::PackedTime& t) const {
  t = harrowmeter::PackedTimeOf(platform::TruncateToSeconds(clock_.Now()));
}

// A by-input start forces a by-input stop and clears Wrap. Any other mode is narrowed to at-time
// or serial. Leaving a by-input stop falls back to memory-full, with the count set to the largest
// share. An at-time start is set to the current time, so choosing it at 14:05:07 starts at
// 14:05:07.
void AcquisitionPageModel::ChooseStart(int startMode) {
  if (startMode == kStartByInput) {
    cfg_.StartMode = kStartByInput;
    cfg_.StopMode = 3;
    cfg_.Wrap = 0;
  } else {
    cfg_.StartMode =
        static_cast<std::uint8_t>(startMode == kStartAtTime ? kStartAtTime : kStartBySerial);
    if (cfg_.StopMode == 3) {
      cfg_.StopMode = 0;
      cfg_.Wrap = 0;
      cfg_.ProgrammedCount = static_cast<std::int32_t>(LargestShare());
    }
    if (startMode == kStartAtTime) SetNow(cfg_.StartTime);
  }
  Dirty();
}

// Wrap is cleared first, so only the Wrap case leaves it set.
void AcquisitionPageModel::ChooseStop(StopChoice stop) {
  cfg_.Wrap = 0;
  switch (stop) {
    case StopChoice::AtTime:
      cfg_.StopMode = 1;
      cfg_.StopTime = cfg_.StartTime;
      // The seconds without carry, as the page always did: 59 becomes 60 and the send refuses it.
      cfg_.StopTime[0] = static_cast<std::int8_t>(cfg_.StartTime[0] + 1);
      break;
    case StopChoice::AfterCount:
      cfg_.StopMode = 2;
      // An empty count edit is filled with the sum of all channel shares, capped at the largest
      // int32 value; a count already typed is kept as it is.
      if (stopNbr_.empty()) {
        std::int64_t total = 0;
        for (auto s : MemoryShares(cfg_)) total += s;
        cfg_.ProgrammedCount = static_cast<std::int32_t>(
            std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
        stopNbr_ = std::to_string(cfg_.ProgrammedCount);
      }
      break;
    case StopChoice::Wrap:
      cfg_.StopMode = 0;
      cfg_.Wrap = 1;
      break;
    case StopChoice::MemoryFull:
      cfg_.StopMode = 0;
      // Memory-full sets the count to the largest share, the same value ChooseStart stores when it
      // leaves a by-input stop.
      cfg_.ProgrammedCount = static_cast<std::int32_t>(LargestShare());
      break;
    case StopChoice::ByInput:
      cfg_.StopMode = 3;
      break;
  }
  Dirty();
}

// Rejects non-numbers and values outside low..high with a conversion-error box. out is written
// only on success, so the caller's record keeps its old value.
bool AcquisitionPageModel::StoreNumber(std::string_view text, long long low, long long high,
                                       long long& out) {
  const auto v = platform::StrToInt(text);
  if (!v || *v < low || *v > high) {
    boxes_.Show(platform::BoxKind::Message, {}, platform::ConversionErrorText(text),
                platform::Buttons::Ok);
    return false;
  }
  out = *v;
  return true;
}

bool AcquisitionPageModel::EditStart(TimeField field, std::string_view text) {
  if (text.empty()) return true;
  long long v = 0;
  // Any signed byte is stored here; the per-field month, day and time ranges are checked by
  // ValidateAcquisition.
  if (!StoreNumber(text, -128, 127, v)) return false;
  cfg_.StartTime[kPackedIndex[static_cast<int>(field)]] = static_cast<std::int8_t>(v);
  Dirty();
  return true;
}

bool AcquisitionPageModel::EditStop(TimeField field, std::string_view text) {
  if (text.empty()) return true;
  long long v = 0;
  if (!StoreNumber(text, -128, 127, v)) return false;
  cfg_.StopTime[kPackedIndex[static_cast<int>(field)]] = static_cast<std::int8_t>(v);
  Dirty();
  return true;
}

// Indices outside the list, such as -1 from an empty selection, are ignored and nothing is marked
// dirty.
void AcquisitionPageModel::ChooseStartYear(int index) {
  if (index < 0 || index >= kYearChoices) return;
  cfg_.StartTime[5] = static_cast<std::int8_t>(index);
  Dirty();
}

void AcquisitionPageModel::ChooseStopYear(int index) {
  if (index < 0 || index >= kYearChoices) return;
  cfg_.StopTime[5] = static_cast<std::int8_t>(index);
  Dirty();
}

// Unlike the other edits, an empty text is accepted: it is stored in stopNbr_ and marks dirty
// while the record keeps its count. The lines then treat the count as 0.
bool AcquisitionPageModel::EditStopNbr(std::string_view text) {
  if (!text.empty()) {
    long long v = 0;
    if (!StoreNumber(text, std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), v))
      return false;
    cfg_.ProgrammedCount = static_cast<std::int32_t>(v);
  }
  stopNbr_ = std::string(text);
  Dirty();
  return true;
}

bool AcquisitionPageModel::EditInterval(IntervalField field, std::string_view text) {
  if (text.empty()) return true;
  long long v = 0;
  if (!StoreNumber(text, -128, 127, v)) return false;
  const auto b = static_cast<std::int8_t>(v);
  switch (field) {
    case IntervalField::Hours:
      cfg_.IntervalHours = b;
      break;
    case IntervalField::Minutes:
      cfg_.IntervalMinutes = b;
      break;
    case IntervalField::Seconds:
      cfg_.IntervalSeconds = b;
      break;
    case IntervalField::Tenths:
      cfg_.IntervalTenths = b;
      break;
  }
  Dirty();
  return true;
}

// An invalid channel returns the text and changes nothing. Empty or "0" stores 1, marks dirty,
// shows a warning and has the edit show "1". A rejected number keeps the record's value and the
// typed text.
std::string AcquisitionPageModel::EditMultiplier(int ch, std::string_view text) {
  if (ch < 0 || ch >= kChannels) return std::string(text);
  if (text.empty() || text == "0") {
    cfg_.Multiplier[ch] = 1;
    Dirty();
    boxes_.Show(platform::BoxKind::Warning, messages_[kSlotWriteError],
                messages_[kSlotMultiplierRange], platform::Buttons::Ok);
    return "1";
  }
  long long v = 0;
  if (!StoreNumber(text, -32768, 32767, v)) return std::string(text);
  cfg_.Multiplier[ch] = static_cast<std::int16_t>(v);
  Dirty();
  return std::string(text);
}

// On leaving the edit, an empty text is reset to 1 without a box; any other text is left as it is.
std::string AcquisitionPageModel::LeaveMultiplier(int ch, std::string_view text) {
  if (!text.empty() || ch < 0 || ch >= kChannels) return std::string(text);
  cfg_.Multiplier[ch] = 1;
  Dirty();
  return "1";
}

std::string AcquisitionPageModel::ClockText() const {
  const auto f = platform::DecodeDateTime(clock_.Now());
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d:%02d", f.day, f.month, f.year, f.hour,
                f.minute, f.second);
  return text;
}

// When ProgrammeLines matches no rule, the previous lines stay; right after construction those are
// the "---" placeholders.
void AcquisitionPageModel::Refresh() {
  if (auto lines = ProgrammeLines(cfg_, stopNbr_, messages_)) lines_ = std::move(*lines);
}

}  // namespace qg::configurator
