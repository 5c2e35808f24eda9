/*
 * Exercises the functions behind a monitor pen: ReadPenValue turns a device's latest raw value
 * into text and a plotted number, AlarmOf checks a value against the pen's optional limits, and
 * AutoscaleRange and FollowNow compute axis ranges. The fixture ties the pen to channel index 1 of
 * a two-channel device, so tests store raw values at that index.
 */
#include <gtest/gtest.h>

#include "devices/device.h"
#include "monitor/pen_value.h"

namespace qg::monitor {
namespace {

class PenValueTest : public ::testing::Test {
 protected:
  // Storage is rebuilt after ChannelCount is set, so both channels have a slot for SetLatestValue;
  // Scanning and PenEnabled start true, so reads succeed unless a test turns them off.
  PenValueTest() {
    device.ParamNames[0] = "Canal 1";
    device.ParamNames[1] = "Canal 2";
    device.ChannelCount = 2;
    const std::uint32_t ones[2] = {1, 1};
    device.RebuildValueStorage(ones, 2);
    device.Scanning = true;
    pen.Device = &device;
    pen.DeviceName = "Forno";
    pen.ParamName = "Canal 2";
    pen.PenEnabled = true;
  }
  devices::CDevice device;
  MonitorPen pen;
};

TEST_F(PenValueTest, ScalingAndFormats) {
  struct Case {
    float raw;
    int decimals;
    const char* text;
    float x;
  };
  // The raw value is divided by ten to the decimal count: 1234 with 2 gives 12.34, -5 with 1 gives
  // -0.5, and 7 with 3 keeps its zeros as 0.007.
  for (const Case c :
       {Case{1234, 2, "12.34", 12.34f}, Case{1234, 0, "1234", 1234.0f}, Case{-5, 1, "-0.5", -0.5f},
        Case{7, 3, "0.007", 0.007f}, Case{32767, 3, "32.767", 32.767f}}) {
    SCOPED_TRACE(c.text);
    device.SetLatestValue(1, c.raw);
    pen.DecimalPoint = static_cast<std::uint8_t>(c.decimals);
    const auto v = ReadPenValue(pen);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->noValue);
    EXPECT_EQ(v->text, c.text);
    EXPECT_EQ(v->x, c.x);  // single precision, as the device holds it
  }
}

TEST_F(PenValueTest, AFailedPollShowsQuestionMarksAndPlotsZero) {
  device.SetLatestValue(1, devices::kNoValue);
  pen.DecimalPoint = 2;
  const auto v = ReadPenValue(pen);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->noValue);
  EXPECT_EQ(v->text, "????");
  EXPECT_EQ(v->x, 0.0f);
}

TEST_F(PenValueTest, PensThatCannotBeReadAreSkipped) {
  device.SetLatestValue(1, 10);
  device.Scanning = false;
  EXPECT_FALSE(ReadPenValue(pen));
  device.Scanning = true;
  pen.ParamName = "Canal 9";  // not among the device's parameters any more
  EXPECT_FALSE(ReadPenValue(pen));
  pen.Device = nullptr;
  EXPECT_FALSE(ReadPenValue(pen));
}

TEST_F(PenValueTest, Alarms) {
  struct Case {
    bool lowOn, highOn;
    float low, high, x;
    PenAlarm expected;
  };
  // Limits are strict. With Lo 30 above Hi 20, the value 25 is both below Lo and above Hi, and Lo
  // is reported.
  for (const Case c :
       {Case{true, true, 10, 20, 10, PenAlarm::None},  // equal to a limit
        Case{true, true, 10, 20, 20, PenAlarm::None}, Case{true, true, 10, 20, 9.9f, PenAlarm::Low},
        Case{true, true, 10, 20, 20.1f, PenAlarm::High},
        Case{true, true, 30, 20, 25, PenAlarm::Low},  // both apply: Lo wins
        Case{false, true, 10, 20, 5, PenAlarm::None},
        Case{true, false, 10, 20, 50, PenAlarm::None}}) {
    pen.AlarmLowOn = c.lowOn;
    pen.AlarmHighOn = c.highOn;
    pen.AlarmLow = c.low;
    pen.AlarmHigh = c.high;
    EXPECT_EQ(AlarmOf(pen, c.x, "Nenhum"), c.expected) << c.x;
  }
  pen.AlarmLowOn = true;
  pen.AlarmLow = 10;
  // A disabled pen never alarms, and neither does a pen whose device name equals the third
  // argument.
  pen.PenEnabled = false;
  EXPECT_EQ(AlarmOf(pen, 0, "Nenhum"), PenAlarm::None);
  pen.PenEnabled = true;
  pen.DeviceName = "Nenhum";
  EXPECT_EQ(AlarmOf(pen, 0, "Nenhum"), PenAlarm::None);
}

TEST(PenAxes, AutoscaleAndTimeFollowing) {
  // A zero-width range gets 2 on each side; otherwise 10% of the span is added on each side, so
  // 0..100 becomes -10..110.
  const AxisRange flat = AutoscaleRange(5, 5);
  EXPECT_EQ(flat.lo, 3);
  EXPECT_EQ(flat.hi, 7);
  const AxisRange r = AutoscaleRange(0, 100);
  EXPECT_DOUBLE_EQ(r.lo, -10);
  EXPECT_DOUBLE_EQ(r.hi, 110);
  // A time equal to the right edge keeps the window; 25 slides the 10-wide window right by 5, to
  // 15..25.
  EXPECT_FALSE(FollowNow({10, 20}, 20));
  const auto moved = FollowNow({10, 20}, 25);
  ASSERT_TRUE(moved);
  EXPECT_DOUBLE_EQ(moved->lo, 15);
  EXPECT_DOUBLE_EQ(moved->hi, 25);
}

}  // namespace
}  // namespace qg::monitor
