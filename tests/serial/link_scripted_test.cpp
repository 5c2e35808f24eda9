// The link on a scripted line: every outcome of a transaction, timed on the fake clock.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "serial/frame_log.h"
#include "serial/line_statistics.h"
#include "serial/link.h"
#include "tests/serial/scripted_line.h"

namespace qg::serial {
namespace {

using testing::Bytes;
using testing::Response;
using testing::WithCrc;

constexpr std::uint64_t kCharUs9600 = 1042;  // ten bits at 9600 baud, rounded up

class ScriptedLink : public ::testing::Test {
 protected:
  Link& Open(LinkVariant v = LinkVariant::Quillgraph, std::int32_t timeout = 50,
             std::uint16_t baud = 9600) {
    ports.Set(1, "/dev/scripted");
    link = std::make_unique<Link>(v, ports, clock, line.Opener());
    link->Par().port = 1;
    link->Par().baud = baud;
    link->Par().timeout = timeout;
    EXPECT_EQ(link->OpenPort(&link->Par()), 0) << link->OpenError();
    link->Par().address = 1;
    return *link;
  }
  void Request(std::uint16_t function, std::uint32_t start, std::uint32_t count,
               std::uint16_t value = 0) {
    auto& p = link->Par();
    p.function = function, p.start = start, p.count = count, p.value = value;
    p.data = data.data();
  }
  // The function 3 reply of `count` registers holding 0x0100 + i, from `address`.
  static Bytes Registers(std::uint8_t count, std::uint8_t address = 1) {
    Bytes b = {address, 3, static_cast<std::uint8_t>(2 * count)};
    for (std::uint8_t i = 0; i < count; ++i) b.insert(b.end(), {1, i});
    return WithCrc(b);
  }
  // The elapsed fake time of one transaction.
  std::uint64_t TimedRead(std::uint8_t& status) {
    const auto t0 = clock.TickUs();
    status = link->ReadWords();
    return clock.TickUs() - t0;
  }

  platform::FakeClock clock;
  testing::ScriptedLine line{clock};
  platform::PortMap ports;
  std::unique_ptr<Link> link;
  std::array<std::uint16_t, 64> data{};
};

// A reply is taken on its last byte: no wait for echo bytes that never come, nor for the
// interval time-out after the reply.
TEST_F(ScriptedLink, AReadCompletesOnTheLastByteOfTheReplyWithAndWithoutEcho) {
  for (bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    line.SetEcho(echo);
    Open();
    line.Answer(Response::Reply(Registers(8), 2000));
    data.fill(0x5555);
    Request(3, 100, 8);
    std::uint8_t status = 1;
    const auto us = TimedRead(status);
    ASSERT_EQ(status, 0) << int(link->Par().result);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(data[r], 0x0100 + r);
    EXPECT_EQ(data[8], 0x5555);
    // Request, the slave's 2 ms, reply: nothing more.
    EXPECT_EQ(us, 8 * kCharUs9600 + 2000 + 21 * kCharUs9600);
    EXPECT_EQ(link->Echo(), echo ? EchoKnowledge::Echoes : EchoKnowledge::DoesNotEcho);
  }
  EXPECT_EQ(line.Sent().back(), WithCrc({0x01, 0x03, 0x00, 0x64, 0x00, 0x08}));
}

TEST_F(ScriptedLink, EveryErrorCodeOnEitherKindOfLineStoresNothing) {
  struct Case {
    const char* name;
    LinkVariant variant;
    std::uint16_t function;
    std::uint32_t count;
    Bytes reply;  // empty: silence
    std::uint8_t expected;
  } cases[] = {
      {"foreign address", LinkVariant::Quillgraph, 3, 4, Registers(4, 7), 1},
      {"byte count 0", LinkVariant::Quillgraph, 3, 4, WithCrc({1, 3, 0}), 2},
      {"more registers than asked", LinkVariant::Quillgraph, 3, 4, Registers(5), 2},
      {"word count 0", LinkVariant::Quillgraph, 0x72, 4, WithCrc({1, 0x72, 0, 0, 0, 0}), 2},
      {"more words than asked", LinkVariant::Quillgraph, 0x72, 1,
       WithCrc({1, 0x72, 0, 0, 0, 2, 0, 1, 0, 2}), 2},
      {"register 256", LinkVariant::Quillgraph, 6, 0, WithCrc({1, 6, 1, 0, 0, 0xFF}), 3},
      {"other value", LinkVariant::Quillgraph, 6, 0, WithCrc({1, 6, 0, 10, 0x12, 0x34}), 4},
      {"exception to a read", LinkVariant::Quillgraph, 3, 4, WithCrc({1, 0x83, 2}), 5},
      {"exception to a write", LinkVariant::Quillgraph, 6, 0, WithCrc({1, 0x86, 3}), 5},
      {"exception to a memory read", LinkVariant::Quillgraph, 0x72, 4, WithCrc({1, 0xF2, 2}), 5},
      {"unknown function", LinkVariant::Quillgraph, 3, 4,
       WithCrc({1, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0}), 6},
      {"reply to another function", LinkVariant::Quillgraph, 3, 4, WithCrc({1, 6, 0, 10, 0, 0xFF}),
       6},
      {"crc", LinkVariant::Quillgraph, 3, 4,
       [] {
         auto b = Registers(4);
         b.back() ^= 1;
         return b;
       }(),
       7},
      {"silent", LinkVariant::Quillgraph, 3, 4, {}, 8},
      {"cut after the byte count", LinkVariant::Quillgraph, 3, 4, {1, 3, 8}, 8},
      {"half a reply", LinkVariant::Quillgraph, 3, 4, {1, 3, 8, 0, 1, 0, 2}, 8},
      {"harrowcfg byte count", LinkVariant::Harrowcfg, 3, 4, Registers(3), 8},
      {"harrowcfg exception", LinkVariant::Harrowcfg, 3, 4, WithCrc({1, 0x83, 2}), 5},
      {"harrowcfg crc", LinkVariant::Harrowcfg, 3, 4,
       [] {
         auto b = Registers(4);
         b[4] ^= 1;
         return b;
       }(),
       7},
  };
  for (bool echo : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (echo ? ", echo" : ", no echo"));
      line.SetEcho(echo);
      Open(c.variant, 0);
      line.Answer(c.reply.empty() ? Response::Silence() : Response::Reply(c.reply));
      data.fill(0x5555);
      Request(c.function, 10, c.count, 0x00FF);
      EXPECT_EQ(c.variant == LinkVariant::Harrowcfg && c.function == 6 ? link->WriteWords()
                                                                       : link->ReadWords(),
                1);
      EXPECT_EQ(link->Par().result, c.expected);
      EXPECT_EQ(link->LastExceptionCode(), c.expected == kErrException ? c.reply[2] : 0);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(data[i], 0x5555) << i;
      clock.AdvanceMs(100);  // whatever was left on the line has landed and will be purged
    }
  }
}

TEST_F(ScriptedLink, ClosedPortAndARequestThatCouldNeverBeCarried) {
  Link& h = Open(LinkVariant::Harrowcfg);
  h.ClosePort();
  Request(3, 0, 1);
  EXPECT_EQ(h.ReadWords(), 1);
  EXPECT_EQ(h.Par().result, kErrNotOpen);
  Link& q = Open();
  q.ClosePort();
  EXPECT_EQ(q.ReadWords(), 1);
  EXPECT_EQ(q.Par().result, kErrTimeout);
  Open();
  Request(0x72, 0, 40000);  // its reply would not fit the reply area
  EXPECT_EQ(link->ReadWords(), 1);
  EXPECT_EQ(link->Par().result, kErrByteCount);
  EXPECT_TRUE(line.Sent().empty());
}

TEST_F(ScriptedLink, QuillgraphAcceptsFewerRegistersThanAskedHarrowcfgDoesNot) {
  Open();
  line.Answer(Response::Reply(Registers(3)));
  data.fill(0x5555);
  Request(3, 0, 4);
  ASSERT_EQ(link->ReadWords(), 0) << int(link->Par().result);
  EXPECT_EQ(data[2], 0x0102);
  EXPECT_EQ(data[3], 0x5555);
}

// A silent line ends the read at the total time-out: per byte x (request + reply) + constant +
// the extra time-out, which may be negative.
TEST_F(ScriptedLink, ASilentLineEndsAtTheTotalTimeout) {
  struct Case {
    std::int32_t extra;
    std::uint64_t ms;
  } cases[] = {{50, 4 * 33 + 6 + 50}, {0, 4 * 33 + 6}, {-4, 4 * 33 + 2}, {-100, 4 * 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    Open(LinkVariant::Quillgraph, c.extra);
    line.ClearRecords();
    Request(3, 0, 10);
    EXPECT_EQ(link->ReadWords(), 1);
    EXPECT_EQ(link->Par().result, kErrTimeout);
    ASSERT_FALSE(line.Reads().empty());
    const auto& first = line.Reads().front();
    EXPECT_EQ(first.returnedUs - first.calledUs, c.ms * 1000);
    EXPECT_EQ(line.Reads().back().returnedUs, first.returnedUs);  // nothing waited after it
  }
}

TEST_F(ScriptedLink, BytesArrivingOneByOneAndStrayBytesAfterTheReply) {
  Open();
  // 10 ms between bytes is within the 80 ms interval: slow, but whole.
  line.Answer(Response{{{2000, Registers(2), 10000}}});
  Request(3, 0, 2);
  std::uint8_t status = 1;
  EXPECT_GE(TimedRead(status), 9 * 10000u);
  EXPECT_EQ(status, 0) << int(link->Par().result);

  // A silence beyond the interval time-out in the middle of a reply ends it.
  line.Answer(Response::Reply({1, 3, 4, 0, 1}).Then(81000, {0, 2, 0, 0}));
  EXPECT_EQ(link->ReadWords(), 1);
  EXPECT_EQ(link->Par().result, kErrTimeout);
  clock.AdvanceMs(100);

  // The rest of a reply that broke off lands during the next attempt: that attempt lets the
  // line fall quiet first, then is answered as if nothing had happened.
  const Bytes two = Registers(2);
  line.Answer(Response::Reply(Bytes(two.begin(), two.begin() + 4))
                  .Then(100000, Bytes(two.begin() + 4, two.end())));
  line.Answer(Response::Reply(two));
  EXPECT_EQ(link->ReadWords(), 1);
  EXPECT_EQ(link->Par().result, kErrTimeout);
  EXPECT_EQ(link->ReadWords(), 0) << int(link->Par().result);

  // Bytes after a whole reply are not waited for, and the next request purges them.
  line.Answer(Response::Reply(Registers(2)).Then(1000, {0xAA, 0xBB, 0xCC}));
  const auto t0 = clock.TickUs();
  ASSERT_EQ(link->ReadWords(), 0);
  EXPECT_LT(clock.TickUs() - t0, 8 * kCharUs9600 + 2000 + 9 * kCharUs9600 + 3000);
  clock.AdvanceMs(20);
  EXPECT_EQ(line.Unread(), 3u);
  line.Answer(Response::Reply(Registers(2)));
  EXPECT_EQ(link->ReadWords(), 0) << int(link->Par().result);
  EXPECT_EQ(line.Unread(), 0u);
}

// Functions 5 and 6 are answered with a copy of their request, so the first copy is the echo
// only where the line echoes; the link learns which from the line.
TEST_F(ScriptedLink, WritesLearnFromTheLineWhetherTheFirstCopyIsTheEcho) {
  const Bytes write = WithCrc({1, 6, 0, 10, 0, 0xFF});
  std::uint8_t status = 1;

  // Not known yet, on a line without echo: the copy is the reply once the interval passes.
  Open();
  line.Answer(Response::Reply(write));
  Request(6, 10, 0, 0x00FF);
  EXPECT_EQ(TimedRead(status), 8 * kCharUs9600 + 2000 + 8 * kCharUs9600 + 80000);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(link->Echo(), EchoKnowledge::Unknown);
  // A read teaches that the line does not echo; the next write ends on its last byte.
  line.Answer(Response::Reply(Registers(1)));
  Request(3, 0, 1);
  ASSERT_EQ(link->ReadWords(), 0);
  EXPECT_EQ(link->Echo(), EchoKnowledge::DoesNotEcho);
  line.Answer(Response::Reply(write));
  Request(6, 10, 0, 0x00FF);
  EXPECT_EQ(TimedRead(status), 8 * kCharUs9600 + 2000 + 8 * kCharUs9600);
  EXPECT_EQ(status, 0);

  // On an echoing line the second copy is the reply, and says that the line echoes.
  line.SetEcho(true);
  Open();
  line.Answer(Response::Reply(write));
  Request(6, 10, 0, 0x00FF);
  EXPECT_EQ(TimedRead(status), 8 * kCharUs9600 + 2000 + 8 * kCharUs9600);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(link->Echo(), EchoKnowledge::Echoes);
  // Once known, a silent instrument is a time-out, never its own echo taken for a reply.
  line.Answer(Response::Silence());
  EXPECT_EQ(link->ReadWords(), 1);
  EXPECT_EQ(link->Par().result, kErrTimeout);
  // And an exception after the echo is the exception.
  line.Answer(Response::Reply(WithCrc({1, 0x86, 2})));
  EXPECT_EQ(link->ReadWords(), 1);
  EXPECT_EQ(link->Par().result, kErrException);
  EXPECT_EQ(link->LastExceptionCode(), 2);
}

TEST_F(ScriptedLink, OpeningTakesTheProgrammedRateAndReportsARefusal) {
  Open(LinkVariant::Quillgraph, 0, 38400);
  EXPECT_EQ(line.OpenedBaud(), 19200u);
  EXPECT_EQ(link->PortPath(), "/dev/scripted");
  line.RefuseOpen("in use by another program");
  EXPECT_FALSE(link->DDM_OpenDriver(1, 9600));
  EXPECT_NE(link->OpenError().find("in use"), std::string::npos) << link->OpenError();
  EXPECT_FALSE(link->OpenDenied());
  EXPECT_EQ(link->PortPath(), "");
  EXPECT_FALSE(link->DDM_OpenDriver(0, 9600));
  // A device that refuses this user names the group that may open it, until the next open.
  line.RefuseOpen("permission denied", "dialout");
  EXPECT_FALSE(link->DDM_OpenDriver(1, 9600));
  ASSERT_TRUE(link->OpenDenied());
  EXPECT_EQ(link->OpenDenied()->path, "/dev/scripted");
  EXPECT_EQ(link->OpenDenied()->group, "dialout");
  EXPECT_EQ(PortDeniedTexts{}.Text(1, *link->OpenDenied()),
            "Sem permissão para usar a porta serial COM1 (/dev/scripted); adicione o usuário ao "
            "grupo que a possui e entre novamente: dialout");
  line.RefuseOpen("");
  EXPECT_TRUE(link->DDM_OpenDriver(1, 9600));
  EXPECT_FALSE(link->OpenDenied());
}

TEST_F(ScriptedLink, StatisticsPerAddressAndTheFrameLog) {
  LineStatistics stats;
  std::ostringstream log;
  FrameLog frames(log);
  line.SetEcho(true);
  Open(LinkVariant::Quillgraph, 0);
  link->SetStatistics(&stats);
  link->SetFrameLog(&frames);
  line.Answer(Response::Reply(Registers(1), 2000));
  line.Answer(Response::Reply(Registers(1), 5000));
  line.Answer(Response::Reply(WithCrc({1, 0x83, 2})));
  line.Answer(Response::Silence());
  Request(3, 0, 1);
  for (int i = 0; i < 4; ++i) link->ReadWords();
  link->Par().address = 2;
  line.Answer(Response::Reply([] {
    auto b = Registers(1, 2);
    b.back() ^= 0xFF;
    return b;
  }()));
  link->ReadWords();
  link->SetStatistics(nullptr);
  link->SetFrameLog(nullptr);
  link->ReadWords();  // no longer counted nor logged

  const auto a1 = stats.For(1), a2 = stats.For(2);
  EXPECT_EQ(a1.requests, 4u);
  EXPECT_EQ(a1.replies, 2u);
  EXPECT_EQ(a1.timeouts, 1u);
  EXPECT_EQ(a1.exceptions.at(2), 1u);
  EXPECT_EQ(a1.ExceptionCount(), 1u);
  EXPECT_TRUE(a1.echoSeen);
  // From the end of the request to the last byte: 2 ms + 7 characters, 5 ms + 7 characters,
  // 2 ms + 5 characters for the exception; none for the silence.
  EXPECT_EQ(a1.turnarounds, 3u);
  EXPECT_EQ(a1.turnaroundMinUs, 2000 + 5 * kCharUs9600);
  EXPECT_EQ(a1.turnaroundMaxUs, 5000 + 7 * kCharUs9600);
  EXPECT_EQ(a1.TurnaroundMeanUs(), (9000 + 19 * kCharUs9600) / 3);
  EXPECT_EQ(a2.requests, 1u);
  EXPECT_EQ(a2.crcErrors, 1u);
  const auto total = stats.Total();
  EXPECT_EQ(total.requests, 5u);
  EXPECT_EQ(total.Errors(), 3u);
  EXPECT_DOUBLE_EQ(total.LostPercent(), 20.0);

  const auto hex = [](const Bytes& b) {
    std::string s;
    for (auto v : b) s += " " + std::string{"0123456789ABCDEF"[v >> 4], "0123456789ABCDEF"[v & 15]};
    return s;
  };
  std::vector<std::string> lines;
  std::istringstream in(log.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 15u) << log.str();  // request, echo and reply of each
  const Bytes request = WithCrc({1, 3, 0, 0, 0, 1});
  EXPECT_EQ(lines[0], "0.000000 tx  " + hex(request));
  // The echo is taken once RTS has dropped: 8 characters and the 1 ms guard (two ticks here).
  EXPECT_EQ(lines[1], "0.010336 echo" + hex(request));
  EXPECT_EQ(lines[2], "0.017630 rx  " + hex(Registers(1)));
  EXPECT_EQ(lines[8].substr(8),
            " rx  " + hex(WithCrc({1, 0x83, 2})) + " (exception 2: illegal data address)");
  EXPECT_EQ(lines[11].substr(8), " rx   (nothing, time-out)");
  EXPECT_NE(lines[14].find("(error 7)"), std::string::npos) << lines[14];
}

}  // namespace
}  // namespace qg::serial
