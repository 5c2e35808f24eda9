// The rebuild of samples from memory words: a configuration image (201 registers), the total
// written count, then the memory words, as a collection reads them from a logger.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "collect/image.h"
#include "collect/samples.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "tests/fuzz/fuzz_input.h"

namespace hm = qg::harrowmeter;

// Kept small so that an input may reach the limit; the collection's own is the machine's memory.
constexpr std::uint64_t kMaxEntries = 1u << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qg::fuzz::Fields in(data, size);
  hm::ConfigBlock image{};
  for (auto& w : image) w = in.Word();
  const std::uint32_t total = in.Long();
  std::vector<std::uint16_t> words(in.Left() / 2);
  for (auto& w : words) w = in.Word();

  qg::devices::CDevice set;
  const qg::collect::Programme p = qg::collect::DecodeImage(image, set);
  // The collection stops at a damaged multiplier before any word is read.
  if (p.badMultiplierChannel >= 0) return 0;
  const qg::platform::FakeClock clock(*qg::platform::EncodeDateTime(2026, 3, 1, 12, 0, 0));
  std::uint64_t leftOut = 0;
  if (!qg::collect::BuildSamples(p, words.data(), words.size(), total, clock, set, kMaxEntries,
                                 &leftOut))
    return 0;
  std::uint64_t entries = 0;
  for (int ch = 0; ch < hm::kChannels; ++ch) {
    if (set.Values[ch].size() != set.Counts[ch] || set.Times[ch].size() != set.Counts[ch])
      qg::fuzz::Fail("a channel's arrays differ from its count");
    entries += set.Counts[ch];
  }
  if (entries > kMaxEntries) qg::fuzz::Fail("more entries than the limit");
  if (leftOut > words.size()) qg::fuzz::Fail("more words left out than were read");
  return 0;
}
