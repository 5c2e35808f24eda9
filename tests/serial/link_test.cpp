/*
 * Checks the serial link from its pure helpers up to a live exchange. The pure helpers are the
 * CRC, the baud-derived timeouts and the frame sizes. The live exchange runs over a
 * pseudo-terminal whose simulated slave can be given faults, and the error-text tables are checked
 * last. The LinkOverPty fixture builds a fresh Link on the pty's ports and clock at each MakeLink
 * call, opens port 1 and then sets slave address 1. RequestRead points the parameter block at the
 * fixture's word buffer. SetFaults reads, changes and writes back the slave's fault modes, so a
 * fault set earlier stays on until it is reset.
 */
#include "serial/link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "serial/link_errors.h"
#include "tests/serial/pty_fixture.h"

namespace qg::serial {
namespace {

using testing::PtyLine;

TEST(Crc16, MatchesTheModbusReferenceFrames) {
  const std::uint8_t read[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
  EXPECT_EQ(Crc16(read, sizeof read), 0xCDC5);  // sent as C5 CD
  const std::uint8_t write[] = {0x11, 0x06, 0x00, 0x01, 0x00, 0x03};
  EXPECT_EQ(Crc16(write, sizeof write), 0x9B9A);  // sent as 9A 9B
  // With zero bytes nothing is folded in, so the result is the initial register value.
  EXPECT_EQ(Crc16(read, 0), 0xFFFF);
}

// At 9600 baud the constant part is 6 ms. Extra 50 gives 56 and extra -4 gives 2. Extra -100 and
// INT32_MIN clamp to 0, while 70000 and INT32_MAX saturate at 65535 instead of wrapping.
TEST(LinkTimeouts, FollowTheBaudTableAndNeverWrap) {
  struct Case {
    std::uint32_t baud;
    std::int32_t extra;
    std::uint32_t interval, perByte;
    std::uint16_t constant;
    std::uint32_t guard;
  } cases[] = {
      {1200, 0, 640, 32, 48, 8},
      {2400, 10, 320, 16, 34, 3},
      {4800, 0, 160, 8, 12, 2},
      {9600, 50, 80, 4, 56, 1},
      {19200, 0, 40, 3, 3, 1},
      {38400, 0, 40, 3, 3, 0},
      {9600, -4, 80, 4, 2, 1},
      {9600, -100, 80, 4, 0, 1},
      {9600, INT32_MIN, 80, 4, 0, 1},
      {9600, 70000, 80, 4, 65535, 1},
      {9600, INT32_MAX, 80, 4, 65535, 1},
      {1200, 65535, 640, 32, 65535, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.baud << " baud, extra " << c.extra);
    const auto t = TimeoutsForBaud(c.baud);
    EXPECT_EQ(t.intervalMs, c.interval);
    EXPECT_EQ(t.perByteMs, c.perByte);
    EXPECT_EQ(t.guardMs, c.guard);
    EXPECT_EQ(TotalConstantMs(c.baud, c.extra), c.constant);
  }
  // 38400 is programmed as 19200, which fits the table giving both rates the same interval and
  // per-byte times; 4800 is kept as is.
  EXPECT_EQ(ProgrammedBaud(38400), 19200u);
  EXPECT_EQ(ProgrammedBaud(4800), 4800u);
}

TEST(LinkFrames, SizesOfRequestAndReply) {
  DRVPAR p;
  FrameSizes s{};
  p.function = 3, p.count = 10;
  ASSERT_TRUE(FrameSizesFor(p, s));
  // Function 3 with 10 words needs an 8-byte request (address, function, start, count, CRC) and a
  // 25-byte reply (address, function, byte count, 20 data bytes, CRC), which sum to 33.
  EXPECT_EQ(s.request + s.reply, 33u);
  p.function = 0x72, p.count = 2048;
  ASSERT_TRUE(FrameSizesFor(p, s));
  // Function 0x72 carries a four-byte start and a four-byte count, so the request is 10 bytes plus
  // CRC; 2048 words give 4096 data bytes plus 8 more in the reply.
  EXPECT_EQ(s.request, 12u);
  EXPECT_EQ(s.reply, 4104u);
  p.function = 6;
  ASSERT_TRUE(FrameSizesFor(p, s));
  // A function 6 reply is 8 bytes whatever count is left over from the previous request.
  EXPECT_EQ(s.reply, 8u);
  p.function = 0x72, p.count = 0xFFFFFFFFu;  // would never fit the reply area
  // The size is refused rather than computed with an overflow.
  EXPECT_FALSE(FrameSizesFor(p, s));
}

class LinkOverPty : public ::testing::Test {
 protected:
  // Each call replaces the previous link, so a test may switch variant or baud mid-way. The
  // timeout argument goes into the parameter block before the port is opened.
  Link& MakeLink(LinkVariant v, std::uint16_t baud = 9600, std::int32_t timeout = 50) {
    link = std::make_unique<Link>(v, line.ports, line.clock);
    link->Par().port = 1;
    link->Par().baud = baud;
    link->Par().timeout = timeout;
    EXPECT_EQ(link->OpenPort(&link->Par()), 0) << link->OpenError();
    link->Par().address = 1;
    return *link;
  }
  void RequestRead(std::uint32_t start, std::uint32_t count, std::uint16_t fn = 3) {
    auto& p = link->Par();
    p.function = fn;
    p.start = start;
    p.count = count;
    p.data = data.data();
  }
  // Changes are made on a copy of the current faults, so earlier settings are kept.
  // FaultsOfTheSlaveEngine therefore clears them first for each case.
  void SetFaults(auto&& mutate) {
    auto f = line.slave.Faults();
    mutate(f);
    line.slave.SetFaults(f);
  }

  PtyLine line;
  std::unique_ptr<Link> link;
  std::array<std::uint16_t, 64> data{};
};

TEST_F(LinkOverPty, ReadsRegistersOnEchoingAndNonEchoingLines) {
  for (int r = 0; r < 10; ++r) line.bank->Set(100 + r, static_cast<std::uint16_t>(0xA000 + r));
  // With echo on, the request comes back ahead of the reply, and the read must still deliver the
  // same ten registers.
  for (bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    SetFaults([&](sim::FaultModes& f) { f.echo = echo; });
    Link& l = MakeLink(LinkVariant::Quillgraph);
    data.fill(0x5555);
    RequestRead(100, 10);
    ASSERT_EQ(l.ReadWords(), 0);
    EXPECT_EQ(l.Par().result, 0);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(data[r], 0xA000 + r);
    // Only `count` words are written; the word after them keeps the fill pattern.
    EXPECT_EQ(data[10], 0x5555);
  }
  const auto req = line.slave.Requests().back();
  // Start 100 is 0x0064 and count 10 is 0x000A, followed by the CRC low byte first.
  const std::vector<std::uint8_t> expected = {0x01, 0x03, 0x00, 0x64, 0x00, 0x0A, 0x84, 0x12};
  EXPECT_EQ(req, expected);
}

TEST_F(LinkOverPty, WritesARegisterAndReadsMemoryWithThirtyTwoBitAddresses) {
  // The Harrowcfg variant really sends a function 6 write, unlike the Quillgraph case further
  // down.
  Link& l = MakeLink(LinkVariant::Harrowcfg);
  l.Par().function = 6;
  l.Par().start = 49;
  l.Par().value = 0xBEEF;
  ASSERT_EQ(l.WriteWords(), 0) << int(l.Par().result);
  EXPECT_EQ(line.bank->Get(49), 0xBEEF);

  for (int w = 0; w < 8; ++w) line.bank->SetMemory(4000 + w, static_cast<std::uint16_t>(w * 7));
  RequestRead(4000, 8, 0x72);
  ASSERT_EQ(l.ReadWords(), 0) << int(l.Par().result);
  for (int w = 0; w < 8; ++w) EXPECT_EQ(data[w], w * 7);
  // Start 4000 is 0x00000FA0 and count 8 is 0x00000008, each in four bytes.
  const std::vector<std::uint8_t> head = {0x01, 0x72, 0x00, 0x00, 0x0F,
                                          0xA0, 0x00, 0x00, 0x00, 0x08};
  const auto req = line.slave.Requests().back();
  // The two bytes beyond `head` are the CRC.
  ASSERT_EQ(req.size(), 12u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), req.begin()));
}

// The slave engine's faults through a real terminal: an exception is error 5 on either kind of
// line (every other code is shown on the scripted line).
TEST_F(LinkOverPty, FaultsOfTheSlaveEngine) {
  struct Case {
    const char* name;
    std::function<void(sim::FaultModes&)> fault;
    std::uint8_t expected;
  } cases[] = {
      {"exception", [](auto& f) { f.exception = 2; }, 5},
      {"exception echoed", [](auto& f) { f.exception = 2, f.echo = true; }, 5},
      {"foreign address", [](auto& f) { f.foreignAddress = 7; }, 1},
      {"crc", [](auto& f) { f.corruptCrc = true, f.echo = true; }, 7},
      {"silent", [](auto& f) { f.silent = true; }, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    line.slave.SetFaults({});
    SetFaults(c.fault);
    // With timeout 0 only the baud-derived timing decides when a silent slave counts as a timeout
    // (code 8).
    Link& l = MakeLink(LinkVariant::Quillgraph, 9600, 0);
    data.fill(0x5555);
    RequestRead(10, 4);
    // A failed read returns 1 and leaves the specific code in `result`.
    EXPECT_EQ(l.ReadWords(), 1);
    EXPECT_EQ(l.Par().result, c.expected);
    // The slave's exception code is reported only when the error is an exception reply; otherwise
    // it reads 0.
    EXPECT_EQ(l.LastExceptionCode(), c.expected == 5 ? 2 : 0);
    // No data word is written on any of these failures.
    EXPECT_EQ(data[0], 0x5555);
  }
}

TEST_F(LinkOverPty, PortSettingsAndRefusals) {
  Link& l = MakeLink(LinkVariant::Quillgraph, 38400);
  // The slave side of the pty shows the terminal settings that OpenPort applied to the master.
  const int fd = ::open(line.slave.Path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(::tcgetattr(fd, &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), B19200);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // Neither parity nor a second stop bit is set.
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
  ::close(fd);
  EXPECT_TRUE(l.ClosePort());

  DRVPAR none;
  none.port = 0;
  // Port number 0 is refused by OpenPort and DDM_OpenDriver alike, and leaves no driver open.
  EXPECT_EQ(l.OpenPort(&none), 1);
  EXPECT_FALSE(l.DDM_OpenDriver(0, 9600));
  EXPECT_FALSE(l.DDM_IfDriverExist());
  EXPECT_TRUE(l.DDM_OpenDriver(1, 9600));
  EXPECT_TRUE(l.DDM_IfDriverExist());
  l.DDM_CloseDriver();
  EXPECT_FALSE(l.DDM_IfDriverExist());
}

TEST_F(LinkOverPty, APortHeldByAnotherProcessIsRefused) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child opens the port and holds it. The pipe makes the parent wait until that open has
  // really happened before it tries its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto held = platform::SerialPort::Open(line.slave.Path(), error);
    const char ok = held ? 'y' : 'n';
    [[maybe_unused]] auto w = ::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  Link l(LinkVariant::Quillgraph, line.ports, line.clock);
  // While the child holds the port, opening fails and the error text must say the port is in use.
  EXPECT_FALSE(l.DDM_OpenDriver(1, 9600));
  EXPECT_NE(l.OpenError().find("in use"), std::string::npos) << l.OpenError();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Once the holding process has exited, the same Link opens the port.
  EXPECT_TRUE(l.DDM_OpenDriver(1, 9600)) << l.OpenError();
}

TEST_F(LinkOverPty, VariantsDifferOnWritesAndOnAClosedPort) {
  Link& q = MakeLink(LinkVariant::Quillgraph);
  q.Par().function = 6;
  q.Par().start = 5;
  q.Par().value = 99;
  const auto before = line.slave.Requests().size();
  // The Quillgraph variant reports success for a function 6 write, yet sends no bytes and leaves
  // the register unchanged.
  EXPECT_EQ(q.WriteWords(), 0);
  EXPECT_EQ(line.slave.Requests().size(), before);  // nothing was sent
  EXPECT_EQ(line.bank->Get(5), 0);

  Link& h = MakeLink(LinkVariant::Harrowcfg);
  h.ClosePort();
  RequestRead(0, 1);
  // A read on a closed port fails with kErrNotOpen before anything is sent.
  EXPECT_EQ(h.ReadWords(), 1);
  EXPECT_EQ(h.Par().result, kErrNotOpen);
  EXPECT_EQ(line.slave.Requests().size(), before);
}

TEST_F(LinkOverPty, PacedBytesAtTheLineRateAreReceivedWhole) {
  for (int r = 0; r < 8; ++r) line.bank->Set(r, static_cast<std::uint16_t>(r * 100));
  for (std::uint32_t baud : {9600u, 19200u}) {
    // The slave's pacing rate is set before the link opens, so both sides use the same character
    // time.
    line.slave.SetBaud(baud);
    SetFaults([](auto& f) { f.lineTiming = true, f.echo = true; });
    Link& l = MakeLink(LinkVariant::Quillgraph, static_cast<std::uint16_t>(baud), 0);
    RequestRead(0, 8);
    ASSERT_EQ(l.ReadWords(), 0) << baud << " " << int(l.Par().result);
    EXPECT_EQ(data[7], 700);
  }
}

// Codes outside either table give an empty string, and code 5 has a different text in each
// variant.
TEST(LinkErrorTexts, BothTables) {
  EXPECT_EQ(QuillgraphLinkErrorText(8), "Timeout");
  EXPECT_EQ(QuillgraphLinkErrorText(1), "Endereço de retorno inválido!");
  EXPECT_EQ(QuillgraphLinkErrorText(9), "");
  EXPECT_EQ(HarrowcfgLinkErrorText(0), "Sem Erro");
  EXPECT_EQ(HarrowcfgLinkErrorText(9), "Porta serial não conectada");
  EXPECT_EQ(HarrowcfgLinkErrorText(4), "Valor retornado é diferente do valor forçado");
  EXPECT_EQ(HarrowcfgLinkErrorText(12), "");
  EXPECT_EQ(LinkErrorText(5, LinkVariant::Quillgraph), "Resposta de exceção!");
  EXPECT_EQ(LinkErrorText(5, LinkVariant::Harrowcfg), "Resposta de exceção do escravo");
  EXPECT_EQ(ModbusExceptionName(2), "illegal data address");
  EXPECT_EQ(ModbusExceptionName(7), "unknown exception");
}

}  // namespace
}  // namespace qg::serial
