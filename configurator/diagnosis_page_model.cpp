/*
 * Keeps the Diagnóstico page's view in step with the shared configuration record and with the
 * instrument. Load copies the record into the view and into the last-seen values. Each Tick reads
 * the live block, stores its alarm, status and channel status words in the record, and rebuilds
 * only the lists whose words changed. It then writes any changed filter or mains setting and reads
 * the stored count on every second tick. The edit calls only change view texts, which a later Tick
 * writes, and writeGuard_ stops a nested tick from starting writes.
 */
#include "configurator/diagnosis_page_model.h"

#include "configurator/message_table.h"
#include "harrowmeter/format.h"
#include "harrowmeter/input_types.h"
#include "harrowmeter/registers.h"
#include "harrowmeter/status_texts.h"
#include "platform/convert.h"

namespace qg::configurator {
namespace {

using harrowmeter::kChannels;

// Either the clock-missing bit or the memory-missing bit is enough to make the stored count show
// "0" instead of being read.
constexpr std::uint16_t kAcquisitionUnusable =
    harrowmeter::kStatusClockMissing | harrowmeter::kStatusMemoryMissing;
// Bits 9..15 mean nothing to the instrument; the slots after bit 8's belong to the channel
// status texts and the page's own messages, so those bits show bit 8's "Reserva".
constexpr int kLastDefinedStatusBit = 8;

}  // namespace

// Only references are kept, so the record, the message table and the box service must outlive the
// model.
DiagnosisPageModel::DiagnosisPageModel(harrowmeter::HarrowmeterConfig& cfg,
                                       const MessageTable& messages,
                                       platform::MessageService& boxes)
    : cfg_(cfg), messages_(messages), boxes_(boxes) {}

// The tag and unit columns are filled first, then every last-seen value is taken from the record,
// so the next Tick finds no change to show or write.
void DiagnosisPageModel::Load() {
  RefillColumns();
  view_.serial = harrowmeter::FormatSerialNumber(cfg_.SerialNumber);
  view_.firmware = harrowmeter::FormatFirmware(cfg_.Firmware);
  for (int i = 0; i < kChannels; ++i) {
    view_.filters[i] = std::to_string(cfg_.FilterValue[i]);
    lastFilter_[i] = cfg_.FilterValue[i];
    // Clearing the reported text lets a bad filter text be reported again after a reload.
    reportedFilter_[i].clear();
    lastChannelStatus_[i] = cfg_.ChannelStatusBytes[i];
    ShowChannelStatus(i);
  }
  // Anything but 50 is shown as 60, and the copy is what is shown: a value the choice cannot
  // show is not written back unasked.
  view_.mainsHz = cfg_.MainsHz == 50 ? 50 : 60;
  lastMains_ = view_.mainsHz;
  lastStatus_ = cfg_.Status;
  // Passing the same word as before means no bit rose, so the first entry is selected.
  ShowStatus(cfg_.Status, cfg_.Status);
  lastAlarms_ = cfg_.AlarmStatus;
  ShowAlarms();
  // Otherwise the stored count keeps its previous text until a tick reads it.
  if (cfg_.Status & kAcquisitionUnusable) view_.storedCount = "0";
}

void DiagnosisPageModel::RefillColumns() {
  for (int i = 0; i < kChannels; ++i) {
    view_.tags[i] = harrowmeter::FieldToUtf8<harrowmeter::kTagChars>(cfg_.TagText[i]);
    // Linear input types show the engineering unit text; every other type shows a degree unit
    // chosen by UnitF.
    if (harrowmeter::IsLinearType(cfg_.InputType[i]))
      view_.units[i] = harrowmeter::FieldToUtf8<harrowmeter::kUnitChars>(cfg_.EngUnitText[i]);
    else
      view_.units[i] = cfg_.UnitF[i] ? "°F" : "°C";
  }
}

void DiagnosisPageModel::EditFilter(int ch, std::string_view text) {
  // An out-of-range channel is ignored.
  if (ch < 0 || ch >= kChannels) return;
  view_.filters[ch] = std::string(text);
}

std::string DiagnosisPageModel::LeaveFilter(int ch) {
  if (ch < 0 || ch >= kChannels) return {};
  // WriteFilters skips empty texts, so an emptied edit writes nothing until it is left and becomes
  // "0".
  if (view_.filters[ch].empty()) view_.filters[ch] = "0";
  return view_.filters[ch];
}

// Any value other than 50 becomes 60.
void DiagnosisPageModel::ChooseMains(int hz) { view_.mainsHz = hz == 50 ? 50 : 60; }

// Bits 0..15 are tested in order, so the list runs from the lowest set bit up. Every bit above 8
// adds bit 8's text, so several such bits repeat one entry. statusVersion rises on every rebuild,
// even when the texts come out the same. When a bit rose, the last entry (the highest set bit) is
// selected, otherwise the first. For example, status 0x0005 with before 0x0001 selects index 1,
// and status 0x0001 with before 0x0005 selects index 0.
void DiagnosisPageModel::ShowStatus(std::uint16_t status, std::uint16_t before) {
  view_.status.clear();
  ++view_.statusVersion;
  for (int k = 0; k < 16; ++k)
    if (status & (1u << k))
      view_.status.push_back(
          messages_[kSlotStatusTexts + (k <= kLastDefinedStatusBit ? k : kLastDefinedStatusBit)]);
  // A bit that has just come up is the news: it is the one shown.
  const bool rose = (status & ~before) != 0;
  view_.statusSelected = view_.status.empty() ? -1
                         : rose               ? static_cast<int>(view_.status.size()) - 1
                                              : 0;
}

void DiagnosisPageModel::ShowChannelStatus(int ch) {
  auto& list = view_.channelStatus[ch];
  list.clear();
  // Going through uint8_t keeps a negative int8_t from sign-extending. Only bits 0..4 have texts.
  const auto byte = static_cast<std::uint8_t>(cfg_.ChannelStatusBytes[ch]);
  for (int k = 0; k < 5; ++k)
    if (byte & (1u << k)) list.push_back(messages_[kSlotChannelStatusTexts + k]);
}

void DiagnosisPageModel::ShowAlarms() {
  // Two marks each: a channel may be shown in low and in high alarm at once.
  for (int i = 0; i < kChannels; ++i) {
    // Channel i uses bits 2i (low) and 2i+1 (high). For example, channel 2 reads bits 4 and 5.
    view_.lowAlarm[i] = (cfg_.AlarmStatus >> (2 * i)) & 1u;
    view_.highAlarm[i] = (cfg_.AlarmStatus >> (2 * i + 1)) & 1u;
  }
}

void DiagnosisPageModel::Tick(const DiagnosisIo& io) {
  harrowmeter::LiveBlock words{};
  if (io.readLive(words) != 0) {
    for (auto& v : view_.values) v = kNoReading;
  } else {
    for (int i = 0; i < kChannels; ++i)
      view_.values[i] = harrowmeter::FormatChannelNumber(static_cast<std::int16_t>(words[i]),
                                                         cfg_.InputType[i], cfg_.DecimalPoint[i]);
    cfg_.AlarmStatus = words[harrowmeter::reg::kAlarmStatus];
    cfg_.Status = words[harrowmeter::reg::kInstrumentStatus];
    for (int i = 0; i < kChannels; ++i) {
      // Two channels share each register: the even channel sits in the high byte and the odd one
      // in the low byte. For example, channel 3 reads the low byte of kChannelStatus + 1.
      const std::uint16_t pair = words[harrowmeter::reg::kChannelStatus + i / 2];
      cfg_.ChannelStatusBytes[i] = static_cast<std::int8_t>(i % 2 == 0 ? pair >> 8 : pair & 0xFF);
    }
    if (cfg_.Status != lastStatus_) {
      // ShowStatus is given the old word as `before` so it can tell which bits rose, and only then
      // is the old word replaced.
      ShowStatus(cfg_.Status, lastStatus_);
      lastStatus_ = cfg_.Status;
    }
    for (int i = 0; i < kChannels; ++i) {
      if (cfg_.ChannelStatusBytes[i] == lastChannelStatus_[i]) continue;
      lastChannelStatus_[i] = cfg_.ChannelStatusBytes[i];
      ShowChannelStatus(i);
    }
    if (cfg_.AlarmStatus != lastAlarms_) {
      lastAlarms_ = cfg_.AlarmStatus;
      ShowAlarms();
    }
    // The guard is raised before any write, so a tick run while an error box is open skips
    // writing. Mains is written only when the filters were not aborted.
    if (!writeGuard_) {
      writeGuard_ = true;
      if (WriteFilters(io)) WriteMains(io);
      writeGuard_ = false;
    }
  }
  // The toggle flips even after a failed live read, so the count is read on every second tick
  // regardless.
  alternate_ = !alternate_;
  if (cfg_.Status & kAcquisitionUnusable) {
    view_.storedCount = "0";
  } else if (alternate_) {
    const std::int64_t count = io.readStoredCount(cfg_.Capacity);
    // A tick run inside this one (a box was open) may have seen the clock or memory go.
    if (cfg_.Status & kAcquisitionUnusable)
      view_.storedCount = "0";
    else
      view_.storedCount = count < 0 ? kNoReading : std::to_string(count);
  }
}

// Channels are written in order. Unchanged numbers are skipped. A non-number or a value outside
// 0..9 is reported once per distinct text and left unwritten, with the record unchanged.
bool DiagnosisPageModel::WriteFilters(const DiagnosisIo& io) {
  for (int i = 0; i < kChannels; ++i) {
    const std::string text = view_.filters[i];
    if (text.empty()) continue;
    const auto number = platform::StrToInt(text);
    if (number && *number == lastFilter_[i]) continue;
    if (!number || *number < 0 || *number > 9) {
      if (reportedFilter_[i] != text) {
        reportedFilter_[i] = text;
        boxes_.Show(platform::BoxKind::Message, {}, platform::ConversionErrorText(text),
                    platform::Buttons::Ok);
      }
      continue;
    }
    cfg_.FilterValue[i] = static_cast<std::int8_t>(*number);
    // The register holds a pair of channels, even in the high byte and odd in the low byte. For
    // example, i = 5 gives odd = 4, value = filter[4] << 8 | filter[5], and register kFilter + 2.
    const int odd = i & ~1;
    const auto value =
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(cfg_.FilterValue[odd]) << 8 |
                                   static_cast<std::uint8_t>(cfg_.FilterValue[odd + 1]));
    const auto reg = static_cast<std::uint16_t>(harrowmeter::reg::kFilter + i / 2);
    for (;;) {
      const std::uint8_t code = io.write(reg, value);
      if (code == 0) {
        lastFilter_[i] = cfg_.FilterValue[i];
        break;
      }
      // Retry writes again. Any other answer restores this channel's record and edit to the last
      // written value. Ignore then goes on to the next channel, and any remaining answer returns
      // false.
      const platform::Answer answer =
          io.askWriteError(messages_[kSlotFilterWriteError] + " " + std::to_string(i + 1) + " (" +
                           messages_.LinkError(code) + ")");
      if (answer == platform::Answer::Retry) continue;
      cfg_.FilterValue[i] = lastFilter_[i];
      view_.filters[i] = std::to_string(lastFilter_[i]);
      if (answer == platform::Answer::Ignore) break;
      return false;
    }
  }
  return true;
}

bool DiagnosisPageModel::WriteMains(const DiagnosisIo& io) {
  // The view's choice is normalised into the record; when it equals the last written value,
  // nothing is sent.
  cfg_.MainsHz = static_cast<std::int16_t>(view_.mainsHz == 50 ? 50 : 60);
  if (cfg_.MainsHz == lastMains_) return true;
  for (;;) {
    const std::uint8_t code =
        io.write(harrowmeter::reg::kMainsFrequency, static_cast<std::uint16_t>(cfg_.MainsHz));
    if (code == 0) {
      lastMains_ = cfg_.MainsHz;
      return true;
    }
    const platform::Answer answer =
        io.askWriteError(messages_[kSlotMainsWriteError] + " (" + messages_.LinkError(code) + ")");
    // Any answer but Retry restores the view and the record to the last written value; only Ignore
    // counts as success.
    if (answer == platform::Answer::Retry) continue;
    view_.mainsHz = lastMains_;
    cfg_.MainsHz = static_cast<std::int16_t>(lastMains_);
    return answer == platform::Answer::Ignore;
  }
}

}  // namespace qg::configurator
