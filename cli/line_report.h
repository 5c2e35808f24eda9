#pragma once
// What the link commands and the scan say about the line: a failure in the program's wording,
// the statistics of a run, and the note on a slow USB adapter.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace qg::serial {
class Link;
class LineStatistics;
}  // namespace qg::serial

namespace qg::cli {

// "error N: TEXT", and for an exception reply " (exception C: NAME)".
std::string LinkFailure(const serial::Link& link);

struct StatisticsRow {
  std::string label;  // the device's label, or empty for a lone address
  std::uint8_t address = 0;
};

// One line per row (rows sharing an address share its counts), then the summary of the line:
// "N requests, N replies, N errors, X% lost" (lost: no whole reply).
void PrintStatistics(std::ostream& out, const serial::LineStatistics& stats,
                     const std::vector<StatisticsRow>& rows);

// Says once, on `err`, that the adapter behind `path` holds every reply up to its 16 ms latency
// timer, and how to lower it. Nothing for any other device.
void NoteUsbLatency(const std::string& path, std::ostream& err,
                    const std::filesystem::path& sysRoot = "/sys");

}  // namespace qg::cli
