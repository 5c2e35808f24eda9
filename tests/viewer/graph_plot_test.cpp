/*
 * Checks the plot helpers against small generated data sets. They cover the axis span built from a
 * data set's running range, the cursor date and value texts, whole-second matching, zoom steps,
 * the foot and caption texts, and the channel colours.
 */
#include "viewer/graph_plot.h"

#include <gtest/gtest.h>

#include "data_set_builder.h"
#include "viewer/zoom_range.h"

namespace qg::viewer {
namespace {

using testing::At;
using testing::DataSet;

TEST(GraphPlot, LeftAxisFromTheRunningRange) {
  struct Case {
    const char* what;
    std::vector<float> values;
    Span axis;
  };
  // Worked spans: {0, 100} widens by 10% of 100 on each side; a flat range gets 2 either side.
  // Without -9999, {10, 20} widens by 1. With the minimum stuck at 9999, the range 9999..12000 has
  // a width of 2001, giving a margin of 200.1. Likewise -3000..-1999 gives a margin of 100.1.
  const Case cases[] = {
      {"all 5: two either side", {5, 5, 5}, {3, 7}},
      {"10 % margin", {0, 100, 50}, {-10, 110}},
      {"the no-value marker is left out", {-9999, 10, 20}, {9, 21}},
      // The search starts at 9999: values above it never lower the minimum.
      {"all above 9999", {12000, 11000}, {9999 - 200.1, 12000 + 200.1}},
      {"all below -1999", {-3000, -2500}, {-3000 - 100.1, -1999 + 100.1}},
  };
  for (const auto& c : cases) {
    auto d = DataSet({2}, c.values.size(), At(2002, 3, 1, 10, 0, 0), 1.0,
                     [&](int, std::size_t i) { return c.values[i]; });
    const Span axis = LeftAxisSpan(RunningRange(d));
    EXPECT_NEAR(axis.lo, c.axis.lo, 1e-9) << c.what;
    EXPECT_NEAR(axis.hi, c.axis.hi, 1e-9) << c.what;
  }
}

TEST(GraphPlot, CursorDateAndValueTexts) {
  const double x = At(2002, 3, 1, 10, 0, 0, 500);
  EXPECT_EQ(CursorDateText(0.0, testing::kSecond), "Data: ???");
  EXPECT_EQ(CursorDateText(x, 5 * testing::kSecond), "Data: 01/03/2002 10:00:00");
  EXPECT_EQ(CursorDateText(x, 0.5 * testing::kSecond), "Data: 01/03/2002 10:00:00.5");
  FileTexts en;
  en.date = "Date";
  EXPECT_EQ(CursorDateText(0.0, 0.0, en), "Date: ???");

  EXPECT_EQ(FormatValue(25.345, 0), "25");
  EXPECT_EQ(FormatValue(25.345, 1), "25.3");
  EXPECT_EQ(FormatValue(-2.5, 2), "-2.50");
  // Seven decimals come out as three, so the count is capped at 3.
  EXPECT_EQ(FormatValue(1.23456, 7), "1.235");
}

TEST(GraphPlot, WholeSecondMatchesEverySampleOfThatSecond) {
  const double second = WholeSecond(At(2002, 3, 1, 10, 0, 0));
  EXPECT_EQ(WholeSecond(At(2002, 3, 1, 10, 0, 0, 500)), second);
  EXPECT_EQ(WholeSecond(At(2002, 3, 1, 10, 0, 0, 999)), second);
  EXPECT_NE(WholeSecond(At(2002, 3, 1, 10, 0, 1)), second);
  // A stamp a hair short of the second stays in it.
  EXPECT_EQ(WholeSecond(At(2002, 3, 1, 10, 0, 0) - 1e-12), second);
  EXPECT_EQ(WholeSecond(1e300), 1e300);  // hostile stamps pass through untouched
}

TEST(GraphPlot, ZoomStepsAndFootAndCaption) {
  // One zoom step moves each end by 10% of the width: 0..100 becomes 10..90 going in and -10..110
  // going out.
  EXPECT_EQ(ZoomedIn({0, 100}), (Span{10, 90}));
  EXPECT_EQ(ZoomedOut({0, 100}), (Span{-10, 110}));
  EXPECT_EQ(WholeValueSpan({0, 100}), (Span{-10, 110}));
  EXPECT_EQ(WholeValueSpan({5, 5}), (Span{3, 7}));

  auto d = DataSet({0}, 3, At(2002, 3, 1, 10, 0, 0), 60);
  // Three samples 60 s apart put the last acquisition two minutes after the first.
  EXPECT_EQ(FootText(d), "1ª aq.: 01/03/2002 10:00:00   Última aq.: 01/03/2002 10:02:00");
  EXPECT_EQ(CollectionCaption("", 3), "Coleta 3");
  EXPECT_EQ(CollectionCaption("   ", 3), "   ");  // a title of blanks is a title
  EXPECT_EQ(CollectionCaption("Forno", 3), "Forno");
  EXPECT_EQ(ChannelColor(0), 0xFF0000u);
  EXPECT_EQ(ChannelColor(11), 0x804040u);
  EXPECT_EQ(ChannelColor(15), 0x808000u);
}

}  // namespace
}  // namespace qg::viewer
