/*
 * Tests polling over a pseudo-terminal line with a register bank at address 3. PollDevice reads a
 * device's values through its plug-in. Scanner::Tick polls the scanning devices at most five per
 * tick, keeps a cursor between ticks, and reports failures with the last error code. It stops
 * devices that nobody uses and closes the port. The info reads fetch channel descriptions, input
 * type and title, and clear their outputs on failure.
 */
#include <gtest/gtest.h>

#include "devices/device.h"
#include "devices/info_reads.h"
#include "devices/poller.h"
#include "plugins/plugin_host.h"
#include "tests/serial/pty_fixture.h"

namespace qg::devices {
namespace {

class Poller : public ::testing::Test {
 protected:
  Poller() {
    // Casting -(r+1)*10 to 16 bits stores the two's complement, so register 0 reads back as -10
    // and register 7 as -80.
    for (int r = 0; r < 8; ++r) line.bank->Set(r, static_cast<std::uint16_t>(-(r + 1) * 10));
    line.slave.AddDevice(3, line.bank);
    link.Par().timeout = 0;
  }
  // Scanning set to true and UseCount set to 1 make the scanner poll the new device.
  CDevice& Add(const std::string& name, std::uint8_t address,
               const std::string& type = "Harrowmeter") {
    CDevice& d = devices.Create({name, type, type, address, 1, 9600}, host);
    d.Scanning = true;
    d.UseCount = 1;
    return d;
  }
  // The first byte of each request is the slave address, so this lists who was polled, in order,
  // from index `from` on.
  std::vector<std::uint8_t> PolledAddresses(std::size_t from) const {
    std::vector<std::uint8_t> a;
    const auto reqs = line.slave.Requests();
    for (std::size_t i = from; i < reqs.size(); ++i) a.push_back(reqs[i][0]);
    return a;
  }

  testing::PtyLine line;
  plugins::PluginHost host{QG_PLUGIN_FIXTURES};
  serial::Link link{serial::LinkVariant::Quillgraph, line.ports, line.clock};
  DeviceList devices;
  int historyStarts = 0, historyStops = 0;
  // The first two hooks count history starts and stops; the third is left empty.
  Scanner scanner{{[this] { ++historyStarts; }, [this] { ++historyStops; }, nullptr}};
};

TEST_F(Poller, AHarrowmeterPollReadsItsEightChannels) {
  CDevice& d = Add("Forno", 3);
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  // Checks the request bytes: slave 3, function 3, start register 0 and a count of eight.
  ASSERT_TRUE(PollDevice(d, link, host));
  const auto req = line.slave.Requests().back();
  EXPECT_EQ(req[0], 3);
  EXPECT_EQ(req[1], 3);
  EXPECT_EQ(req[3], 0);  // from register 0
  EXPECT_EQ(req[5], 8);  // eight registers
  // Register 0's -10 becomes Canal 1, and register 7's -80 becomes Canal 8.
  EXPECT_EQ(d.LatestValue(d.ParameterIndex("Canal 1")), -10.0f);
  EXPECT_EQ(d.LatestValue(d.ParameterIndex("Canal 8")), -80.0f);
}

TEST_F(Poller, AFailedPollMarksEveryParameterAndTheStatus) {
  CDevice& d = Add("Forno", 3);
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  scanner.Tick(devices, link, host);
  EXPECT_EQ(scanner.StatusText(), "");
  line.slave.SetFaults({.silent = true});
  const auto before = line.slave.Requests().size();
  scanner.Tick(devices, link, host);
  EXPECT_EQ(line.slave.Requests().size() - before, 3u);  // three attempts
  // A silent slave gives code 8 in both the status text and LastErrorCode.
  EXPECT_EQ(scanner.StatusText(), "Erro de comunicação Código 8");
  EXPECT_EQ(scanner.LastErrorCode(), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(d.LatestValue(k), kNoValue);
  // The code of the last failure is kept as the code, an instrument's exception included.
  line.slave.SetFaults({.exception = 2});
  scanner.Tick(devices, link, host);
  // An exception answer of 2 is reported as code 5, and it replaces the earlier 8.
  EXPECT_EQ(scanner.LastErrorCode(), 5);
  EXPECT_EQ(scanner.StatusText(), "Erro de comunicação Código 5");
  line.slave.SetFaults({});
  scanner.Tick(devices, link, host);
  // A good poll resets the code to 0 and the status to empty.
  EXPECT_EQ(scanner.LastErrorCode(), 0);
  EXPECT_EQ(scanner.StatusText(), "");
}

// Each of these fixture types gives an answer the poller refuses before sending. No request goes
// out, the link result is kErrByteCount and the old value becomes kNoValue.
TEST_F(Poller, AbsurdPlugInAnswersFailThePollWithoutTraffic) {
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  for (const char* type :
       {"CountNegative", "Count18", "OffsetPastEnd", "NoSuchType", "Function0"}) {
    SCOPED_TRACE(type);
    CDevice& d = Add(type, 3, type);
    d.ChannelCount = 3;  // as if an earlier plug-in had answered three parameters
    std::uint32_t ones[3] = {1, 1, 1};
    // Storage for three values, so LatestValue(0) exists and can be seen cleared.
    d.RebuildValueStorage(ones, 3);
    const auto before = line.slave.Requests().size();
    EXPECT_FALSE(PollDevice(d, link, host));
    EXPECT_EQ(line.slave.Requests().size(), before);
    EXPECT_EQ(link.Par().result, serial::kErrByteCount);
    EXPECT_EQ(d.LatestValue(0), kNoValue);
  }
}

// With three devices, every tick polls all three in list order and the cursor returns to 0.
TEST_F(Poller, ThreeScanningDevicesArePolledEveryTickInListOrder) {
  line.slave.AddDevice(4, line.bank);
  line.slave.AddDevice(5, line.bank);
  Add("A", 3), Add("B", 4), Add("C", 5);
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  for (int tick = 0; tick < 2; ++tick) {
    const auto before = line.slave.Requests().size();
    scanner.Tick(devices, link, host);
    EXPECT_EQ(PolledAddresses(before), (std::vector<std::uint8_t>{3, 4, 5}));
    EXPECT_EQ(scanner.Cursor(), 0u);
  }
  // The history start hook ran at least once.
  EXPECT_GT(historyStarts, 0);
}

// A tick polls at most five devices. The cursor stops at 5 after the first tick and wraps to 0
// after the other two.
TEST_F(Poller, SevenDevicesTakeTwoTicksFiveThenTwo) {
  for (std::uint8_t a = 10; a < 17; ++a) {
    line.slave.AddDevice(a, line.bank);
    Add("D" + std::to_string(a), a);
  }
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  auto before = line.slave.Requests().size();
  scanner.Tick(devices, link, host);
  EXPECT_EQ(PolledAddresses(before), (std::vector<std::uint8_t>{10, 11, 12, 13, 14}));
  EXPECT_EQ(scanner.Cursor(), 5u);
  before = line.slave.Requests().size();
  scanner.Tick(devices, link, host);
  EXPECT_EQ(PolledAddresses(before), (std::vector<std::uint8_t>{15, 16}));
  EXPECT_EQ(scanner.Cursor(), 0u);
  EXPECT_EQ(scanner.ScanCount(), 0u);
}

// Trace: tick 1 polls 10 to 14 and leaves the cursor at 5. Tick 2 reaches the non-scanning device
// at index 5 and spends the tick on it with no poll. Tick 3 polls 16 and wraps, and tick 4 starts
// again at 10.
TEST_F(Poller, TheCarriedScanCountStepsOverANonScanningDeviceWithoutAPoll) {
  for (std::uint8_t a = 10; a < 17; ++a) {
    line.slave.AddDevice(a, line.bank);
    Add("D" + std::to_string(a), a);
  }
  CDevice* sixth = devices.At(5);  // address 15, which no monitor uses
  ASSERT_NE(sixth, nullptr);
  sixth->Scanning = false;
  sixth->UseCount = 0;
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  const std::vector<std::vector<std::uint8_t>> expected = {
      {10, 11, 12, 13, 14}, {}, {16}, {10, 11, 12, 13, 14}};
  for (const auto& polls : expected) {
    const auto before = line.slave.Requests().size();
    scanner.Tick(devices, link, host);
    EXPECT_EQ(PolledAddresses(before), polls);
  }
}

// A device whose UseCount drops to 0 is stopped without a poll. The stop hook runs once and the
// port closes; with the port closed, even a device that still wants scanning is stopped.
TEST_F(Poller, ADeviceWithoutUsersStopsScanningAndThePortCloses) {
  CDevice& a = Add("A", 3);
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  a.UseCount = 0;
  const auto before = line.slave.Requests().size();
  scanner.Tick(devices, link, host);
  EXPECT_FALSE(a.Scanning);
  EXPECT_EQ(line.slave.Requests().size(), before);
  EXPECT_EQ(historyStops, 1);
  EXPECT_FALSE(link.DDM_IfDriverExist());
  // With the port closed, a device that wants scanning is stopped too.
  a.Scanning = true, a.UseCount = 1;
  scanner.Tick(devices, link, host);
  EXPECT_FALSE(a.Scanning);
}

TEST_F(Poller, InformationReadsOfAHarrowmeter) {
  CDevice& d = Add("Forno", 3);
  ASSERT_TRUE(link.DDM_OpenDriver(1, 9600));
  line.bank->Set(152, 0x0006);
  line.bank->Set(18, 0x00E8);
  line.bank->Set(84 + 4, 0x5465);  // channel 2's tag "Temp" + zeros
  line.bank->Set(85 + 4, 0x6D70);
  line.bank->Set(116 + 4, 0xB043);  // "°C"
  line.bank->Set(76, 0x4C31);       // title "L1"
  ChannelDescription c;
  // The decimal places come from the registers set above: 2 for channel 1, 1 for channel 2, 0 for
  // channel 3.
  ASSERT_EQ(ReadChannelDescription(d, 0, link, host, c), 0);
  EXPECT_EQ(c.decimalPosition, 2);
  ASSERT_EQ(ReadChannelDescription(d, 1, link, host, c), 0);
  EXPECT_EQ(c.decimalPosition, 1);
  // The tag keeps all eight bytes, zero padding included.
  EXPECT_EQ(c.tag, std::string("Temp\0\0\0\0", 8));
  EXPECT_EQ(c.unit.substr(0, 3), "°C");
  ASSERT_EQ(ReadChannelDescription(d, 2, link, host, c), 0);
  EXPECT_EQ(c.decimalPosition, 0);
  int code = -1;
  ASSERT_EQ(ReadChannelInputType(d, 1, link, host, code), 0);
  EXPECT_EQ(code, 8);
  std::string title;
  ASSERT_EQ(ReadTitle(d, link, host, title), 0);
  EXPECT_EQ(title.substr(0, 2), "L1");
  // The title is sixteen characters wide, the first two coming from register 76.
  EXPECT_EQ(title.size(), 16u);
  int places = 0;
  EXPECT_EQ(ReadDecimalPosition(d, 0, 0, link, host, places), 0);
  EXPECT_EQ(places, -1);  // the Harrowmeter has no decimal point answers

  line.slave.SetFaults({.silent = true});
  // With a silent slave each read returns 1 and clears its outputs to empty strings and zeros.
  EXPECT_EQ(ReadChannelDescription(d, 1, link, host, c), 1);
  EXPECT_EQ(c.tag, "");
  EXPECT_EQ(c.unit, "");
  EXPECT_EQ(c.decimalPosition, 0);
  EXPECT_EQ(ReadChannelInputType(d, 1, link, host, code), 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadChannelDescription(d, 8, link, host, c), 1);  // no such channel
}

}  // namespace
}  // namespace qg::devices
