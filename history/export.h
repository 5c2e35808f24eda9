#pragma once
// The text export of a file graph's data set: header lines, the tag header, a dash line and a
// line per sample, Windows-1252 with CR LF.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device.h"
#include "history/history_reader.h"
#include "history/texts.h"

namespace qg::history {

// The column header cut before its first capital C, then each shown channel's tag padded with
// blanks to 9 characters. UTF-8, like every text of the program.
std::string TagHeaderLine(const devices::CDevice& data, bool sixteenChannels,
                          const HistoryTexts& texts = {});
std::string DashLine(bool sixteenChannels, const HistoryTexts& texts = {});

// The base interval line without its CR LF, e.g. "Intervalo Base entre Aquisições: 1min30.0seg".
std::string BaseIntervalLine(platform::DateTime interval, const HistoryTexts& texts = {});

// "%8.<d>f " of raw / 10^d for d = 0..3 (3 decimals for a larger d), into `out` (9 bytes).
void FormatRawValue(std::int32_t raw, int decimals, char* out);

// A sample line's raw value that prints as blanks (no value, or a channel without samples).
inline constexpr std::int32_t kNoSample = INT32_MIN;
// The longest sample line, with its CR LF.
inline constexpr std::size_t kSampleLineMax = 256;
// Formats sample lines, millions of them: every 16-bit value's text of a decimal position is
// made once (at the first line that needs it) and copied after that, and the date's text is
// made once a day.
class SampleLines {
 public:
  // The sample line of sample `index` (0-based) at `time` with the raw value of each of the 16
  // channels and its decimal point; its length. `out` holds kSampleLineMax bytes.
  std::size_t Format(std::uint64_t index, platform::DateTime time, const std::int32_t* raw,
                     const int* decimals, char* out);
  // The 9 characters of FormatRawValue(raw, decimals); `scratch` (9 bytes) serves the rare
  // positions above 3.
  const char* Value(std::int32_t raw, int decimals, char* scratch);

 private:
  std::array<std::vector<char>, 4> values_;  // by decimal position, 65,536 × 9 characters
  double day_ = -1.0;
  char date_[16] = {};  // "dd/mm/yyyy " of day_
};

// Whether a window of this data set would show sixteen channel panels: any of 9-16 has samples.
bool ShowsSixteenChannels(const devices::CDevice& data);

// The proposed export name: a name ending in ".hst" gets ".txt" in its place, any other name
// gets ".txt" appended. Only a final ".hst" is replaced: cutting the last four characters of a
// name that has ".hst" elsewhere ("/dados/a.hst/forno") would make a name nobody chose.
std::string ExportFileNameFor(const std::string& caption);

// Writes the export file (replacing one that exists). False, with the system error in `error`,
// when the file cannot be created or a write fails.
bool ExportGraph(const std::string& fileName, const devices::CDevice& data,
                 std::string_view tagHeaderLine, std::string_view dashLine,
                 const HistoryTexts& texts = {}, std::string* error = nullptr);

// The export of a history file written as it is read, record by record: memory stays bounded
// whatever the file's size. Sixteen channels of headings when asked, or by default when any of
// channels 9-16 has samples. The output replaces `fileName` only once it is whole. False with
// the invalid-format message or the system error in `error`.
bool ExportHistoryFile(const std::string& historyFile, const std::string& fileName,
                       std::optional<bool> sixteenChannels, const HistoryTexts& texts,
                       std::string& error, HistoryReader::ReadFn read = {});

}  // namespace qg::history
