/*
 * Tests the network table and the step that applies it. Leaving a cell trims it and refuses a
 * label or address that another row already holds. ApplyNetwork turns rows into devices in a
 * DeviceList through the plug-in host; it stops at an address that is not a number but only skips
 * rows whose address is out of range. RefillPenDeviceList rebuilds a device combo from the
 * accepted labels, and the Communication section of the settings file round-trips the model.
 */
#include <gtest/gtest.h>

#include "devices/device.h"
#include "devices/network.h"
#include "platform/profile.h"
#include "plugins/plugin_host.h"

namespace qg::devices {
namespace {

// Each test gets a fresh model and device list, and the host loads the fixture plug-ins whose type
// names the tests use.
class Network : public ::testing::Test {
 protected:
  plugins::PluginHost host{QG_PLUGIN_FIXTURES};
  DeviceList devices;
  NetworkModel model;
  // Rows are numbered from 1; the strings are address, type and label, in that order.
  void SetRow(int n, std::string address, std::string type, std::string label) {
    model.Row(n) = {std::move(address), std::move(type), std::move(label)};
  }
};

TEST_F(Network, LeavingACellRefusesDuplicatesOfOtherRows) {
  SetRow(1, "1", "Harrowmeter", "Forno");
  // Row 2 differs from row 1 only by spaces, so cells are compared trimmed. A refused cell is
  // emptied and its message returned.
  SetRow(2, " 1 ", "Harrowmeter", "  Forno ");
  EXPECT_EQ(LeaveCell(model, 2, NetworkColumn::Label), "Label já declarado");
  EXPECT_EQ(model.Row(2).label, "");
  EXPECT_EQ(LeaveCell(model, 2, NetworkColumn::Address), "Endereço já declarado");
  EXPECT_EQ(model.Row(2).address, "");
  SetRow(3, "  2 ", "", " Caldeira  ");
  // nullopt means the cell was accepted.
  EXPECT_EQ(LeaveCell(model, 3, NetworkColumn::Label), std::nullopt);
  EXPECT_EQ(model.Row(3).label, "Caldeira");  // trimmed, kept
  EXPECT_EQ(LeaveCell(model, 3, NetworkColumn::Address), std::nullopt);
  EXPECT_EQ(model.Row(3).address, "2");
}

// A row with an address, a type and a label becomes a device, and an unknown type still makes one
// with no channels. A row with only an address is cleared, and address 0 keeps the row but accepts
// no label.
TEST_F(Network, ApplyAcceptsClearsAndLeavesRowsAsTheRulesSay) {
  SetRow(1, "3", "Harrowmeter", "Forno");
  SetRow(2, "0", "Harrowmeter", "Reserva");  // kept as typed, no device
  SetRow(3, "7", "", "");                    // only an address: cleared
  SetRow(4, "9", "NoSuchType", "Fantasma");  // accepted, a device without parameters
  model.portIndex = 2;
  model.baud = "19200";
  int notified = 0;
  // The callback runs once after a successful apply.
  ASSERT_TRUE(ApplyNetwork(model, devices, host, [&] { ++notified; }).ok);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(model.acceptedLabels[1], "Forno");
  EXPECT_EQ(model.acceptedLabels[2], "");
  EXPECT_EQ(model.Row(2).address, "0");
  EXPECT_EQ(model.Row(3).address, "");
  ASSERT_EQ(devices.Size(), 2u);
  const CDevice* forno = devices.Find("Forno");
  ASSERT_NE(forno, nullptr);
  EXPECT_EQ(forno->Address, 3);
  EXPECT_EQ(forno->Port, 2);
  EXPECT_EQ(forno->Baud, 19200);
  EXPECT_EQ(forno->ChannelCount, 8);
  // A Harrowmeter gets eight parameters, named Canal 1 to Canal 8.
  EXPECT_EQ(forno->ParamNames[7], "Canal 8");
  EXPECT_EQ(devices.Find("forno"), nullptr);  // exact, case-sensitive
  EXPECT_EQ(devices.Find("Fantasma")->ChannelCount, 0);

  // A change of type rebuilds the storage for the new type; the object stays the same.
  SetRow(1, "4", "Count17", "Forno");
  ASSERT_TRUE(ApplyNetwork(model, devices, host).ok);
  // Re-applying with a new type and address updates the same CDevice, so a pointer taken earlier
  // stays valid.
  EXPECT_EQ(devices.Find("Forno"), forno);
  EXPECT_EQ(forno->ChannelCount, 17);
  EXPECT_EQ(forno->Values.size(), 17u);
  EXPECT_EQ(forno->ParamNames[16], "P17");
  EXPECT_EQ(forno->Address, 4);
  SetRow(1, "4", "CountNegative", "Forno");
  // A type that answers a negative count leaves zero channels and empty storage.
  ASSERT_TRUE(ApplyNetwork(model, devices, host).ok);
  EXPECT_EQ(forno->ChannelCount, 0);
  EXPECT_TRUE(forno->Values.empty());
}

// A non-number stops the apply at its row. Earlier rows are already made, later rows are
// untouched, no label is accepted for the bad row and the callback does not run.
TEST_F(Network, AnAddressThatIsNotANumberStopsTheApplyAtItsRow) {
  SetRow(1, "1", "Harrowmeter", "A");
  SetRow(2, "x1", "Harrowmeter", "B");
  SetRow(3, "3", "Harrowmeter", "C");
  int notified = 0;
  const auto r = ApplyNetwork(model, devices, host, [&] { ++notified; });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedRow, 2);
  EXPECT_EQ(r.message, "'x1' não é um valor inteiro válido");
  EXPECT_EQ(notified, 0);
  EXPECT_NE(devices.Find("A"), nullptr);
  EXPECT_EQ(devices.Find("B"), nullptr);
  EXPECT_EQ(devices.Find("C"), nullptr);
  EXPECT_EQ(model.acceptedLabels[2], "");
}

// An out-of-range address skips only its own row. The message lists each one as label (address)
// after the given prefix, and failedRow is the first of them. The apply still completes, so the
// callback runs once.
TEST_F(Network, AnAddressOutOfRangeRefusesItsRowAloneAndIsNamed) {
  SetRow(1, "1", "Harrowmeter", "A");
  SetRow(2, "300", "Harrowmeter", "B");  // would wrap to 44 in the 8-bit field
  SetRow(3, "3", "Harrowmeter", "C");
  SetRow(4, "-2", "Harrowmeter", "D");
  SetRow(5, "248", "Harrowmeter", "E");
  // 247 is accepted here, while -2 and 248 are refused.
  SetRow(6, "247", "Harrowmeter", "F");
  int notified = 0;
  const auto r = ApplyNetwork(
      model, devices, host, [&] { ++notified; }, "Out of range: ");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedRow, 2);
  EXPECT_EQ(r.message, "Out of range: B (300), D (-2), E (248)");
  EXPECT_EQ(notified, 1);
  for (const char* name : {"A", "C", "F"}) EXPECT_NE(devices.Find(name), nullptr) << name;
  for (const char* name : {"B", "D", "E"}) EXPECT_EQ(devices.Find(name), nullptr) << name;
  EXPECT_EQ(model.acceptedLabels[2], "");
  EXPECT_EQ(model.acceptedLabels[3], "C");
  EXPECT_EQ(model.Row(2).address, "300");  // left as typed, for the user to mend
  // Without a prefix the message starts with kAddressOutOfRange; rfind at position 0 is a
  // starts-with test.
  EXPECT_EQ(ApplyNetwork(model, devices, host).message.rfind(kAddressOutOfRange, 0), 0u);
}

// The items are Nenhum followed by the accepted labels in row order, with empty slots skipped.
// selected is the shown device's index, or 0 when that device is no longer accepted.
TEST(PenDeviceList, RefillKeepsTheShownDeviceOrFallsBackToNenhum) {
  std::array<std::string, kNetworkRows + 1> accepted{};
  accepted[1] = "A";
  accepted[3] = "C";
  auto c = RefillPenDeviceList("C", accepted);
  EXPECT_EQ(c.items, (std::vector<std::string>{"Nenhum", "A", "C"}));
  EXPECT_EQ(c.selected, 2);
  EXPECT_EQ(RefillPenDeviceList("B", accepted).selected, 0);
  EXPECT_EQ(RefillPenDeviceList("Nenhum", {}).items, std::vector<std::string>{"Nenhum"});
}

TEST_F(Network, SettingsRoundTripThroughTheCommunicationSection) {
  SetRow(1, "3", "Harrowmeter", "Forno");
  SetRow(2, "0", "Harrowmeter", "Reserva");
  model.portIndex = 1;
  model.baud = "4800";
  ASSERT_TRUE(ApplyNetwork(model, devices, host).ok);
  platform::ProfileFile ini = platform::ProfileFile::Parse("[Ports]\r\nCOM1=/dev/x\r\n");
  // 120 is stored as the timeout, since the read below gives it back. Other sections, like
  // [Ports], are left as they were.
  WriteNetworkSettings(ini, model, 120);
  EXPECT_EQ(ini.GetString("Communication", "Label2", "?"), "");  // not accepted
  EXPECT_EQ(ini.GetString("Communication", "Address2", "?"), "0");
  EXPECT_EQ(ini.GetString("Ports", "COM1", ""), "/dev/x");

  NetworkModel back;
  std::int32_t timeout = 50;
  // The profile is serialized and parsed again, so the stored text itself is what gets read.
  ReadNetworkSettings(platform::ProfileFile::Parse(ini.Serialize()), back, timeout);
  EXPECT_EQ(back.portIndex, 1);
  EXPECT_EQ(back.baud, "4800");
  EXPECT_EQ(timeout, 120);
  EXPECT_EQ(back.Row(1).label, "Forno");
  EXPECT_EQ(back.Row(2).label, "");

  // Absent keys give the defaults; nonsense keeps what is sound.
  NetworkModel fresh;
  timeout = 7;
  ReadNetworkSettings(
      platform::ProfileFile::Parse("[Communication]\r\nPort=9\r\nBaud=38400\r\nTimeout=abc\r\n"),
      fresh, timeout);
  // Port 9 falls back to 0 and baud 38400 to 9600, while the unparsable Timeout leaves the
  // caller's 7 in place.
  EXPECT_EQ(fresh.portIndex, 0);
  EXPECT_EQ(fresh.baud, "9600");
  EXPECT_EQ(timeout, 7);
  // An empty profile gives the default timeout of 50.
  ReadNetworkSettings(platform::ProfileFile(), fresh, timeout);
  EXPECT_EQ(timeout, 50);
}

}  // namespace
}  // namespace qg::devices
