// Register operations over a real pseudo-terminal against the simulated Harrowmeter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "harrowmeter/config.h"
#include "harrowmeter/operations.h"
#include "harrowmeter/registers.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/serial_port.h"
#include "serial/link.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"

namespace qg::harrowmeter {
namespace {

// Each test gets a fresh RtuSlave on a pseudo-terminal, serving one model at address 1, and a
// Harrowcfg link opened on it at 9600 baud. Members are built in declaration order, so ports and
// clock exist before the link, and the link before ops.
class HmOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The pty must exist before Path() is mapped to port 1 below; if it fails, the test stops here
    // with the error.
    ASSERT_TRUE(slave.OpenPty(error)) << error;
    slave.AddDevice(1, model);
    slave.Start();
    ports.Set(1, slave.Path());
    auto& p = link.Par();
    p.port = 1;
    p.baud = 9600;
    p.address = 1;
    // OpenPort returns 0 on success; otherwise OpenError() explains why.
    ASSERT_EQ(link.OpenPort(&p), 0) << link.OpenError();
  }
  void TearDown() override {
    // The link closes before the slave stops, so the slave is still serving while the port shuts.
    link.ClosePort();
    slave.Stop();
  }

  std::shared_ptr<sim::HarrowmeterModel> model =
      std::make_shared<sim::HarrowmeterModel>(1, *platform::EncodeDateTime(2024, 3, 20, 14, 30, 9));
  sim::RtuSlave slave;
  platform::PortMap ports;
  platform::SystemClock clock;
  serial::Link link{serial::LinkVariant::Harrowcfg, ports, clock};
  RegisterOps ops{link, clock};
};

TEST_F(HmOperations, ConfigurationBlockInTwoRequests) {
  ConfigBlock words{};
  std::vector<int> progress;
  // Progress is reported once per request, first 60 and then 100.
  ASSERT_EQ(ops.ReadConfigBlock(words, [&](int p) { progress.push_back(p); }), 0);
  EXPECT_EQ(progress, (std::vector<int>{60, 100}));
  for (std::uint16_t r = 0; r < kBlockSize; ++r) EXPECT_EQ(words[r], model->Register(r)) << r;
  // The whole block takes two holding-register reads: 125 words from 0, then 76 from 125, checked
  // by their low bytes. Bytes 6 and 7 of the first request are copied from the request itself, so
  // only its first six bytes are compared.
  const auto requests = slave.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0],
            (std::vector<std::uint8_t>{1, 3, 0, 0, 0, 125, requests[0][6], requests[0][7]}));
  EXPECT_EQ(requests[1][3], 125);
  EXPECT_EQ(requests[1][5], 76);
  HarrowmeterConfig cfg;
  DecodeConfigBlock(words, cfg);
  // These are the model's own values, decoded from the block just read.
  EXPECT_EQ(cfg.SerialNumber, 120345u);
  EXPECT_EQ(cfg.InputType[1], 8);
  EXPECT_EQ(cfg.Capacity, 32768);
}

TEST_F(HmOperations, CheckedWriteThatSucceeds) {
  EXPECT_EQ(ops.WriteRegisterChecked(reg::Multiplier(2), 5), 0);
  EXPECT_EQ(model->Register(reg::Multiplier(2)), 5);
  const auto requests = slave.Requests();
  ASSERT_EQ(requests.size(), 2u);  // the write, then its read-back
  // Function 6 writes one register, and function 3 reads it back.
  EXPECT_EQ(requests[0][1], 6);
  EXPECT_EQ(requests[1][1], 3);
}

TEST_F(HmOperations, CheckedWriteWhoseReadBackDiffersFailsWithCode4) {
  // The firmware register takes the write and keeps its value.
  EXPECT_EQ(ops.WriteRegisterChecked(reg::kFirmwareVersion, 999), serial::kErrValue);
  // The failure code is also left in the link's parameters.
  EXPECT_EQ(link.Par().result, serial::kErrValue);
  EXPECT_EQ(model->Register(reg::kFirmwareVersion), 105);
}

TEST_F(HmOperations, CheckedWriteThatTimesOutAfterThreeAttempts) {
  sim::FaultModes f;
  f.silent = true;
  slave.SetFaults(f);
  // With a silent slave, the write is sent three times and never reaches a read-back.
  // ReadStoredCount reports a failure as -1 rather than as an error code.
  EXPECT_EQ(ops.WriteRegisterChecked(reg::Multiplier(0), 9), serial::kErrTimeout);
  EXPECT_EQ(slave.Requests().size(), 3u);
  std::uint16_t w = 0;
  EXPECT_EQ(ops.ReadRegister(200, w), serial::kErrTimeout);
  EXPECT_EQ(ops.ReadStoredCount(100), -1);
}

TEST_F(HmOperations, LiveBlockAndStoredCountCappedByTheCapacity) {
  model->SetCapacity(10);
  std::uint16_t e;
  // Registers 17 to 24 set up the eight channels; only channel 0 gets the 0x0080 enable bit.
  for (std::uint16_t r = 17; r < 25; ++r) model->WriteRegister(r, r == 17 ? 0x0080 : 0, e);
  model->WriteRegister(reg::kAcquisitionCommand, kCommandStart, e);
  model->Advance(20000);  // fills the memory
  // The stored count is the smaller of what the model holds (10, its capacity) and the limit asked
  // for.
  EXPECT_EQ(ops.ReadStoredCount(1000), 10);
  EXPECT_EQ(ops.ReadStoredCount(7), 7);
  LiveBlock live{};
  ASSERT_EQ(ops.ReadLiveBlock(live), 0);
  for (std::uint16_t r = 0; r < kLiveBlockCount; ++r) EXPECT_EQ(live[r], model->Register(r)) << r;
}

TEST_F(HmOperations, CommandsStartStopAndSetTheClock) {
  EXPECT_EQ(ops.StartAcquisitions(), 0);
  EXPECT_TRUE(model->Enabled());
  EXPECT_EQ(ops.StopAcquisitions(), 0);
  EXPECT_FALSE(model->Enabled());
  // A programme that is done within its first tick took the start all the same.
  EXPECT_EQ(ops.WriteRegisterChecked(reg::kLoggingMode, kStopAfterCount << 1), 0);
  EXPECT_EQ(ops.WriteRegisterChecked(reg::kProgrammedCountLow, 1), 0);
  EXPECT_EQ(ops.StartAcquisitions(), 0);
  // A count of one is done at the first tick. The model is disabled again but has written a
  // record, and StartAcquisitions still reports 0.
  EXPECT_FALSE(model->Enabled());
  EXPECT_GT(model->TotalWritten(), 0u);

  // The fake clock's 700 ms are not sent. The registers hold whole seconds, and the model's clock
  // reads exactly 23:59:58.
  platform::FakeClock fake(*platform::EncodeDateTime(2031, 12, 31, 23, 59, 58, 700));
  RegisterOps faked{link, fake};
  std::uint16_t failed = 99;
  EXPECT_EQ(faked.SetClock(&failed), 0);
  EXPECT_EQ(failed, 0);
  // Each register packs two values, first one in the high byte: seconds and minutes, then hours
  // and day, then month and year, with 33 for 2031.
  EXPECT_EQ(model->Register(14), PackBytes(58, 59));
  EXPECT_EQ(model->Register(15), PackBytes(23, 31));
  EXPECT_EQ(model->Register(16), PackBytes(12, 33));
  EXPECT_NEAR(model->ClockNow(), *platform::EncodeDateTime(2031, 12, 31, 23, 59, 58), 1e-9);
}

TEST_F(HmOperations, AddressChangeReadsBackAtTheNewAddress) {
  // After the change the link addresses 7, so the identification read reaches the moved model.
  EXPECT_EQ(ops.ChangeAddress(7), 0);
  EXPECT_EQ(link.Par().address, 7);
  EXPECT_EQ(model->Address(), 7);
  std::uint16_t id = 0;
  EXPECT_EQ(ops.ReadRegister(reg::kDeviceIdentification, id), 0);
  EXPECT_EQ(id, kIdentification);
}

TEST_F(HmOperations, BaudChangeReadsBackAfterTheReopening) {
  // Code 4 is 19200 baud: the link and the slave both switch, and the register reads back as its
  // code. Code 9 has no baud rate and is refused.
  EXPECT_EQ(ops.ChangeBaud(4), 0);
  EXPECT_EQ(link.Par().baud, 19200);
  EXPECT_EQ(slave.Baud(), 19200u);
  std::uint16_t code = 0;
  EXPECT_EQ(ops.ReadRegister(reg::kNetworkBaud, code), 0);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(ops.ChangeBaud(9), serial::kErrValue);
}

}  // namespace
}  // namespace qg::harrowmeter
