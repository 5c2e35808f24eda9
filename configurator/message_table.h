#pragma once
// Harrowcfg's message table: 200 text slots, 0..180 with built-in Portuguese texts that the
// language file may replace, 181..199 empty.
#include <array>
#include <string>

namespace qg::shell {
class LanguageFile;
}

namespace qg::configurator {

inline constexpr int kMessageSlots = 200;
inline constexpr int kLastBuiltInSlot = 180;

// Slots the program names.
enum Slot : int {
  kSlotPortError = 44,
  kSlotReadError = 45,
  kSlotActive = 46,
  kSlotInactive = 47,
  kSlotAttention = 48,
  kSlotWriteError = 49,
  kSlotChannel = 50,
  kSlotScaleOrder = 51,
  kSlotScaleBelowSensor = 53,
  kSlotScaleAboveSensor = 54,
  kSlotSetPoint1Low = 55,
  kSlotSetPoint1High = 56,
  kSlotSetPoint2Low = 57,
  kSlotSetPoint2High = 58,
  kSlotSetupWriteError = 59,
  kSlotScaleHighWriteError = 60,
  kSlotScaleLowWriteError = 61,
  kSlotSetPoint1WriteError = 62,
  kSlotSetPoint2WriteError = 63,
  kSlotTitleWriteError = 64,
  kSlotTagWriteError = 65,   // 65..72, channel 1 first
  kSlotUnitWriteError = 73,  // 73..80
  kSlotDecimalsWriteError = 81,
  kSlotLoggingModeWriteError = 82,
  kSlotLinkError = 83,  // 83 + link error code, codes 0..11
  kSlotClockMissing = 95,
  kSlotMemoryMissing = 96,
  kSlotClockAndMemoryMissing = 97,
  kSlotStartRemoteError = 98,
  kSlotStopRemoteError = 99,
  kSlotMonths = 139,
  kSlotDays = 140,
  kSlotPortSetupError = 141,
  kSlotModifyQuestion = 142,
  kSlotAddressReadError = 143,
  kSlotAndBaud = 144,
  kSlotRunSearch = 145,
  kSlotSuccess = 148,
  kSlotSearchWillStart = 149,
  kSlotNotOnANetwork = 150,
  kSlotStartSearch = 151,
  kSlotSearchDone = 152,
  kSlotNoInstrument = 153,
  kSlotStatusTexts = 155,         // 155..170: status bits 0..15 (by the status table)
  kSlotChannelStatusTexts = 164,  // 164..168: channel status bits 0..4
  kSlotFilterWriteError = 170,
  kSlotMainsWriteError = 171,
  kSlotNone = 169,
  kSlotCommunication = 173,
  kSlotReading = 174,
  kSlotSendingChannels = 175,
  kSlotSendingAcquisition = 176,
  kSlotSearching = 177,
  kSlotBelowIndication = 178,
  kSlotAboveIndication = 179,
  kSlotTitle = 180,
};

class MessageTable {
 public:
  MessageTable();  // slots 0..180 built in

  // The text of a slot; empty outside 0..199.
  const std::string& operator[](int slot) const;
  // The link error's text for code `code` (slot 83 + code); empty for a code without one.
  const std::string& LinkError(int code) const;

  // Each line of the file that names a slot replaces it; slot 180 is never taken from the file.
  void Apply(const shell::LanguageFile& file);

  // The built-in text of a slot (empty for 181..199 and outside the table).
  static std::string BuiltIn(int slot);
  // The slot a language line fills, or -1 when the line names none.
  static int SlotOfLine(int line);

 private:
  std::array<std::string, kMessageSlots> slots_{};
};

}  // namespace qg::configurator
