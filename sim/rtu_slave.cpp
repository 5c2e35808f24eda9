/*
 * Serves Modbus RTU requests on the master side of a pseudo-terminal, or on a serial device, and
 * passes each one to the SlaveDevice registered at its address. Start runs Run on a background
 * thread: Run gathers bytes into a frame until the line has been silent for SilenceMs, then calls
 * Handle. Handle checks the CRC, logs the request, builds a reply for function 3, 6 or 0x72 or an
 * exception, applies the configured FaultModes and sends it. `mu_` guards the device map, the
 * fault settings and the request log, which other threads change while the server thread reads
 * them; `baud_` is atomic. RegisterBank answers the same reads and writes from plain arrays under
 * its own lock.
 */
#include "sim/rtu_slave.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "serial/link.h"

namespace qg::sim {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Maps a termios speed constant to bits per second; any constant outside this table gives 0.
std::uint32_t BaudOfSpeed(speed_t s) {
  switch (s) {
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 0;
  }
}

// Appends the low 16 bits of v, high byte first. The 32-bit parameter lets the announced memory
// word count be passed as two halves.
void PutBe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Big-endian reads; the caller has checked the frame length, so 2 or 4 bytes are present.
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t Be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(Be16(p)) << 16) | Be16(p + 2);
}

}  // namespace

// Copies `count` registers from `start`, or returns an exception code. The sum is widened to
// size_t so it cannot wrap before the bounds check: start 65535 with count 2 gives 65537 and is
// refused.
std::uint8_t RegisterBank::ReadRegisters(std::uint16_t start, std::uint16_t count,
                                         std::vector<std::uint16_t>& out) {
  std::lock_guard lock(mu_);
  if (static_cast<std::size_t>(start) + count > regs_.size()) return kExIllegalAddress;
  out.assign(regs_.begin() + start, regs_.begin() + start + count);
  return 0;
}

// Stores any value at a valid index and echoes the stored value.
std::uint8_t RegisterBank::WriteRegister(std::uint16_t reg, std::uint16_t value,
                                         std::uint16_t& echoed) {
  std::lock_guard lock(mu_);
  if (reg >= regs_.size()) return kExIllegalAddress;
  regs_[reg] = value;
  echoed = value;
  return 0;
}

std::uint8_t RegisterBank::ReadMemory(std::uint32_t start, std::uint32_t count,
                                      std::vector<std::uint16_t>& out) {
  std::lock_guard lock(mu_);
  // Widened to 64 bits for the same reason as in ReadRegisters, since both operands are 32-bit
  // here.
  if (static_cast<std::uint64_t>(start) + count > memory_.size()) return kExIllegalAddress;
  out.assign(memory_.begin() + start, memory_.begin() + start + count);
  return 0;
}

// An index outside the bank is ignored; Get returns 0 for one.
void RegisterBank::Set(std::size_t reg, std::uint16_t v) {
  std::lock_guard lock(mu_);
  if (reg < regs_.size()) regs_[reg] = v;
}

std::uint16_t RegisterBank::Get(std::size_t reg) const {
  std::lock_guard lock(mu_);
  return reg < regs_.size() ? regs_[reg] : 0;
}

void RegisterBank::SetMemory(std::size_t word, std::uint16_t v) {
  std::lock_guard lock(mu_);
  if (word < memory_.size()) memory_[word] = v;
}

// The wake pipe lets Stop interrupt the server thread's poll. If it cannot be made, both ends are
// -1 and Run polls the line alone.
RtuSlave::RtuSlave() {
  if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) wakeFd_[0] = wakeFd_[1] = -1;
}

// Stops the thread first, so no descriptor is closed while it is in use. masterFd_ is closed here
// only when no serial device was opened; with a device the descriptor came from device_.
RtuSlave::~RtuSlave() {
  Stop();
  if (!device_ && masterFd_ >= 0) ::close(masterFd_);
  if (keepSlaveFd_ >= 0) ::close(keepSlaveFd_);
  for (int fd : wakeFd_)
    if (fd >= 0) ::close(fd);
}

// Opens a new pseudo-terminal master, grants and unlocks it, opens its slave side and sets it to
// raw mode at 9600, then makes the master non-blocking so that Run's reads and Send's writes do
// not block.
bool RtuSlave::OpenPty(std::string& error) {
  const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
    error = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (m >= 0) ::close(m);
    return false;
  }
  char name[128];
  if (::ptsname_r(m, name, sizeof name) != 0) {
    error = std::string("pseudo-terminal: ") + std::strerror(errno);
    ::close(m);
    return false;
  }
  // Holding the slave side open keeps the line alive between the master's opens, and lets us
  // read the speed the master programmed.
  const int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    error = std::string(name) + ": " + std::strerror(errno);
    ::close(m);
    return false;
  }
  termios tio{};
  ::tcgetattr(s, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  ::tcsetattr(s, TCSANOW, &tio);
  ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
  masterFd_ = m;
  keepSlaveFd_ = s;
  path_ = name;
  return true;
}

// The port is configured at the current baud_ before any traffic.
bool RtuSlave::OpenDevice(const std::string& path, std::string& error) {
  auto port = platform::SerialPort::Open(path, error);
  if (!port || !port->Configure(platform::LineSettings{baud_.load()}, error)) return false;
  masterFd_ = port->Fd();
  device_ = std::move(port);
  path_ = path;
  return true;
}

// A device already at that address is replaced.
void RtuSlave::AddDevice(std::uint8_t address, std::shared_ptr<SlaveDevice> device) {
  std::lock_guard lock(mu_);
  devices_[address] = std::move(device);
}

// On a pseudo-terminal only baud_ changes, which affects SilenceMs, byte pacing and
// LineSpeedMatches. On a serial device the port is reconfigured too, and a configuration error is
// dropped.
void RtuSlave::SetBaud(std::uint32_t baud) {
  baud_ = baud;
  if (device_) {
    std::string error;
    device_->Configure(platform::LineSettings{baud}, error);
  }
}

void RtuSlave::SetFaults(const FaultModes& f) {
  std::lock_guard lock(mu_);
  faults_ = f;
}

FaultModes RtuSlave::Faults() const {
  std::lock_guard lock(mu_);
  return faults_;
}

std::vector<std::vector<std::uint8_t>> RtuSlave::Requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

// Moves a device to a new address under the lock; a device already at `to` is replaced. A missing
// `from`, or `to` equal to `from`, leaves the map as it was.
void RtuSlave::ChangeAddress(std::uint8_t from, std::uint8_t to) {
  std::lock_guard lock(mu_);
  auto it = devices_.find(from);
  if (it == devices_.end() || from == to) return;
  auto dev = it->second;
  devices_.erase(it);
  devices_[to] = std::move(dev);
}

void RtuSlave::ChangeBaud(std::uint32_t baud) { SetBaud(baud); }

// Does nothing when the thread is already running or no line is open.
void RtuSlave::Start() {
  if (thread_.joinable() || masterFd_ < 0) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

// Sets stop_, then writes a byte to the wake pipe so that a waiting poll returns at once, then
// joins. A second call finds no joinable thread and only writes to the pipe again.
void RtuSlave::Stop() {
  stop_ = true;
  if (wakeFd_[1] >= 0) {
    const char b = 1;
    [[maybe_unused]] auto r = ::write(wakeFd_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
}

// Computes 35000/baud rounded up, which is 3.5 characters of 10 bits in milliseconds. At 9600:
// (35000+9599)/9600 = 4 ms; at 19200 the result is 2, raised to the floor of 3; at 1200 it is 30.
std::uint32_t RtuSlave::SilenceMs() const {
  // 3.5 characters of 10 bits, but never below what a scheduler's hiccup could look like.
  const std::uint32_t chars = (35000 + baud_.load() - 1) / baud_.load();
  return std::max<std::uint32_t>(chars, 3);
}

// True when there is no slave descriptor or its settings cannot be read. Otherwise it compares the
// output speed last set on the line with baud_.
bool RtuSlave::LineSpeedMatches() const {
  if (keepSlaveFd_ < 0) return true;
  termios tio{};
  if (::tcgetattr(keepSlaveFd_, &tio) != 0) return true;
  // A master at another rate would only see garbage; on a pseudo-terminal we answer nothing.
  return BaudOfSpeed(::cfgetospeed(&tio)) == baud_.load();
}

// Each turn either handles a frame whose silence has run out or polls for at most 5 ms, less when
// the silence deadline is nearer. Every turn ends with a call to each device's Idle.
void RtuSlave::Run() {
  std::vector<std::uint8_t> frame;
  auto lastByte = SteadyClock::now();
  while (!stop_) {
    int waitMs = 5;
    if (!frame.empty()) {
      const auto since =
          std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - lastByte)
              .count();
      const long left = static_cast<long>(SilenceMs()) - since;
      // The silence has passed: the bytes gathered so far form one request.
      if (left <= 0) {
        Handle(frame);
        frame.clear();
        continue;
      }
      waitMs = static_cast<int>(std::min<long>(left, 5));
    }
    pollfd fds[2] = {{masterFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    const int r = ::poll(fds, wakeFd_[0] >= 0 ? 2 : 1, waitMs);
    if (r > 0 && (fds[0].revents & POLLIN) != 0) {
      std::uint8_t buf[4096];
      const ssize_t n = ::read(masterFd_, buf, sizeof buf);
      if (n > 0) {
        frame.insert(frame.end(), buf, buf + n);
        lastByte = SteadyClock::now();
        // A frame above 512 bytes is discarded whole; the requests handled here are at most 12
        // bytes.
        if (frame.size() > 512) frame.clear();  // noise, not a request
      }
    } else if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR)) != 0) {
      // No master on the line just now; wait for one without spinning.
      ::poll(nullptr, 0, 5);
    }
    // Devices are copied out under the lock and Idle runs after the lock is released, so mu_ is
    // not held during device code.
    std::vector<std::shared_ptr<SlaveDevice>> devices;
    {
      std::lock_guard lock(mu_);
      for (auto& [address, dev] : devices_) devices.push_back(dev);
    }
    for (auto& d : devices) d->Idle();
  }
}

// Frames under 4 bytes, with a wrong CRC (stored low byte first), or arriving while the master's
// rate differs from baud_ are dropped without a reply. Every frame that passes these checks is
// logged in requests_, even when no device has its address.
void RtuSlave::Handle(const std::vector<std::uint8_t>& frame) {
  if (frame.size() < 4) return;
  const std::uint16_t crc = serial::Crc16(frame.data(), frame.size() - 2);
  if (frame[frame.size() - 2] != static_cast<std::uint8_t>(crc) ||
      frame[frame.size() - 1] != static_cast<std::uint8_t>(crc >> 8))
    return;
  if (!LineSpeedMatches()) return;

  const std::uint8_t address = frame[0];
  const std::uint8_t function = frame[1];
  std::shared_ptr<SlaveDevice> device;
  FaultModes faults;
  {
    std::lock_guard lock(mu_);
    requests_.push_back(frame);
    if (auto it = devices_.find(address); it != devices_.end()) device = it->second;
    faults = faults_;
  }
  // An unknown address, or the silent fault, leaves the request logged but unanswered.
  if (!device || faults.silent) return;

  std::vector<std::uint8_t> reply{address};
  // Rewrites the reply to address, function with bit 7 set, and code, discarding anything already
  // built.
  auto exception = [&](std::uint8_t code) {
    reply.resize(1);
    reply.push_back(static_cast<std::uint8_t>(function | 0x80));
    reply.push_back(code);
  };
  std::vector<std::uint16_t> words;
  // A forced exception code replaces the answer to any request.
  if (faults.exception >= 0) {
    exception(static_cast<std::uint8_t>(faults.exception));
  } else if (function == 3 && frame.size() == 8) {
    const std::uint16_t start = Be16(&frame[2]);
    const std::uint16_t count = Be16(&frame[4]);
    // At most 125 registers per read. The byte count is 2*count plus byteCountDelta: 125 registers
    // give 250 bytes announced when the delta is 0.
    std::uint8_t ex = count == 0 || count > 125 ? kExIllegalValue : 0;
    if (ex == 0) ex = device->ReadRegisters(start, count, words);
    // A device that returns fewer words than asked, without an exception, is answered with illegal
    // address.
    if (ex != 0 || words.size() != count) {
      exception(ex != 0 ? ex : static_cast<std::uint8_t>(kExIllegalAddress));
    } else {
      reply.push_back(3);
      reply.push_back(static_cast<std::uint8_t>(2 * count + faults.byteCountDelta));
      for (auto w : words) PutBe16(reply, w);
    }
  } else if (function == 6 && frame.size() == 8) {
    const std::uint16_t reg = Be16(&frame[2]);
    const std::uint16_t value = Be16(&frame[4]);
    std::uint16_t echoed = value;
    const std::uint8_t ex = device->WriteRegister(reg, value, echoed);
    if (ex != 0) {
      exception(ex);
    } else {
      reply.push_back(6);
      // echoRegister and wrongEcho, when set, replace the echoed register number and value.
      PutBe16(reply,
              faults.echoRegister >= 0 ? static_cast<std::uint32_t>(faults.echoRegister) : reg);
      PutBe16(reply, faults.wrongEcho >= 0 ? static_cast<std::uint32_t>(faults.wrongEcho) : echoed);
    }
  } else if (function == 0x72 && frame.size() == 12) {
    const std::uint32_t start = Be32(&frame[2]);
    const std::uint32_t count = Be32(&frame[6]);
    // Memory reads take a 4-byte start and count, up to 32000 words. The reply announces the count
    // (plus wordCountDelta) as two 16-bit halves, followed by the words; 32000 words are 64000
    // data bytes.
    std::uint8_t ex = count == 0 || count > 32000 ? kExIllegalValue : 0;
    if (ex == 0) ex = device->ReadMemory(start, count, words);
    if (ex != 0 || words.size() != count) {
      exception(ex != 0 ? ex : static_cast<std::uint8_t>(kExIllegalAddress));
    } else {
      reply.push_back(0x72);
      const std::uint32_t announced = count + static_cast<std::uint32_t>(faults.wordCountDelta);
      PutBe16(reply, announced >> 16);
      PutBe16(reply, announced);
      for (auto w : words) PutBe16(reply, w);
    }
  } else {
    exception(kExIllegalFunction);
  }
  // These overrides come after the body is built, so the CRC below covers the altered header.
  if (faults.replyFunction >= 0) reply[1] = static_cast<std::uint8_t>(faults.replyFunction);
  if (faults.foreignAddress >= 0) reply[0] = static_cast<std::uint8_t>(faults.foreignAddress);
  const std::uint16_t rc = serial::Crc16(reply.data(), reply.size());
  // CRC low byte first; the corruptCrc fault flips the low byte's lowest bit.
  reply.push_back(static_cast<std::uint8_t>(rc ^ (faults.corruptCrc ? 0x01 : 0x00)));
  reply.push_back(static_cast<std::uint8_t>(rc >> 8));

  const auto until = SteadyClock::now() + std::chrono::milliseconds(faults.delayMs);
  while (!stop_ && SteadyClock::now() < until) ::poll(nullptr, 0, 1);
  // The echo fault sends the request back before the reply.
  if (faults.echo) Send(frame);
  Send(reply);
  ++answered_;
  // AfterReply is called only after the reply has been written, and receives this slave.
  device->AfterReply(address, *this);
}

// Unpaced, each write sends as much as the non-blocking descriptor accepts. With lineTiming, bytes
// go out one at a time and byte i is due at i times 10 bits: about 1042 µs per byte at 9600 baud.
// EAGAIN or EINTR waits up to 100 ms for room; any other error, or a zero-byte write, abandons the
// rest.
void RtuSlave::Send(const std::vector<std::uint8_t>& bytes) {
  const bool paced = Faults().lineTiming;
  const auto t0 = SteadyClock::now();
  const double usPerByte = 10.0 * 1e6 / baud_.load();
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t chunk = paced ? 1 : bytes.size() - i;
    const ssize_t n = ::write(masterFd_, bytes.data() + i, chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{masterFd_, POLLOUT, 0};
      if (::poll(&p, 1, 100) < 0 || stop_) return;
      continue;
    }
    if (n <= 0) return;
    i += static_cast<std::size_t>(n);
    if (paced) {
      // Deadlines are measured from t0 rather than from the previous write, so oversleeping on one
      // byte does not delay all the later ones.
      const auto due = t0 + std::chrono::microseconds(static_cast<long>(usPerByte * i));
      std::this_thread::sleep_until(due);
    }
  }
}

}  // namespace qg::sim
