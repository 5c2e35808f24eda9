/*
 * Checks the text export of a loaded history: ExportGraph writes a header block, a heading line
 * from TagHeaderLine, a dash line from DashLine and one row per sample, with one-byte characters
 * and CRLF line ends. The Export fixture builds a device whose sampled channels each hit one
 * formatting case. The line builders are also tested on their own, including every 16-bit raw
 * value against printf and the replaceable HistoryTexts. File naming, failed writes and
 * out-of-range times or values complete the set.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "history/export.h"
#include "history_fixture.h"
#include "platform/cp1252.h"

namespace qg::history {
namespace {

class Export : public testing::TempDir {
 protected:
  // Channels 0, 1, 2 and 4 get two samples, one at the first and one at the last acquisition time.
  // Channel 2's tag is exactly nine characters and channel 1's holds printf directives. The values
  // -9999 and -32768 test the blank column and the lowest raw value. Channels 5 to 15 stay empty,
  // so the eight-column heading applies.
  devices::CDevice Fixture() {
    devices::CDevice d;
    d.Title = "Caldeira 2";
    d.SerialNumber = "SN-0042";
    d.FirmwareVersion = 105;
    d.BaseInterval = *platform::EncodeTime(0, 1, 30);
    d.FirstAcquisition = *platform::EncodeDateTime(2024, 3, 12, 8, 15, 0);
    d.LastAcquisition = *platform::EncodeDateTime(2024, 3, 12, 8, 16, 30, 400);
    d.ChannelCount = 16;
    d.Values.assign(16, {});
    d.Times.assign(16, {});
    const std::vector<double> times = {d.FirstAcquisition, d.LastAcquisition};
    const auto channel = [&](int k, const char* tag, int dp, std::vector<float> v) {
      d.Tags[k] = tag;
      d.DecimalPoint[k] = static_cast<std::uint8_t>(dp);
      d.Counts[k] = static_cast<std::uint32_t>(v.size());
      d.Values[k] = std::move(v);
      d.Times[k] = times;
    };
    channel(0, "Temp", 1, {25.3f, -9999.0f});
    channel(1, "P%d%s", 2, {2.53f, -0.07f});
    channel(2, "ABCDEFGHI", 0, {-32768.0f, 15.0f});
    d.Tags[3] = "Vazio";  // no samples: blanks on every line
    channel(4, "Ch5", 3, {0.253f, -1.5f});
    return d;
  }
};

// The heading has eight 9-byte tag columns, yet each row carries all 16 channels. A nine-letter
// tag runs into the next tag with no space, and a -9999 value or a channel without samples prints
// nine spaces. Values use each channel's decimal point, e.g. -1.5 at three decimals becomes "
// -1.500 ".
TEST_F(Export, MatchesAHandMadeFileByteForByte) {
  const auto data = Fixture();
  const std::string out = Path("graf.txt");
  std::string error;
  ASSERT_TRUE(ExportGraph(out, data, TagHeaderLine(data, false), DashLine(false), {}, &error))
      << error;
  const std::string blank9 = "         ";
  std::string rest;  // channels 6 to 16 have nothing
  for (int k = 5; k < 16; ++k) rest += blank9;
  const std::string expected =
      "T\xEDtulo: Caldeira 2\r\n"
      "Nome do Arquivo:    " +
      out +
      "\r\n"
      "Primeira Aquisi\xE7\xE3o: 12/03/2024 08:15:00\r\n"
      "\xDAltima Aquisi\xE7\xE3o:   12/03/2024 08:16:30\r\n"
      "N\xFAmero de Intervalos Base:       2\r\n"
      "Intervalo Base entre Aquisi\xE7\xF5"
      "es: 1min30.0seg\r\n"
      "N\xFAmero de S\xE9rie:    SN-0042\r\n"
      "Vers\xE3o de Firmware: V1.05\r\n"
      "\r\n"
      " N#  Data       Hora        Temp     P%d%s    ABCDEFGHIVazio    Ch5      "
      "                           \r\n"
      "---  ---------- ----------  -------  -------  -------  -------  -------  -------  -------"
      "  -------\r\n"
      "0000 12/03/2024 08:15:00.0     25.3     2.53   -32768             0.253 " +
      rest +
      "\r\n"
      "0001 12/03/2024 08:16:30.4             -0.07       15            -1.500 " +
      rest + "\r\n";
  const auto bytes = ReadBytes(out);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(Export, SixteenChannelHeadingsAndReplaceableTexts) {
  auto data = Fixture();
  data.Tags[15] = "Ultimo";
  HistoryTexts texts;
  texts.columnHeader = " No  Date       Time        Channel 1";
  texts.dashLine16 = "===";
  texts.seconds = "s";
  const auto head = TagHeaderLine(data, true, texts);
  EXPECT_EQ(head.substr(0, 28), " No  Date       Time        ");
  EXPECT_EQ(head.size(), 28u + 16 * 9 - 0);  // every tag is shorter than 9 or exactly 9
  EXPECT_EQ(head.substr(28 + 15 * 9), "Ultimo   ");
  EXPECT_EQ(DashLine(true, texts), "===");
  EXPECT_EQ(DashLine(false, texts).size(), 98u);
  // A header text without a capital C is kept whole.
  texts.columnHeader = "abc ";
  EXPECT_EQ(TagHeaderLine(devices::CDevice{}, false, texts), "abc " + std::string(72, ' '));
  EXPECT_EQ(BaseIntervalLine(data.BaseInterval, texts),
            "Intervalo Base entre Aquisições: 1min30.0s");
}

// Under a minute only seconds with one decimal are shown. Minutes add a two-digit seconds field
// and hours add a two-digit minutes field, e.g. 1 h 2 min 3 s gives 1h02min03.0seg.
TEST(ExportLines, BaseIntervalFormats) {
  struct Case {
    int h, m, s, ms;
    const char* text;
  } cases[] = {{0, 0, 0, 500, "0.5seg"},       {0, 0, 0, 0, "0.0seg"},
               {0, 0, 12, 340, "12.3seg"},     {0, 1, 30, 0, "1min30.0seg"},
               {1, 2, 3, 0, "1h02min03.0seg"}, {10, 0, 0, 0, "10h00min00.0seg"},
               {0, 59, 5, 900, "59min05.9seg"}};
  for (const auto& c : cases)
    EXPECT_EQ(BaseIntervalLine(*platform::EncodeTime(c.h, c.m, c.s, c.ms)),
              std::string("Intervalo Base entre Aquisições: ") + c.text);
}

TEST(ExportLines, RawValuesFormatAsPrintfWouldForEverySixteenBitValue) {
  // FormatRawValue fills exactly nine bytes with no NUL, so the result is read with an explicit
  // length. Decimal points above 3 still divide by 10^d but print three decimals, e.g. raw 253 at
  // d=4 gives "   0.025 ".
  char mine[9], theirs[32];
  for (int d = 0; d <= 4; ++d) {
    const int shown = d < 3 ? d : 3;
    for (int raw = -32768; raw <= 32767; ++raw) {
      FormatRawValue(raw, d, mine);
      double p = 1;
      for (int i = 0; i < d; ++i) p *= 10;
      std::snprintf(theirs, sizeof theirs, "%8.*f ", shown, raw / p);
      ASSERT_EQ(std::string(mine, 9), std::string(theirs)) << raw << " d=" << d;
    }
  }
}

// ExportFileNameFor swaps only a final .hst for .txt and otherwise appends .txt. A sample on
// channel index 8 turns on the sixteen-column layout.
TEST_F(Export, ProposedNamesAndFailures) {
  EXPECT_EQ(ExportFileNameFor("/dados/forno.hst"), "/dados/forno.txt");
  EXPECT_EQ(ExportFileNameFor("Coleta 1"), "Coleta 1.txt");
  EXPECT_EQ(ExportFileNameFor("a.hst.bak"), "a.hst.bak.txt");
  std::string error;
  EXPECT_FALSE(ExportGraph(Path("no/such/dir/x.txt"), Fixture(), "", "", {}, &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  auto data = Fixture();
  EXPECT_FALSE(ShowsSixteenChannels(data));
  data.Counts[8] = 1;
  EXPECT_TRUE(ShowsSixteenChannels(data));
}

// Out-of-range times and a NaN first acquisition print as the zero date, and an infinite value
// leaves its nine-byte column blank instead of failing the export.
TEST_F(Export, HostileTimesAndValuesPrintSafely) {
  auto data = Fixture();
  data.Times[0][0] = 1e300;
  data.FirstAcquisition = std::numeric_limits<double>::quiet_NaN();
  data.Values[1][0] = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(ExportGraph(Path("x.txt"), data, "h", "d"));
  const auto bytes = ReadBytes(Path("x.txt"));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Primeira Aquisi\xE7\xE3o: 30/12/1899 00:00:00\r\n"), std::string::npos);
  EXPECT_NE(text.find("0000 30/12/1899 00:00:00.0     25.3          "), std::string::npos);
}

}  // namespace
}  // namespace qg::history
