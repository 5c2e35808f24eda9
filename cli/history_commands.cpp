/*
 * Implements the info, export and csv commands on history files. Each command first goes through
 * ParseFileArgs for the FILE [OUT] form and --help. export and csv then refuse an output that
 * resolves to the input file. info prints the header, one line per channel block and the record
 * range. export hands the work to ExportHistoryFile. csv streams records in chunks into a
 * FileReplacement, so the target takes its name only at Commit. It builds each row from
 * precomputed cell texts and reformats the date part only when the day changes.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/system_texts.h"
#include "history/export.h"
#include "history/history.h"
#include "history/history_reader.h"
#include "platform/datetime.h"
#include "platform/file_replacement.h"

namespace qg::cli {
namespace {

namespace h = qg::history;

// Writes the problem, if any, then the usage, and always returns 2, the usage-error status, so
// callers can return its result directly.
int Usage(std::ostream& to, const std::string& usage, const std::string& problem) {
  if (!problem.empty()) to << "quillgraph-cli: " << problem << "\n";
  to << "usage: " << usage;
  return 2;
}

// Parses FILE [OUT] and the command's own options; 0 to go on, else the exit status.
int ParseFileArgs(const Args& args, const std::set<std::string>& valued, const std::string& usage,
                  std::size_t maxWords, Options& opts, std::ostream& out, std::ostream& err,
                  bool& done) {
  // done is set first so that every early return ends the command with its value as the exit
  // status. Only a successful parse clears it. --help returns 0 with done still set, which is a
  // successful exit.
  done = true;
  std::string problem;
  if (!opts.Parse(args, valued, {"help"}, problem)) return Usage(err, usage, problem);
  if (opts.Has("help")) {
    Usage(out, usage, "");
    return 0;
  }
  if (opts.Words().empty()) return Usage(err, usage, "a history file is required");
  // maxWords counts FILE plus the optional output; the first word beyond that is named in the
  // error.
  if (opts.Words().size() > maxWords)
    return Usage(err, usage, "unexpected argument " + opts.Words()[maxWords]);
  done = false;
  return 0;
}

// Writing the output over the history being read would destroy it.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // A path that does not exist yet gives an error or false, so a new target never counts as the
  // input file.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string Interval(const h::HistoryHeader& hd) {
  char buf[64];
  // Each field is zero-padded: 1 hour and 5 seconds shows as 01:00:05.000.
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", hd.Hours, hd.Minutes, hd.Seconds,
                hd.Milliseconds);
  return buf;
}

// A text of the file as it may reach a terminal: control bytes (escape sequences, carriage
// returns) from a damaged or hostile file become question marks.
std::string Shown(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// Padded to `width` characters (not bytes: the texts are UTF-8).
std::string Pad(const std::string& raw, std::size_t width) {
  const std::string text = Shown(raw);
  std::size_t chars = 0;
  // Counts only bytes that are not continuation bytes (10xxxxxx), so "é", which takes two bytes,
  // counts as one character.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  // Longer texts are returned whole, not cut, so a wide field pushes the rest of that line to the
  // right.
  return chars < width ? text + std::string(width - chars, ' ') : text;
}

// RFC 4180: a cell with a comma, quote or line break is quoted, its quotes doubled.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) {
    // Doubles each quote: a"b becomes "a""b".
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

int CmdInfo(const Args& args, std::ostream& out, std::ostream& err) {
  const std::string usage = "quillgraph-cli info FILE.hst\n";
  Options opts;
  bool done = false;
  // If done is set, rc is the final status from help or a usage error.
  if (int rc = ParseFileArgs(args, {}, usage, 1, opts, out, err, done); done) return rc;
  std::string message;
  const auto info = h::ReadHistoryInfo(opts.Words()[0], message, LoadSystemTexts().history);
  if (!info) {
    err << message << "\n";
    return 1;
  }
  const auto& hd = info->header;
  char fw[32];
  // The version is read as hundredths: 123 shows as 1.23 and 105 as 1.05.
  std::snprintf(fw, sizeof fw, "%1d.%02d", hd.FirmwareVersion / 100, hd.FirmwareVersion % 100);
  out << "device type:   " << Shown(hd.DeviceType) << "\n"
      << "title:         " << Shown(hd.Title) << "\n"
      << "firmware:      " << fw << "\n"
      << "serial number: " << Shown(hd.SerialNumber) << "\n"
      << "base interval: " << Interval(hd) << "\n"
      << "channels:\n"
      << "  ch present device type          device               parameter            "
         "tag        unit        dp input   low  high  mult\n";
  for (int k = 0; k < h::kChannels; ++k) {
    const auto& b = info->blocks[k];
    char line[512];
    std::snprintf(line, sizeof line, "  %2d %7u ", k + 1, b.Present);
    out << line << Pad(b.DeviceType, 20) << " " << Pad(b.DeviceName, 20) << " "
        << Pad(b.ParamName, 20) << " " << Pad(b.Tag, 10) << " " << Pad(b.Unit, 11);
    std::snprintf(line, sizeof line, " %2u %5u %5d %5d %5d\n", b.DecimalPoint, b.InputType,
                  b.LowLimit, b.HighLimit, b.Multiplier);
    out << line;
  }
  out << "records:       " << info->records << "\n";
  // Counts the bytes past the data offset that do not fill a whole record. Any nonzero remainder
  // means the file ends partway through a record.
  if (const auto tail = info->fileSize - h::kDataOffset - info->records * h::kRecordSize)
    out << "cut record:    " << tail << " bytes after the last whole record (ignored)\n";
  if (info->records > 0)
    out << "first:         " << h::SafeDateTimeText(info->firstTime) << "\n"
        << "last:          " << h::SafeDateTimeText(info->lastTime) << "\n";
  return 0;
}

int CmdExport(const Args& args, std::ostream& out, std::ostream& err) {
  const std::string usage = "quillgraph-cli export FILE.hst [OUT.txt] [--channels 8|16]\n";
  Options opts;
  bool done = false;
  if (int rc = ParseFileArgs(args, {"channels"}, usage, 2, opts, out, err, done); done) return rc;
  std::optional<long long> channels;
  std::string problem;
  if (!opts.Int("channels", 8, 16, channels, problem)) return Usage(err, usage, problem);
  // Int has already limited the value to 8..16; this check narrows it to the two allowed values.
  if (channels && *channels != 8 && *channels != 16)
    return Usage(err, usage, "--channels takes 8 or 16");
  const std::string file = opts.Words()[0];
  const std::string target = opts.Words().size() > 1 ? opts.Words()[1] : h::ExportFileNameFor(file);
  if (SameFile(file, target)) {
    err << "quillgraph-cli: the export would overwrite " << file << "\n";
    return 1;
  }
  const SystemTexts texts = LoadSystemTexts();
  std::string error;
  const std::optional<bool> sixteen =
      channels ? std::optional<bool>(*channels == 16) : std::nullopt;
  if (!h::ExportHistoryFile(file, target, sixteen, texts.history, error)) {
    err << error << "\n";
    return 1;
  }
  out << target << "\n";
  return 0;
}

namespace {

void PutTwo(char* p, int v) {
  // Writes the last two decimal digits of v; 123 gives "23".
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
}

// "yyyy-mm-ddThh:mm:ss", and ".mmm" when the time has milliseconds; the date's part is made once
// a day, for millions of rows.
class IsoTimes {
 public:
  // Writes 19 bytes, or 23 when there are milliseconds, and returns that count. out needs room for
  // 23 bytes.
  std::size_t Put(platform::DateTime t, char* out) {
    int hour, minute, second, ms;
    if (h::DateTimeInRange(t)) {
      // The split of the date-time's own decoder: whole days, then milliseconds rounded.
      double days = std::floor(t);
      // Worked example: t = 2.5 gives day 2 and 43,200,000 ms, which is 12:00:00.
      auto total = std::llround((t - days) * 86400000.0);
      // Rounding can reach a whole day, for example a fraction of 0.9999999999. That carries into
      // the next day, so the time never reads 24:00:00.
      if (total >= 86400000) {
        days += 1;
        total -= 86400000;
      }
      // The date text is decoded again only when the day changes; every row of the same day reuses
      // date_.
      if (days != day_) {
        Date(h::SafeDecode(days));
        day_ = days;
      }
      ms = static_cast<int>(total % 1000);
      total /= 1000;
      second = static_cast<int>(total % 60);
      minute = static_cast<int>(total / 60 % 60);
      hour = static_cast<int>(total / 3600);
    } else {
      const auto f = h::SafeDecode(t);
      Date(f);
      // date_ now holds this out-of-range time's date, so the cached day is reset and the next
      // in-range time redecodes its date.
      day_ = -1.0;
      hour = f.hour;
      minute = f.minute;
      second = f.second;
      ms = f.millisecond;
    }
    // Copies the 11 date characters, including the 'T'.
    std::memcpy(out, date_, 11);
    PutTwo(out + 11, hour);
    out[13] = ':';
    PutTwo(out + 14, minute);
    out[16] = ':';
    PutTwo(out + 17, second);
    if (ms == 0) return 19;
    out[19] = '.';
    out[20] = static_cast<char>('0' + ms / 100);
    PutTwo(out + 21, ms % 100);
    return 23;
  }

 private:
  void Date(const platform::DateTimeFields& f) {
    // The year is written as two pairs of digits: 2024 becomes "20" and "24".
    PutTwo(date_, f.year / 100);
    PutTwo(date_ + 2, f.year % 100);
    date_[4] = '-';
    PutTwo(date_ + 5, f.month);
    date_[7] = '-';
    PutTwo(date_ + 8, f.day);
    date_[10] = 'T';
  }
  double day_ = -1.0;
  char date_[12] = {};
};

}  // namespace

int CmdCsv(const Args& args, std::ostream& out, std::ostream& err) {
  const std::string usage = "quillgraph-cli csv FILE.hst [OUT.csv]\n";
  Options opts;
  bool done = false;
  if (int rc = ParseFileArgs(args, {}, usage, 2, opts, out, err, done); done) return rc;
  const std::string file = opts.Words()[0];
  // Without OUT, the target is FILE with .hst replaced by .csv: a.hst becomes a.csv, and a.dat
  // becomes a.dat.csv.
  std::string target = opts.Words().size() > 1 ? opts.Words()[1] : file;
  if (opts.Words().size() == 1) {
    if (target.size() >= 4 && target.compare(target.size() - 4, 4, ".hst") == 0)
      target.resize(target.size() - 4);
    target += ".csv";
  }
  if (SameFile(file, target)) {
    err << "quillgraph-cli: the table would overwrite " << file << "\n";
    return 1;
  }
  const SystemTexts texts = LoadSystemTexts();
  // Read and written record by record: a file of any size in bounded memory.
  h::HistoryReader reader;
  if (reader.Open(file, texts.history) != h::HistoryReader::Status::Ok) {
    err << reader.Message() << "\n";
    return 1;
  }
  // The record count is capped at UINT32_MAX.
  const std::uint64_t n = std::min<std::uint64_t>(reader.Records(), UINT32_MAX);
  std::vector<int> used;
  for (int k = 0; k < h::kChannels; ++k)
    if (reader.Blocks()[k].Present == 1 && n > 0) used.push_back(k);

  platform::FileReplacement csv;
  std::string error;
  // Started only after the reader opened. Until Commit, any failure leaves an existing target
  // untouched.
  if (!csv.Begin(target, error)) {
    err << "quillgraph-cli: cannot create " << error << "\n";
    return 1;
  }
  std::string pending = "time";
  for (int k : used) {
    const auto& b = reader.Blocks()[k];
    // A channel without a tag gets a 1-based "Canal N" heading, with the unit appended in
    // parentheses. Heading cells are CSV-quoted; value cells are never quoted.
    std::string head = b.Tag.empty() ? "Canal " + std::to_string(k + 1) : b.Tag;
    if (!b.Unit.empty()) head += " (" + b.Unit + ")";
    pending += "," + CsvCell(head);
  }
  pending += "\r\n";
  if (!csv.Write(pending, error)) {
    err << "quillgraph-cli: cannot write " << error << "\n";
    return 1;
  }
  // A piece of records read, its rows formatted in place, written in one call.
  constexpr std::size_t kChunkRecords = 4096;
  std::vector<std::uint8_t> chunk(kChunkRecords * h::kRecordSize);
  // Room per row: 24 bytes for the time (at most 23 are used), 10 per channel (a comma plus an
  // 8-byte copy) and 2 for CRLF.
  std::vector<char> text(kChunkRecords * (24 + h::kChannels * 10 + 2));
  char cell[16];
  h::SampleLines lines;
  IsoTimes times;
  int decimals[h::kChannels];
  for (int k = 0; k < h::kChannels; ++k) decimals[k] = reader.Blocks()[k].DecimalPoint;
  // Every 16-bit value's cell for the decimal positions 0 to 3 in use: its text left-aligned in
  // 8 bytes and its length, so a row is made of fixed-size copies.
  struct CellTable {
    std::vector<char> text;
    std::vector<std::uint8_t> length;
  };
  std::array<CellTable, 4> tables;
  // A channel whose decimals fall outside 0..3 keeps a null table and takes the slower path below.
  const CellTable* tableOf[h::kChannels] = {};
  for (int k : used) {
    if (decimals[k] < 0 || decimals[k] > 3) continue;
    CellTable& t = tables[static_cast<std::size_t>(decimals[k])];
    // One table per decimal count, built once and shared by every channel with that count.
    if (t.text.empty()) {
      t.text.assign(65536 * 8, ' ');
      t.length.assign(65536, 0);
      for (std::int32_t raw = -32768; raw <= 32767; ++raw) {
        const char* v = lines.Value(raw, decimals[k], cell);
        int from = 0;
        while (from < 8 && v[from] == ' ') ++from;
        const auto i = static_cast<std::size_t>(raw + 32768);
        std::memcpy(t.text.data() + i * 8, v + from, static_cast<std::size_t>(8 - from));
        // length counts only the bytes after the padding. A row advances by length even though 8
        // bytes are copied.
        t.length[i] = static_cast<std::uint8_t>(8 - from);
      }
    }
    tableOf[k] = &t;
  }
  while (!used.empty()) {
    // A result of 0 means either the end of the file or a read failure; Failed() below tells them
    // apart.
    const std::size_t got = reader.Next(chunk.data(), kChunkRecords);
    if (got == 0) break;
    char* p = text.data();
    for (std::size_t j = 0; j < got; ++j) {
      const std::uint8_t* rec = chunk.data() + j * h::kRecordSize;
      p += times.Put(h::RecordTime(rec), p);
      for (int k : used) {
        *p++ = ',';
        const std::int16_t raw = h::RecordRaw(rec, k);
        // The no-value raw leaves an empty cell after the comma.
        if (raw == h::kNoValueRaw) continue;
        if (const CellTable* t = tableOf[k]) {
          const auto i = static_cast<std::size_t>(raw + 32768);
          // Copying 8 bytes and advancing only by length is fine, because the next cell or the
          // line end overwrites the trailing spaces.
          std::memcpy(p, t->text.data() + i * 8, 8);  // the row's room has 8 bytes a cell
          p += t->length[i];
          continue;
        }
        // The export's text of the value without its padding.
        const char* v = lines.Value(raw, decimals[k], cell);
        int from = 0;
        while (from < 8 && v[from] == ' ') ++from;
        std::memcpy(p, v + from, static_cast<std::size_t>(8 - from));
        p += 8 - from;
      }
      *p++ = '\r';
      *p++ = '\n';
    }
    // A failed write stops the loop with error set, and it is checked after the loop.
    if (!csv.Write(std::string_view(text.data(), static_cast<std::size_t>(p - text.data())), error))
      break;
  }
  if (reader.Failed()) {
    err << reader.Message() << "\n";
    return 1;
  }
  // A non-empty error means a chunk write failed; otherwise Commit gives the finished file its
  // name.
  if (!error.empty() || !csv.Commit(error)) {
    err << "quillgraph-cli: cannot write " << error << "\n";
    return 1;
  }
  out << target << "\n";
  return 0;
}

}  // namespace qg::cli
