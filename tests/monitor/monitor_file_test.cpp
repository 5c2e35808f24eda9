/*
 * Tests the monitor set-up file: writing the comm settings and one section per monitor window,
 * reading it back, and merging with what the file already held. Each test gets its own temporary
 * directory, named by process id and test name, and a network with rows that should and should not
 * be saved. The field splitter is tested alone first, because saved pens depend on how it treats
 * empty fields. The remaining tests go from models to text and back, and finally feed the read
 * values into a network model.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "devices/network.h"
#include "monitor/monitor_config.h"
#include "monitor/monitor_file.h"
#include "platform/profile.h"

namespace qg::monitor {
namespace {

class MonitorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qg_monfile_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    file = dir / "set.mon";
    network.portIndex = 2;
    network.baud = "19200";
    network.Row(1) = {"1", "Harrowmeter", "Forno"};
    // Rows 2 and 3 are there to show that the writer skips rows with address 0 and rows without a
    // type.
    network.Row(2) = {"0", "Harrowmeter", "Zero"};  // address 0: not a device
    network.Row(3) = {"3", "", "SemTipo"};          // no type
    network.Row(5) = {"5", "Harrowmeter", "Estufa"};
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Read() const {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

  // Uses pen positions 0 and 3, which the file writes as Pen1 and Pen4. Pen 3's unit is empty on
  // purpose, to test how an empty field survives.
  static MonitorSection Monitor(const std::string& title, const std::string& history = {}) {
    MonitorSection m;
    m.pens[0] = std::array<std::string, 5>{"Forno", "Canal 1", "T1", "°C", "1"};
    m.pens[3] = std::array<std::string, 5>{"Estufa", "Canal 4", "Umid", "", "0"};
    m.title = title;
    m.historyFileName = history;
    m.scanToSave = 30;
    return m;
  }

  std::filesystem::path dir, file;
  devices::NetworkModel network;
};

// Because runs of separators collapse into one, an empty field would vanish and shift the fields
// after it. A single space is what keeps a field position.
TEST(SplitFields, RunsOfSeparatorsCountAsOne) {
  EXPECT_EQ(SplitFields("a||b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitFields("|a|b|"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitFields("Forno|Canal 2|T2| |1"),
            (std::vector<std::string>{"Forno", "Canal 2", "T2", " ", "1"}));
  EXPECT_TRUE(SplitFields("").empty());
  EXPECT_TRUE(SplitFields("|||").empty());
}

// One file graph between two monitors: the sections are numbered by position.
TEST_F(MonitorFileTest, RoundTripWithSectionNumbersByPosition) {
  // The middle window is absent. Sections are numbered by position from 1, so this gives Graph 1
  // and Graph 3 and no Graph 2.
  const MonitorChildren children = {Monitor("Linha 1", "/tmp/l1.hst"), std::nullopt,
                                    Monitor("Linha 2")};
  std::string error;
  // Lines end in CRLF, and the degree sign is stored as the single byte 0xB0.
  ASSERT_TRUE(WriteMonitorFile(file, network, 80, children, error)) << error;
  const std::string text = Read();
  EXPECT_NE(
      text.find(
          "[Comm Config]\r\nPort=2\r\nBaud=19200\r\nTimeout=80\r\nDev_1=1|Harrowmeter|Forno\r\n"
          "Dev_5=5|Harrowmeter|Estufa\r\n"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("Dev_2"), std::string::npos);
  EXPECT_EQ(text.find("Dev_3"), std::string::npos);
  EXPECT_NE(
      text.find("[Graph 1]\r\nPen1=Forno|Canal 1|T1|\xB0"
                "C|1\r\nPen4=Estufa|Canal 4|Umid| |0\r\n"
                "TitleGraph=Linha 1\r\nHistoryFileName=/tmp/l1.hst\r\nScanToSave=30\r\nMode=0\r\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("[Graph 3]\r\nPen1=Forno|Canal 1|T1|\xB0"
                      "C|1\r\nPen4=Estufa|Canal 4|Umid| |0\r\n"
                      "TitleGraph=Linha 2\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("[Graph 2]"), std::string::npos);
  // Graph 3 names no history file, so no ScanToSave line follows its header.
  EXPECT_EQ(text.find("ScanToSave", text.find("[Graph 3]")), std::string::npos);

  const auto read = ReadMonitorFile(file, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->port, 2);
  EXPECT_EQ(read->baud, "19200");
  EXPECT_EQ(read->timeout, "80");
  // Rows are indexed from zero, so Dev_1 is rows[0] and Dev_5 is rows[4]. Dev_2 was not written,
  // so rows[1] is empty.
  ASSERT_TRUE(read->rows[0]);
  EXPECT_EQ(read->rows[0]->label, "Forno");
  EXPECT_EQ(read->rows[4]->address, "5");
  EXPECT_FALSE(read->rows[1]);
  ASSERT_TRUE(read->graphs[0]);
  EXPECT_FALSE(read->graphs[1]);
  ASSERT_TRUE(read->graphs[2]);
  const MonitorSection& g1 = *read->graphs[0];
  EXPECT_EQ(g1.title, "Linha 1");
  EXPECT_EQ(g1.historyFileName, "/tmp/l1.hst");
  EXPECT_EQ(g1.scanToSave, 30);
  ASSERT_TRUE(g1.pens[0]);
  EXPECT_EQ((*g1.pens[0])[3], "°C");
  ASSERT_TRUE(g1.pens[3]);
  // An empty unit is written as " " so the splitter keeps its position, and it reads back as that
  // space rather than as empty.
  EXPECT_EQ((*g1.pens[3])[3], " ");  // the empty unit comes back as a single space
  EXPECT_FALSE(g1.pens[1]);
  EXPECT_EQ(read->graphs[2]->historyFileName, "");
}

TEST_F(MonitorFileTest, SavingKeepsOtherSectionsAndSectionNine) {
  // A foreign section, a Graph 9 and a stale Graph 2 are written before saving.
  Write(
      "[Minhas Notas]\r\nA=1\r\n[Graph 9]\r\nTitleGraph=Nove\r\n[Graph 2]\r\nTitleGraph=Velho\r\n"
      "Pen7=X|Y|Z|W|0\r\n");
  std::string error;
  ASSERT_TRUE(WriteMonitorFile(file, network, 50, {Monitor("Um")}, error)) << error;
  const auto p = platform::ProfileFile::Load(file);
  EXPECT_EQ(p.GetString("Minhas Notas", "A", ""), "1");
  EXPECT_EQ(p.GetString("Graph 9", "TitleGraph", ""), "Nove");
  // Graph sections are rewritten from the windows given, while Graph 9 and non-graph sections are
  // kept.
  EXPECT_FALSE(p.HasSection("Graph 2"));  // a stale monitor of the old set-up
  EXPECT_EQ(p.GetString("Graph 1", "TitleGraph", ""), "Um");
  // The ninth child window is written as section 9, and never read back.
  MonitorChildren nine(9);
  nine[8] = Monitor("Nono");
  ASSERT_TRUE(WriteMonitorFile(file, network, 50, nine, error));
  const auto read = ReadMonitorFile(file, error);
  ASSERT_TRUE(read);
  for (const auto& g : read->graphs) EXPECT_FALSE(g);
  EXPECT_EQ(platform::ProfileFile::Load(file).GetString("Graph 9", "TitleGraph", ""), "Nono");
}

TEST_F(MonitorFileTest, HostileAndMissingValues) {
  const std::string longName(100000, 'n');
  // The values cover several faults: an over-long address with no separators, an empty field in
  // Dev_2, an out-of-range Dev_99, a pen with one field and a pen with oversized fields plus a
  // sixth.
  Write("[Comm Config]\r\nTimeout=abc\r\nBaud=300\r\nDev_1=" + longName +
        "\r\nDev_2=2||Harrowmeter|Estufa\r\n"
        "Dev_99=1|Harrowmeter|Fora\r\n[Graph 1]\r\nHistoryFileName=h.hst\r\n"
        "Pen2=Forno\r\nPen3=Forno|Canal 1|TAG_MUITO_LONGA|UNIDADE_LONGA|1|extra\r\n");
  std::string error;
  const auto read = ReadMonitorFile(file, error);
  ASSERT_TRUE(read) << error;
  // A single unseparated value becomes the address, cut to kMaxValueLength characters.
  EXPECT_EQ(read->rows[0]->address.size(), kMaxValueLength);
  // The empty field in "2||Harrowmeter|Estufa" collapses, so the type lands in the right place.
  EXPECT_EQ(read->rows[1]->deviceType, "Harrowmeter");
  const MonitorSection& g = *read->graphs[0];
  EXPECT_EQ(g.scanToSave, 1);  // missing while a history file is named
  EXPECT_EQ((*g.pens[1])[1], "");
  // The tag and unit fields are cut to 8 characters.
  EXPECT_EQ((*g.pens[2])[2], "TAG_MUIT");
  EXPECT_EQ((*g.pens[2])[3], "UNIDADE_");

  devices::NetworkModel model;
  std::int32_t timeout = 120;
  ApplyCommSection(*read, model, timeout);
  EXPECT_EQ(timeout, 120);    // not a number: the time-out in force stays
  EXPECT_EQ(model.baud, "");  // no rate selected
  // The file has no Port key, so the port index stays at 0.
  EXPECT_EQ(model.portIndex, 0);
  EXPECT_EQ(model.Row(2).label, "Estufa");

  // A missing file fails the read, and so does a path that is a directory.
  EXPECT_FALSE(ReadMonitorFile(dir / "nada.mon", error));
  EXPECT_FALSE(ReadMonitorFile(dir, error));
}

TEST_F(MonitorFileTest, SectionOfAMonitor) {
  MonitorConfig c = MonitorConfig::Initial("Nenhum");
  c.Pens[1].DeviceName = "Forno";
  c.Pens[1].ParamName = "Canal 2";
  c.Pens[1].DecimalPoint = 1;
  c.TitleGraph = "T";
  const std::array<std::string, kPens> tags = {"", "T2"}, units = {"", "°C"};
  // Pens whose device is the given no-device name are left out of the section. The others are
  // written as device, parameter, tag, unit and decimal point, with the decimal point turned into
  // text.
  const MonitorSection m = SectionOf(c, tags, units, "Nenhum");
  EXPECT_FALSE(m.pens[0]);
  ASSERT_TRUE(m.pens[1]);
  EXPECT_EQ(*m.pens[1], (std::array<std::string, 5>{"Forno", "Canal 2", "T2", "°C", "1"}));
  // With no recorder, the section names no history file.
  EXPECT_EQ(m.historyFileName, "");
}

}  // namespace
}  // namespace qg::monitor
