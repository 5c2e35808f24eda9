/*
 * Plays scripted slave replies on a fake clock in place of a real serial port. ScriptedLine and
 * every port its opener creates share one State through a shared_ptr. Script, echo and refusal
 * changes therefore reach ports already open, and the records of sent bytes and reads survive the
 * ports. Write queues the echo and the next scripted reply as timed arrivals. Read advances the
 * clock to each arrival, or to the read window's limit when nothing arrives in time. PurgeReceive
 * drops only bytes whose time has already come.
 */
#include "tests/serial/scripted_line.h"

#include <algorithm>

#include "serial/link.h"

namespace qg::testing {

// The CRC is appended low byte first, as the link expects on the wire.
Bytes WithCrc(Bytes frame) {
  const std::uint16_t crc = serial::Crc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

struct ScriptedLine::State {
  explicit State(platform::FakeClock& c) : clock(c) {}
  platform::FakeClock& clock;
  std::string refusal;
  std::string deniedGroup;
  bool echo = false;
  std::uint32_t baud = 9600;
  std::deque<Response> script;
  struct Arrival {
    std::uint64_t atUs;
    std::uint8_t byte;
  };
  std::deque<Arrival> input;  // in order of arrival
  std::uint64_t transmitEndUs = 0;
  std::vector<Bytes> sent;
  std::vector<ReadCall> reads;

  // One character is ten bit times, rounded up: at 9600 baud, (10,000,000 + 9,599) / 9,600 = 1042
  // µs.
  std::uint64_t CharUs() const { return (10'000'000 + baud - 1) / baud; }
  // The clock is only ever moved forward; a time already past is ignored.
  void Advance(std::uint64_t toUs) {
    const std::uint64_t now = clock.TickUs();
    if (toUs > now) clock.AdvanceUs(toUs - now);
  }
  void Queue(std::uint64_t at, std::uint8_t b) {
    // Arrivals are kept in time order: a reply never overtakes the echo before it.
    if (!input.empty() && input.back().atUs > at) at = input.back().atUs;
    input.push_back({at, b});
  }
};

namespace {

class ScriptedPort final : public platform::SerialLine {
 public:
  explicit ScriptedPort(std::shared_ptr<ScriptedLine::State> s) : s_(std::move(s)) {}

  std::uint64_t NowUs() const override { return s_->clock.TickUs(); }

  bool Write(const std::uint8_t* bytes, std::size_t n) override {
    // A write issued while an earlier one is still going out starts when that one ends.
    const std::uint64_t start = std::max(NowUs(), s_->transmitEndUs);
    const std::uint64_t charUs = s_->CharUs();
    s_->sent.emplace_back(bytes, bytes + n);
    if (s_->echo)
      for (std::size_t i = 0; i < n; ++i) s_->Queue(start + (i + 1) * charUs, bytes[i]);
    s_->transmitEndUs = start + n * charUs;
    Response r;
    // Once the script is exhausted the default Response has no chunks, so the request gets
    // silence.
    if (!s_->script.empty()) {
      r = std::move(s_->script.front());
      s_->script.pop_front();
    }
    std::uint64_t t = s_->transmitEndUs;
    for (const auto& chunk : r.chunks) {
      t += chunk.afterUs;
      // For example, a chunk with afterUs 2000 and gapUs 0 after a request ending at 8336 puts its
      // first byte at 8336 + 2000 + 1042.
      const std::uint64_t gap = chunk.gapUs != 0 ? chunk.gapUs : charUs;
      for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
        t += gap;
        s_->Queue(t, chunk.bytes[i]);
      }
    }
    return true;
  }

  bool WaitTransmitEmpty() override {
    s_->Advance(s_->transmitEndUs);
    return true;
  }

  std::size_t Read(std::uint8_t* bytes, std::size_t n, platform::ReadWindow& w) override {
    ScriptedLine::ReadCall call{n, 0, NowUs(), 0};
    while (call.got < n) {
      // The limit is the earlier of the overall deadline and, once a byte has come, the inter-byte
      // interval after it; an interval of 0 disables the second limit.
      std::uint64_t limit = w.deadlineUs;
      if (w.lastByteUs && w.intervalMs != 0)
        limit = std::min(limit, *w.lastByteUs + std::uint64_t{w.intervalMs} * 1000);
      if (!s_->input.empty() && s_->input.front().atUs <= limit) {
        s_->Advance(s_->input.front().atUs);
        bytes[call.got++] = s_->input.front().byte;
        s_->input.pop_front();
        // Each byte restarts the inter-byte interval from the moment it was read.
        w.lastByteUs = NowUs();
        continue;
      }
      // Nothing more before a time-out: the wait lasts until it runs out.
      if (limit != UINT64_MAX) s_->Advance(limit);
      break;
    }
    call.returnedUs = NowUs();
    s_->reads.push_back(call);
    return call.got;
  }

  void PurgeReceive() override {
    // Only what has arrived is thrown away; bytes still on the wire come in later.
    const std::uint64_t now = NowUs();
    while (!s_->input.empty() && s_->input.front().atUs <= now) s_->input.pop_front();
  }
  void PurgeTransmit() override {}
  void SetRts(bool) override {}

 private:
  std::shared_ptr<ScriptedLine::State> s_;
};

}  // namespace

ScriptedLine::ScriptedLine(platform::FakeClock& clock)
    : clock_(clock), state_(std::make_shared<State>(clock)) {}

ScriptedLine::~ScriptedLine() = default;

platform::LineOpener ScriptedLine::Opener() {
  return [s = state_](const std::string& path, const platform::LineSettings& settings,
                      platform::OpenFailure& failure) -> std::unique_ptr<platform::SerialLine> {
    if (!s->refusal.empty()) {
      failure.reason = path + ": " + s->refusal;
      failure.deniedGroup = s->deniedGroup;
      return nullptr;
    }
    // The baud asked for at open sets the character time for every port sharing this state.
    s->baud = settings.baud;
    return std::make_unique<ScriptedPort>(s);
  };
}

void ScriptedLine::RefuseOpen(std::string reason, std::string deniedGroup) {
  state_->refusal = std::move(reason);
  state_->deniedGroup = std::move(deniedGroup);
}
void ScriptedLine::SetEcho(bool echo) { state_->echo = echo; }
void ScriptedLine::Answer(Response r) { state_->script.push_back(std::move(r)); }
const std::vector<Bytes>& ScriptedLine::Sent() const { return state_->sent; }
const std::vector<ScriptedLine::ReadCall>& ScriptedLine::Reads() const { return state_->reads; }
std::uint32_t ScriptedLine::OpenedBaud() const { return state_->baud; }

// Bytes queued for a later time than now are still on the wire and are not counted.
std::size_t ScriptedLine::Unread() const {
  const std::uint64_t now = clock_.TickUs();
  return static_cast<std::size_t>(
      std::count_if(state_->input.begin(), state_->input.end(),
                    [&](const State::Arrival& a) { return a.atUs <= now; }));
}

// Only the records are cleared; the remaining script and queued input stay.
void ScriptedLine::ClearRecords() {
  state_->sent.clear();
  state_->reads.clear();
}

}  // namespace qg::testing
