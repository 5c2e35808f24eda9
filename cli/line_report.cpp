/*
 * Produces text reports for the serial commands. LinkFailure turns the link's last result into a
 * message. PrintStatistics writes one line per requested address from the line statistics, then a
 * total line. NoteUsbLatency warns on stderr when the port's USB adapter has a sysfs latency timer
 * of 16 ms or more. It finds the timer file by resolving the port path to its tty name under a
 * given sysfs root.
 */
#include "cli/line_report.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/system_texts.h"
#include "serial/line_statistics.h"
#include "serial/link.h"
#include "serial/link_errors.h"

namespace qg::cli {
namespace {

namespace fs = std::filesystem;

// The sysfs file of the latency timer of the device `path` reaches (a /dev/serial/by-id link
// included); only adapters whose driver has one, such as FTDI's, have the file.
fs::path LatencyTimerFile(const fs::path& path, const fs::path& sysRoot) {
  std::error_code ec;
  // Resolving symlinks turns a by-id link into its tty name. If resolution fails, the file name of
  // the given path is used.
  const fs::path real = fs::canonical(path, ec);
  return sysRoot / "class" / "tty" / (ec ? path : real).filename() / "device" / "latency_timer";
}

std::optional<int> LatencyTimerMs(const fs::path& path, const fs::path& sysRoot) {
  std::ifstream in(LatencyTimerFile(path, sysRoot));
  int ms = 0;
  // A missing file, an unreadable number or a value outside 0..255 gives nullopt, and no note is
  // printed.
  if (!(in >> ms) || ms < 0 || ms > 255) return std::nullopt;
  return ms;
}

std::string Ms(std::uint64_t us) {
  char buf[32];
  // Converts microseconds to milliseconds with one decimal: 2500 becomes "2.5".
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(us) / 1000.0);
  return buf;
}

}  // namespace

std::string LinkFailure(const serial::Link& link) {
  const int code = link.Par().result;
  // The error's text is the system's, in the language file's words when there is one.
  std::string text =
      "error " + std::to_string(code) + ": " + LoadSystemTexts().shared.LinkError(code);
  // An exception result also shows the exception code and its name.
  if (code == serial::kErrException) {
    const int ex = link.LastExceptionCode();
    text += " (exception " + std::to_string(ex) + ": " + serial::ModbusExceptionName(ex) + ")";
  }
  return text;
}

void PrintStatistics(std::ostream& out, const serial::LineStatistics& stats,
                     const std::vector<StatisticsRow>& rows) {
  for (const auto& row : rows) {
    const serial::AddressStatistics s = stats.For(row.address);
    // A row with a label prints "label (address N)"; a row without one prints just the address.
    out << (row.label.empty() ? "address " + std::to_string(row.address)
                              : row.label + " (address " + std::to_string(row.address) + ")")
        << ": " << s.requests << " requests, " << s.replies << " replies, " << s.timeouts
        << " time-outs, " << s.crcErrors << " CRC errors, " << s.ExceptionCount() << " exceptions";
    if (!s.exceptions.empty()) {
      out << " (";
      bool first = true;
      for (const auto& [code, n] : s.exceptions) {
        out << (first ? "" : ", ") << "code " << int(code) << ": " << n;
        first = false;
      }
      out << ")";
    }
    out << ", " << s.otherErrors << " other errors, " << (s.echoSeen ? "echo" : "no echo");
    // Turnaround times are printed only when at least one was measured.
    if (s.turnarounds != 0)
      out << ", turnaround " << Ms(s.turnaroundMinUs) << "/" << Ms(s.TurnaroundMeanUs()) << "/"
          << Ms(s.turnaroundMaxUs) << " ms (min/mean/max)";
    out << "\n";
  }
  const serial::AddressStatistics t = stats.Total();
  char lost[32];
  std::snprintf(lost, sizeof lost, "%.1f", t.LostPercent());
  out << t.requests << " requests, " << t.replies << " replies, " << t.Errors() << " errors, "
      << lost << "% lost\n";
}

void NoteUsbLatency(const std::string& path, std::ostream& err,
                    const std::filesystem::path& sysRoot) {
  const auto ms = LatencyTimerMs(path, sysRoot);
  // Timers below 16 ms, or timers that could not be read, print nothing.
  if (!ms || *ms < 16) return;
  err << "quillgraph-cli: note: " << path << " is a USB adapter whose latency timer is " << *ms
      << " ms: each reply may wait up to " << *ms << " ms more. To lower it to 1 ms:\n"
      << "  echo 1 | sudo tee " << LatencyTimerFile(path, "/sys").string() << "\n"
      << "  (or a udev rule setting ATTR{device/latency_timer}=\"1\" for a lasting change)\n";
}

}  // namespace qg::cli
