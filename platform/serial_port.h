#pragma once
// A serial port on termios and poll(): exclusive open, line settings, exact read time-outs.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/serial_line.h"

namespace qg::platform {

class ProfileFile;

// COMn names to device paths: the keys COM1.. of a [Ports] section, else /dev/ttyS(n-1).
class PortMap {
 public:
  PortMap() = default;
  // Reads the [Ports] section of a settings file.
  static PortMap FromProfile(const ProfileFile& settings);
  void Set(int number, std::string path) { paths_[number] = std::move(path); }
  // The path of COMn; empty when n < 1 (there is no such port).
  std::string PathOf(int number) const;

 private:
  std::map<int, std::string> paths_;
};

// True for "COM1".."COM99" (any case); `number` receives n.
bool ParseComName(const std::string& name, int& number);

struct ReadTimeouts {
  std::uint32_t intervalMs = 0;  // 0: no interval time-out
  std::uint32_t totalPerByteMs = 0;
  std::uint32_t totalConstantMs = 0;
};

class SerialPort final : public SerialLine {
 public:
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens an existing device for exclusive use. Nothing and a reason on failure; a device that
  // refuses this user for lack of permission also names its owning group in `deniedGroup`.
  static std::unique_ptr<SerialPort> Open(const std::string& path, std::string& error,
                                          std::string* deniedGroup = nullptr);

  bool Configure(const LineSettings& line, std::string& error);
  void SetTimeouts(const ReadTimeouts& t) { timeouts_ = t; }
  const ReadTimeouts& Timeouts() const { return timeouts_; }

  std::uint64_t NowUs() const override;
  // Writes every byte (blocking); false when the device refused.
  bool Write(const std::uint8_t* bytes, std::size_t n) override;
  // Reads up to n bytes: returns when n bytes have arrived, when the gap after a byte exceeds
  // the interval time-out, or when the total time-out (per byte × n + constant) has run out.
  std::size_t Read(std::uint8_t* bytes, std::size_t n);
  std::size_t Read(std::uint8_t* bytes, std::size_t n, ReadWindow& window) override;
  bool WaitTransmitEmpty() override;
  void PurgeReceive() override;
  void PurgeTransmit() override;
  // RTS keying; a device without modem lines (a pseudo-terminal) ignores it.
  void SetRts(bool on) override;
  void SetDtr(bool on);

  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

 private:
  SerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
  ReadTimeouts timeouts_;
};

// The line opener of a real port: open for exclusive use, then apply the settings.
std::unique_ptr<SerialLine> OpenPosixLine(const std::string& path, const LineSettings& settings,
                                          OpenFailure& failure);

}  // namespace qg::platform
