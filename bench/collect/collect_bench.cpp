// Collecting a full 65,536-word memory at 19200 baud from the simulated Harrowmeter with line
// timing, beside the time the bytes alone take on the wire.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/full_logger.h"
#include "collect/collect.h"
#include "collect/samples.h"

namespace {

void BM_CollectFullMemory(benchmark::State& state) {
  constexpr std::uint32_t kWords = 65536;
  constexpr std::uint32_t kBaud = 19200;
  qg::bench::FullLogger logger(kWords, kBaud, 0);
  if (!logger.Error().empty()) {
    state.SkipWithError(logger.Error().c_str());
    return;
  }
  std::size_t entries = 0;
  for (auto _ : state) {
    const auto out =
        qg::collect::Collect({"bench", "Harrowmeter", 1, 3}, logger.Link(), logger.Clock());
    if (out.result != qg::collect::kCollectOk) {
      const std::string why = "collection failed: result " + std::to_string(out.result) +
                              ", link error " + std::to_string(out.data.ErrorCode);
      state.SkipWithError(why.c_str());
      break;
    }
    entries = out.data.Counts[0];
  }
  // Configuration (125 and 76 registers), the memory blocks and registers 183-184: request and
  // reply bytes, ten bits each.
  double bytes = (8 + 2 * 125 + 5) + (8 + 2 * 76 + 5) + (8 + 2 * 2 + 5);
  for (auto n : qg::collect::PlanBlocks(kWords, kWords).blocks) bytes += 12 + 2.0 * n + 8;
  state.counters["wire_s"] = bytes * 10.0 / kBaud;
  state.counters["entries_per_channel"] = static_cast<double>(entries);
}

BENCHMARK(BM_CollectFullMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
