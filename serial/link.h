#pragma once
// The Modbus RTU master link: one transaction at a time through the link record.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_line.h"
#include "platform/serial_port.h"
#include "serial/link_errors.h"

namespace qg::serial {

// The link record: callers fill the request fields and run a transaction.
struct DRVPAR {
  std::int8_t port = 0;  // COMn number; 0 = no port
  std::uint16_t baud = 9600;
  std::uint16_t address = 1;   // low byte is sent
  std::uint16_t function = 3;  // 3, 5, 6 or 0x72
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  std::uint16_t value = 0;        // functions 5 and 6
  std::uint16_t* data = nullptr;  // holds at least `count` words
  std::uint16_t result = 0;       // link error code of the last transaction
  std::int32_t timeout = 0;       // extra milliseconds of the read total time-out
};

struct BaudTimeouts {
  std::uint32_t intervalMs;
  std::uint32_t perByteMs;
  std::uint32_t constantMs;  // before the extra time-out
  std::uint32_t guardMs;     // RTS guard delay after transmit empty
};

// Time-outs of a baud rate; a rate outside the table runs the port at 19200 and uses that
// row's time-outs, with no guard delay.
BaudTimeouts TimeoutsForBaud(std::uint32_t baud);

// The baud the port is programmed with: the table's rates as they are, otherwise 19200.
std::uint32_t ProgrammedBaud(std::uint32_t baud);

// The read total time-out constant: the table's constant plus `extra` (which may be negative),
// the sum held to 0..65535 so that the 16-bit quantity never wraps.
std::uint16_t TotalConstantMs(std::uint32_t baud, std::int32_t extra);

// Modbus RTU CRC-16, bit by bit.
std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t n);

// Request frame length (a) and expected reply length (c) of a request; false when the
// request could never be carried (its reply would not fit the reply area).
struct FrameSizes {
  std::size_t request;
  std::size_t reply;
};
bool FrameSizesFor(const DRVPAR& par, FrameSizes& out);

class FrameLog;
class LineStatistics;

// What the link has learnt of the line since the port was opened: whether the request comes
// back ahead of the reply (a two-wire converter).
enum class EchoKnowledge { Unknown, Echoes, DoesNotEcho };

// One program's link: its record, the port and the link's private state.
class Link {
 public:
  // `opener` reaches the line; by default the device is a real port.
  Link(LinkVariant variant, const platform::PortMap& ports, const platform::Clock& clock,
       platform::LineOpener opener = platform::OpenPosixLine);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  DRVPAR& Par() { return par_; }
  const DRVPAR& Par() const { return par_; }
  LinkVariant Variant() const { return variant_; }

  std::uint8_t OpenPort(DRVPAR* par);  // 0 = open and set up, 1 = failure
  bool ClosePort();                    // true when a handle was closed
  std::uint8_t ReadWords();            // 0 = success, 1 = failure (code in result)
  std::uint8_t WriteWords();           // Quillgraph: no effect, 0; Harrowcfg: the write

  bool DDM_IfDriverExist() const { return openFlag_; }
  bool DDM_OpenDriver(std::uint8_t port, std::uint16_t baud);
  void DDM_CloseDriver();

  // The reason the last OpenPort failed, for messages (empty after a success).
  const std::string& OpenError() const { return openError_; }
  // When the last OpenPort failed because the device refused this user for lack of permission:
  // the device and the group that owns it. None after a success or any other failure.
  const std::optional<PortDenial>& OpenDenied() const { return openDenied_; }
  // The device path of the open port (empty while closed).
  const std::string& PortPath() const { return path_; }

  // The exception code of the last transaction when it ended with an exception reply (code 5);
  // 0 otherwise.
  std::uint8_t LastExceptionCode() const { return exceptionCode_; }
  EchoKnowledge Echo() const { return echo_; }

  // Optional observers, none by default; the caller keeps them alive while they are set.
  void SetStatistics(LineStatistics* statistics) { statistics_ = statistics; }
  void SetFrameLog(FrameLog* log) { frameLog_ = log; }

 private:
  struct Reception;
  std::uint8_t Transact(bool writeFrame);
  std::uint8_t Receive(const FrameSizes& sizes, std::size_t requestLength, Reception& rx);
  std::uint8_t Check(const std::uint8_t* r, std::size_t length);
  void LogReception(const Reception& rx, std::uint8_t error);

  LinkVariant variant_;
  const platform::PortMap& ports_;
  const platform::Clock& clock_;
  platform::LineOpener opener_;
  DRVPAR par_;
  std::unique_ptr<platform::SerialLine> line_;
  std::string path_;
  bool openFlag_ = false;
  std::uint32_t baud_ = 9600;          // the rate the port was opened with
  std::uint16_t totalConstantMs_ = 0;  // the read total time-out constant the port was opened with
  EchoKnowledge echo_ = EchoKnowledge::Unknown;
  // After a reply that broke off or was garbled, the rest of it may still be on its way: the
  // next transaction first lets the line fall quiet, for at most this long.
  std::uint64_t settleMs_ = 0;
  std::uint8_t exceptionCode_ = 0;
  std::array<std::uint8_t, 25> frame_{};
  std::vector<std::uint8_t> reply_;  // 65,535 bytes
  std::string openError_;
  std::optional<PortDenial> openDenied_;
  LineStatistics* statistics_ = nullptr;
  FrameLog* frameLog_ = nullptr;
};

}  // namespace qg::serial
