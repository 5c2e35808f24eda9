/*
 * Implements the read, write and memory commands, each one transaction on a serial link. Every
 * command goes through RunLinkCommand: it parses the shared port options and the command's own,
 * then runs the command's validate callback, which fills the variables that the command's lambdas
 * capture by reference. Only after that does it open a Session and run the body. The body fills
 * the link's DRVPAR (function, start, count and a buffer it owns) and calls Transact. Exit codes
 * are 0 when done, 1 when the port or the transaction fails, and 2 for usage.
 */
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "cli/line_report.h"
#include "cli/options.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "serial/frame_log.h"
#include "serial/link.h"

namespace qg::cli {
namespace {

// Used by Transact; a failure is reported only after all three attempts have failed.
constexpr int kAttempts = 3;

// Appended after every command's own usage line, so the usage strings passed to RunLinkCommand end
// in a newline.
const char* const kLinkOptionsUsage =
    "  --port P       COM1..COM4 (mapped through [Ports] of the settings file) or a device path\n"
    "  --baud B       baud rate (default 9600)\n"
    "  --address A    slave address (default 1)\n"
    "  --timeout MS   extra read time-out in milliseconds (default 50)\n"
    "  --settings F   settings file (default ~/.config/quillgraph/Quillgraph.ini)\n"
    "  --verbose      print every frame on stderr (time in seconds, direction, bytes)\n";

// The shared link options after parsing. The defaults stand when an option is absent, and the
// ranges are enforced by RunLinkCommand before a Request reaches Session::Open.
struct Request {
  std::string port;
  long long baud = 9600, address = 1, timeout = 50;
};

// The link of one command, opened on the requested port.
class Session {
 public:
  bool Open(const Request& r, const Options& opts, std::ostream& err) {
    const auto settings =
        opts.Value("settings").value_or((platform::SettingsDir() / "Quillgraph.ini").string());
    // The port map is rebuilt from the settings file on every open, so COMn names resolve through
    // its [Ports] section.
    ports_ = platform::PortMap::FromProfile(platform::ProfileFile::Load(settings));
    int number = 0;
    // A name that is not COMn is taken as a device path. For example "--port /dev/ttyUSB0" becomes
    // entry 1 of ports_, and the driver is then opened as COM1.
    if (!platform::ParseComName(r.port, number)) {
      // A device path is carried as COM1 of a map of our own.
      number = 1;
      ports_.Set(1, r.port);
    }
    // The link receives ports_ and clock_ as members of this Session. Members are destroyed in
    // reverse order of declaration, so link_ is destroyed before frames_, ports_ and clock_.
    link_ = std::make_unique<serial::Link>(serial::LinkVariant::Quillgraph, ports_, clock_);
    // The timeout is set before the open, while the address is set only after a successful open.
    link_->Par().timeout = static_cast<std::int32_t>(r.timeout);
    // The number > 127 test comes before the narrowing cast, so a large COM number is refused
    // rather than wrapped into a small one.
    if (number > 127 || !link_->DDM_OpenDriver(static_cast<std::uint8_t>(number),
                                               static_cast<std::uint16_t>(r.baud))) {
      err << "quillgraph-cli: cannot open port " << r.port << ": "
          << (link_->OpenError().empty() ? "no such port" : link_->OpenError()) << "\n";
      return false;
    }
    link_->Par().address = static_cast<std::uint16_t>(r.address);
    // Given the resolved device path, not the COM name.
    NoteUsbLatency(link_->PortPath(), err);
    if (opts.Has("verbose")) {
      // The frame log writes to the same stream as the diagnostics, and it is attached only after
      // the port is open.
      frames_ = std::make_unique<serial::FrameLog>(err);
      link_->SetFrameLog(frames_.get());
    }
    return true;
  }

  // Three attempts back to back; the last attempt's code stands.
  bool Transact(std::ostream& err) {
    // ReadWords returns 0 on success. Any non-zero code is retried immediately, with no pause
    // between attempts.
    for (int i = 0; i < kAttempts; ++i)
      if (link_->ReadWords() == 0) return true;
    // LinkFailure reads the link's state after the last attempt, so the message describes that
    // attempt's code.
    err << LinkFailure(*link_) << "\n";
    return false;
  }

  // Bodies write the transaction's function, start, count and data here before calling Transact.
  // Callers must have had Open succeed, or link_ is null.
  serial::DRVPAR& Par() { return link_->Par(); }
  ~Session() {
    if (link_) link_->DDM_CloseDriver();
  }

 private:
  platform::SystemClock clock_;
  platform::PortMap ports_;
  std::unique_ptr<serial::FrameLog> frames_;
  std::unique_ptr<serial::Link> link_;
};

// Returns 2, the usage exit code, so callers can return its result directly. When problem is
// empty, only the usage is printed.
int Usage(std::ostream& to, const std::string& usage, const std::string& problem) {
  if (!problem.empty()) to << "quillgraph-cli: " << problem << "\n";
  to << "usage: " << usage << kLinkOptionsUsage;
  return 2;
}

// Parses the common link options and the command's own; runs `body` on an open session.
int RunLinkCommand(const Args& args, const std::set<std::string>& own, const std::string& usage,
                   std::ostream& out, std::ostream& err,
                   const std::function<int(const Options&, Session&)>& body,
                   const std::function<bool(const Options&, std::string&)>& validate) {
  // These options take a value. Each command's own options are added to this set, so, for example,
  // "--start 5" is read as a value for read and memory.
  std::set<std::string> valued = {"port", "baud", "address", "timeout", "settings"};
  valued.insert(own.begin(), own.end());
  Options opts;
  std::string problem;
  // Only help and verbose are flags. A parse failure prints the problem and the usage on err.
  if (!opts.Parse(args, valued, {"help", "verbose"}, problem)) return Usage(err, usage, problem);
  // Help goes to out and exits 0, and is checked before --port is required, so "read --help" works
  // without a port.
  if (opts.Has("help")) {
    Usage(out, usage, "");
    return 0;
  }
  if (!opts.Words().empty()) return Usage(err, usage, "unexpected argument " + opts.Words()[0]);
  Request r;
  std::optional<long long> v;
  if (!opts.Value("port")) return Usage(err, usage, "--port is required");
  r.port = *opts.Value("port");
  // Int leaves v empty when the option is absent, so the Request's default stays in place.
  if (!opts.Int("baud", 1, 65535, v, problem)) return Usage(err, usage, problem);
  if (v) r.baud = *v;
  if (!opts.Int("address", 0, 255, v, problem)) return Usage(err, usage, problem);
  if (v) r.address = *v;
  if (!opts.Int("timeout", 0, 65535, v, problem)) return Usage(err, usage, problem);
  if (v) r.timeout = *v;
  // Runs after the common options are accepted and before any port is opened, so a bad --format or
  // a missing --start never touches the line.
  if (!validate(opts, problem)) return Usage(err, usage, problem);
  Session session;
  // Session::Open has already written its message, so only the exit code is returned here.
  if (!session.Open(r, opts, err)) return 1;
  return body(opts, session);
}

// Like Options::Int but rejects absence. For example, with no --count, problem becomes "--count is
// required" and false is returned.
bool Required(const Options& opts, const std::string& name, long long min, long long max,
              long long& out, std::string& problem) {
  std::optional<long long> v;
  if (!opts.Int(name, min, max, v, problem)) return false;
  if (!v) {
    problem = "--" + name + " is required";
    return false;
  }
  out = *v;
  return true;
}

}  // namespace

int CmdRead(const Args& args, std::ostream& out, std::ostream& err) {
  long long start = 0, count = 0;
  std::string format = "signed";
  return RunLinkCommand(
      args, {"start", "count", "format"},
      "quillgraph-cli read --port P --start S --count N [--format signed|unsigned|hex] [options]\n",
      out, err,
      [&](const Options&, Session& s) {
        // The buffer is sized to count before p.data points into it, and it stays alive through
        // Transact, which fills it.
        std::vector<std::uint16_t> data(static_cast<std::size_t>(count), 0);
        auto& p = s.Par();
        p.function = 3;
        p.start = static_cast<std::uint32_t>(start);
        p.count = static_cast<std::uint32_t>(count);
        p.data = data.data();
        // On failure nothing is printed to out.
        if (!s.Transact(err)) return 1;
        for (long long i = 0; i < count; ++i) {
          // Each row is the register number and its value, where the number is start plus the
          // offset within the read.
          const std::uint16_t w = data[static_cast<std::size_t>(i)];
          out << start + i << "\t";
          if (format == "hex") {
            char buf[8];
            // Six characters plus the terminator fit in buf. For example, 65535 prints as
            // "0xFFFF".
            std::snprintf(buf, sizeof buf, "0x%04X", unsigned{w});
            out << buf;
          } else if (format == "unsigned") {
            out << w;
          } else {
            // The raw word is reinterpreted as signed, so 0xFFFF prints as -1 and 0x8000 prints as
            // -32768.
            out << static_cast<std::int16_t>(w);
          }
          out << "\n";
        }
        return 0;
      },
      [&](const Options& o, std::string& problem) {
        // Every value except these three is refused before the port is opened.
        format = o.Value("format").value_or("signed");
        if (format != "signed" && format != "unsigned" && format != "hex") {
          problem = "--format takes signed, unsigned or hex, not \"" + format + "\"";
          return false;
        }
        return Required(o, "start", 0, 65535, start, problem) &&
               Required(o, "count", 1, 127, count, problem);
      });
}

int CmdWrite(const Args& args, std::ostream& out, std::ostream& err) {
  long long reg = 0, value = 0;
  return RunLinkCommand(
      args, {"register", "value"},
      "quillgraph-cli write --port P --register R --value V [options]\n", out, err,
      [&](const Options&, Session& s) {
        auto& p = s.Par();
        p.function = 6;
        p.start = static_cast<std::uint32_t>(reg);
        p.value = static_cast<std::uint16_t>(value);
        // Clears the count and the buffer, so the link holds no data pointer for this
        // single-register write.
        p.count = 0;
        p.data = nullptr;
        if (!s.Transact(err)) return 1;
        // The value is echoed as signed. Both "--value 65535" and "--value -1" are stored as
        // 0xFFFF and print as -1.
        out << reg << "\t" << static_cast<std::int16_t>(p.value) << "\n";
        return 0;
      },
      [&](const Options& o, std::string& problem) {
        return Required(o, "register", 0, 65535, reg, problem) &&
               Required(o, "value", -32768, 65535, value, problem);
      });
}

int CmdMemory(const Args& args, std::ostream& out, std::ostream& err) {
  long long start = 0, count = 0;
  return RunLinkCommand(
      args, {"start", "count"}, "quillgraph-cli memory --port P --start W --count N [options]\n",
      out, err,
      [&](const Options&, Session& s) {
        std::vector<std::uint16_t> data(static_cast<std::size_t>(count), 0);
        auto& p = s.Par();
        // The result is printed as an unsigned word per address, with no format option.
        p.function = 0x72;
        p.start = static_cast<std::uint32_t>(start);
        p.count = static_cast<std::uint32_t>(count);
        p.data = data.data();
        if (!s.Transact(err)) return 1;
        // Each line is the word index (start plus the offset) and the word as unsigned.
        for (long long i = 0; i < count; ++i)
          out << start + i << "\t" << data[static_cast<std::size_t>(i)] << "\n";
        return 0;
      },
      [&](const Options& o, std::string& problem) {
        // The reply of the largest read must fit the link's 65,535-byte reply area.
        return Required(o, "start", 0, 0xFFFFFFFFLL, start, problem) &&
               Required(o, "count", 1, 32757, count, problem);
      });
}

}  // namespace qg::cli
