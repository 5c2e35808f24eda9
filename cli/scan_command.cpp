/*
 * Implements the scan command, which polls every usable device of the settings file's network once
 * per tick until a tick count or a stop signal is reached. The settings file is loaded, and the
 * network is applied through the plug-in host to a DeviceList. Devices whose type cannot build a
 * poll plan are left out, and the port is then opened. Readable mode reads each Harrowmeter's
 * channel set-up once, before the loop, to choose columns and decimal places. A Scanner does the
 * polling and reports each device's result code through a callback that collects that tick's
 * errors. StopSignals holds SIGINT and SIGTERM for the loop and ends it between ticks, so the port
 * is closed and any statistics are printed.
 */
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>

#include "cli/commands.h"
#include "cli/line_report.h"
#include "cli/options.h"
#include "devices/device.h"
#include "devices/network.h"
#include "devices/poller.h"
#include "harrowmeter/registers.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "plugins/plugin_host.h"
#include "serial/line_statistics.h"
#include "serial/link.h"

namespace qg::cli {
namespace {

// Ctrl-C (and a polite kill) end the scan between two ticks: the signals are held while the scan
// runs and taken where it waits, so that the statistics are printed and the port closed.
class StopSignals {
 public:
  // Blocks the two signals for the calling thread and keeps the previous mask. It must be built on
  // the thread that runs the loop, or the signals are not taken by sigtimedwait.
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~StopSignals() {
    // A signal that came after the last wait is not carried into the caller.
    const timespec none{0, 0};
    // A zero timeout returns at once. Each pending signal is consumed until none remains, and only
    // then is the old mask restored.
    while (sigtimedwait(&set_, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits until `deadline`; true when a stop signal came first (or was already pending).
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const auto left = deadline - std::chrono::steady_clock::now();
      // Clamped to zero, so a deadline already passed still checks for a pending signal without
      // waiting.
      const auto ns = std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
      // For example, 1.5 s left becomes {1, 500000000}.
      const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      const int s = sigtimedwait(&set_, nullptr, &wait);
      if (s > 0) return true;
      // An interrupted wait loops back and recomputes the time left, so the deadline is kept.
      if (s < 0 && errno == EINTR) continue;
      return false;  // the time ran out
    }
  }

 private:
  sigset_t set_{};
  sigset_t old_{};
};

// What the readable output shows of one device.
struct DeviceColumns {
  devices::CDevice* device = nullptr;
  // Parameter indexes, used to index both the device's parameters and decimals.
  std::vector<int> shown;  // parameter indexes, in order
  // Decimal places by parameter index. It stays all zero unless a Harrowmeter's set-up was read.
  std::array<int, devices::kMaxParams> decimals{};
};

// Three attempts back to back, as every reader of the network does.
bool ReadRegisters(serial::Link& link, std::uint8_t address, std::uint16_t start,
                   std::uint16_t count, std::uint16_t* data) {
  auto& p = link.Par();
  // Overwrites the link's address and request fields. The caller's buffer must hold count words.
  p.address = address, p.function = 3, p.start = start, p.count = count, p.data = data;
  bool ok = false;
  for (int i = 0; i < devices::kPollAttempts && !ok; ++i) ok = link.ReadWords() == 0;
  // Clears the data pointer so the link does not keep the caller's stack buffer after return.
  p.data = nullptr;
  return ok;
}

// A Harrowmeter says which of its channels are on and where their decimal points are; other
// instruments show every parameter as it is read.
DeviceColumns ColumnsOf(devices::CDevice& d, serial::Link& link, std::ostream& err) {
  namespace reg = harrowmeter::reg;
  DeviceColumns c;
  c.device = &d;
  // The default is every parameter up to kMaxParams, shown unscaled. It is returned unchanged for
  // any device that is not a Harrowmeter with exactly kChannels channels.
  const int n = std::min<int>(d.ChannelCount, devices::kMaxParams);
  for (int k = 0; k < n; ++k) c.shown.push_back(k);
  if (d.DeviceType != "Harrowmeter" || n != harrowmeter::kChannels) return c;
  std::uint16_t setup[harrowmeter::kChannels] = {};
  std::uint16_t points = 0;
  // Both reads must succeed, or the default columns stand.
  if (!ReadRegisters(link, d.Address, reg::kChannelSetup, harrowmeter::kChannels, setup) ||
      !ReadRegisters(link, d.Address, reg::kDecimalPoints, 1, &points)) {
    err << "quillgraph-cli: " << d.Name << ": its channel set-up could not be read ("
        << LinkFailure(link) << "); every channel is shown unscaled\n";
    return c;
  }
  c.shown.clear();
  std::vector<int> off;
  for (int k = 0; k < n; ++k) {
    // Two bits per channel. For example, points 0b1001 gives channel 0 one decimal place and
    // channel 1 two.
    c.decimals[static_cast<std::size_t>(k)] = (points >> (2 * k)) & 3;
    ((setup[k] >> 7) & 1 ? c.shown : off).push_back(k);
  }
  if (!off.empty()) {
    err << "quillgraph-cli: " << d.Name << ": not shown, switched off:";
    for (int k : off) err << " " << d.ParamNames[static_cast<std::size_t>(k)];
    err << "\n";
  }
  return c;
}

// The raw value scaled by its decimal places, printed without the rounding of a float; the
// no-value marker as the lists show it.
std::string Scaled(float value, int decimals) {
  // The no-value marker is compared exactly, before any rounding.
  if (value == devices::kNoValue) return "????";
  const long v = std::lround(value);
  if (decimals <= 0) return std::to_string(v);
  long div = 1;
  for (int i = 0; i < decimals; ++i) div *= 10;
  const long a = std::labs(v);
  // The sign is taken off first, so the quotient and remainder are both non-negative. For example,
  // -5 with 2 decimals gives a=5, frac "5", and a result of "-0.05".
  std::string frac = std::to_string(a % div);
  // Pads the remainder to exactly the given number of digits. For example, 12305 with 2 decimals
  // gives "123.05", not "123.5".
  frac.insert(0, static_cast<std::size_t>(decimals) - frac.size(), '0');
  return (v < 0 ? "-" : "") + std::to_string(a / div) + "." + frac;
}

}  // namespace

int CmdScan(const Args& args, std::ostream& out, std::ostream& err) {
  const char* usage =
      "usage: quillgraph-cli scan [--settings FILE] [--ticks N] [--interval MS] [--raw] [--stats]\n"
      "  Runs the device scan over the network of the settings file, one tick a second.\n"
      "  A header names each column (device label and parameter); each tick prints the time,\n"
      "  the values scaled by their decimal places (???? when a poll failed) and the errors,\n"
      "  each naming its device. Channels a Harrowmeter has switched off are left out.\n"
      "  --ticks N      stop after N ticks (default: until Ctrl-C)\n"
      "  --interval MS  milliseconds between ticks (default 1000)\n"
      "  --raw          per tick the time, each device's label and raw values (-9999 after a\n"
      "                 failed poll) and the status text, without a header\n"
      "  --stats        at the end (or Ctrl-C) print each device's line statistics\n";
  Options opts;
  std::string problem;
  if (!opts.Parse(args, {"settings", "ticks", "interval"}, {"help", "raw", "stats"}, problem) ||
      !opts.Words().empty()) {
    err << "quillgraph-cli: " << (problem.empty() ? "unexpected argument" : problem) << "\n"
        << usage;
    return 2;
  }
  if (opts.Has("help")) {
    out << usage;
    return 0;
  }
  std::optional<long long> ticks, interval;
  // An absent --ticks leaves ticks empty, which the loop below reads as running until stopped.
  if (!opts.Int("ticks", 1, 1LL << 40, ticks, problem) ||
      !opts.Int("interval", 0, 3600000, interval, problem)) {
    err << "quillgraph-cli: " << problem << "\n" << usage;
    return 2;
  }
  const bool raw = opts.Has("raw");

  const std::string settingsPath =
      opts.Value("settings").value_or((platform::SettingsDir() / "Quillgraph.ini").string());
  std::error_code ec;
  if (!std::filesystem::exists(settingsPath, ec)) {
    err << "quillgraph-cli: the settings file " << settingsPath
        << " does not exist (Quillgraph writes it when its device network is applied)\n";
    return 1;
  }
  platform::ProfileFile settings;
  if (!settings.LoadFrom(settingsPath, problem)) {
    err << "quillgraph-cli: " << problem << "\n";
    return 1;
  }
  const platform::PortMap ports = platform::PortMap::FromProfile(settings);
  platform::SystemClock clock;
  // The link is built before the network is read, because ReadNetworkSettings writes the network's
  // timeout into the link's parameters.
  serial::Link link(serial::LinkVariant::Quillgraph, ports, clock);
  plugins::PluginHost host(platform::ExecutableDir());
  devices::NetworkModel model;
  devices::DeviceList list;
  devices::ReadNetworkSettings(settings, model, link.Par().timeout);
  // On failure, the row number and message from ApplyNetwork are printed.
  const auto applied = devices::ApplyNetwork(model, list, host);
  if (!applied.ok) {
    err << "quillgraph-cli: row " << applied.failedRow << ": " << applied.message << "\n";
    return 1;
  }
  if (list.Empty()) {
    err << "quillgraph-cli: no device in the network of " << settingsPath << "\n";
    return 1;
  }
  std::size_t pollable = 0;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    devices::CDevice& d = *list.At(i);
    // A device whose type has no plug-in could only fail every poll: it is said once and left out.
    const std::string failure = host.LoadFailure(d.DeviceType);
    if (!failure.empty() || !plugins::MakePollPlan(host, d.DeviceType)) {
      err << "quillgraph-cli: " << d.Name << ": no usable plug-in for the device type \""
          << d.DeviceType << "\" ("
          << (failure.empty() ? "its answers cannot make a poll" : failure) << "); not polled\n";
      continue;
    }
    // Only devices reaching this point are polled, have columns and appear in the statistics rows.
    d.Scanning = true;
    d.UseCount = 1;
    ++pollable;
  }
  if (pollable == 0) {
    err << "quillgraph-cli: no device of the network can be polled\n";
    return 1;
  }
  // The network's baud is a string. strtol yields 0 for text that does not start with a number.
  const long baud = std::strtol(model.baud.c_str(), nullptr, 10);
  if (!link.DDM_OpenDriver(static_cast<std::uint8_t>(model.portIndex),
                           static_cast<std::uint16_t>(baud))) {
    err << "quillgraph-cli: cannot open port COM" << model.portIndex << ": "
        << (link.OpenError().empty() ? "no such port" : link.OpenError()) << "\n";
    return 1;
  }
  NoteUsbLatency(link.PortPath(), err);

  std::vector<DeviceColumns> columns;
  if (!raw) {
    for (std::size_t i = 0; i < list.Size(); ++i)
      if (list.At(i)->Scanning) columns.push_back(ColumnsOf(*list.At(i), link, err));
    out << "time";
    for (const auto& c : columns)
      for (int k : c.shown)
        out << "\t" << c.device->Name << "/" << c.device->ParamNames[static_cast<std::size_t>(k)];
    // std::endl flushes the header, so a reader of a pipe sees it before the first tick.
    out << "\terrors" << std::endl;
  }

  serial::LineStatistics stats;
  // Attached after the set-up reads, so the statistics count only the scan's own traffic.
  if (opts.Has("stats")) link.SetStatistics(&stats);
  std::string errors;
  // The third callback receives each device's result code. Each non-zero code appends the device's
  // name and the link's failure text to the current tick's errors, separated by "; ".
  devices::Scanner scanner({{}, {}, [&](const devices::CDevice& d, int code) {
                              if (code == 0) return;
                              errors +=
                                  (errors.empty() ? "" : "; ") + d.Name + ": " + LinkFailure(link);
                            }});
  // Built after the port is open and the header is printed. A signal before this point keeps its
  // default action.
  StopSignals signals;
  const auto period = std::chrono::milliseconds(interval.value_or(1000));
  auto next = std::chrono::steady_clock::now();
  // The first tick runs at once. Later ticks wait until next, so Ctrl-C is noticed only between
  // ticks.
  for (long long t = 0; !ticks || t < *ticks; ++t) {
    if (t > 0 && signals.WaitUntil(next)) break;
    // The schedule advances by whole periods from the start. A tick that overruns its period
    // leaves the next deadline already passed, so the next tick starts without waiting.
    next += period;
    errors.clear();
    scanner.Tick(list, link, host);
    out << platform::FormatDateTime(clock.Now());
    if (raw) {
      // Raw mode prints every device of the list, including those not polled, with values rounded
      // to integers and no scaling.
      for (std::size_t i = 0; i < list.Size(); ++i) {
        const devices::CDevice& d = *list.At(i);
        out << "\t" << d.Name << ":";
        for (int k = 0; k < d.ChannelCount; ++k) out << " " << std::lround(d.LatestValue(k));
      }
      out << "\t" << scanner.StatusText() << std::endl;
      continue;
    }
    for (const auto& c : columns)
      for (int k : c.shown)
        out << "\t" << Scaled(c.device->LatestValue(k), c.decimals[static_cast<std::size_t>(k)]);
    // Each line is flushed, so every tick appears as soon as it is polled.
    out << "\t" << errors << std::endl;
  }
  // The port is closed before the statistics are printed, on both a counted end and a signalled
  // end.
  link.DDM_CloseDriver();
  if (opts.Has("stats")) {
    std::vector<StatisticsRow> rows;
    for (std::size_t i = 0; i < list.Size(); ++i)
      if (const auto* device = list.At(i); device != nullptr && device->UseCount != 0)
        rows.push_back({device->Name, device->Address});
    PrintStatistics(out, stats, rows);
  }
  return 0;
}

}  // namespace qg::cli
