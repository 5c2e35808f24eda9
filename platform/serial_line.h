#pragma once
// The narrow seam between the Modbus link and a serial line: the link reaches the wire only
// through these calls, so that a scripted line can stand in for a port in tests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qg::platform {

struct LineSettings {
  std::uint32_t baud = 9600;  // 8 data bits, no parity, one stop bit
};

// Where one read may stop, on the line's own time (NowUs).
struct ReadWindow {
  std::uint64_t deadlineUs = 0;  // the read gives up at this time, whatever came
  std::uint32_t intervalMs = 0;  // a silence this long after a byte ends the read; 0: none
  // The arrival of the last byte taken so far. A read that continues an earlier one starts
  // with that one's byte, so the silence counts across the two; each read updates it.
  std::optional<std::uint64_t> lastByteUs;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // The line's time in microseconds; only differences mean anything.
  virtual std::uint64_t NowUs() const = 0;
  // Queues every byte for sending; false when the device refused.
  virtual bool Write(const std::uint8_t* bytes, std::size_t n) = 0;
  // Waits until every written byte has left; false when the wait itself failed.
  virtual bool WaitTransmitEmpty() = 0;
  // Reads up to n bytes: returns when n bytes have arrived, at the window's deadline, or when
  // its interval passes without a byte.
  virtual std::size_t Read(std::uint8_t* bytes, std::size_t n, ReadWindow& window) = 0;
  virtual void PurgeReceive() = 0;
  virtual void PurgeTransmit() = 0;
  // RTS keying of a two-wire converter.
  virtual void SetRts(bool on) = 0;
};

// Why a device did not open.
struct OpenFailure {
  std::string reason;  // for the command line and diagnostics, naming the device
  // When the device refused this user for lack of permission: the group whose members may open
  // it (its owning group), so that a window can say what to do instead of "in use".
  std::string deniedGroup;
};

// Opens the device at `path` with its line settings: nothing and the failure's reason.
using LineOpener = std::function<std::unique_ptr<SerialLine>(
    const std::string& path, const LineSettings& settings, OpenFailure& failure)>;

}  // namespace qg::platform
