/*
 * Runs RunCli in-process against a simulated slave on a pseudo-terminal and compares exit status,
 * stdout and stderr as exact strings. The tests cover the read, write and memory commands, the
 * retries and usage errors, texts taken from a language file in the current folder, and the scan
 * command driven by a settings file. Each test builds its own PtyLine and sets faults on it before
 * the runs that need them.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "platform/cp1252.h"
#include "shell/language.h"
#include "tests/serial/pty_fixture.h"

namespace qg::cli {
namespace {

struct Run {
  int status;
  std::string out, err;
};

// Captures both streams into strings so exact output can be compared; the first argument is the
// command name.
Run Cli(const Args& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(CliLink, ReadWriteAndMemoryAgainstTheSlave) {
  testing::PtyLine line;
  // 0xFFFE is expected back as -2, so read prints registers signed by default; 1234 shows that a
  // positive value passes through unchanged.
  line.bank->Set(10, 0xFFFE);
  line.bank->Set(11, 1234);
  // 70000 % 4096 is 368, and the memory command below reads that same word; the expected 65535
  // shows that memory words print unsigned where registers printed signed.
  line.bank->SetMemory(70000 % 4096, 0xFFFF);
  const std::string port = line.slave.Path();

  auto r = Cli({"read", "--port", port, "--start", "10", "--count", "2", "--timeout", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "10\t-2\n11\t1234\n");

  // -7 goes out as its 16-bit two's complement: 65536 - 7 = 65529 = 0xFFF9.
  r = Cli({"write", "--port", port, "--register", "12", "--value", "-7"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line.bank->Get(12), 0xFFF9);

  r = Cli({"memory", "--port", port, "--start", std::to_string(70000 % 4096), "--count", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::to_string(70000 % 4096) + "\t65535\n");
}

TEST(CliLink, FailuresAndUsage) {
  testing::PtyLine line;
  // A silent slave makes every attempt go unanswered; the three recorded requests show the CLI
  // tries three times before it reports error 8.
  line.slave.SetFaults({.silent = true});
  auto r =
      Cli({"read", "--port", line.slave.Path(), "--start", "0", "--count", "4", "--timeout", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error 8: Timeout\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(line.slave.Requests().size(), 3u);  // three attempts

  r = Cli({"read", "--port", "/nonexistent/tty", "--start", "0", "--count", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot open port /nonexistent/tty"), std::string::npos);

  // Each case must give status 2 and a usage text: no --port, a zero count, a non-numeric start,
  // write without --value, an unknown option, an unknown command, and no arguments. COM1 never
  // reaches the "cannot open port" status 1, so these checks run before any port is opened.
  for (const Args& bad : {Args{"read", "--start", "0", "--count", "1"},
                          Args{"read", "--port", "COM1", "--start", "0", "--count", "0"},
                          Args{"read", "--port", "COM1", "--start", "x", "--count", "1"},
                          Args{"write", "--port", "COM1", "--register", "1"},
                          Args{"read", "--port", "COM1", "--bogus"}, Args{"nosuch"}, Args{}}) {
    r = Cli(bad);
    EXPECT_EQ(r.status, 2) << bad.size();
    EXPECT_NE(r.err.find("usage"), std::string::npos);
  }
  r = Cli({"read", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--port"), std::string::npos);
  EXPECT_EQ(Cli({"--version"}).status, 0);
}

// The system's texts (link errors, history messages) come from the language file that
// Quillgraph reads, from the current folder; the CLI's own words stay.
TEST(CliLink, SystemTextsFollowTheLanguageFile) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("cli_lang_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file;
  // Writes every line of the language file as CP1252 with CRLF endings. Each line keeps its
  // built-in text except 248 and 218, whose replacements the assertions expect in place of Timeout
  // and the history-file error.
  for (int n = 0; n <= shell::kLastLanguageLine; ++n) {
    const std::string text = n == 248   ? "No reply"
                             : n == 218 ? "Not a history file"
                                        : shell::BuiltInLine(n);
    file += platform::Utf8ToCp1252(text) + "\r\n";
  }
  std::ofstream(dir / "LANGUAGE.TRL", std::ios::binary) << file;
  // A hundred 'x' bytes do not form a history file, so info and csv both fail with the language
  // file's text.
  std::ofstream(dir / "bad.hst", std::ios::binary) << std::string(100, 'x');
  testing::PtyLine line;
  line.slave.SetFaults({.silent = true});
  const auto cwd = std::filesystem::current_path();
  // The language file is read from the current folder, so the working directory changes only
  // around the three runs. It is restored before the folder is removed.
  std::filesystem::current_path(dir);
  const auto read =
      Cli({"read", "--port", line.slave.Path(), "--start", "0", "--count", "1", "--timeout", "0"});
  const auto info = Cli({"info", "bad.hst"});
  const auto csv = Cli({"csv", "bad.hst"});
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(read.err, "error 8: No reply\n");
  EXPECT_EQ(info.err, "Not a history file\n");
  EXPECT_EQ(csv.err, "Not a history file\n");
}

}  // namespace
}  // namespace qg::cli

namespace qg::cli {
namespace {

TEST(CliScan, PollsTheNetworkOfTheSettingsFileTickByTick) {
  testing::PtyLine line;
  // Address 3 is served by the same bank, matching Address1=3 in the settings written below.
  line.slave.AddDevice(3, line.bank);
  line.bank->Set(0, 250);
  line.bank->Set(7, static_cast<std::uint16_t>(-5));
  const auto ini =
      std::filesystem::temp_directory_path() / ("qg-scan-" + std::to_string(::getpid()) + ".ini");
  {
    std::ofstream f(ini, std::ios::binary);
    // The settings map COM1 to the pty and select it with Port=1, using CRLF line ends.
    f << "[Ports]\r\nCOM1=" << line.slave.Path()
      << "\r\n[Communication]\r\nPort=1\r\nBaud=9600\r\nTimeout=0\r\n"
         "Address1=3\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n";
  }
  auto r = Cli({"scan", "--settings", ini.string(), "--ticks", "2", "--interval", "0", "--raw"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string l;
  int n = 0;
  while (std::getline(lines, l)) {
    ++n;
    // With --raw each tick prints the eight registers unscaled; register 7 holds 65531 and comes
    // out as -5.
    EXPECT_NE(l.find("\tForno: 250 0 0 0 0 0 0 -5\t"), std::string::npos) << l;
  }
  EXPECT_EQ(n, 2);

  line.slave.SetFaults({.silent = true});
  r = Cli({"scan", "--settings", ini.string(), "--ticks", "1", "--interval", "0", "--raw"});
  // While the device is silent, its values print as -9999 and the tick's line ends with the
  // communication error and code 8.
  EXPECT_NE(r.out.find("Forno: -9999 -9999"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tErro de comunicação Código 8\n"), std::string::npos) << r.out;
  std::filesystem::remove(ini);

  // A missing settings file gives status 1 and names the path.
  r = Cli({"scan", "--settings", "/nonexistent/Quillgraph.ini", "--ticks", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/nonexistent/Quillgraph.ini does not exist"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qg::cli
