// harrowsim's state file on any text: what the reader takes must start a simulator whose own
// state, saved after it ran a while, reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "sim/harrowmeter_model.h"
#include "sim/harrowmeter_state.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<qg::sim::HarrowmeterSnapshot> loggers;
  std::string error;
  if (!qg::sim::ParseState(text, loggers, error)) {
    if (error.empty()) qg::fuzz::Fail("a refused state file without a reason");
    return 0;
  }
  const qg::platform::DateTime now = *qg::platform::EncodeDateTime(2026, 5, 4, 10, 0, 0);
  std::vector<qg::sim::HarrowmeterSnapshot> saved;
  for (const auto& s : loggers) {
    qg::sim::HarrowmeterModel model(s.address, now);
    model.Restore(s, now);
    model.Advance(1500);  // a few ticks of a running programme
    saved.push_back(model.Snapshot(now));
  }
  std::vector<qg::sim::HarrowmeterSnapshot> again;
  if (!qg::sim::ParseState(qg::sim::FormatState(saved), again, error))
    qg::fuzz::Fail("harrowsim would save a state it refuses: " + error);
  return 0;
}
