/*
 * Tests the text behind the list window and its information panel. ListingOf picks the first
 * sample index and a count, using an optional zoomed axis. DateCell, TimeCell and ValueCell each
 * format one cell given a channel and a sample index. InfoText, InputTypeRange, BaseIntervalText
 * and SheetNameOf produce the panel text and the sheet names.
 */
#include "viewer/list_sheet.h"

#include <gtest/gtest.h>

#include "data_set_builder.h"
#include "viewer/graph_plot.h"

namespace qg::viewer {
namespace {

using testing::At;
using testing::DataSet;

TEST(ListSheet, EverySampleIsListedWithoutACap) {
  // No interval is given, and the cells show one second per sample: sample 19999 sits 19999 s = 5
  // h 33 min 19 s after midnight.
  auto d = DataSet({0, 1}, 20000, At(2002, 3, 1, 0, 0, 0));
  // Without an axis the whole set is listed, however long, and no message is produced.
  const Listing l = ListingOf(d, std::nullopt);
  EXPECT_EQ(l.first, 0u);
  EXPECT_EQ(l.count, 20000u);
  EXPECT_FALSE(l.message);
  EXPECT_EQ(DateCell(d, 0, 19999), "01/03/2002");
  EXPECT_EQ(TimeCell(d, 0, 19999), "05:33:19.0");
}

TEST(ListSheet, CellsShowValuesMarkersAndNothing) {
  auto d = DataSet({0, 2}, 3, At(2002, 3, 1, 10, 0, 0, 500), 1.0,
                   [](int, std::size_t i) { return i == 1 ? -9999.0f : 12.345f; });
  // Channel 0 keeps its default decimals and rounds 12.345 to 12, while channel 2, with two
  // decimals, shows 12.35.
  d.DecimalPoint[2] = 2;
  EXPECT_EQ(TimeCell(d, 0, 0), "10:00:00.5");
  EXPECT_EQ(ValueCell(d, 0, 0), "12");
  EXPECT_EQ(ValueCell(d, 2, 0), "12.35");
  // The -9999 sample is shown as a marker instead of a number.
  EXPECT_EQ(ValueCell(d, 2, 1), "????");
  EXPECT_EQ(ValueCell(d, 1, 0), "");   // a channel without samples
  EXPECT_EQ(ValueCell(d, 0, 99), "");  // past the last sample
}

TEST(ListSheet, ZoomedListingStartsAtTheAxisMinimum) {
  // One sample a minute from 09:50; the axis zoomed to exact sample times 10:00 and 10:05.
  auto d = DataSet({0, 1}, 40, At(2002, 3, 1, 9, 50, 0), 60);
  AxisView axis;
  axis.minimum = At(2002, 3, 1, 10, 0, 0);
  axis.maximum = At(2002, 3, 1, 10, 5, 0);
  axis.dataMinimum = d.Times[0].front();
  axis.dataMaximum = d.Times[0].back();
  axis.visibleActive.fill(true);
  const Listing l = ListingOf(d, axis);
  // First is the index whose time equals the axis minimum: 10:00 is 10 minutes after 09:50, index
  // 10. The count covers 10:00 to 10:04, five samples, leaving out the one at exactly 10:05.
  EXPECT_EQ(l.first, 10u);
  EXPECT_EQ(l.count, 5u);
  EXPECT_EQ(TimeCell(d, 0, l.first), "10:00:00.0");
  ASSERT_TRUE(l.message);
  // A zoomed listing reports where it starts, down to tenths of a second.
  EXPECT_EQ(*l.message, "Primeira Aquisição: 01/03/2002 10:00:00.0");

  // Zoomed at one end only: everything.
  axis.maximum = axis.dataMaximum;
  EXPECT_EQ(ListingOf(d, axis).count, 40u);
  // An axis minimum that matches no sample of the checked lines lists from sample 0 on.
  axis.maximum = At(2002, 3, 1, 10, 5, 0);
  // With no line visible, no checked line can match the minimum, so the listing falls back to all
  // 40 samples from index 0.
  axis.visibleActive.fill(false);
  const Listing none = ListingOf(d, axis);
  EXPECT_EQ(none.first, 0u);
  EXPECT_EQ(none.count, 40u);
}

TEST(ListSheet, InformationPanel) {
  auto d = DataSet({0, 1}, 5, At(2002, 3, 1, 10, 0, 0), 90);
  d.Title = "Forno";
  d.SerialNumber = "00120034";
  d.FirmwareVersion = 105;
  d.InputType[0] = 8;  // a Pt100: limits from the type's table, in °C
  d.DecimalPoint[0] = 1;
  d.Multiplier[0] = 1;
  d.InputType[1] = 18;  // linear: limits from the data set
  d.DecimalPoint[1] = 2;
  d.LowLimit[1] = 0;
  d.HighLimit[1] = 5000;
  d.Units[1] = "°C";
  // The callback names each input type, and the panel prints that name in the type column.
  const std::string text = InfoText(d, "/dados/forno.hst", [](int type) {
    return type == 8 ? std::string("Pt100 1") : std::string("Linear 0-20mA");
  });
  // Limits are scaled by each pen's decimals: Pt100 raw -2000 with one decimal is -200.0, and
  // linear raw 5000 with two is 50.00. The last acquisition is 4 × 90 s = 6 min after 10:00.
  const std::string expected =
      "Título: Forno\n"
      "Nome do Arquivo:    /dados/forno.hst\n"
      "Primeira Aquisição: 01/03/2002 10:00:00\n"
      "Última Aquisição:   01/03/2002 10:06:00\n"
      "Número de Intervalos Base:       5\n"
      "Intervalo Base entre Aquisições: 1min30.0seg\n"
      "Número de Série:    00120034\n"
      "Versão de Firmware: V1.05\n"
      " \n"
      "Pena Tipo de Entrada  TAG      Unid.Eng Multipl. Lim.Inf. Lim.Sup.\n"
      "---  ---------------  -------- -------- -------  -------  -------\n"
      " 1   Pt100 1          T1                    1     -200.0      530.0\n"
      " 2   Linear 0-20mA    T2       °C           0       0.00      50.00\n"
      " 3                                          0       -110        760\n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // The eleven heading lines give 11 breaks and the pen rows 15 more; only the first three rows
  // are compared above.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11 + 15);
}

TEST(ListSheet, RangesIntervalsAndSheetNames) {
  EXPECT_EQ(InputTypeRange(8, false)->low, -2000);
  EXPECT_EQ(InputTypeRange(17, true)->high, 9860);
  EXPECT_EQ(InputTypeRange(9, false)->low, -110);
  EXPECT_FALSE(InputTypeRange(18, false));
  // 3723.4 s is 1 h, 2 min and 3.4 s. Hours and minutes appear only when non-zero, and the "seg"
  // seen in the panel is not part of this text.
  EXPECT_EQ(BaseIntervalText(testing::kSecond * 3723.4), "1h02min03.4");
  EXPECT_EQ(BaseIntervalText(testing::kSecond * 5), "5.0");
  EXPECT_EQ(BaseIntervalText(testing::kSecond * 0.5), "0.5");
  // Only the part after the last slash or backslash is kept, and a name with neither comes back
  // unchanged.
  EXPECT_EQ(SheetNameOf("/dados/forno.hst"), "forno.hst");
  EXPECT_EQ(SheetNameOf("C:\\dados\\forno.hst"), "forno.hst");
  EXPECT_EQ(SheetNameOf("Coleta 2"), "Coleta 2");
}

}  // namespace
}  // namespace qg::viewer
