// harrowsim: a simulated Harrowmeter network on a pseudo-terminal.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harrowmeter/registers.h"
#include "platform/clock.h"
#include "platform/version.h"
#include "sim/harrowmeter_control.h"
#include "sim/harrowmeter_model.h"
#include "sim/harrowmeter_state.h"
#include "sim/rtu_slave.h"

namespace {

namespace fs = std::filesystem;
namespace hm = qg::harrowmeter;
using qg::sim::HarrowmeterModel;

// Command-line settings. `baud` stays empty unless --baud was given, so the rate can come from a
// loaded state instead.
struct Options {
  std::string link;
  std::vector<std::uint8_t> addresses;
  std::optional<std::uint32_t> baud;
  bool echo = false;
  bool lineTiming = false;
  // Path of the state file; empty when none was given.
  std::string state;
  // Multiplier handed to each model's pacing; ParseOptions allows only values above 0 and up to
  // 1e6.
  double speed = 1.0;
};

void Usage(FILE* to) {
  std::fprintf(
      to,
      "usage: harrowsim [--link PATH] [--address A[,A...]] [--baud B] [--echo] [--line-timing]\n"
      "                 [--state FILE] [--speed X]\n"
      "       harrowsim --help | --version\n"
      "Simulated Harrowmeters on a pseudo-terminal; its path is printed first. Commands are read\n"
      "from standard input (type help).\n");
}

// Splits on commas and accepts each item only as a whole decimal number from 1 to 247 that was not
// already seen in this text. An empty item, as in "1,,2" or after a trailing comma, fails. Results
// are appended to `out`.
bool ParseAddresses(const std::string& text, std::vector<std::uint8_t>& out) {
  std::set<long> seen;
  std::size_t pos = 0;
  // The `<=` turns an empty text or a trailing comma into an empty item, which is then refused.
  while (pos <= text.size()) {
    const std::size_t comma = text.find(',', pos);
    const std::string item =
        text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    // errno is cleared first so that an out-of-range number can be detected.
    errno = 0;
    const long a = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || errno != 0 || a < 1 || a > 247 || !seen.insert(a).second)
      return false;
    out.push_back(static_cast<std::uint8_t>(a));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return !out.empty();
}

// 0: go on; otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and advances i past it; returns false when the
    // option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      // -1 tells main to exit with status 0 after help or the version was printed.
      return -1;
    } else if (a == "--version") {
      std::printf("harrowsim %s\n", qg::platform::kVersion);
      return -1;
    } else if (a == "--echo") {
      o.echo = true;
    } else if (a == "--line-timing") {
      o.lineTiming = true;
    } else if (a == "--link") {
      if (!value(o.link) || o.link.empty())
        return std::fprintf(stderr, "harrowsim: --link needs a path\n"), 2;
    } else if (a == "--state") {
      if (!value(o.state) || o.state.empty())
        return std::fprintf(stderr, "harrowsim: --state needs a file\n"), 2;
    } else if (a == "--address") {
      if (!value(v) || !ParseAddresses(v, o.addresses))
        return std::fprintf(
                   stderr,
                   "harrowsim: --address takes distinct addresses 1 to 247, comma-separated\n"),
               2;
    } else if (a == "--baud") {
      const bool ok = value(v);
      char* end = nullptr;
      const unsigned long b = ok ? std::strtoul(v.c_str(), &end, 10) : 0;
      // The end pointer must reach the end of the text, so "9600x" is refused, and the rate must
      // be one the baud register has a code for.
      if (!ok || *end != '\0' || !hm::CodeOfBaud(static_cast<std::uint32_t>(b)))
        return std::fprintf(stderr, "harrowsim: --baud takes 1200, 2400, 4800, 9600 or 19200\n"), 2;
      o.baud = static_cast<std::uint32_t>(b);
    } else if (a == "--speed") {
      const bool ok = value(v);
      char* end = nullptr;
      const double x = ok ? std::strtod(v.c_str(), &end) : 0;
      // isfinite is needed because strtod also accepts "inf" and "nan".
      if (!ok || *end != '\0' || !std::isfinite(x) || x <= 0 || x > 1e6)
        return std::fprintf(stderr, "harrowsim: --speed takes a number above 0 (up to 1000000)\n"),
               2;
      o.speed = x;
    } else {
      std::fprintf(stderr, "harrowsim: unknown option %s\n", a.c_str());
      Usage(stderr);
      return 2;
    }
  }
  // Without --address a single logger at address 1 is simulated.
  if (o.addresses.empty()) o.addresses.push_back(1);
  return 0;
}

// A pseudo-terminal's slave that exists is in use: its name goes away when its master closes.
bool IsLivePseudoTerminal(const fs::path& path) {
  struct stat st {};
  // A missing path, or anything that is not a character device, is not a live line.
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // Unix 98 pseudo-terminal slaves have majors 136 to 143.
  return major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

// Creates `link` as a symbolic link to the pseudo-terminal path. An existing symbolic link is
// replaced unless it points to a different pseudo-terminal slave that still exists, and any other
// file at `link` is left alone. On failure a message goes to stderr and false is returned.
bool MakeLink(const std::string& link, const std::string& target) {
  std::error_code ec;
  const fs::path p(link);
  if (fs::is_symlink(fs::symlink_status(p, ec))) {
    // A link to a line that is live belongs to a running harrowsim (or another program):
    // taking it over would leave that one unreachable. A stale link is replaced.
    const fs::path old = fs::read_symlink(p, ec);
    // A relative target is resolved against the link's own directory before it is checked.
    const fs::path resolved = old.is_absolute() ? old : p.parent_path() / old;
    // (A stale link may name the very number our own line was just given.)
    if (!ec && resolved != fs::path(target) && IsLivePseudoTerminal(resolved)) {
      std::fprintf(stderr,
                   "harrowsim: %s points to %s, a pseudo-terminal in use (another harrowsim?); "
                   "not taken over. Choose another --link, or end that program first\n",
                   link.c_str(), old.c_str());
      return false;
    }
    // Errors from remove are not checked here; create_symlink below reports it if the path is
    // still taken.
    fs::remove(p, ec);
  } else if (fs::exists(fs::symlink_status(p, ec))) {
    std::fprintf(stderr, "harrowsim: %s exists and is not a link; not replaced\n", link.c_str());
    return false;
  }
  fs::create_symlink(target, p, ec);
  if (ec) {
    std::fprintf(stderr, "harrowsim: cannot make %s: %s\n", link.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Only a link that still names our own line: one that was replaced meanwhile is somebody else's.
void RemoveLink(const std::string& link, const std::string& target) {
  std::error_code ec;
  // read_symlink gives back the stored target, which is compared with the path MakeLink wrote.
  if (fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target)
    fs::remove(link, ec);
}

}  // namespace

// Steps in order: options, signal mask, models (from the state file when it exists, fresh
// otherwise), line rate, pseudo-terminal and link. Then a poll loop handles signals and commands
// on standard input while the RTU thread serves the line. At the end the RTU thread is stopped
// before the final save, so no request changes a model while its snapshot is taken.
int main(int argc, char** argv) {
  Options opt;
  // A negative result means help or the version was printed, which exits with status 0.
  if (const int rc = ParseOptions(argc, argv, opt); rc != 0) return rc < 0 ? 0 : rc;

  // SIGINT and SIGTERM arrive through a descriptor, so the end is an ordinary step of the loop.
  // Blocked before any thread starts, so that every thread inherits the mask.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  const int sigFd = signalfd(-1, &mask, SFD_CLOEXEC);
  if (sigFd < 0) {
    std::perror("harrowsim: signalfd");
    return 1;
  }

  qg::platform::SystemClock clock;
  std::vector<std::shared_ptr<HarrowmeterModel>> models;
  std::error_code ec;
  // A state file that does not exist yet is not an error: fresh models are made and the file is
  // written at exit. When the file exists, its addresses are used and --address is not.
  if (!opt.state.empty() && fs::exists(opt.state, ec)) {
    std::vector<qg::sim::HarrowmeterSnapshot> snaps;
    std::string error;
    if (!qg::sim::LoadStateFile(opt.state, snaps, error)) {
      std::fprintf(stderr, "harrowsim: %s\n", error.c_str());
      return 2;
    }
    for (const auto& s : snaps) {
      // Each model is built for its address, then Restore applies the snapshot at the current
      // time.
      auto m = std::make_shared<HarrowmeterModel>(s.address, clock.Now());
      m->Restore(s, clock.Now());
      models.push_back(m);
    }
  } else {
    // Fresh loggers get consecutive serial numbers starting from this one, in the order the
    // addresses were given.
    std::uint32_t serial = 120345;
    for (auto a : opt.addresses)
      models.push_back(std::make_shared<HarrowmeterModel>(a, clock.Now(), serial++));
  }

  // Rate priority: --baud first, then the rate coded in the first model's baud register, then
  // 9600. The chosen code is then written into every model, so all of them report the same rate
  // for the one line they share.
  std::uint32_t baud = opt.baud.value_or(
      hm::BaudOfCode(models.front()->Register(hm::reg::kNetworkBaud)).value_or(9600));
  const auto baudCode = *hm::CodeOfBaud(baud);
  for (auto& m : models) {
    m->SetRegisterRaw(hm::reg::kNetworkBaud, baudCode);
    m->SetPacing(&clock, opt.speed);
  }

  qg::sim::RtuSlave slave;
  std::string error;
  if (!slave.OpenPty(error)) {
    std::fprintf(stderr, "harrowsim: cannot open a pseudo-terminal: %s\n", error.c_str());
    return 1;
  }
  slave.SetBaud(baud);
  qg::sim::FaultModes faults;
  faults.echo = opt.echo;
  faults.lineTiming = opt.lineTiming;
  slave.SetFaults(faults);
  // Each model is registered under its own address.
  for (auto& m : models) slave.AddDevice(m->Address(), m);
  // Alone on the line, the logger also answers address 0, which the automatic search uses.
  if (models.size() == 1) slave.AddDevice(0, models.front());

  // The link is made only after the pseudo-terminal exists, since it has to point at the slave
  // path.
  if (!opt.link.empty() && !MakeLink(opt.link, slave.Path())) return 1;

  // Only the path goes to stdout, and it is flushed at once, so a program that starts harrowsim
  // can read it as the first line; the banner goes to stderr.
  std::printf("%s\n", slave.Path().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "harrowsim: %zu Harrowmeter%s at address%s", models.size(),
               models.size() == 1 ? "" : "s", models.size() == 1 ? "" : "es");
  for (std::size_t i = 0; i < models.size(); ++i)
    std::fprintf(stderr, "%s%u", i ? "," : " ", static_cast<unsigned>(models[i]->Address()));
  std::fprintf(stderr, ", %u baud, speed %g%s; type help for commands\n",
               static_cast<unsigned>(baud), opt.speed,
               opt.link.empty() ? "" : (", link " + opt.link).c_str());

  // Snapshots every model at the current clock time and writes them with SaveStateFile. It serves
  // the control commands and the save at exit.
  auto save = [&](std::string& err) {
    if (opt.state.empty()) {
      err = "no state file";
      return false;
    }
    std::vector<qg::sim::HarrowmeterSnapshot> snaps;
    for (auto& m : models) snaps.push_back(m->Snapshot(clock.Now()));
    return qg::sim::SaveStateFile(opt.state, snaps, err);
  };
  // Without a state file the control gets an empty function instead of `save`.
  qg::sim::SimControl control(models, &slave,
                              opt.state.empty() ? std::function<bool(std::string&)>{} : save);

  slave.Start();
  bool stdinOpen = true;
  bool quit = false;
  std::string pending;
  while (!quit) {
    // A negative descriptor makes poll ignore that entry, so once standard input has closed only
    // signals are watched. The 500 ms timeout keeps the loop turning.
    pollfd fds[2] = {{sigFd, POLLIN, 0}, {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}};
    const int r = ::poll(fds, 2, 500);
    if (r < 0 && errno != EINTR) break;
    // Timeout or EINTR: poll again.
    if (r <= 0) continue;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      // Reading consumes the pending signal; its number chooses the message.
      [[maybe_unused]] auto n = ::read(sigFd, &info, sizeof info);
      std::fprintf(stderr, "harrowsim: %s, ending\n",
                   info.ssi_signo == SIGINT ? "interrupted" : "terminated");
      break;
    }
    // POLLHUP or POLLERR without data makes read return 0 or less, which marks standard input
    // closed below.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        // No more commands (a pipe closed, or started in the background): keep serving.
        stdinOpen = false;
        continue;
      }
      pending.append(buf, static_cast<std::size_t>(n));
      // More than 64 KiB without a newline is discarded entirely.
      if (pending.size() > 65536) pending.clear();  // not a command line
      std::size_t eol;
      // Lines run in order. The `!quit` test stops at a quit command, so lines after it in the
      // same read are not executed.
      while (!quit && (eol = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        const auto result = control.Execute(line);
        if (!result.text.empty()) {
          std::fputs(result.text.c_str(), stdout);
          // Adds a newline when the reply lacks one, so the next output starts on its own line.
          if (result.text.back() != '\n') std::fputc('\n', stdout);
          std::fflush(stdout);
        }
        quit = result.quit;
      }
    }
  }

  // Stop joins the RTU thread, so no request is handled during the final save.
  slave.Stop();
  int rc = 0;
  // A failed final save makes the exit status 1.
  if (!opt.state.empty()) {
    std::string err;
    if (!save(err)) {
      std::fprintf(stderr, "harrowsim: state not saved: %s\n", err.c_str());
      rc = 1;
    }
  }
  // The link is removed only if it still names this run's pseudo-terminal.
  if (!opt.link.empty()) RemoveLink(opt.link, slave.Path());
  ::close(sigFd);
  return rc;
}
