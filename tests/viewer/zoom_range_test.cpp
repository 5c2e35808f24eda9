/*
 * Checks the text helpers behind a zoom-range form. Dates, times and limits are formatted for six
 * fields and parsed back into a request holding a time span and a value span. Spin buttons step
 * each field's text, and MaximumFirst picks the order in which an axis's ends are set. ParseRange
 * returns either a request or the first field that failed. It separately flags ranges that convert
 * but end before they start.
 */
#include "viewer/zoom_range.h"

#include <gtest/gtest.h>

#include "data_set_builder.h"

namespace qg::viewer {
namespace {

using testing::At;

TEST(ZoomRange, FieldsShowTheAxes) {
  EXPECT_EQ(RangeDateText(At(2002, 3, 1, 10, 0, 0)), "01/03/2002");
  EXPECT_EQ(RangeTimeText(At(2002, 3, 1, 12, 34, 56)), "12:34:56");
  EXPECT_EQ(RangeLimitText(1.0 / 3.0), "0.33333");
  // With 15 digits the third shows its float value, not the double's, so limits are rounded to
  // single precision before formatting.
  EXPECT_EQ(RangeLimitText(1.0 / 3.0, 15), "0.333333343267441");  // single precision first
  EXPECT_EQ(RangeLimitText(-12.5), "-12.5");
}

TEST(ZoomRange, TypedRangesConvert) {
  // Field order is initial date, initial time, final date, final time, low, high. "1e2" shows
  // exponent notation is read, here as 100.
  const auto p = ParseRange({"01/03/2002", "11:00:00", "01/03/2002", "12:00:00", "-5", "1e2"});
  ASSERT_TRUE(p.request);
  EXPECT_NEAR(p.request->time.lo, At(2002, 3, 1, 11, 0, 0), 1e-9);
  EXPECT_NEAR(p.request->time.hi, At(2002, 3, 1, 12, 0, 0), 1e-9);
  EXPECT_EQ(p.request->values, (Span{-5, 100}));

  struct Bad {
    RangeFields fields;
    RangeField failed;
  };
  const Bad bad[] = {
      {{"32/03/2002", "11:00:00", "01/03/2002", "12:00:00", "0", "1"}, RangeField::InitialDate},
      {{"01/03/2002", "11:60:00", "01/03/2002", "12:00:00", "0", "1"}, RangeField::InitialTime},
      {{"01/03/2002", "11:00:00", "__/__/____", "12:00:00", "0", "1"}, RangeField::FinalDate},
      {{"01/03/2002", "11:00:00", "01/03/2002", "1x:00:00", "0", "1"}, RangeField::FinalTime},
      {{"01/03/2002", "11:00:00", "01/03/2002", "12:00:00", "1,5", "1"}, RangeField::Low},
      {{"01/03/2002", "11:00:00", "01/03/2002", "12:00:00", "0", "nan"}, RangeField::High},
  };
  // Each row breaks exactly one field, so failed must name that field and no request may come
  // back.
  for (const auto& b : bad) {
    const auto r = ParseRange(b.fields);
    EXPECT_FALSE(r.request);
    EXPECT_EQ(r.failed, b.failed);
  }

  // Converted, but ending before it starts.
  EXPECT_TRUE(ParseRange({"01/03/2002", "12:00:00", "01/03/2002", "11:00:00", "0", "1"}).inverted);
  EXPECT_TRUE(ParseRange({"01/03/2002", "11:00:00", "01/03/2002", "12:00:00", "5", "1"}).inverted);
  // Equal ends, in time and in value alike, do not count as inverted.
  EXPECT_FALSE(ParseRange({"01/03/2002", "11:00:00", "01/03/2002", "11:00:00", "1", "1"}).inverted);
}

TEST(ZoomRange, SpinSteps) {
  EXPECT_EQ(SpinDate("28/02/2004", 1), "29/02/2004");
  EXPECT_EQ(SpinDate("01/03/2002", -1), "28/02/2002");
  EXPECT_EQ(SpinTime("23:59:59", 1), "00:00:00");  // the date field is never touched
  EXPECT_EQ(SpinTime("00:00:00", -1), "23:59:59");
  EXPECT_EQ(SpinTime("10:00:09", 1), "10:00:10");
  EXPECT_EQ(SpinLimit("2.5", 1), "3.5");
  EXPECT_EQ(SpinLimit("0.5", -1), "-0.5");
  // An impossible date such as 31 February gives no text at all, not a stepped one.
  EXPECT_FALSE(SpinDate("31/02/2002", 1));
  EXPECT_FALSE(SpinTime("ab:00:00", 1));
  EXPECT_FALSE(SpinLimit("", 1));
}

TEST(ZoomRange, ARangeAboveTheCurrentOneSetsTheMaximumFirst) {
  // The chart test shows why order matters: on a 0..10 axis a minimum of 20 is refused until the
  // maximum has been raised. A tie returns false.
  EXPECT_TRUE(MaximumFirst(10.0, 20.0));
  EXPECT_FALSE(MaximumFirst(10.0, 5.0));
  EXPECT_FALSE(MaximumFirst(10.0, 10.0));
}

}  // namespace
}  // namespace qg::viewer
