// harrowsim's state file, its control commands, and the program itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "harrowmeter/operations.h"
#include "harrowmeter/registers.h"
#include "harrowmeter/status_texts.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/serial_port.h"
#include "serial/link.h"
#include "sim/harrowmeter_control.h"
#include "sim/harrowmeter_model.h"
#include "sim/harrowmeter_state.h"

namespace qg::sim {
namespace {

namespace hm = qg::harrowmeter;
// A fixed timestamp keeps snapshots and formatted state text the same from run to run; the result
// is dereferenced, so the date must encode.
const platform::DateTime kNow = *platform::EncodeDateTime(2024, 3, 20, 14, 30, 9);

// Builds a model whose snapshot carries non-default values in many fields: a logging mode, a
// multiplier, a held reading, a channel status, a fault, a started acquisition and the digital
// input. The return codes and echoed values of these writes are not checked here.
std::shared_ptr<HarrowmeterModel> Busy(std::uint8_t address) {
  auto m = std::make_shared<HarrowmeterModel>(address, kNow, 4321, 20);
  std::uint16_t e;
  m->WriteRegister(hm::reg::kLoggingMode, 1, e);  // wrap
  m->WriteRegister(hm::reg::Multiplier(1), 3, e);
  m->SetReading(0, -7);
  m->SetChannelStatus(2, 0x11);
  m->SetFault(hm::kStatusAutoSpanError, true);
  m->WriteRegister(hm::reg::kAcquisitionCommand, 15, e);
  // Advancing after the start command captures a model that has been running for a while, not only
  // one that was freshly configured.
  m->Advance(12345);
  m->SetDigitalInput(true);
  return m;
}

// Two loggers, at addresses 3 and 9, are formatted and parsed back. Each field must survive, and
// formatting the parsed result must give the same text again, so the written form of a given state
// is fixed.
TEST(HmState, RoundTripKeepsEveryLogger) {
  std::vector<HarrowmeterSnapshot> in = {Busy(3)->Snapshot(kNow), Busy(9)->Snapshot(kNow)};
  const std::string text = FormatState(in);
  std::vector<HarrowmeterSnapshot> out;
  std::string error;
  ASSERT_TRUE(ParseState(text, out, error)) << error;
  ASSERT_EQ(out.size(), 2u);
  // The parser keeps the file's logger order: the second block comes back second, with address 9.
  EXPECT_EQ(out[1].address, 9);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(out[i].regs, in[i].regs);
    EXPECT_EQ(out[i].memory, in[i].memory);
    EXPECT_EQ(out[i].totalWritten, in[i].totalWritten);
    EXPECT_EQ(out[i].countdowns, in[i].countdowns);
    EXPECT_EQ(out[i].msToNextTick, in[i].msToNextTick);
    EXPECT_EQ(out[i].held, in[i].held);
    EXPECT_EQ(out[i].channelStatus, in[i].channelStatus);
    EXPECT_EQ(out[i].faultStatus, in[i].faultStatus);
    EXPECT_EQ(out[i].running, in[i].running);
    EXPECT_EQ(out[i].digitalInput, in[i].digitalInput);
  }
  // Byte-for-byte equality also catches fields the checks above do not list, or values that parse
  // back but are written differently.
  EXPECT_EQ(FormatState(out), text);
}

TEST(HmState, BadContentNamesTheLine) {
  const std::string good = FormatState({Busy(1)->Snapshot(kNow)});
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"harrowsim-state 1", "harrowsim-state 2", "line 2: unknown state file version 2"},
      {"logger 1", "logger 0", "line 4: address must be 1 to 247"},
      {"capacity 20", "capacity 99999999", "line 5: capacity must be"},
      {"reg 17 ", "reg 201 ", "register must be 0 to 200"},
      {"mem 0 ", "mem 10 ", "memory words past the capacity"},
      {"countdowns 1", "countdowns 0", "a countdown must be 1 to 255"},
      {"held -7", "held x", "a held reading"},
      {"enabled 1", "enabled yes", "enabled must be 0 or 1"},
      {"end", "", "line 4: logger has no \"end\""},
      {"running", "sprinting", "unknown key \"sprinting\""},
  };
  // The trailing spaces in "reg 17 " and "mem 0 " stop find from matching a longer number such as
  // reg 170. The ASSERT makes a change in the written format fail loudly, rather than leaving the
  // text unchanged and untested.
  for (const auto& c : cases) {
    std::string text = good;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    std::vector<HarrowmeterSnapshot> out;
    std::string error;
    EXPECT_FALSE(ParseState(text, out, error)) << c.to;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::vector<HarrowmeterSnapshot> out;
  std::string error;
  // The appended minimal block reuses address 1, which Busy(1) already holds. It is refused even
  // though its own content is valid. The empty text below is refused as well, rather than read as
  // a network with no loggers.
  EXPECT_FALSE(ParseState(good + "\nlogger 1\ncapacity 0\nend\n", out, error));
  EXPECT_NE(error.find("address 1 appears twice"), std::string::npos) << error;
  EXPECT_FALSE(ParseState("", out, error));
}

// A register value the line refuses (found by fuzzing: a multiplier of 300 became a countdown,
// an interval of 30 hours a next tick, that the reader then refused on the next start).
TEST(HmState, RegistersHoldOnlyWhatTheLineWouldWrite) {
  const std::string good = FormatState({Busy(1)->Snapshot(kNow)});
  struct Case {
    std::uint16_t reg, value;
  };
  const Case cases[] = {
      {hm::reg::Multiplier(1), 300},           {hm::reg::Multiplier(7), 0},
      {hm::reg::kIntervalMinHour, 30},         {hm::reg::kIntervalTenthsSec, 0x0A00},
      {hm::reg::kLoggingMode, 3 << 3},         {hm::reg::kAcquisitionCommand, 7},
      {hm::reg::ChannelSetup(0), 0x0080 | 25}, {hm::reg::kNetworkBaud, 9},
  };
  // For each case, the model must refuse the value with kExIllegalValue, and a state file holding
  // the same value must be refused too. A file can therefore only load values the model itself
  // could reach.
  for (const auto& c : cases) {
    auto m = std::make_shared<HarrowmeterModel>(1, kNow);
    std::uint16_t echoed = 0;
    EXPECT_EQ(m->WriteRegister(c.reg, c.value, echoed), kExIllegalValue) << c.reg;

    const std::string line = "reg " + std::to_string(c.reg) + " ";
    std::string text = good;
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04x", c.value);
    // The write replaces exactly six characters after "reg N ". This assumes the file writes each
    // value as 0x followed by four hex digits, which is also what the format string produces. The
    // buffer of eight holds those six characters plus the terminator.
    text.replace(at + line.size(), 6, hex);
    std::vector<HarrowmeterSnapshot> out;
    std::string error;
    EXPECT_FALSE(ParseState(text, out, error)) << line << hex;
    EXPECT_NE(error.find("register " + std::to_string(c.reg) + " cannot hold"), std::string::npos)
        << error;
  }
  // A register left out would hold 0, which the mains frequency never takes.
  std::string text = good;
  const auto at = text.find("reg 177 ");
  ASSERT_NE(at, std::string::npos);
  // The erase length runs to just past the newline, so the whole "reg 177" line goes and the block
  // stays well formed apart from the missing register.
  text.erase(at, text.find('\n', at) + 1 - at);
  std::vector<HarrowmeterSnapshot> out;
  std::string error;
  EXPECT_FALSE(ParseState(text, out, error));
  EXPECT_NE(error.find("logger without \"reg 177\""), std::string::npos) << error;
}

// The largest multiplier and interval the line takes, a count past 32 bits: a state saved in the
// middle of such a programme loads again.
TEST(HmState, AStateSavedAtTheLimitsLoadsAgain) {
  // The model has address 2 and capacity 64. The multiplier and both interval registers are set to
  // the largest values the line takes, then a wrap-mode acquisition is started.
  auto m = std::make_shared<HarrowmeterModel>(2, kNow, 4321, 64);
  std::uint16_t e;
  ASSERT_EQ(m->WriteRegister(hm::reg::Multiplier(0), 255, e), 0);
  ASSERT_EQ(m->WriteRegister(hm::reg::kIntervalTenthsSec, hm::PackBytes(9, 59), e), 0);
  ASSERT_EQ(m->WriteRegister(hm::reg::kIntervalMinHour, hm::PackBytes(59, 23), e), 0);
  ASSERT_EQ(m->WriteRegister(hm::reg::kLoggingMode, 1, e), 0);
  ASSERT_EQ(m->WriteRegister(hm::reg::kAcquisitionCommand, hm::kCommandStart, e), 0);
  m->Advance(1000);
  HarrowmeterSnapshot snap = m->Snapshot(kNow);
  // With an interval close to a full day (86,400,000 ms), the time to the next tick is still above
  // 86,000,000 ms after 1000 ms have passed. The parser's range for the next tick must admit such
  // a value.
  EXPECT_GT(snap.msToNextTick, 86'000'000);
  EXPECT_EQ(snap.countdowns[0], 255);
  // 1 << 40 is 1,099,511,627,776, well past a 32-bit count. The field is set directly on the
  // snapshot because the model would need that many writes to reach it.
  snap.totalWritten = 1ull << 40;
  std::vector<HarrowmeterSnapshot> out;
  std::string error;
  ASSERT_TRUE(ParseState(FormatState({snap}), out, error)) << error;
  EXPECT_EQ(out[0].totalWritten, 1ull << 40);
  EXPECT_EQ(out[0].msToNextTick, snap.msToNextTick);
}

// Found by fuzzing: 7.8 KB declaring 247 loggers at the largest capacity took 4 GB and 31 s.
TEST(HmState, TheMemoryAFileDeclaresIsBounded) {
  // A capacity-0 logger at address 1 gives the smallest block. The substring drops the header, so
  // the header is written only once, ahead of the 247 copies.
  const std::string one = FormatState({HarrowmeterModel(1, kNow, 1, 0).Snapshot(kNow)});
  const std::string block = one.substr(one.find("logger 1"));
  std::string text = "harrowsim-state 1\n";
  for (int a = 1; a <= 247; ++a) {
    std::string b = block;
    b.replace(b.find("logger 1"), 8, "logger " + std::to_string(a));
    // Ten characters are replaced: exactly "capacity 0", the line that a capacity-0 model writes.
    b.replace(b.find("capacity 0"), 10,
              "capacity " + std::to_string(HarrowmeterModel::kMaxCapacity));
    text += b;
  }
  std::vector<HarrowmeterSnapshot> out;
  std::string error;
  EXPECT_FALSE(ParseState(text, out, error));
  // Refused at the fifth logger's capacity, before its memory is taken.
  const std::size_t fifth =
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find("logger 5\n")),
                 '\n') +
      2;
  EXPECT_EQ(error, "line " + std::to_string(fifth) +
                       ": the loggers' memories together exceed 16777216 words");
}

TEST(HmControl, CapacityKeepsTheNetworkWithinWhatTheStateFileHolds) {
  std::vector<std::shared_ptr<HarrowmeterModel>> models;
  for (std::uint8_t a = 1; a <= 5; ++a)
    models.push_back(std::make_shared<HarrowmeterModel>(a, kNow, 1, 16));
  // Five loggers of 16 words each. Three are raised to 4,194,304 words, giving 12,582,912 + 2 × 16
  // = 12,582,944 words in total.
  SimControl control(models, nullptr);
  for (int a = 1; a <= 3; ++a)
    EXPECT_TRUE(control.Execute("capacity " + std::to_string(a) + " 4194304").ok) << a;
  // Logger 4 at 4,194,304 would give 12,582,912 + 4,194,304 + 16 = 16,777,232 words, which is over
  // the limit of 16,777,216.
  const auto refused = control.Execute("capacity 4 4194304");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.text.find("together may not exceed 16777216 words"), std::string::npos)
      << refused.text;
  // 16,777,216 − 12,582,912 − 16 (logger 5) = 4,194,288, which brings the total exactly to the
  // limit; the check therefore allows equality.
  EXPECT_TRUE(control.Execute("capacity 4 4194288").ok);  // exactly what the others leave
  // 4,194,288 is 0x3FFFF0, so the low register holds its lower 16 bits, 0xFFF0.
  EXPECT_EQ(models[3]->Register(hm::reg::kCapacityLow), 4194288 & 0xFFFF);
}

TEST(HmControl, CommandsReachTheModelAndBadOnesAreRefused) {
  auto m = std::make_shared<HarrowmeterModel>(4, kNow);
  SimControl control({m}, nullptr);
  // The set command's second number is not the register index: "set 4 2 333" shows up in register
  // 1.
  EXPECT_TRUE(control.Execute("set 4 2 333").ok);
  EXPECT_EQ(m->Register(1), 333);
  EXPECT_TRUE(control.Execute("write 4 25 22").ok);  // digital input starts and stops
  EXPECT_TRUE(control.Execute("write 4 49 15").ok);
  EXPECT_TRUE(control.Execute("input 4 on").ok);
  EXPECT_TRUE(control.Execute("advance 2000").ok);
  EXPECT_TRUE(control.Execute("input 4 off").ok);
  EXPECT_EQ(m->TotalWritten(), 4u + 3 * 4);  // header and three ticks of four channels
  EXPECT_TRUE(control.Execute("fault 4 memory on").ok);
  // The named fault "memory" sets the kStatusMemoryMissing bit in register 9.
  EXPECT_EQ(m->Register(9) & hm::kStatusMemoryMissing, hm::kStatusMemoryMissing);
  EXPECT_TRUE(control.Execute("chstatus 4 8 4").ok);
  EXPECT_EQ(m->Register(13), 0x0004);
  EXPECT_NE(control.Execute("read 4 200").text.find("200 = 32"), std::string::npos);
  EXPECT_TRUE(control.Execute("quit").quit);
  // Each of these is refused with ok false. They cover an unknown address, values or registers out
  // of range, an extra argument, a negative advance, and unknown words.
  for (const char* bad :
       {"set 5 1 1", "set 4 9 1", "set 4 1 40000", "input 4 maybe", "write 4 52 0", "read 4 200 2",
        "advance -1", "fault 4 gremlins on", "line off", "save", "frobnicate"})
    EXPECT_FALSE(control.Execute(bad).ok) << bad;
}

// The program: prints its pseudo-terminal, answers on it, saves its state on SIGTERM.
TEST(HmHarrowsim, ServesALineAndSavesItsStateOnSigterm) {
  // The directory is named by process id, so that concurrent test runs do not share a state file
  // or link.
  const auto dir =
      std::filesystem::temp_directory_path() / ("harrowsim-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto state = dir / "state.txt";
  const auto link = dir / "line";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child's stdout goes into `out` so the parent can read the first printed line. Its stdin
  // comes from `in`, which the parent holds open until the end.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(in[0], STDIN_FILENO);
    ::close(out[0]);
    ::close(in[1]);
    ::execl(HARROWSIM_PATH, "harrowsim", "--address", "5,6", "--baud", "19200", "--state",
            state.c_str(), "--link", link.c_str(), "--speed", "100", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(in[0]);
  std::string printed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polling in 100 ms slices lets the 20 s deadline be checked even when nothing arrives. A read
  // of 0 or less means the child closed its output or failed, so waiting ends.
  while (printed.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      printed.append(buf, static_cast<std::size_t>(n));
    }
  }
  // The first printed line is the pseudo-terminal path, and the --link symlink must name exactly
  // that path.
  const std::string path = printed.substr(0, printed.find('\n'));
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), path);

  platform::PortMap ports;
  // The client reaches the simulator through the link, mapped to port 2. Address 6 selects the
  // second of the two loggers, so the title write lands in saved[1].
  ports.Set(2, link.string());
  platform::SystemClock clock;
  serial::Link line(serial::LinkVariant::Harrowcfg, ports, clock);
  auto& par = line.Par();
  par.port = 2;
  par.baud = 19200;
  par.address = 6;
  ASSERT_EQ(line.OpenPort(&par), 0) << line.OpenError();
  hm::RegisterOps ops(line, clock);
  std::uint16_t id = 0;
  EXPECT_EQ(ops.ReadRegister(hm::reg::kDeviceIdentification, id), 0);
  EXPECT_EQ(id, hm::kIdentification);
  EXPECT_EQ(ops.WriteRegisterChecked(hm::reg::kTitle, 0x5859), 0);
  line.ClosePort();

  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(out[0]);
  ::close(in[1]);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

  std::vector<HarrowmeterSnapshot> saved;
  std::string error;
  ASSERT_TRUE(LoadStateFile(state, saved, error)) << error;
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].address, 6);
  EXPECT_EQ(saved[1].regs[hm::reg::kTitle], 0x5859);
  // Logger 5 was never touched by the client, so its baud register shows the value harrowsim
  // derived from --baud 19200.
  EXPECT_EQ(saved[0].regs[hm::reg::kNetworkBaud], 4);
  std::filesystem::remove_all(dir);
}

// A harrowsim started in the background with `args`; its first line (the pseudo-terminal).
struct Running {
  pid_t pid = -1;
  int out = -1, in = -1;
  std::string path;
  // If a pipe cannot be made, pid stays -1, path stays empty and End returns -1. The path is
  // simply the first printed line: empty if the child exits first, and the version text under
  // --version.
  explicit Running(std::vector<std::string> args) {
    int o[2], i[2];
    if (::pipe(o) != 0 || ::pipe(i) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(o[1], STDOUT_FILENO);
      ::dup2(i[0], STDIN_FILENO);
      ::close(o[0]);
      ::close(i[1]);
      // Each entry points into `args`, which outlives execv in the child. const_cast is needed
      // because execv takes non-const strings.
      std::vector<char*> argv{const_cast<char*>("harrowsim")};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(HARROWSIM_PATH, argv.data());
      ::_exit(127);
    }
    ::close(o[1]);
    ::close(i[0]);
    out = o[0];
    in = i[1];
    std::string printed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (printed.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char buf[256];
        const ssize_t n = ::read(out, buf, sizeof buf);
        if (n <= 0) break;
        printed.append(buf, static_cast<std::size_t>(n));
      }
    }
    path = printed.substr(0, printed.find('\n'));
  }
  // The exit status after SIGTERM (or after its own end), -1 if it did not end normally.
  int End(bool terminate = true) {
    // Resetting pid after waiting makes a second call, such as the destructor's, return -1 without
    // touching the process again.
    if (pid <= 0) return -1;
    // End(false) only waits, for a child that is expected to finish on its own.
    if (terminate) ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    ::close(out);
    ::close(in);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~Running() { End(); }
};

// A second harrowsim on the same --link leaves the first one's line alone; a link that no live
// line is behind is taken; at the end, only a link that still names our own line is removed.
TEST(HmHarrowsim, ALinkToALiveLineIsNotTakenOver) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("harrowsim-link-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto link = dir / "line";
  // Both runs name the same link. The second must exit with status 1 before printing a path,
  // leaving the link pointing at the first one's line.
  Running first({"--link", link.string()});
  ASSERT_FALSE(first.path.empty());
  Running second({"--link", link.string()});
  EXPECT_TRUE(second.path.empty()) << "the second one started on " << second.path;
  EXPECT_EQ(second.End(false), 1);
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), first.path);
  EXPECT_EQ(first.End(), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

  // A stale link (its line is gone) is taken; replaced meanwhile, it is left at the end.
  std::filesystem::create_symlink(first.path, link);
  Running third({"--link", link.string()});
  ASSERT_FALSE(third.path.empty());
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), third.path);
  // The link is swapped for one to /dev/null before the third run ends. Since the link no longer
  // names that run's line, it must survive the shutdown.
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/dev/null", link);
  EXPECT_EQ(third.End(), 0);
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), "/dev/null");
  std::filesystem::remove_all(dir);
}

TEST(HmHarrowsim, AnswersVersionAndHelp) {
  for (const char* option : {"--version", "--help"}) {
    Running run({option});
    // Both options finish without a signal and with status 0. For --version, the first line is the
    // version text, not a path.
    EXPECT_EQ(run.End(false), 0) << option;
    if (std::string(option) == "--version") {
      EXPECT_EQ(run.path, std::string("harrowsim ") + QG_VERSION);
    }
  }
}

}  // namespace
}  // namespace qg::sim
