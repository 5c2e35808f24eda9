// The link commands and the scan as a user sees them: frames, formats, errors that say what
// failed and where, the scan's columns and its line statistics.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "cli/line_report.h"
#include "tests/serial/pty_fixture.h"

namespace qg::cli {
namespace {

namespace fs = std::filesystem;

// Exit status and both captured streams of one in-process CLI run.
struct Outcome {
  int status;
  std::string out, err;
};

Outcome Cli(const Args& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// Splits output at newlines. A trailing newline adds no empty last element, so the size equals the
// number of printed lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(CliLinkCommands, FormatsFramesAndTheExceptionOfAnInstrument) {
  testing::PtyLine line;
  line.bank->Set(10, 0xFFFE);
  line.bank->Set(11, 0x00AB);
  const std::string port = line.slave.Path();
  // Each format renders the same two registers: 0xFFFE is -2 signed and 65534 unsigned, and hex
  // pads to four digits.
  struct Case {
    const char* format;
    const char* out;
  } cases[] = {{"signed", "10\t-2\n11\t171\n"},
               {"unsigned", "10\t65534\n11\t171\n"},
               {"hex", "10\t0xFFFE\n11\t0x00AB\n"}};
  for (const auto& c : cases) {
    auto r = Cli({"read", "--port", port, "--start", "10", "--count", "2", "--format", c.format});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.format;
  }
  // An unknown format is a usage error with status 2, and the message lists the accepted values.
  auto r = Cli({"read", "--port", port, "--start", "10", "--count", "2", "--format", "octal"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--format takes signed, unsigned or hex"), std::string::npos) << r.err;

  // --verbose: the request and the reply, time-stamped, on stderr; the values stay on stdout.
  r = Cli({"read", "--port", port, "--start", "10", "--count", "2", "--verbose"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "10\t-2\n11\t171\n");
  const auto frames = Lines(r.err);
  ASSERT_EQ(frames.size(), 2u) << r.err;
  // The first frame is stamped 0.000000, so times count from it. The bytes are address 1, function
  // 3, start 0x000A = 10 and count 2, followed by the two CRC bytes.
  EXPECT_EQ(frames[0], "0.000000 tx   01 03 00 0A 00 02 E4 09");
  // The reply's timestamp varies, so only its bytes are matched: 04 is the byte count for two
  // registers, then FF FE and 00 AB.
  EXPECT_NE(frames[1].find(" rx   01 03 04 FF FE 00 AB "), std::string::npos) << frames[1];

  // An instrument that refuses says which exception, on every attempt's frames.
  line.slave.SetFaults({.exception = 2});
  r = Cli({"read", "--port", port, "--start", "10", "--count", "2", "--verbose"});
  EXPECT_EQ(r.status, 1);
  const auto lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 7u) << r.err;  // three attempts of two frames, then the error
  EXPECT_NE(lines[1].find("(exception 2: illegal data address)"), std::string::npos) << lines[1];
  // The closing error line carries error 5 together with the exception's number and name.
  EXPECT_EQ(lines[6], "error 5: Resposta de exceção! (exception 2: illegal data address)");
}

TEST(CliLinkCommands, AUsbAdapterWithASixteenMillisecondTimerIsNotedOnce) {
  // Builds a fake dev and sys tree under a temporary root, and passes the sys root as
  // NoteUsbLatency's third argument.
  const fs::path root = fs::temp_directory_path() / ("qg-usb-" + std::to_string(::getpid()));
  fs::create_directories(root / "dev");
  std::ofstream(root / "dev" / "ttyUSB0").put('\0');
  std::ofstream(root / "dev" / "ttyS0").put('\0');
  // The symlink gives the adapter a second name; the expected note names ttyUSB0, so the link is
  // followed to the device before its timer is read.
  fs::create_symlink(root / "dev" / "ttyUSB0", root / "dev" / "usb-FTDI-if00-port0");
  const fs::path timer = root / "sys" / "class" / "tty" / "ttyUSB0" / "device";
  fs::create_directories(timer);
  std::ofstream(timer / "latency_timer") << "16\n";

  std::ostringstream err;
  NoteUsbLatency((root / "dev" / "usb-FTDI-if00-port0").string(), err, root / "sys");
  EXPECT_NE(err.str().find("latency timer is 16 ms: each reply may wait up to 16 ms more"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("echo 1 | sudo tee /sys/class/tty/ttyUSB0/device/latency_timer"),
            std::string::npos)
      << err.str();
  // A 1 ms timer and an unparsable value both produce no note.
  for (const char* quiet : {"1", "garbage"}) {
    std::ofstream(timer / "latency_timer") << quiet << "\n";
    std::ostringstream none;
    NoteUsbLatency((root / "dev" / "ttyUSB0").string(), none, root / "sys");
    EXPECT_EQ(none.str(), "") << quiet;
  }
  std::ostringstream uart;
  // ttyS0 has no latency_timer file in the fake tree, so nothing is written.
  NoteUsbLatency((root / "dev" / "ttyS0").string(), uart, root / "sys");
  EXPECT_EQ(uart.str(), "");
  fs::remove_all(root);
}

class CliScanOutput : public ::testing::Test {
 protected:
  // Registers 0 to 7 hold 100 * r - 5, so channel 1 reads -5, channel 2 reads 95 and channel 3
  // reads 195.
  CliScanOutput() {
    line.slave.AddDevice(3, line.bank);
    for (int r = 0; r < 8; ++r) line.bank->Set(r, static_cast<std::uint16_t>(100 * r - 5));
    // Channels 1 to 3 on, 4 to 8 off; one decimal on channel 1, two on channel 3.
    for (int ch = 0; ch < 8; ++ch) line.bank->Set(17 + ch, ch < 3 ? 0x0088 : 0x0008);
    line.bank->Set(152, 0x0021);
    // Write replaces the whole file, so a test can swap this single-device list for another.
    Write("Address1=3\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n");
  }
  ~CliScanOutput() override { fs::remove(ini); }
  void Write(const std::string& rows) {
    std::ofstream f(ini, std::ios::binary);
    f << "[Ports]\r\nCOM1=" << line.slave.Path()
      << "\r\n[Communication]\r\nPort=1\r\nBaud=9600\r\nTimeout=0\r\n"
      << rows;
  }
  // Every scan runs with --interval 0, followed by the test's own arguments.
  Outcome Scan(std::vector<std::string> extra) {
    Args a = {"scan", "--settings", ini.string(), "--interval", "0"};
    a.insert(a.end(), extra.begin(), extra.end());
    return Cli(a);
  }

  testing::PtyLine line;
  fs::path ini = fs::temp_directory_path() / ("qg-scanout-" + std::to_string(::getpid()) + ".ini");
};

TEST_F(CliScanOutput, AHeaderOfColumnsScaledValuesAndErrorsNamingTheirDevice) {
  auto r = Scan({"--ticks", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_EQ(lines[0], "time\tForno/Canal 1\tForno/Canal 2\tForno/Canal 3\terrors");
  // Traced from the set-up: -5 with one decimal is -0.5, 95 with none stays 95, and 195 with two
  // decimals is 1.95.
  EXPECT_NE(lines[1].find("\t-0.5\t95\t1.95\t"), std::string::npos) << lines[1];
  // Errors are the last column, so an empty one leaves the line ending in a tab.
  EXPECT_EQ(lines[1].back(), '\t');  // no error
  // Switched-off channels are left out of the columns and listed once on stderr.
  EXPECT_NE(r.err.find("Forno: not shown, switched off: Canal 4 Canal 5 Canal 6 Canal 7 Canal 8"),
            std::string::npos)
      << r.err;

  // Exception 4 answers every request, including the set-up reads, so decimals and on/off states
  // stay unknown.
  line.slave.SetFaults({.exception = 4});
  r = Scan({"--ticks", "1"});
  // The set-up cannot be read either: every channel, unscaled.
  lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_NE(lines[0].find("\tForno/Canal 8\terrors"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\t????\t????\t"), std::string::npos) << lines[1];
  EXPECT_NE(
      lines[1].find("\tForno: error 5: Resposta de exceção! (exception 4: server device failure)"),
      std::string::npos)
      << lines[1];
}

TEST_F(CliScanOutput, MissingPlugInAndTheStatisticsOfTheLine) {
  // The second device's type has no plug-in; it is reported on stderr and the scan still succeeds.
  Write(
      "Address1=3\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n"
      "Address2=4\r\nDevice2=Estufa\r\nLabel2=Secador\r\n");
  auto r = Scan({"--ticks", "3", "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Secador: no usable plug-in for the device type \"Estufa\""),
            std::string::npos)
      << r.err;
  const auto lines = Lines(r.out);
  // One header line, one line per tick, then the per-device statistics line and the totals line.
  ASSERT_EQ(lines.size(), 1 + 3 + 2u) << r.out;
  // rfind from position 0 can match only at the start, so this is a starts-with check; the
  // turnaround time varies and is not compared.
  EXPECT_EQ(lines[4].rfind("Forno (address 3): 3 requests, 3 replies, 0 time-outs, 0 CRC errors, "
                           "0 exceptions, 0 other errors, no echo, turnaround ",
                           0),
            0u)
      << lines[4];
  // Only Forno is polled, so three ticks give three requests and three replies.
  EXPECT_EQ(lines[5], "3 requests, 3 replies, 0 errors, 0.0% lost");
}

// Ctrl-C ends the scan between ticks with its statistics, and the exit status of a scan that
// ran to its end.
TEST_F(CliScanOutput, CtrlCEndsTheScanWithItsStatistics) {
  // The scan runs in a child process so that SIGINT reaches only it; the child's stdout comes back
  // through this pipe.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    std::ostringstream o, e;
    // With no --ticks the scan keeps going until interrupted. The parent waits until the slave has
    // answered five frames before sending SIGINT.
    const int status =
        RunCli({"scan", "--settings", ini.string(), "--interval", "50", "--stats"}, o, e);
    const std::string text = o.str();
    // The child hands its text over with write and ends with _exit, which skips the atexit
    // handlers and stdio buffers inherited from the test process.
    [[maybe_unused]] auto w = ::write(out[1], text.data(), text.size());
    ::_exit(status);
  }
  ::close(out[1]);
  // Let a few ticks pass, then interrupt as a terminal would.
  while (line.slave.Answered() < 5) ::usleep(10000);
  ::kill(child, SIGINT);
  // The parent has closed its write end, so read returns 0 once the child exits and closes the
  // last one.
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must exit normally with status 0 rather than die from SIGINT, and its output must
  // contain the totals line.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(text.find(" replies, 0 errors, 0.0% lost\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace qg::cli
