// harrowsim's control commands on any text, one command a line, on two loggers; every "save"
// must write a state that reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "sim/harrowmeter_control.h"
#include "sim/harrowmeter_model.h"
#include "sim/harrowmeter_state.h"
#include "tests/fuzz/fuzz_input.h"

using qg::sim::HarrowmeterModel;

// Two simulated loggers take the input as control commands, one line at a time. A refused command
// must always carry a reason text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qg::platform::DateTime now = *qg::platform::EncodeDateTime(2026, 5, 4, 10, 0, 0);
  std::vector<std::shared_ptr<HarrowmeterModel>> models = {
      std::make_shared<HarrowmeterModel>(1, now, 120345, 512),
      std::make_shared<HarrowmeterModel>(7, now, 120346, 64)};
  // Formats the snapshots of all loggers and parses them back. A state the parser refuses fails
  // the run, so the lambda only returns true.
  const auto save = [&](std::string& error) {
    std::vector<qg::sim::HarrowmeterSnapshot> snaps;
    for (const auto& m : models) snaps.push_back(m->Snapshot(now));
    std::vector<qg::sim::HarrowmeterSnapshot> again;
    if (!qg::sim::ParseState(qg::sim::FormatState(snaps), again, error))
      qg::fuzz::Fail("harrowsim would save a state it refuses: " + error);
    return true;
  };
  // SimControl holds the same shared models the save lambda snapshots, so commands that change a
  // logger show up in the saved state.
  qg::sim::SimControl control(models, nullptr, save);

  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    // A last line without a newline gives npos, which substr takes as "to the end". The loop then
    // stops before remove_prefix could be given npos + 1.
    const std::size_t eol = text.find('\n');
    const auto result = control.Execute(text.substr(0, eol));
    if (!result.ok && result.text.empty()) qg::fuzz::Fail("a refused command without a reason");
    if (result.quit || eol == std::string_view::npos) break;
    text.remove_prefix(eol + 1);
  }
  std::string error;
  // One more save after all commands, so the final state is checked even when no line asked for a
  // save.
  save(error);
  return 0;
}
