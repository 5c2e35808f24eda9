// The collection's read plan of the logger memory for any stored count and capacity.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "collect/samples.h"
#include "tests/fuzz/fuzz_input.h"

using namespace qg::collect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qg::fuzz::Fields in(data, size);
  // Eight bytes, read high word first: the stored count, then the capacity.
  const std::uint32_t stored = in.Long(), capacity = in.Long();
  const BlockPlan plan = PlanBlocks(stored, capacity);
  std::uint64_t sum = 0;
  for (std::uint32_t b : plan.blocks) {
    // Each request asks for at least one word and no more than one block.
    if (b == 0 || b > kMemoryBlockWords) qg::fuzz::Fail("a request of no words or past a block");
    sum += b;
  }
  if (sum != plan.words) qg::fuzz::Fail("the requests do not add up to the plan");
  // The plan may not exceed the capacity, nor kMaxMemoryWords when the capacity claims more.
  if (plan.words > std::min(capacity, kMaxMemoryWords))
    qg::fuzz::Fail("a plan past the memory or the largest memory there is");
  // It must still cover every stored word the memory can hold.
  if (plan.words < std::min({stored, capacity, kMaxMemoryWords}))
    qg::fuzz::Fail("a plan that leaves stored words unread");
  return 0;
}
