#pragma once
// The poll of one device and the one-second scan tick over the device list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plugins/plugin_host.h"

namespace qg::serial {
class Link;
}

namespace qg::devices {

class CDevice;
class DeviceList;

inline constexpr int kPollAttempts = 3;
inline constexpr const char* kCommErrorPrefix = "Erro de comunicação Código ";
inline constexpr const char* kPointerLost = "Pointer loosing ";

// Reads the device's block (three attempts) and stores each parameter's register as its latest
// value; after a failure every parameter holds the no-value marker. False on failure, with the
// code in the link's `result`. A plug-in that answers an impossible block (no library, a count
// outside 0..17, an offset outside the block) fails the poll with code 2 and no traffic.
bool PollDevice(CDevice& device, serial::Link& link, plugins::PluginHost& host);

// One poll a tick asks for. Planned where the device objects live (a program's window thread),
// read where the link lives, and its words stored back where it was planned.
struct PollOrder {
  CDevice* device = nullptr;  // for the planning side only: the link side never touches it
  std::uint8_t address = 0;
  std::optional<plugins::PollPlan> plan;  // empty: the plug-in answered an impossible block
  // The outcome: the block read (count + 1 words) and the link error code, 0 after a good read.
  std::vector<std::uint16_t> words;
  int error = 0;
};

struct TickPlan {
  std::vector<PollOrder> polls;
  bool closePort = false;  // nothing scans any more: the port closes after the polls
};

// The reads of one order, three attempts, on the thread that owns the link.
void RunPoll(PollOrder& order, serial::Link& link);
// Every poll of a tick, then the port closed if the tick asks for it.
void RunTick(TickPlan& plan, serial::Link& link);
// Stores a poll's words as the device's latest values, or the no-value marker after a failure.
void StorePoll(const PollOrder& order, CDevice& device);

class Scanner {
 public:
  struct Hooks {
    std::function<void()> startHistoryTimer;
    std::function<void()> stopHistoryTimer;
    // After each poll of a tick, with the link error code (0 after a good poll).
    std::function<void(const CDevice&, int)> polled;
  };
  explicit Scanner(Hooks hooks = {}) : hooks_(std::move(hooks)) {}

  // One tick: at most five polls, round-robin from where the last tick stopped.
  void Tick(DeviceList& devices, serial::Link& link, plugins::PluginHost& host);

  // The same tick in two halves, for a program whose link lives on a thread of its own: Plan
  // moves the cursor and decides the polls (`portOpen`: the link's port as it stands); RunTick
  // reads them; Finish stores what came back into the devices still in the list.
  TickPlan Plan(DeviceList& devices, bool portOpen, plugins::PluginHost& host);
  void Finish(const TickPlan& plan, DeviceList& devices);

  // "Erro de comunicação Código N" after a failed poll, empty after a good one.
  const std::string& StatusText() const { return status_; }
  // The link error code of the last poll (0 after a good one), from which a window builds its
  // own status text.
  int LastErrorCode() const { return lastError_; }
  // The last tick found no device under its cursor ("Pointer loosing ").
  bool PointerLost() const { return pointerLost_; }
  std::size_t Cursor() const { return cursor_; }
  std::size_t ScanCount() const { return scanCount_; }

 private:
  Hooks hooks_;
  std::size_t cursor_ = 0;
  std::size_t scanCount_ = 0;
  std::string status_;
  int lastError_ = 0;
  bool pointerLost_ = false;
};

}  // namespace qg::devices
