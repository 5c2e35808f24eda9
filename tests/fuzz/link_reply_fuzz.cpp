// The link's reply checks on any bytes from the line: a few transactions on one open port of a
// scripted line (fake clock), each answered by chunks of the input. The request comes first:
// program, function, address, start and count; then, per transaction, its answer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "serial/link.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/serial/scripted_line.h"

namespace {

using qg::testing::Bytes;
using qg::testing::Response;

constexpr std::uint16_t kFunctions[] = {3, 5, 6, 0x72};
constexpr std::uint16_t kBauds[] = {1200, 2400, 4800, 9600, 19200};

// Up to three chunks: when each starts (up to about a quarter of a second after the last) and
// how far apart its bytes come, then its bytes. Often a whole well-formed reply is what the
// fuzzer needs to pass the CRC, so a flag appends the CRC of the first chunk to it.
Response Answer(qg::fuzz::Fields& in) {
  Response r;
  const int chunks = in.Byte() % 4;
  for (int c = 0; c < chunks; ++c) {
    const std::uint64_t after = std::uint64_t{in.Word()} * 4;
    const std::uint64_t gap = in.Byte() * 50u;
    const std::size_t n = in.Byte();
    const auto bytes = in.Take(n);
    Bytes b(bytes.begin(), bytes.end());
    if (c == 0 && in.Flag()) b = qg::testing::WithCrc(std::move(b));
    r.Then(after, std::move(b), gap);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qg::fuzz::Fields in(data, size);
  const auto variant =
      in.Flag() ? qg::serial::LinkVariant::Harrowcfg : qg::serial::LinkVariant::Quillgraph;
  const std::uint16_t baud = kBauds[in.Byte() % 5];
  const std::int32_t timeout = static_cast<std::int8_t>(in.Byte()) * 4;
  const bool echo = in.Flag();

  qg::platform::FakeClock clock;
  qg::testing::ScriptedLine line(clock);
  line.SetEcho(echo);
  qg::platform::PortMap ports;
  ports.Set(1, "/dev/scripted");
  qg::serial::Link link(variant, ports, clock, line.Opener());
  auto& par = link.Par();
  par.port = 1;
  par.baud = baud;
  par.timeout = timeout;
  if (link.OpenPort(&par) != 0) qg::fuzz::Fail("the scripted port did not open");

  for (int t = 0; t < 3 && in.Left() > 0; ++t) {
    par.function = kFunctions[in.Byte() % 4];
    par.address = in.Byte();
    par.start = in.Word();
    if (par.function == 0x72) par.start |= std::uint32_t{in.Byte()} << 16;
    par.count = in.Byte() % 128 + (par.function == 0x72 ? in.Byte() % 8 * 128 : 0);
    par.value = in.Word();
    // Exactly the words asked for: a reply that writes one more is caught.
    std::vector<std::uint16_t> words(par.count);
    par.data = words.empty() ? nullptr : words.data();
    // Harrowcfg also writes through its own entry (Quillgraph's does nothing).
    const bool write = variant == qg::serial::LinkVariant::Harrowcfg && in.Flag();
    line.Answer(Answer(in));
    const std::uint8_t status = write ? link.WriteWords() : link.ReadWords();
    if (status > 1) qg::fuzz::Fail("a transaction status other than 0 or 1");
    if (status == 0 && par.result != qg::serial::kErrNone)
      qg::fuzz::Fail("success with an error code");
    if (status == 1 && (par.result < 1 || par.result > 9))
      qg::fuzz::Fail("a failure without a known error code");
    line.ClearRecords();
  }
  return 0;
}
