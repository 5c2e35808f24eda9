// The Canais page in the window, and a change of channel 3 read back from the instrument by
// quillgraph-cli.
#include <stdio.h>

#include <map>

#include "harrowcfg_fixture.h"
#include "harrowmeter/registers.h"

namespace qg::configurator::testing {
namespace {

namespace reg = harrowmeter::reg;

// Small helper so the checks below read as Checked(...) instead of calling isChecked.
bool Checked(QAbstractButton* b) { return b->isChecked(); }

// The same raw set point of 150 is first shown as a whole number. After the switch to type 8 the
// shown value stays 150, gains a decimal, and is stored as 1500 tenths.
TEST_F(HarrowcfgWindow, Pt100TurnsSetPoint150Into150Point0) {
  model->SetRegisterRaw(reg::SetPoint1(0), 150);
  WriteSettings("");
  Start();
  EXPECT_EQ(Text("EditAlm1SP"), "150");
  // For the starting type the scale cannot be edited; with type 8 it shows that sensor's fixed
  // range.
  EXPECT_FALSE(Find<QLineEdit>("EditLoScale")->isEnabled());
  ChooseType(8);
  EXPECT_EQ(Text("EditAlm1SP"), "150.0");
  EXPECT_EQ(cfg->Config().SetPoint1[0], 1500);
  EXPECT_EQ(Text("EditLoScale"), "-199.9");
  EXPECT_EQ(Text("EditHiScale"), "530.0");
  EXPECT_TRUE(form->ChannelsDirty());
  EXPECT_TRUE(Find<QWidget>("ButtonApply")->isEnabled());
  // Leaving a set point rewrites it with its decimal.
  Type("EditAlm1SP", "7");
  EXPECT_EQ(Text("EditAlm1SP"), "7.0");
  // An edit left holding only a sign is taken as zero, both on screen and in the config.
  Type("EditAlm1SP", "-");
  EXPECT_EQ(Text("EditAlm1SP"), "0.0");
  EXPECT_EQ(cfg->Config().SetPoint1[0], 0);
}

// The starting type shows -110 and 100 in °C. In °F these become -110 × 1.8 + 32 = -166 and 100 ×
// 1.8 + 32 = 212, and switching back gives 100 again with no drift.
TEST_F(HarrowcfgWindow, CelsiusToFahrenheitConvertsTheShownNumbers) {
  model->SetRegisterRaw(reg::SetPoint1(0), 100);
  WriteSettings("");
  Start();
  EXPECT_EQ(Text("EditLoScale"), "-110");
  Click("RadioUEng2");
  EXPECT_EQ(Text("EditLoScale"), "-166");
  EXPECT_EQ(Text("EditHiScale"), "1400");
  EXPECT_EQ(Text("EditAlm1SP"), "212");
  EXPECT_EQ(Find<QComboBox>("ComboInpType")
                ->currentText()
                .toStdString()
                .rfind("Termopar J   (-166°F a 1400°F)", 0),
            0u);
  Click("RadioUEng1");
  EXPECT_EQ(Text("EditAlm1SP"), "100");
  // A Pt100 channel in °F has a lower limit below the table's: the send refuses it.
  Click("RadioSelCh2");
  Click("RadioUEng2");
  // This channel's lower limit of -199.9 °C becomes -199.9 × 1.8 + 32 = -327.82, shown as -327.8,
  // which is below the sensor table's limit.
  EXPECT_EQ(Text("EditLoScale"), "-327.8");
  form->SendChannelConfig();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].text,
            "Canal 2: O limite inferior não pode ser menor que o limite do sensor!");
}

// With channel 1 in mode 2, channel 2 cannot be selected, and its enable box is cleared, disabled
// and relabelled.
TEST_F(HarrowcfgWindow, DifferentialChannelOneTakesChannelTwo) {
  WriteSettings("");
  Start();
  ASSERT_TRUE(Checked(Find<QCheckBox>("CheckHabCh2")));
  EXPECT_EQ(Find<QCheckBox>("CheckHabCh2")->text().toStdString(), "Ativo");
  Click("RadioMode2");
  EXPECT_FALSE(Find<QWidget>("RadioSelCh2")->isEnabled());
  EXPECT_FALSE(Checked(Find<QCheckBox>("CheckHabCh2")));
  EXPECT_FALSE(Find<QWidget>("CheckHabCh2")->isEnabled());
  EXPECT_EQ(Find<QCheckBox>("CheckHabCh2")->text().toStdString(), "Inativo");
  // Choosing type 8 puts channel 1 back in mode 1 and gives channel 2 back.
  ChooseType(8);  // a Pt100 is never differential
  EXPECT_TRUE(Checked(Find<QRadioButton>("RadioMode1")));
  EXPECT_FALSE(Find<QWidget>("RadioMode2")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("RadioSelCh2")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("CheckHabCh2")->isEnabled());
  // Alarm kinds exclude each other; a digital-output relay cannot be chosen by an alarm.
  Click("CheckAlm1Lo");
  EXPECT_FALSE(Checked(Find<QCheckBox>("CheckAlm1Hi")));
  EXPECT_TRUE(Find<QWidget>("CheckAlm1Rl1")->isEnabled());
  // Choosing RadioRl12 makes relay 1 unavailable to alarm 1 and disables alarm 2's set point.
  Click("RadioRl12");
  EXPECT_FALSE(Find<QWidget>("CheckAlm1Rl1")->isEnabled());
  EXPECT_FALSE(Find<QWidget>("EditAlm2SP")->isEnabled());
}

// Selecting another channel neither sets nor clears the dirty flag, and an edit made before
// switching channels is kept.
TEST_F(HarrowcfgWindow, SelectingAChannelKeepsTheDirtyFlagAsItWas) {
  WriteSettings("");
  Start();
  Click("RadioSelCh4");
  EXPECT_FALSE(form->ChannelsDirty());
  Type("EditTag4", "Saída");
  Click("RadioSelCh1");
  EXPECT_TRUE(form->ChannelsDirty());
  EXPECT_EQ(Text("EditTag4"), "Saída");
}

// Runs quillgraph-cli read on the simulator's line; register -> value.
std::map<int, int> CliRead(const std::string& port, int start, int count) {
  // The CLI prints one line per register: the register, a tab and the value.
  const std::string command = std::string(QG_CLI_PATH) + " read --port " + port + " --start " +
                              std::to_string(start) + " --count " + std::to_string(count);
  std::map<int, int> values;
  FILE* p = ::popen(command.c_str(), "r");
  // If the process cannot be started, the empty map makes the test's later count() and at() checks
  // fail.
  if (!p) return values;
  int r = 0, v = 0;
  while (std::fscanf(p, "%d\t%d", &r, &v) == 2) values[r] = v;
  EXPECT_EQ(::pclose(p), 0) << command;
  return values;
}

TEST_F(HarrowcfgWindow, ChannelThreeChangedInTheWindowIsWhatTheInstrumentHolds) {
  WriteSettings("");
  Start();
  Click("RadioSelCh3");
  ChooseType(19);      // Linear 0-50mV
  Click("RadioDec3");  // 00.00
  Type("EditLoScale", "-5");
  // The comma is accepted as the decimal separator. With two decimals, 45.5 is stored as 4550 and
  // -5 as -500.
  Type("EditHiScale", "45,5");
  Type("EditTag3", "Carga");
  Type("EditUEng", "mV");
  Click("CheckAlm1Hi");
  Type("EditAlm1SP", "40");
  Click("CheckAlm1Rl2");
  Click("CheckAlm2Lo");
  Type("EditAlm2SP", "-1.5");
  Click("ButtonApply");
  ASSERT_EQ(boxes.Count(), 0u) << boxes.Texts().front();
  // The window and the configurator are destroyed so that the CLI can open the simulator's line.
  form->close();
  form.reset();
  cfg.reset();  // the port is free for the next program

  // Channel 3 has index 2 in the register helpers. The returned map is keyed by absolute register
  // number, which is 19 here.
  const auto setup = CliRead(slave.Path(), reg::ChannelSetup(2), 1);
  ASSERT_EQ(setup.count(19), 1u);
  // Type 19, enabled, alarm 1 high on relay 2, alarm 2 low.
  EXPECT_EQ(setup.at(19), 19 | 0x80 | (2 << 8) | (2 << 10) | (1 << 12));
  const auto scale = CliRead(slave.Path(), reg::ScaleLow(2), 2);
  EXPECT_EQ(scale.at(64), -500);
  EXPECT_EQ(scale.at(65), 4550);
  const auto sp = CliRead(slave.Path(), reg::SetPoint1(2), 2);
  EXPECT_EQ(sp.at(30), 4000);
  // With two decimals, -1.5 is stored as -150.
  EXPECT_EQ(sp.at(31), -150);
  const auto tag = CliRead(slave.Path(), reg::Tag(2), 4);
  // The tag holds two characters per register, first character in the high byte. The
  // five-character "Carga" leaves the third register with a zero low byte.
  EXPECT_EQ(tag.at(92), 'C' * 256 + 'a');
  EXPECT_EQ(tag.at(93), 'r' * 256 + 'g');
  EXPECT_EQ(tag.at(94), 'a' * 256);
  const auto unit = CliRead(slave.Path(), reg::EngUnit(2), 1);
  EXPECT_EQ(unit.at(124), 'm' * 256 + 'V');
  const auto dp = CliRead(slave.Path(), reg::kDecimalPoints, 1);
  EXPECT_EQ(dp.at(152), 2 << 4);  // channel 3 only: the others are temperatures
}

}  // namespace
}  // namespace qg::configurator::testing
