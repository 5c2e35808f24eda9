// The collection's decoder of a configuration image on any 201 registers.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "collect/image.h"
#include "tests/fuzz/fuzz_input.h"

namespace hm = qg::harrowmeter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qg::fuzz::Fields in(data, size);
  hm::ConfigBlock image{};
  // Each register takes two input bytes, high byte first, and reads zero once the input runs out.
  for (auto& w : image) w = in.Word();
  qg::devices::CDevice set;
  const qg::collect::Programme p = qg::collect::DecodeImage(image, set);
  for (int ch = 0; ch < hm::kChannels; ++ch) {
    // A multiplier outside 1 to 255 on an enabled channel must set badMultiplierChannel.
    const bool damaged = p.multiplier[ch] < 1 || p.multiplier[ch] > 255;
    if (p.enabled[ch] && damaged && p.badMultiplierChannel < 0)
      qg::fuzz::Fail("a damaged multiplier of an enabled channel passed unflagged");
    // The value is discarded, so this call is checked only for crashes on any word.
    qg::collect::WordValue(in.Word(), p.inputType[ch], p.decimalPoint[ch]);
  }
  if (!std::isfinite(p.baseInterval) || p.baseInterval < 0)
    qg::fuzz::Fail("a base interval that is not a time");
  return 0;
}
