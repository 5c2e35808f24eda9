// The history file description (`quillgraph-cli info`, the viewer's file list) on any bytes.
#include <cstddef>
#include <cstdint>

#include "history/history.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qg::fuzz::InputFile input("input.hst");
  std::string message;
  const auto info = qg::history::ReadHistoryInfo(input.Write(data, size).string(), message);
  if (!info) return 0;
  if (info->records != qg::history::RecordCount(info->fileSize))
    qg::fuzz::Fail("the record count does not follow from the size");
  // What the description prints: dates from any bit pattern.
  qg::history::SafeDateTimeText(info->firstTime);
  qg::history::SafeDateTimeText(info->lastTime);
  return 0;
}
