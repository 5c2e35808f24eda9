/*
 * Converts a list of Harrowmeter snapshots to and from a line-oriented text format, and saves or
 * loads that text as a file. FormatState writes a version header, then one block per logger that
 * opens with "logger ADDRESS" and closes with "end", with one key per line. Memory is written in
 * rows of sixteen hexadecimal words, and rows that are entirely 0xFFFF are left out. ParseState
 * reads the same layout back with a small state machine (header seen, inside a block or not),
 * checks each value's range, and starts every memory erased to 0xFFFF so omitted rows come back
 * unchanged. SaveStateFile writes through a temporary file and a rename; LoadStateFile caps the
 * file size before reading and puts the path in front of the parser's error.
 */
#include "sim/harrowmeter_state.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace qg::sim {
namespace {

// Number of memory words per "mem" line that FormatState writes; the parser accepts any count on a
// line as long as it stays within the capacity.
constexpr std::size_t kWordsPerLine = 16;
// 64 shifted left by 20 is 64 MiB. It is compared with the file size before any byte is read, so a
// larger file is never loaded.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;  // a full memory of the largest capacity fits

// Splits a line into tokens separated by runs of spaces or tabs. Leading, trailing and repeated
// separators yield no empty tokens, so a blank line gives an empty vector. The views point into
// `line`'s text and are valid only while that text is.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Decimal, or hexadecimal after "0x".
std::optional<std::uint64_t> Unsigned(std::string_view t, std::uint64_t max, bool hexOnly = false) {
  // With hexOnly the whole token is hex digits without a prefix, which is the form of "mem" words.
  // Otherwise a "0x" or "0X" prefix switches to base 16, but only when digits follow it, so "0x"
  // alone is read as decimal and refused at the 'x'.
  unsigned base = 10;
  if (hexOnly) {
    base = 16;
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  // No value of more than 20 digits fits in 64 bits in either base, so longer tokens are refused
  // before any arithmetic.
  if (t.empty() || t.size() > 20) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : t) {
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    // Overflow guard: v*base+d stays within max exactly when v <= (max-d)/base, and the d > max
    // test keeps max-d from wrapping. Example with max 247: after "24", d=8 gives (247-8)/10 = 23
    // < 24, so "248" is refused, while d=7 gives 24, so "247" passes.
    if (d > max || v > (max - d) / base) return std::nullopt;
    v = v * base + d;
  }
  return v;
}

// Takes an optional leading '-', parses the magnitude through Unsigned capped at INT64_MAX so the
// negation cannot overflow, then checks the signed range. "-0" reads as 0, and hex magnitudes such
// as "-0x10" are accepted as well.
std::optional<std::int64_t> Signed(std::string_view t, std::int64_t min, std::int64_t max) {
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  const auto v = Unsigned(t, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
  if (!v) return std::nullopt;
  const std::int64_t s = negative ? -static_cast<std::int64_t>(*v) : static_cast<std::int64_t>(*v);
  if (s < min || s > max) return std::nullopt;
  return s;
}

}  // namespace

// Builds the whole text in memory. Keys are written in a fixed order, but the parser accepts them
// in any order except that "capacity" must come before "mem". Flags are written as 0 or 1, and
// 16-bit statuses and registers as four-digit hex with 0x, all forms the parser reads back.
std::string FormatState(const std::vector<HarrowmeterSnapshot>& loggers) {
  std::ostringstream o;
  o << "# harrowsim state: the registers and memory of every simulated Harrowmeter\n";
  o << "harrowsim-state 1\n";
  char buf[32];
  for (const auto& s : loggers) {
    // The address is a uint8_t; the cast makes the stream print a number rather than a character,
    // as for the channel statuses below.
    o << "\nlogger " << unsigned(s.address) << "\n";
    o << "capacity " << s.capacity << "\n";
    o << "total-written " << s.totalWritten << "\n";
    o << "enabled " << (s.enabled ? 1 : 0) << "\n";
    o << "running " << (s.running ? 1 : 0) << "\n";
    o << "run-ticks " << s.runTicks << "\n";
    o << "next-tick-ms " << s.msToNextTick << "\n";
    o << "countdowns";
    for (auto c : s.countdowns) o << ' ' << c;
    o << "\nclock-offset-ms " << s.clockOffsetMs << "\n";
    o << "programme-done " << (s.programmeDone ? 1 : 0) << "\n";
    o << "digital-input " << (s.digitalInput ? 1 : 0) << "\n";
    std::snprintf(buf, sizeof buf, "0x%04x", s.faultStatus);
    o << "fault-status " << buf << "\n";
    o << "channel-status";
    for (auto c : s.channelStatus) o << ' ' << unsigned(c);
    o << "\nheld";
    // A held slot with no reading is written as "-", which the parser turns back into an empty
    // optional.
    for (const auto& h : s.held) {
      if (h)
        o << ' ' << *h;
      else
        o << " -";
    }
    o << "\n";
    // Every register is written, zeros included, because the parser refuses a block in which a
    // register left at 0 is one the line would not accept.
    for (std::size_t r = 0; r < s.regs.size(); ++r) {
      std::snprintf(buf, sizeof buf, "0x%04x", s.regs[r]);
      o << "reg " << r << ' ' << buf << "\n";
    }
    // Rows start at word offsets 0, 16, 32 and so on; the last row is shorter when the capacity is
    // not a multiple of 16. For example, capacity 40 gives rows at 0, 16 and 32 holding 16, 16 and
    // 8 words.
    for (std::size_t a = 0; a < s.memory.size(); a += kWordsPerLine) {
      const std::size_t n = std::min(kWordsPerLine, s.memory.size() - a);
      bool erased = true;
      for (std::size_t k = 0; k < n; ++k) erased = erased && s.memory[a + k] == 0xFFFF;
      // An all-0xFFFF row is skipped. The parser fills every word with 0xFFFF when it reads the
      // capacity, so the row is restored without being written.
      if (erased) continue;
      o << "mem " << a;
      for (std::size_t k = 0; k < n; ++k) {
        // Bare four-digit hex without 0x, the form the parser reads in hexOnly mode for "mem"
        // words.
        std::snprintf(buf, sizeof buf, " %04x", s.memory[a + k]);
        o << buf;
      }
      o << "\n";
    }
    o << "end\n";
  }
  return o.str();
}

// Reads the text line by line. `header` and `inLogger` hold the state: the first non-blank,
// non-comment line must be the version line, "logger" opens a block that only "end" closes, and
// every other key is legal only inside a block. A block is appended to `loggers` only when its
// "end" passes, so after a failure `loggers` holds the blocks completed before the bad line.
// `lineNo` counts blank and comment lines too, so error positions match the text.
bool ParseState(std::string_view text, std::vector<HarrowmeterSnapshot>& loggers,
                std::string& error) {
  loggers.clear();
  std::size_t lineNo = 0;
  bool header = false;
  bool inLogger = false;
  bool haveCapacity = false;
  std::size_t loggerLine = 0;
  // Running sum of capacities over all blocks, compared with kMaxStateWords before each memory is
  // allocated.
  std::uint64_t words = 0;  // the memories declared so far
  std::set<unsigned> addresses;
  HarrowmeterSnapshot cur;
  // Writes the current line number and the reason into `error` and returns false, so each check
  // can simply return fail(...).
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  std::size_t pos = 0;
  // The `<=` makes the text after the last newline a line of its own. When no newline remains, pos
  // is moved past the end to stop the loop, so text ending in '\n' yields one final empty line,
  // which is skipped.
  while (pos <= text.size()) {
    const std::size_t eol = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    ++lineNo;
    // Strips a trailing carriage return so files with CRLF line endings parse the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto t = Split(line);
    // A line is a comment when its first token starts with '#'. t[0] is never empty because Split
    // yields no empty tokens.
    if (t.empty() || t[0][0] == '#') continue;
    const std::string_view key = t[0];
    if (!header) {
      if (key != "harrowsim-state" || t.size() != 2) return fail("not a harrowsim state file");
      if (t[1] != "1") return fail("unknown state file version " + std::string(t[1]));
      header = true;
      continue;
    }
    auto need = [&](std::size_t n) { return t.size() == n; };
    if (!inLogger) {
      if (key != "logger" || !need(2)) return fail("expected \"logger ADDRESS\"");
      // Addresses 1 to 247; the set refuses a second block with the same address.
      const auto a = Unsigned(t[1], 247);
      if (!a || *a < 1) return fail("address must be 1 to 247");
      if (!addresses.insert(static_cast<unsigned>(*a)).second)
        return fail("address " + std::to_string(*a) + " appears twice");
      // Each block starts from a default snapshot, so nothing carries over from the previous
      // logger. Countdowns default to 1 because their key accepts only 1 to 255.
      cur = HarrowmeterSnapshot{};
      cur.address = static_cast<std::uint8_t>(*a);
      cur.countdowns.fill(1);
      inLogger = true;
      haveCapacity = false;
      loggerLine = lineNo;
      continue;
    }
    if (key == "end") {
      if (!need(1)) return fail("\"end\" takes nothing");
      if (!haveCapacity) return fail("logger without \"capacity\"");
      // A register left out holds 0, which some registers never take from the line either.
      for (std::uint16_t r = 0; r < cur.regs.size(); ++r)
        if (HarrowmeterModel::LineRefuses(r, cur.regs[r]))
          return fail("logger without \"reg " + std::to_string(r) +
                      "\" (0 is not a value it takes)");
      // Makes the stored memory exactly `capacity` words, with any added words erased to 0xFFFF.
      if (cur.memory.size() != cur.capacity) cur.memory.resize(cur.capacity, 0xFFFF);
      loggers.push_back(cur);
      inLogger = false;
      continue;
    }
    // Accepts exactly "0" or "1" as the single value; otherwise it fails, so callers only pass the
    // false on.
    auto flag = [&](bool& out) {
      if (!need(2) || (t[1] != "0" && t[1] != "1"))
        return fail(std::string(key) + " must be 0 or 1");
      out = t[1] == "1";
      return true;
    };
    if (key == "capacity") {
      // The upper bound is the model's largest capacity. 0 is allowed, and then no "mem" line
      // fits.
      const auto v = need(2) ? Unsigned(t[1], HarrowmeterModel::kMaxCapacity) : std::nullopt;
      if (!v)
        return fail("capacity must be 0 to " + std::to_string(HarrowmeterModel::kMaxCapacity));
      if (haveCapacity) return fail("capacity given twice");
      // Checked before the sum is raised. With the budget at four largest capacities, four loggers
      // at the largest capacity fill it, and a fifth with any nonzero capacity is refused.
      if (words + *v > kMaxStateWords)
        return fail("the loggers' memories together exceed " + std::to_string(kMaxStateWords) +
                    " words");
      words += *v;
      cur.capacity = static_cast<std::uint32_t>(*v);
      // Capacity may not repeat, so this allocation happens once per block and starts every word
      // erased.
      cur.memory.assign(cur.capacity, 0xFFFF);
      haveCapacity = true;
    } else if (key == "total-written") {
      // The registers show the count held to 32 bits; the logger goes on counting past them.
      const auto v =
          need(2) ? Unsigned(t[1], std::numeric_limits<std::uint64_t>::max()) : std::nullopt;
      if (!v) return fail("total-written must be a count");
      cur.totalWritten = *v;
    } else if (key == "enabled") {
      if (!flag(cur.enabled)) return false;
    } else if (key == "running") {
      if (!flag(cur.running)) return false;
    } else if (key == "programme-done") {
      if (!flag(cur.programmeDone)) return false;
    } else if (key == "digital-input") {
      if (!flag(cur.digitalInput)) return false;
    } else if (key == "run-ticks") {
      const auto v =
          need(2) ? Unsigned(t[1], std::numeric_limits<std::uint64_t>::max()) : std::nullopt;
      if (!v) return fail("run-ticks must be a count");
      cur.runTicks = *v;
    } else if (key == "next-tick-ms") {
      // 90000000 ms is 25 hours.
      const auto v = need(2) ? Signed(t[1], 0, 90'000'000) : std::nullopt;
      if (!v) return fail("next-tick-ms must be 0 to 90000000");
      cur.msToNextTick = *v;
    } else if (key == "clock-offset-ms") {
      // The offset is bounded to plus or minus 2^50 milliseconds.
      const auto v = need(2) ? Signed(t[1], -(1LL << 50), 1LL << 50) : std::nullopt;
      if (!v) return fail("clock-offset-ms must be a number of milliseconds");
      cur.clockOffsetMs = *v;
    } else if (key == "countdowns") {
      // Exactly eight values, each 1 to 255; 0 is refused, as it is kept out of the defaults.
      if (!need(9)) return fail("countdowns takes 8 numbers");
      for (int k = 0; k < 8; ++k) {
        const auto v = Unsigned(t[1 + k], 255);
        if (!v || *v < 1) return fail("a countdown must be 1 to 255");
        cur.countdowns[k] = static_cast<std::uint16_t>(*v);
      }
    } else if (key == "fault-status") {
      const auto v = need(2) ? Unsigned(t[1], 0xFFFF) : std::nullopt;
      if (!v) return fail("fault-status must be a 16-bit value");
      cur.faultStatus = static_cast<std::uint16_t>(*v);
    } else if (key == "channel-status") {
      if (!need(9)) return fail("channel-status takes 8 numbers");
      for (int k = 0; k < 8; ++k) {
        const auto v = Unsigned(t[1 + k], 255);
        if (!v) return fail("a channel status must be 0 to 255");
        cur.channelStatus[k] = static_cast<std::uint8_t>(*v);
      }
    } else if (key == "held") {
      if (!need(9)) return fail("held takes 8 readings or '-'");
      for (int k = 0; k < 8; ++k) {
        // A '-' empties the slot and a number fills it, so every one of the eight slots is set by
        // this line.
        if (t[1 + k] == "-") {
          cur.held[k].reset();
          continue;
        }
        const auto v = Signed(t[1 + k], -32768, 32767);
        if (!v) return fail("a held reading must be -32768 to 32767 or '-'");
        cur.held[k] = static_cast<std::int16_t>(*v);
      }
    } else if (key == "reg") {
      if (!need(3)) return fail("expected \"reg NUMBER VALUE\"");
      // The index is bounded to 200 before it is used to index cur.regs.
      const auto r = Unsigned(t[1], 200);
      if (!r) return fail("register must be 0 to 200");
      const auto v = Unsigned(t[2], 0xFFFF);
      if (!v) return fail("register value must be 0 to 65535");
      if (HarrowmeterModel::LineRefuses(static_cast<std::uint16_t>(*r),
                                        static_cast<std::uint16_t>(*v)))
        return fail("register " + std::to_string(*r) + " cannot hold " + std::string(t[2]) +
                    " (the logger refuses it)");
      cur.regs[*r] = static_cast<std::uint16_t>(*v);
    } else if (key == "mem") {
      if (!haveCapacity) return fail("\"capacity\" must come before \"mem\"");
      if (t.size() < 3) return fail("expected \"mem ADDRESS WORD...\"");
      // The start may equal the capacity, but then no word fits. The check covers start plus word
      // count: with capacity 40, "mem 32" followed by nine words gives 41 > 40 and is refused.
      const auto a = Unsigned(t[1], cur.capacity);
      if (!a || *a + (t.size() - 2) > cur.capacity) return fail("memory words past the capacity");
      for (std::size_t k = 2; k < t.size(); ++k) {
        // Memory words are hex only and at most four characters long, so "0x12" fails at the 'x'
        // and "12345" fails on length.
        const auto w = t[k].size() <= 4 ? Unsigned(t[k], 0xFFFF, true) : std::nullopt;
        if (!w)
          return fail("memory word \"" + std::string(t[k]) + "\" is not 1 to 4 hexadecimal digits");
        cur.memory[*a + k - 2] = static_cast<std::uint16_t>(*w);
      }
    } else {
      return fail("unknown key \"" + std::string(key) + "\"");
    }
  }
  if (!header) {
    lineNo = 1;
    return fail("not a harrowsim state file");
  }
  // A block still open at the end of the text is reported at its "logger" line rather than at the
  // last line.
  if (inLogger) {
    lineNo = loggerLine;
    return fail("logger has no \"end\"");
  }
  // A header with no blocks is refused, so success always yields at least one logger.
  if (loggers.empty()) return fail("no logger in the file");
  return true;
}

// Writes the whole text to PATH.tmp, then renames it over PATH, so the existing file is replaced
// only after a complete write. A failure before the rename leaves the temporary file where it is.
bool SaveStateFile(const std::filesystem::path& path,
                   const std::vector<HarrowmeterSnapshot>& loggers, std::string& error) {
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      error = tmp.string() + ": cannot be written";
      return false;
    }
    f << FormatState(loggers);
    // Flushing makes write errors show in the stream state before it is tested.
    f.flush();
    if (!f) {
      error = tmp.string() + ": write failed";
      return false;
    }
  }
  std::error_code ec;
  // rename replaces an existing file at `path`.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Checks the size, reads the whole file as bytes, then parses it. Every error message starts with
// the path.
bool LoadStateFile(const std::filesystem::path& path, std::vector<HarrowmeterSnapshot>& loggers,
                   std::string& error) {
  std::error_code ec;
  // file_size fails for a missing path and for a directory; the system's message is passed on.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path.string() + ": " + ec.message();
    return false;
  }
  if (size > kMaxFileBytes) {
    error = path.string() + ": too large for a state file";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = path.string() + ": cannot be read";
    return false;
  }
  // Read in binary so that carriage returns reach the parser, which strips them itself.
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string why;
  if (!ParseState(text, loggers, why)) {
    error = path.string() + ": " + why;
    return false;
  }
  return true;
}

}  // namespace qg::sim
