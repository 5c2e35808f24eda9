// The history file loader on any bytes: a file it takes whole must save and load again.
#include <cstddef>
#include <cstdint>

#include "history/history.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qg::fuzz::InputFile input("input.hst");
  static const qg::fuzz::InputFile again("again.hst");
  const auto result = qg::history::LoadGraph(input.Write(data, size).string());
  if (!result.data || !result.message.empty()) return 0;
  std::string error;
  const std::string copy = again.Path().string();
  if (!qg::history::SaveGraph(copy, *result.data, &error))
    qg::fuzz::Fail("a loaded file cannot be saved: " + error);
  const auto reloaded = qg::history::LoadGraph(copy);
  if (!reloaded.data || !reloaded.message.empty())
    qg::fuzz::Fail("a saved file does not load: " + reloaded.message);
  return 0;
}
