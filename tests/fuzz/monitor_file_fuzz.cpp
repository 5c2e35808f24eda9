// Monitor files (.mon) on any bytes: the reader, then what the program does with what it read.
#include <cstddef>
#include <cstdint>

#include "devices/network.h"
#include "monitor/monitor_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qg::fuzz::InputFile input("input.mon");
  std::string error;
  const auto content = qg::monitor::ReadMonitorFile(input.Write(data, size), error);
  if (!content) return 0;
  qg::devices::NetworkModel network;
  std::int32_t timeout = 50;
  qg::monitor::ApplyCommSection(*content, network, timeout);
  for (const auto& graph : content->graphs) {
    if (!graph) continue;
    if (graph->title.size() > qg::monitor::kMaxValueLength ||
        graph->historyFileName.size() > qg::monitor::kMaxValueLength)
      qg::fuzz::Fail("a value longer than the reader's limit");
  }
  return 0;
}
