#include "serial/link.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "serial/frame_log.h"
#include "serial/line_statistics.h"

namespace qg::serial {
namespace {

constexpr std::size_t kReplyArea = 65535;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::uint32_t Be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

void PutBe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  PutBe16(p, v >> 16);
  PutBe16(p + 2, v);
}

bool IsException(std::uint8_t function) {
  return function == 0x83 || function == 0x85 || function == 0x86 || function == 0xF2;
}

}  // namespace

BaudTimeouts TimeoutsForBaud(std::uint32_t baud) {
  switch (baud) {
    case 1200:
      return {640, 32, 48, 8};
    case 2400:
      return {320, 16, 24, 3};
    case 4800:
      return {160, 8, 12, 2};
    case 9600:
      return {80, 4, 6, 1};
    case 19200:
      return {40, 3, 3, 1};
    default:
      return {40, 3, 3, 0};
  }
}

std::uint32_t ProgrammedBaud(std::uint32_t baud) {
  switch (baud) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
      return baud;
    default:
      return 19200;
  }
}

std::uint16_t TotalConstantMs(std::uint32_t baud, std::int32_t extra) {
  const std::int64_t sum = std::int64_t{TimeoutsForBaud(baud).constantMs} + extra;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(sum, 0, 65535));
}

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t n) {
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool out = (crc & 1) != 0;
      crc >>= 1;
      if (out) crc ^= 0xA001;
    }
  }
  return crc;
}

bool FrameSizesFor(const DRVPAR& par, FrameSizes& out) {
  const std::uint64_t count = par.count;
  std::uint64_t a = 8;
  std::uint64_t c = 8;
  switch (par.function) {
    case 3:
      c = 2 * count + 5;
      break;
    case 0x72:
      a = 12;
      c = 2 * count + 8;
      break;
    default:
      break;  // 5, 6 and any other code take the 8-byte write form
  }
  if (a + c > kReplyArea) return false;
  out = {static_cast<std::size_t>(a), static_cast<std::size_t>(c)};
  return true;
}

// One reception: where the bytes of the echo and the reply lie in the reply area.
struct Link::Reception {
  std::size_t got = 0;      // bytes in the reply area
  std::size_t replyAt = 0;  // where the reply begins: after the echo, if one came
  bool echo = false;        // the request came back ahead of the reply
  bool whole = false;       // a whole reply frame is in
  std::uint64_t transmitEndUs = 0;
  std::uint64_t echoEndUs = 0;
  std::optional<std::uint64_t> lastByteUs;
};

Link::Link(LinkVariant variant, const platform::PortMap& ports, const platform::Clock& clock,
           platform::LineOpener opener)
    : variant_(variant),
      ports_(ports),
      clock_(clock),
      opener_(std::move(opener)),
      reply_(kReplyArea, 0) {}

Link::~Link() = default;

std::uint8_t Link::OpenPort(DRVPAR* par) {
  openError_.clear();
  openDenied_.reset();
  // Reopening replaces the old handle; keeping it would hold the port against ourselves. What
  // was learnt of the old line goes with it.
  line_.reset();
  path_.clear();
  echo_ = EchoKnowledge::Unknown;
  settleMs_ = 0;
  const std::string path = ports_.PathOf(par->port);
  if (path.empty()) {
    openError_ = "COM" + std::to_string(par->port) + ": no such port";
    return 1;
  }
  platform::OpenFailure failure;
  auto line = opener_(path, platform::LineSettings{ProgrammedBaud(par->baud)}, failure);
  if (!line) {
    openError_ = failure.reason.empty() ? path + ": cannot be opened" : failure.reason;
    if (!failure.deniedGroup.empty()) openDenied_ = PortDenial{path, failure.deniedGroup};
    return 1;
  }
  baud_ = par->baud;
  const std::int32_t extra = variant_ == LinkVariant::Harrowcfg ? 100 : par->timeout;
  totalConstantMs_ = TotalConstantMs(par->baud, extra);
  line->SetRts(false);
  line->PurgeTransmit();
  line->PurgeReceive();
  line_ = std::move(line);
  path_ = path;
  return 0;
}

bool Link::ClosePort() {
  // The handle is forgotten with the close, so a later transaction is refused as not connected.
  const bool had = line_ != nullptr;
  line_.reset();
  path_.clear();
  echo_ = EchoKnowledge::Unknown;
  settleMs_ = 0;
  return had;
}

bool Link::DDM_OpenDriver(std::uint8_t port, std::uint16_t baud) {
  par_.port = static_cast<std::int8_t>(port);
  par_.baud = baud;
  openFlag_ = OpenPort(&par_) == 0;
  return openFlag_;
}

void Link::DDM_CloseDriver() {
  ClosePort();
  openFlag_ = false;
}

std::uint8_t Link::ReadWords() { return Transact(false); }

std::uint8_t Link::WriteWords() {
  // Nothing in Quillgraph writes through this entry; it keeps its historical no-op there.
  if (variant_ == LinkVariant::Quillgraph) return 0;
  return Transact(true);
}

std::uint8_t Link::Transact(bool writeFrame) {
  std::uint8_t error = kErrNone;
  exceptionCode_ = 0;
  FrameSizes sizes{};
  if (line_ == nullptr) {
    // Harrowcfg refuses before sending; Quillgraph's callers test the open flag, and a stray
    // transaction on a closed port ends as the unanswered request it is.
    error = variant_ == LinkVariant::Harrowcfg ? kErrNotOpen : kErrTimeout;
  } else if (!FrameSizesFor(par_, sizes)) {
    error = kErrByteCount;  // the reply could not be received whole
  } else {
    if (writeFrame) sizes.request = 8;
    line_->PurgeTransmit();
    if (settleMs_ != 0) {
      platform::ReadWindow quiet;
      quiet.lastByteUs = line_->NowUs();
      quiet.deadlineUs = *quiet.lastByteUs + settleMs_ * 1000;
      quiet.intervalMs = TimeoutsForBaud(baud_).intervalMs;
      while (line_->Read(reply_.data(), reply_.size(), quiet) == reply_.size()) {
      }
      settleMs_ = 0;
    }
    line_->PurgeReceive();

    std::size_t n = 0;
    frame_[n++] = static_cast<std::uint8_t>(par_.address);
    frame_[n++] = static_cast<std::uint8_t>(par_.function);
    if (par_.function == 0x72 && !writeFrame) {
      PutBe32(&frame_[n], par_.start);
      PutBe32(&frame_[n + 4], par_.count);
      n += 8;
    } else {
      PutBe16(&frame_[n], par_.start);
      const bool sendsValue = writeFrame || par_.function != 3;
      PutBe16(&frame_[n + 2], sendsValue ? par_.value : par_.count);
      n += 4;
    }
    const std::uint16_t crc = Crc16(frame_.data(), n);
    frame_[n++] = static_cast<std::uint8_t>(crc);
    frame_[n++] = static_cast<std::uint8_t>(crc >> 8);

    const std::uint64_t sentAt = line_->NowUs();
    line_->SetRts(true);
    line_->Write(frame_.data(), n);
    line_->WaitTransmitEmpty();  // a failed wait ends it: the wait never spins
    Reception rx;
    rx.transmitEndUs = line_->NowUs();
    const std::uint32_t guard = TimeoutsForBaud(baud_).guardMs;
    if (guard != 0) {
      // RTS must drop right after the last stop bit, before the instrument answers: a busy
      // wait, bounded by the steady clock in case the tick source does not move.
      const auto t0 = clock_.TickMs();
      const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard + 20);
      while (clock_.TickMs() - t0 < guard && std::chrono::steady_clock::now() < limit) {
      }
    }
    line_->SetRts(false);
    if (frameLog_ != nullptr) frameLog_->Frame(sentAt, FrameLog::Direction::Sent, frame_.data(), n);
    error = Receive(sizes, n, rx);
    if (frameLog_ != nullptr) LogReception(rx, error);
    if (statistics_ != nullptr) {
      const std::uint64_t turnaround = rx.lastByteUs && *rx.lastByteUs > rx.transmitEndUs
                                           ? *rx.lastByteUs - rx.transmitEndUs
                                           : 0;
      statistics_->Record(static_cast<std::uint8_t>(par_.address), error, exceptionCode_, rx.echo,
                          rx.whole ? &turnaround : nullptr);
    }
  }
  par_.result = error;
  return error == kErrNone ? 0 : 1;
}

std::uint8_t Link::Receive(const FrameSizes& sizes, std::size_t requestLength, Reception& rx) {
  // The per-baud time-outs bound the read (per byte x (request + reply) + constant); within them
  // the read ends on the last byte of the reply, whose length the reply itself tells.
  const BaudTimeouts t = TimeoutsForBaud(baud_);
  const std::uint64_t totalMs =
      std::uint64_t{t.perByteMs} * (sizes.request + sizes.reply) + totalConstantMs_;
  platform::ReadWindow window;
  window.deadlineUs = line_->NowUs() + totalMs * 1000;
  window.intervalMs = t.intervalMs;
  std::uint8_t* const buf = reply_.data();
  const std::size_t capacity = reply_.size();
  // True once the area holds `want` bytes; the line's time-outs decide when to give up.
  const auto fill = [&](std::size_t want) {
    want = std::min(want, capacity);
    if (rx.got < want) rx.got += line_->Read(buf + rx.got, want - rx.got, window);
    rx.lastByteUs = window.lastByteUs;
    return rx.got >= want;
  };

  // Bytes that repeat the request are its echo. One byte at a time while they still could be,
  // so that a short reply is never kept waiting for bytes that will not come.
  const std::size_t a = requestLength;
  std::size_t same = 0;
  for (;;) {
    while (same < rx.got && same < a && buf[same] == frame_[same]) ++same;
    if (same < rx.got || same == a) break;
    if (!fill(rx.got + 1)) break;
  }
  bool ambiguous = false;
  if (same == a) {
    // The reply of functions 5 and 6 is byte for byte their request: the first copy is the
    // echo only on a line that echoes. Until the line has shown which it is, a second copy
    // within the interval time-out says that the first was the echo.
    const bool replyRepeatsRequest = frame_[1] == 5 || frame_[1] == 6;
    bool echo = true;
    if (replyRepeatsRequest && echo_ != EchoKnowledge::Echoes) {
      echo = echo_ == EchoKnowledge::Unknown && fill(a + 1);
      ambiguous = echo_ == EchoKnowledge::Unknown && !echo;
    }
    if (echo) {
      rx.echo = true;
      rx.replyAt = a;
      rx.echoEndUs = rx.lastByteUs.value_or(0);
      echo_ = EchoKnowledge::Echoes;
    }
  }

  const std::size_t at = rx.replyAt;
  // A reply that broke off: the next transaction lets its rest pass first. Plain silence
  // leaves nothing behind and costs nothing more.
  const auto brokenOff = [&] {
    if (rx.got > at) settleMs_ = totalMs;
    return kErrTimeout;
  };
  if (!fill(at + 2)) return brokenOff();
  const std::uint8_t function = buf[at + 1];
  std::size_t length = sizes.reply;  // an unknown function: the length the request expects
  if ((function & 0x80) != 0) {
    length = 5;
  } else if (function == 3) {
    if (!fill(at + 3)) return brokenOff();
    length = std::size_t{buf[at + 2]} + 5;
  } else if (function == 0x72) {
    if (!fill(at + 6)) return brokenOff();
    length = 2 * std::size_t{Be32(buf + at + 2)} + 8;
  } else if (function == 5 || function == 6) {
    length = 8;
  }
  if (length > capacity - at) {
    // A count no reply area could hold: the rest is let pass so that it does not land in the
    // next transaction.
    fill(capacity);
    return kErrByteCount;
  }
  if (!fill(at + length)) return brokenOff();
  rx.whole = true;
  const std::uint8_t error = Check(buf + at, length);
  if (error == kErrCrc) settleMs_ = totalMs;
  // A whole reply that came first tells a line that does not echo.
  if (!rx.echo && !ambiguous && error != kErrCrc && error != kErrTimeout &&
      echo_ == EchoKnowledge::Unknown)
    echo_ = EchoKnowledge::DoesNotEcho;
  return error;
}

std::uint8_t Link::Check(const std::uint8_t* r, std::size_t length) {
  const std::uint8_t function = r[1];
  if (variant_ == LinkVariant::Harrowcfg && par_.function == 3 && function == 3 &&
      r[2] != 2 * static_cast<std::uint64_t>(par_.count))
    return kErrTimeout;
  const std::uint16_t crc = Crc16(r, length - 2);
  if (r[length - 2] != static_cast<std::uint8_t>(crc) ||
      r[length - 1] != static_cast<std::uint8_t>(crc >> 8))
    return kErrCrc;
  if (r[0] != static_cast<std::uint8_t>(par_.address)) return kErrAddress;
  if (IsException(function)) {
    exceptionCode_ = r[2];
    return kErrException;
  }
  // A reply to another request (values go only into a buffer offered for this very one).
  if (function != frame_[1]) return kErrFunction;
  switch (function) {
    case 3: {
      const std::uint32_t n = r[2];
      if (n == 0) return kErrByteCount;
      const std::uint32_t words = n / 2;
      // Never more than the caller's `count` words land in `data`.
      if (words > par_.count) return kErrByteCount;
      if (par_.data != nullptr)
        for (std::uint32_t i = 0; i < words; ++i) par_.data[i] = Be16(r + 3 + 2 * i);
      return kErrNone;
    }
    case 5: {
      const std::uint16_t v = Be16(r + 4);
      return v == 0xFF00 || v == 0x0000 ? kErrNone : kErrValue;
    }
    case 6:
      if (Be16(r + 2) > 255) return kErrRegister;
      return Be16(r + 4) == par_.value ? kErrNone : kErrValue;
    case 0x72: {
      const std::uint32_t words = Be32(r + 2);
      if (words == 0 || words > par_.count) return kErrByteCount;
      if (par_.data != nullptr)
        for (std::uint32_t i = 0; i < words; ++i) par_.data[i] = Be16(r + 6 + 2 * i);
      return kErrNone;
    }
    default:
      return kErrFunction;
  }
}

void Link::LogReception(const Reception& rx, std::uint8_t error) {
  const std::uint8_t* buf = reply_.data();
  if (rx.echo) frameLog_->Frame(rx.echoEndUs, FrameLog::Direction::Echo, buf, rx.replyAt);
  std::string note;
  if (error == kErrException)
    note =
        "exception " + std::to_string(exceptionCode_) + ": " + ModbusExceptionName(exceptionCode_);
  else if (error == kErrTimeout && !rx.whole)
    note = rx.got > rx.replyAt ? "incomplete, time-out" : "nothing, time-out";
  else if (error != kErrNone)
    note = "error " + std::to_string(error);
  frameLog_->Frame(rx.lastByteUs.value_or(line_->NowUs()), FrameLog::Direction::Received,
                   buf + rx.replyAt, rx.got - rx.replyAt, note);
}

}  // namespace qg::serial
