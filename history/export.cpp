/*
 * Writes a data set's samples as a text table in Windows-1252. Heading lines give the title, file,
 * first and last acquisition, interval and identity, followed by a tag line, a dash line and one
 * fixed-width line per sample. ExportGraph takes samples from an in-memory device and writes them
 * through a buffered Output to a history handle. ExportHistoryFile streams records from a
 * HistoryReader in chunks into a file replacement that is committed only at the end. Both build
 * the heading with HeaderText and each sample line with SampleLines::Format, which copies
 * 9-character value columns from per-decimals tables and reuses the date text within a day.
 */
#include "history/export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "history/history.h"
#include "platform/cp1252.h"
#include "platform/file_replacement.h"

namespace qg::history {
namespace {

constexpr const char* kCrLf = "\r\n";

// Every label and user text is converted from UTF-8 as it joins the output, so widths and bytes
// are those of the code page.
std::string Cp(std::string_view utf8) { return platform::Utf8ToCp1252(utf8); }

// The channel with the most samples sets the row count and supplies the times, and a tie goes to
// the lowest index.
int ReferenceChannel(const devices::CDevice& data) {
  int ref = 0;
  for (int k = 1; k < kChannels; ++k)
    if (data.Counts[k] > data.Counts[ref]) ref = k;
  return ref;
}

// Lines are gathered and written in large pieces; each piece is one whole write.
class Output {
 public:
  // The buffer reserves more than kSize, so the append that crosses the threshold usually does not
  // reallocate.
  Output(CHistory& h) : h_(h) { buf_.reserve(kSize + 4096); }
  void Add(std::string_view s) {
    buf_.append(s);
    if (buf_.size() >= kSize) Flush();
  }
  bool Flush() {
    // After the first failure no further write is tried and later data is dropped. errnum_ keeps
    // the error of that failure.
    if (ok_ && !buf_.empty() && !h_.Append(buf_.data(), buf_.size(), errnum_)) ok_ = false;
    buf_.clear();
    return ok_;
  }
  bool Ok() const { return ok_; }
  int Errnum() const { return errnum_; }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  CHistory& h_;
  std::string buf_;
  bool ok_ = true;
  int errnum_ = 0;
};

}  // namespace

std::string TagHeaderLine(const devices::CDevice& data, bool sixteenChannels,
                          const HistoryTexts& texts) {
  // The column header is cut before its first 'C'. Without a 'C', npos keeps it whole.
  const auto cut = texts.columnHeader.find('C');
  std::string line = texts.columnHeader.substr(0, cut);
  const int shown = sixteenChannels ? 16 : 8;
  for (int k = 0; k < shown; ++k) {
    line += data.Tags[k];
    // Width is measured in code-page bytes, one per character, so a tag with "ã" still pads to 9
    // columns. Tags of 9 or more characters get no padding.
    const auto width = Cp(data.Tags[k]).size();
    if (width < 9) line.append(9 - width, ' ');
  }
  return line;
}

std::string DashLine(bool sixteenChannels, const HistoryTexts& texts) {
  return sixteenChannels ? texts.dashLine16 : std::string(kDashLine8);
}

std::string BaseIntervalLine(platform::DateTime interval, const HistoryTexts& texts) {
  const auto t = SafeDecode(interval);
  const std::string label = Cp(texts.baseInterval), h = Cp(texts.hours), m = Cp(texts.minutes),
                    s = Cp(texts.seconds);
  // The tenths come from the milliseconds: 750 gives 7.
  const int tenths = t.millisecond / 100;
  char buf[64];
  std::string line = label + ": ";
  // The largest nonzero unit picks the form. For 1 h 5 min 3.2 s it prints "1" hours, "05" minutes
  // and "03.2" seconds, while 3.2 s alone prints "3.2" seconds.
  if (t.hour == 0 && t.minute == 0 && t.second == 0) {
    std::snprintf(buf, sizeof buf, "0.%01d", tenths);
    line += buf + s;
  } else if (t.hour == 0 && t.minute == 0) {
    std::snprintf(buf, sizeof buf, "%d.%01d", t.second, tenths);
    line += buf + s;
  } else if (t.hour == 0) {
    std::snprintf(buf, sizeof buf, "%d", t.minute);
    line += buf + m;
    std::snprintf(buf, sizeof buf, "%02d.%01d", t.second, tenths);
    line += buf + s;
  } else {
    std::snprintf(buf, sizeof buf, "%d", t.hour);
    line += buf + h;
    std::snprintf(buf, sizeof buf, "%02d", t.minute);
    line += buf + m;
    std::snprintf(buf, sizeof buf, "%02d.%01d", t.second, tenths);
    line += buf + s;
  }
  // The line is returned as UTF-8 because HeaderText passes it through Cp again.
  return platform::Cp1252ToUtf8(line);
}

// Writes exactly nine characters, right-aligned in eight with a trailing blank, and no terminating
// zero.
void FormatRawValue(std::int32_t raw, int decimals, char* out) {
  if (decimals > 3) {
    // Three decimals of a value with more: rounding needs the general formatter.
    char tmp[64];
    std::snprintf(tmp, sizeof tmp, "%8.3f ", raw / std::pow(10.0, decimals));
    std::memcpy(out, tmp, 9);  // a 16-bit value scaled down always fits 8 characters
    return;
  }
  // raw / 10^d with d decimals is raw's own digits with a point put in.
  char digits[16];
  int n = 0;
  // The negation is done in 64 bits, so INT32_MIN still has a magnitude.
  std::uint32_t a = raw < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(raw))
                            : static_cast<std::uint32_t>(raw);
  do {
    digits[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  while (n <= decimals) digits[n++] = '0';  // at least one digit before the point
  char text[24];
  int len = 0;
  if (raw < 0) text[len++] = '-';
  for (int i = n - 1; i >= 0; --i) {
    text[len++] = digits[i];
    if (i == decimals && decimals > 0) text[len++] = '.';
  }
  // -32768 with 0 decimals is 6 characters, so it gets 2 leading blanks.
  int pad = 8 - len;
  int o = 0;
  for (; pad > 0; --pad) out[o++] = ' ';
  std::memcpy(out + o, text, static_cast<std::size_t>(len));
  out[o + len] = ' ';
}

// Only indexes from 8 up count: any sample there switches to sixteen columns.
bool ShowsSixteenChannels(const devices::CDevice& data) {
  for (int k = 8; k < kChannels; ++k)
    if (data.Counts[k] > 0) return true;
  return false;
}

std::string ExportFileNameFor(const std::string& caption) {
  const std::string ext = ".hst";
  // Only a lowercase ".hst" ending is replaced: "a.hst" gives "a.txt", but "a.HST" gives
  // "a.HST.txt".
  if (caption.size() >= ext.size() && caption.compare(caption.size() - 4, 4, ext) == 0)
    return caption.substr(0, caption.size() - 4) + ".txt";
  return caption + ".txt";
}

namespace {

// Digits of `v`, at least `width` of them, zero-padded.
char* PutNumber(char* p, std::uint64_t v, int width) {
  // Digits are built in reverse and copied back. A value wider than width is never cut, so 12345
  // at width 4 writes 12345. The return points just past the last digit.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n < width) digits[n++] = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

std::string HeaderText(const devices::CDevice& data, const std::string& path,
                       std::string_view tagHeaderLine, std::string_view dashLine,
                       const HistoryTexts& texts) {
  std::string out;
  char buf[256];
  // Texts are joined, never used as formats: a tag or title with a percent sign stays as it is.
  out += Cp(texts.title) + ": " + Cp(data.Title) + kCrLf;
  out += Cp(texts.fileName) + ":    " + Cp(path) + kCrLf;
  out += Cp(texts.firstAcquisition) + ": " + Cp(SafeDateTimeText(data.FirstAcquisition)) + kCrLf;
  out += Cp(texts.lastAcquisition) + ":   " + Cp(SafeDateTimeText(data.LastAcquisition)) + kCrLf;
  // The count line shows the largest channel count, the same count ExportGraph uses for its rows.
  std::uint32_t largest = 0;
  for (int k = 0; k < kChannels; ++k) largest = std::max(largest, data.Counts[k]);
  std::snprintf(buf, sizeof buf, ":       %u", static_cast<unsigned>(largest));
  out += Cp(texts.baseIntervalCount) + buf + kCrLf;
  out += Cp(BaseIntervalLine(data.BaseInterval, texts)) + kCrLf;
  out += Cp(texts.serialNumber) + ":    " + Cp(data.SerialNumber) + kCrLf;
  // Firmware 123 prints "V1.23", and the blank line that follows ends the heading block.
  std::snprintf(buf, sizeof buf, ": V%1d.%02d\r\n\r\n", data.FirmwareVersion / 100,
                data.FirmwareVersion % 100);
  out += Cp(texts.firmwareVersion) + buf;
  out += Cp(tagHeaderLine) + kCrLf;
  out += Cp(dashLine) + kCrLf;
  return out;
}

std::string FullPath(const std::string& fileName) {
  std::error_code ec;
  auto full = std::filesystem::absolute(fileName, ec);
  // If the absolute path cannot be formed, the name is shown as given.
  return ec ? fileName : full.lexically_normal().string();
}

}  // namespace

const char* SampleLines::Value(std::int32_t raw, int decimals, char* scratch) {
  // Values the tables do not cover are formatted into scratch on each call.
  if (decimals < 0 || decimals > 3 || raw < -32768 || raw > 32767) {
    FormatRawValue(raw, decimals, scratch);
    return scratch;
  }
  std::vector<char>& table = values_[static_cast<std::size_t>(decimals)];
  // A table is built on first use of its decimals: 65536 entries of 9 characters, one per 16-bit
  // raw value, 589824 bytes.
  if (table.empty()) {
    table.resize(65536 * 9);
    for (std::int32_t r = -32768; r <= 32767; ++r)
      FormatRawValue(r, decimals, table.data() + static_cast<std::size_t>(r + 32768) * 9);
  }
  // Raw -32768 is entry 0 and raw 0 is entry 32768.
  return table.data() + static_cast<std::size_t>(raw + 32768) * 9;
}

std::size_t SampleLines::Format(std::uint64_t index, platform::DateTime time,
                                const std::int32_t* raw, const int* decimals, char* out) {
  // The line holds the index (at least 4 digits), the date, the time to tenths and 9 characters
  // per channel, with no terminating zero. The return value is its length.
  char* p = PutNumber(out, index, 4);
  *p++ = ' ';
  int hour = 0, minute = 0, second = 0, tenths = 0;
  // In-range times decode the date only when the day changes. Other times go through the general
  // decoder.
  if (DateTimeInRange(time)) {
    // The split of the date-time's own decoder: whole days, then milliseconds rounded.
    double days = std::floor(time);
    auto ms = std::llround((time - days) * 86400000.0);
    // Rounding can reach a whole day: 23:59:59.9996 rounds to 86400000 ms, which becomes
    // 00:00:00.0 of the next day.
    if (ms >= 86400000) {
      days += 1;
      ms -= 86400000;
    }
    // day_ remembers which day date_ holds, so samples of the same day reuse its 11 characters
    // "dd/mm/yyyy ".
    if (days != day_) {
      const auto t = SafeDecode(days);
      char* d = date_;
      d = PutNumber(d, static_cast<std::uint64_t>(t.day), 2);
      *d++ = '/';
      d = PutNumber(d, static_cast<std::uint64_t>(t.month), 2);
      *d++ = '/';
      d = PutNumber(d, static_cast<std::uint64_t>(t.year), 4);
      *d++ = ' ';
      day_ = days;
    }
    std::memcpy(p, date_, 11);
    p += 11;
    // From 45296789 ms this gives 12:34:56.7.
    tenths = static_cast<int>(ms % 1000 / 100);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    minute = static_cast<int>(ms / 60 % 60);
    hour = static_cast<int>(ms / 3600);
  } else {
    const auto t = SafeDecode(time);
    p = PutNumber(p, static_cast<std::uint64_t>(t.day), 2);
    *p++ = '/';
    p = PutNumber(p, static_cast<std::uint64_t>(t.month), 2);
    *p++ = '/';
    p = PutNumber(p, static_cast<std::uint64_t>(t.year), 4);
    *p++ = ' ';
    hour = t.hour;
    minute = t.minute;
    second = t.second;
    tenths = t.millisecond / 100;
  }
  const auto two = [&p](int v) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
  };
  two(hour);
  *p++ = ':';
  two(minute);
  *p++ = ':';
  two(second);
  *p++ = '.';
  *p++ = static_cast<char>('0' + tenths);
  *p++ = ' ';
  char scratch[16];
  for (int k = 0; k < kChannels; ++k, p += 9) {
    // A missing sample leaves nine blanks.
    if (raw[k] == kNoSample) {
      std::memcpy(p, "         ", 9);
    } else if (decimals[k] >= 0 && decimals[k] <= 3 && raw[k] >= -32768 && raw[k] <= 32767 &&
               !values_[static_cast<std::size_t>(decimals[k])].empty()) {
      std::memcpy(p,
                  values_[static_cast<std::size_t>(decimals[k])].data() +
                      static_cast<std::size_t>(raw[k] + 32768) * 9,
                  9);
    } else {
      // Otherwise Value builds the table or formats into scratch.
      std::memcpy(p, Value(raw[k], decimals[k], scratch), 9);
    }
  }
  *p++ = '\r';
  *p++ = '\n';
  return static_cast<std::size_t>(p - out);
}

bool ExportGraph(const std::string& fileName, const devices::CDevice& data,
                 std::string_view tagHeaderLine, std::string_view dashLine,
                 const HistoryTexts& texts, std::string* error) {
  HistoryList list;
  // error is passed on to OpenHistory, and a failed open returns before anything is written.
  CHistory* h = OpenHistory(list, HistIdOfDataSet(fileName, data), HistoryCreate, error);
  if (!h) return false;
  Output out(*h);
  out.Add(HeaderText(data, FullPath(fileName), tagHeaderLine, dashLine, texts));

  const int ref = ReferenceChannel(data);
  // A channel shorter than n shows blanks after its own last sample.
  const std::size_t n = data.Counts[ref];
  // Without enough times on the reference channel, every line gets time 0.0.
  const bool refHasTimes =
      static_cast<std::size_t>(ref) < data.Times.size() && data.Times[ref].size() >= n;
  const std::vector<float>* values[kChannels];
  double scale[kChannels];
  int decimals[kChannels];
  for (int k = 0; k < kChannels; ++k) {
    values[k] = static_cast<std::size_t>(k) < data.Values.size() && !data.Values[k].empty()
                    ? &data.Values[k]
                    : nullptr;
    scale[k] = std::pow(10.0, data.DecimalPoint[k]);
    decimals[k] = data.DecimalPoint[k];
  }
  char line[kSampleLineMax];
  std::int32_t raw[kChannels];
  SampleLines lines;
  // The loop stops early once a write has failed.
  for (std::size_t i = 0; i < n && out.Ok(); ++i) {
    for (int k = 0; k < kChannels; ++k) {
      const bool has = values[k] && i < values[k]->size();
      const float v = has ? (*values[k])[i] : 0.0f;
      // Floats are scaled back to raw integers, so 12.34 with 2 decimals becomes 1234. Results are
      // clamped to the 16-bit range the tables cover, and kNoValue or non-finite values become
      // blanks.
      const double scaled = static_cast<double>(v) * scale[k];
      raw[k] = !has || v == devices::kNoValue || !std::isfinite(scaled)
                   ? kNoSample
                   : static_cast<std::int32_t>(std::clamp(std::round(scaled), -32768.0, 32767.0));
    }
    const std::size_t len =
        lines.Format(i, refHasTimes ? data.Times[ref][i] : 0.0, raw, decimals, line);
    out.Add(std::string_view(line, len));
  }
  // The final flush writes the rest and reports whether every write succeeded.
  const bool ok = out.Flush();
  if (!ok && error)
    *error = "Cannot write file \"" + fileName + "\". " + std::strerror(out.Errnum());
  // The handle is closed whether or not the writes succeeded.
  CloseHistory(list, h);
  return ok;
}

bool ExportHistoryFile(const std::string& historyFile, const std::string& fileName,
                       std::optional<bool> sixteenChannels, const HistoryTexts& texts,
                       std::string& error, HistoryReader::ReadFn read) {
  HistoryReader reader(std::move(read));
  if (reader.Open(historyFile, texts) != HistoryReader::Status::Ok) {
    error = reader.Message();
    return false;
  }
  // The data set's description without its samples: what the heading lines need.
  devices::CDevice head;
  const HistoryHeader& h = reader.Header();
  head.Title = h.Title;
  head.SerialNumber = h.SerialNumber;
  head.FirmwareVersion = h.FirmwareVersion;
  head.BaseInterval = *platform::EncodeTime(h.Hours, h.Minutes, h.Seconds, h.Milliseconds);
  // Device counts are 32-bit, so the record count is capped at UINT32_MAX.
  const std::uint64_t n = std::min<std::uint64_t>(reader.Records(), UINT32_MAX);
  bool present[kChannels];
  int decimals[kChannels];
  int firstPresent = -1;
  for (int k = 0; k < kChannels; ++k) {
    const HistoryChannelBlock& b = reader.Blocks()[k];
    // A channel is present only when its block says 1 and there are records.
    present[k] = b.Present == 1 && n > 0;
    decimals[k] = b.DecimalPoint;
    head.Tags[k] = b.Tag;
    head.DecimalPoint[k] = b.DecimalPoint;
    head.Counts[k] = present[k] ? static_cast<std::uint32_t>(n) : 0;
    if (present[k] && firstPresent < 0) firstPresent = k;
  }
  // The first and last record times fill the acquisition lines. Without a present channel, they
  // keep the device's defaults.
  if (firstPresent >= 0) {
    reader.RecordTimeAt(0, head.FirstAcquisition);
    reader.RecordTimeAt(n - 1, head.LastAcquisition);
  }
  // An explicit choice wins. Otherwise a present channel from index 8 up selects sixteen columns.
  const bool sixteen = sixteenChannels.value_or(ShowsSixteenChannels(head));

  platform::FileReplacement output;
  if (!output.Begin(fileName, error)) return false;
  if (!output.Write(HeaderText(head, FullPath(fileName), TagHeaderLine(head, sixteen, texts),
                               DashLine(sixteen, texts), texts),
                    error))
    return false;
  // A piece of records read, its lines formatted in place, written in one call.
  constexpr std::size_t kChunkRecords = 4096;
  // Buffers for 4096 records and their lines are reused for each chunk.
  std::vector<std::uint8_t> chunk(kChunkRecords * kRecordSize);
  std::vector<char> text(kChunkRecords * kSampleLineMax);
  std::int32_t raw[kChannels];
  SampleLines lines;
  std::uint64_t i = 0;
  // Only a present channel's slots are values; a channel without samples is blank throughout.
  for (int k = 0; k < kChannels; ++k) raw[k] = kNoSample;
  // With no present channel, only the heading is written.
  while (firstPresent >= 0 && i < n) {
    const std::size_t got = reader.Next(chunk.data(), kChunkRecords);
    // A short read ends the loop, and reader.Failed decides below whether it was an error.
    if (got == 0) break;
    char* p = text.data();
    for (std::size_t j = 0; j < got; ++j, ++i) {
      const std::uint8_t* rec = chunk.data() + j * kRecordSize;
      for (int k = 0; k < kChannels; ++k) {
        if (!present[k]) continue;
        const std::int16_t r = RecordRaw(rec, k);
        // Absent channels keep the kNoSample set once before the loop.
        raw[k] = r == kNoValueRaw ? kNoSample : r;
      }
      // Lines are formatted straight into text, which gives each record kSampleLineMax bytes.
      p += lines.Format(i, RecordTime(rec), raw, decimals, p);
    }
    if (!output.Write(std::string_view(text.data(), static_cast<std::size_t>(p - text.data())),
                      error))
      return false;
  }
  // Every error return before Commit leaves the replacement uncommitted.
  if (reader.Failed()) {
    error = reader.Message();
    return false;
  }
  return output.Commit(error);
}

}  // namespace qg::history
