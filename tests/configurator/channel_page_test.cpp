// The Canais page's rules on the configuration record.
#include <gtest/gtest.h>

#include "configurator/channel_page_model.h"
#include "configurator/message_table.h"
#include "harrowmeter/config.h"

namespace qg::configurator {
namespace {

using harrowmeter::HarrowmeterConfig;

// Each test starts from eight enabled channels of input type 0 with the scale at -110..760, the
// ends of type 0's own range, and channel 0 selected; the page reads and writes cfg in place, so
// tests edit cfg directly and then act through the page.
class ChannelPage : public ::testing::Test {
 protected:
  ChannelPage() {
    for (int i = 0; i < harrowmeter::kChannels; ++i) {
      cfg.InputType[i] = 0;
      cfg.ScaleLo[i] = -110;
      cfg.ScaleHi[i] = 760;
      cfg.Enabled[i] = 1;
    }
    // Selecting does not call the dirty callback, so dirty is still 0 when each test body begins.
    page.Select(0);
  }
  // cfg, messages, boxes and dirty must stay declared above page: members are built in declaration
  // order, and page takes all four when it is built.
  HarrowmeterConfig cfg{};
  MessageTable messages;
  platform::ScriptedMessageService boxes;
  int dirty = 0;
  ChannelPageModel page{cfg, messages, boxes, [this] { ++dirty; }};
};

TEST_F(ChannelPage, Pt100TurnsSetPointsIntoTenthsAndTheScaleIntoItsRange) {
  cfg.Alarm1Type[0] = 2;
  cfg.SetPoint1[0] = 150;
  cfg.SetPoint2[0] = -7;
  // Type 8 multiplies both set points by ten, SetPoint2 included though alarm 2 is off: 150
  // becomes 1500 and -7 becomes -70, and the scale moves to the Pt100 range shown as
  // -199.9..530.0.
  page.SelectInputType(8);
  EXPECT_EQ(cfg.SetPoint1[0], 1500);
  EXPECT_EQ(cfg.SetPoint2[0], -70);
  EXPECT_EQ(cfg.DecimalPoint[0], 1);
  auto v = page.View();
  EXPECT_EQ(v.alarms[0].setPoint, "150.0");
  EXPECT_EQ(v.scaleLo, "-199.9");
  EXPECT_EQ(v.scaleHi, "530.0");
  EXPECT_FALSE(v.linear);
  // Several fields changed, yet the one selection reports one change.
  EXPECT_EQ(dirty, 1);
  // Between the two Pt100 codes nothing changes; back to a whole-degree code they are cut.
  page.SelectInputType(17);
  EXPECT_EQ(cfg.SetPoint1[0], 1500);
  EXPECT_EQ(cfg.ScaleLo[0], -2000);
  // 1509 is no multiple of ten, to show that going back divides and drops the remainder: 1509 / 10
  // gives 150, and -70 gives -7.
  cfg.SetPoint1[0] = 1509;
  page.SelectInputType(1);
  EXPECT_EQ(cfg.SetPoint1[0], 150);
  EXPECT_EQ(cfg.SetPoint2[0], -7);
  EXPECT_EQ(cfg.DecimalPoint[0], 0);
  EXPECT_EQ(page.View().scaleHi, "1370");
}

TEST_F(ChannelPage, UnitChangesConvertScaleAndSetPoints) {
  cfg.Alarm1Type[0] = 1;
  cfg.SetPoint1[0] = 100;
  // -110 °C gives -110 * 9 / 5 + 32 = -166 °F, 760 gives 1400 and the set point 100 gives 212;
  // going back to Celsius restores the exact values here.
  page.SelectUnit(1);
  auto v = page.View();
  EXPECT_EQ(v.scaleLo, "-166");
  EXPECT_EQ(v.scaleHi, "1400");
  EXPECT_EQ(v.alarms[0].setPoint, "212");
  EXPECT_EQ(v.inputTypes[0].rfind("Termopar J   (-166°F a 1400°F)", 0), 0u);
  page.SelectUnit(0);
  EXPECT_EQ(cfg.ScaleLo[0], -110);
  EXPECT_EQ(cfg.ScaleHi[0], 760);
  EXPECT_EQ(cfg.SetPoint1[0], 100);
  // Conversions truncate toward zero, in tenths for Pt100.
  EXPECT_EQ(ChannelPageModel::CelsiusToFahrenheit(-1999, true), -3278);
  EXPECT_EQ(ChannelPageModel::FahrenheitToCelsius(-3278, true), -1998);
  EXPECT_EQ(ChannelPageModel::FahrenheitToCelsius(33, false), 0);
  EXPECT_EQ(ChannelPageModel::FahrenheitToCelsius(0, false), -17);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ChannelPage, LinearTypesAreReadInCelsiusWithTheirDecimals) {
  cfg.UnitF[0] = 1;
  cfg.ScaleLo[0] = -166;
  cfg.ScaleHi[0] = 1400;
  cfg.Alarm1Type[0] = 1;
  cfg.SetPoint1[0] = 212;
  // Type 18 forces Celsius: the Fahrenheit set point 212 goes back to 100 before the scale is set
  // to -1999..9999.
  page.SelectInputType(18);
  EXPECT_EQ(cfg.UnitF[0], 0);
  EXPECT_EQ(cfg.SetPoint1[0], 100);
  EXPECT_EQ(cfg.ScaleLo[0], -1999);
  EXPECT_EQ(cfg.ScaleHi[0], 9999);
  // The decimal point changes only how the stored numbers read: 9999 shows as 99.99 and 100 as
  // 1.00.
  page.SelectDecimal(2);
  auto v = page.View();
  EXPECT_TRUE(v.linear);
  EXPECT_FALSE(v.unitChoicesEnabled);
  EXPECT_EQ(v.scaleHi, "99.99");
  EXPECT_EQ(v.alarms[0].setPoint, "1.00");
  page.SelectUnit(1);  // disabled for linear types
  EXPECT_EQ(cfg.UnitF[0], 0);
}

TEST_F(ChannelPage, DifferentialPairTakesTheNextChannel) {
  // Mode 1 on the first channel claims the channel after it, which can no longer be selected and
  // shows as inactive.
  page.SelectMode(1);
  auto v = page.View();
  EXPECT_FALSE(v.selectable[1]);
  EXPECT_FALSE(v.enabled[1]);
  EXPECT_EQ(v.enabledCaption[1], "Inativo");
  EXPECT_TRUE(v.differentialEnabled);
  // A Pt100 cannot be read differentially: normal mode again, channel 2 selectable again.
  page.SelectInputType(8);
  v = page.View();
  EXPECT_EQ(cfg.Differential[0], 0);
  EXPECT_EQ(v.differential, 0);
  EXPECT_FALSE(v.differentialEnabled);
  EXPECT_TRUE(v.selectable[1]);
  EXPECT_FALSE(v.enabled[1]);  // the box stays unchecked
  // Channels 2, 4, 6 and 8 are never differential; 0-50 mV on channel 7 may be.
  page.Select(1);
  EXPECT_FALSE(page.View().differentialEnabled);
  cfg.InputType[6] = 19;
  page.Select(6);
  EXPECT_TRUE(page.View().differentialEnabled);
}

TEST_F(ChannelPage, SelectingAChannelNeverMarksDirty) {
  // A Pt100 stored as differential is put back to normal mode on selection, yet this is not
  // reported as a change.
  cfg.InputType[2] = 8;
  cfg.Differential[2] = 1;
  page.Select(2);
  EXPECT_EQ(cfg.Differential[2], 0);
  EXPECT_EQ(dirty, 0);
}

TEST_F(ChannelPage, AlarmKindsExcludeEachOtherAndDriveSetPointAndRelays) {
  auto v = page.View();
  EXPECT_FALSE(v.alarms[0].setPointEnabled);
  EXPECT_FALSE(v.alarms[0].relay1Enabled);
  // Kind 0 sets type 1 and kind 1 sets type 2, each replacing the other; toggling the kind already
  // set returns the type to 0.
  page.ToggleAlarmKind(0, 0);
  page.ToggleAlarmKind(0, 1);
  EXPECT_EQ(cfg.Alarm1Type[0], 2);
  page.ToggleAlarmKind(0, 0);
  EXPECT_EQ(cfg.Alarm1Type[0], 1);
  page.ToggleAlarmKind(0, 0);
  EXPECT_EQ(cfg.Alarm1Type[0], 0);
  page.ToggleAlarmKind(1, 1);
  // ToggleAlarmRelay(1, 0) sets bit 0 of the selected channel's Alarm2Relays, giving 1.
  page.ToggleAlarmRelay(1, 0);
  page.SelectRelayMode(0, 1);  // relay 1 as digital output
  v = page.View();
  EXPECT_TRUE(v.alarms[1].setPointEnabled);
  EXPECT_TRUE(v.alarms[1].relay1);  // set bits stay set
  // Relay mode 1 greys relay 1 out for the alarms while relay 2 stays available.
  EXPECT_FALSE(v.alarms[1].relay1Enabled);
  EXPECT_TRUE(v.alarms[1].relay2Enabled);
  EXPECT_EQ(cfg.Relay1Mode, 1);
  EXPECT_EQ(cfg.Alarm2Relays[0], 1);
}

TEST_F(ChannelPage, NumbersInTheChannelsEncodingWithTheirRangeMessages) {
  cfg.Alarm1Type[0] = 1;
  // A lone minus sign counts as 0 and is accepted; NormalText gives the text the field shows once
  // it is left.
  EXPECT_TRUE(page.EditNumber(NumberField::SetPoint1, "-"));
  EXPECT_EQ(cfg.SetPoint1[0], 0);
  EXPECT_EQ(page.NormalText(NumberField::SetPoint1, "-"), "0");
  EXPECT_EQ(page.NormalText(NumberField::SetPoint1, "12"), "12");
  EXPECT_TRUE(page.EditNumber(NumberField::SetPoint1, "10000"));
  EXPECT_EQ(cfg.SetPoint1[0], 10000);                             // kept all the same
  EXPECT_TRUE(page.EditNumber(NumberField::SetPoint2, "-5000"));  // alarm 2 off: no box
  // The only box is the one for 10000 against the active alarm 1, and that value was stored even
  // so.
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Número maior do que o limite de indicação"});
  EXPECT_EQ(boxes.History()[0].kind, platform::BoxKind::Message);
  boxes.Clear();

  page.SelectInputType(8);
  // With one decimal the comma works as the decimal separator and extra digits are cut: 12,345 is
  // 12.3, stored as 123 tenths.
  EXPECT_TRUE(page.EditNumber(NumberField::SetPoint1, "12,345"));
  EXPECT_EQ(cfg.SetPoint1[0], 123);
  EXPECT_EQ(page.NormalText(NumberField::SetPoint1, "7"), "7.0");
  EXPECT_EQ(page.NormalText(NumberField::SetPoint1, ""), "0.0");
  EXPECT_EQ(boxes.Count(), 0u);

  page.SelectInputType(19);
  page.SelectDecimal(2);
  EXPECT_TRUE(page.EditNumber(NumberField::ScaleLo, "-3.5"));
  EXPECT_EQ(cfg.ScaleLo[0], -350);
  // With two decimals -20 is stored as -2000 and raises the first of the two boxes below; -3.5
  // raised none.
  EXPECT_TRUE(page.EditNumber(NumberField::ScaleLo, "-20"));
  EXPECT_EQ(cfg.ScaleLo[0], -2000);
  // Beyond 16 bits the value is held at the end, so the send refuses it rather than wraps it.
  EXPECT_TRUE(page.EditNumber(NumberField::ScaleHi, "400"));
  // 400 with two decimals is 40000, past 32767, so it is held at 32767.
  EXPECT_EQ(cfg.ScaleHi[0], 32767);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Número menor do que o limite de indicação",
                                                     "Número maior do que o limite de indicação"}));
  boxes.Clear();
  const int before = cfg.ScaleHi[0];
  // Text that is no number returns false, leaves the field untouched and shows one box.
  EXPECT_FALSE(page.EditNumber(NumberField::ScaleHi, "1x"));
  EXPECT_EQ(cfg.ScaleHi[0], before);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(ChannelPage, TextsAreCutToTheirFields) {
  // The title is cut to 16 characters and the tag to 8; each of the three setters reports one
  // change.
  page.SetTitle("Forno de recozimento 3");
  page.SetTag(2, "Zona superior");
  page.SetEngUnit("m³/h");
  EXPECT_EQ(page.View().title, "Forno de recozim");
  EXPECT_EQ(page.View().tags[2], "Zona sup");
  EXPECT_EQ(page.View().engUnit, "m³/h");
  // The superscript three is held as the single byte 0xB3, not as its two UTF-8 bytes.
  EXPECT_EQ(cfg.EngUnitText[0][1], '\xB3');
  EXPECT_EQ(dirty, 3);
}

}  // namespace
}  // namespace qg::configurator
