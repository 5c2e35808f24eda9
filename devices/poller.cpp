/*
 * Polls devices over the serial link and walks the device list a few devices per tick. A poll is a
 * PollOrder: planned from a device, read by RunPoll on the link's thread, then stored by StorePoll
 * into the device's latest values. PollDevice does all three at once. Scanner keeps its cursor and
 * count across ticks, and its Plan and Finish bracket a RunTick of the same plan.
 */
#include "devices/poller.h"

#include <algorithm>

#include "devices/device.h"
#include "serial/link.h"

namespace qg::devices {
namespace {

void MarkAllFailed(CDevice& device) {
  // Bounded by kMaxParams as well as by the channel count.
  for (int k = 0; k < device.ChannelCount && k < kMaxParams; ++k)
    device.SetLatestValue(k, kNoValue);
}

bool StillListed(DeviceList& devices, const CDevice* device) {
  for (std::size_t i = 0; i < devices.Size(); ++i)
    if (devices.At(i) == device) return true;
  return false;
}

}  // namespace

void RunPoll(PollOrder& order, serial::Link& link) {
  serial::DRVPAR& par = link.Par();
  if (!order.plan) {
    // With no plan there is no traffic, and the order fails with the byte-count error code.
    order.error = par.result = serial::kErrByteCount;
    return;
  }
  const plugins::PollPlan& plan = *order.plan;
  // The buffer holds one word beyond the plan's count.
  order.words.assign(static_cast<std::size_t>(plan.count) + 1, 0);
  par.address = order.address;
  par.function = static_cast<std::uint16_t>(plan.function);
  par.start = static_cast<std::uint32_t>(plan.firstRegister);
  par.count = static_cast<std::uint32_t>(plan.count);
  par.data = order.words.data();
  bool ok = false;
  for (int attempt = 0; attempt < kPollAttempts && !ok; ++attempt) ok = link.ReadWords() == 0;
  par.data = nullptr;  // the buffer belongs to the order
  order.error = ok ? 0 : par.result;
}

void RunTick(TickPlan& plan, serial::Link& link) {
  for (PollOrder& order : plan.polls) RunPoll(order, link);
  if (plan.closePort && link.DDM_IfDriverExist()) link.DDM_CloseDriver();
}

void StorePoll(const PollOrder& order, CDevice& device) {
  if (order.error != 0 || !order.plan) {
    MarkAllFailed(device);
    return;
  }
  const plugins::PollPlan& plan = *order.plan;
  for (int k = 0; k < plan.count; ++k) {
    const auto& p = plan.parameters[static_cast<std::size_t>(k)];
    // Each register is read as signed 16-bit, so 0xFFFF stores -1.0. Parameter k takes the word at
    // its own offset, not at k.
    device.SetLatestValue(k, static_cast<float>(static_cast<std::int16_t>(order.words[p.offset])));
  }
}

bool PollDevice(CDevice& device, serial::Link& link, plugins::PluginHost& host) {
  PollOrder order{&device, device.Address, plugins::MakePollPlan(host, device.DeviceType), {}, 0};
  RunPoll(order, link);
  StorePoll(order, device);
  return order.error == 0;
}

void Scanner::Tick(DeviceList& devices, serial::Link& link, plugins::PluginHost& host) {
  TickPlan plan = Plan(devices, link.DDM_IfDriverExist(), host);
  RunTick(plan, link);
  Finish(plan, devices);
}

TickPlan Scanner::Plan(DeviceList& devices, bool portOpen, plugins::PluginHost& host) {
  TickPlan plan;
  if (devices.Empty()) return plan;
  // Counted once before the loop, so devices stopped below still count.
  std::size_t active = 0;
  for (std::size_t i = 0; i < devices.Size(); ++i)
    if (devices.At(i)->Scanning) ++active;

  auto stopHistory = [&] {
    if (hooks_.stopHistoryTimer) hooks_.stopHistoryTimer();
  };
  for (;;) {
    if (cursor_ >= devices.Size()) {
      scanCount_ = 0;
      cursor_ = 0;
      break;
    }
    CDevice* device = devices.At(cursor_);
    if (device == nullptr) {
      cursor_ = 0;
      status_ = kPointerLost;
      lastError_ = 0;
      pointerLost_ = true;
      return plan;
    }
    // A device no longer in use stops scanning and stops the history timer.
    if (device->UseCount == 0 && device->Scanning) {
      device->Scanning = false;
      stopHistory();
    }
    if (!portOpen) {
      device->Scanning = false;
      stopHistory();
    }
    if (device->Scanning) {
      if (hooks_.startHistoryTimer) hooks_.startHistoryTimer();
      plan.polls.push_back(
          {device, device->Address, plugins::MakePollPlan(host, device->DeviceType), {}, 0});
      ++scanCount_;
    }
    ++cursor_;
    // scanCount_ counts polls since the cursor last wrapped, so a tick stops at the next multiple
    // of five. With 12 active devices the ticks poll 5, 5, then 2 before the list end resets both.
    // With 10, the second tick wraps at once because the count equals the active total.
    if (scanCount_ != 0 && scanCount_ % 5 == 0) {
      if (scanCount_ == active) {
        cursor_ = 0;
        scanCount_ = 0;
      }
      break;
    }
  }
  bool anyScanning = false;
  for (std::size_t i = 0; i < devices.Size(); ++i) anyScanning |= devices.At(i)->Scanning;
  // The port closes only when it was open and no device is left scanning.
  plan.closePort = !anyScanning && portOpen;
  return plan;
}

void Scanner::Finish(const TickPlan& plan, DeviceList& devices) {
  for (const PollOrder& order : plan.polls) {
    // A device removed while its poll was on the line has nothing left to store into.
    if (!StillListed(devices, order.device)) continue;
    StorePoll(order, *order.device);
    lastError_ = order.error;
    pointerLost_ = false;
    // Status and error code end up describing the tick's last stored poll.
    status_ = lastError_ == 0 ? std::string() : kCommErrorPrefix + std::to_string(lastError_);
    if (hooks_.polled) hooks_.polled(*order.device, lastError_);
  }
}

}  // namespace qg::devices
