// The Aquisições page in the window against the simulated Harrowmeter: what the programme
// implies, the refusals that write nothing, the send and the remote commands, the clock line.
#include <QLabel>
#include <map>

#include "configurator/ui/acquisition_page.h"
#include "harrowcfg_fixture.h"
#include "harrowmeter/registers.h"

namespace qg::configurator::testing {
namespace {

namespace reg = harrowmeter::reg;

// Fixture for the Aquisições tests. It writes a programme straight into the simulated model's
// registers before the window starts. It also reads back the write requests the slave logged after
// the last Mark().
class AcquisitionWindow : public HarrowcfgWindow {
 protected:
  // Only these channels enabled, with these multipliers; an interval of 1.5 s.
  void Programme(const std::vector<int>& multipliers, std::uint32_t capacity = 1000) {
    // Only Enabled is filled in, so every channel is encoded from otherwise default fields.
    harrowmeter::HarrowmeterConfig c{};
    for (int i = 0; i < harrowmeter::kChannels; ++i) {
      // Channels whose index is below the vector's size are enabled. For example, {1, 3} enables
      // the first two channels and disables the other six.
      c.Enabled[i] = i < static_cast<int>(multipliers.size());
      model->SetRegisterRaw(reg::ChannelSetup(i), harrowmeter::EncodeChannelSetup(c, i));
      // Each channel has its own multiplier register at kIntervalMultiplier + i. Disabled channels
      // get 1 rather than being left with whatever value they had before.
      model->SetRegisterRaw(static_cast<std::uint16_t>(reg::kIntervalMultiplier + i),
                            c.Enabled[i] ? static_cast<std::uint16_t>(multipliers[i]) : 1);
    }
    // This packed tenths-and-seconds word, with the minutes/hours register zeroed on the next
    // line, makes the 1.5 s base interval.
    model->SetRegisterRaw(reg::kIntervalTenthsSec, harrowmeter::PackBytes(5, 1));
    model->SetRegisterRaw(reg::kIntervalMinHour, 0);
    // The capacity is what LblMemAvail later shows as the memory available.
    model->SetCapacity(capacity);
  }
  std::string Label(const char* name) const { return Find<QLabel>(name)->text().toStdString(); }
  // Function 6 requests as register and value.
  // Function 6 requests since the last mark, as register and value.
  std::vector<std::pair<int, int>> WrittenValues() const {
    std::vector<std::pair<int, int>> out;
    const auto requests = slave.Requests();
    for (std::size_t k = mark; k < requests.size(); ++k) {
      const auto& r = requests[k];
      if (r.size() >= 6 && r[1] == 6) out.emplace_back(r[2] * 256 + r[3], r[4] * 256 + r[5]);
    }
    return out;
  }
  // Call this just before the action under test, so that earlier writes (the start-up reads,
  // earlier sends) are left out.
  void Mark() { mark = slave.Requests().size(); }
  std::size_t mark = 0;
  void OpenPage() { form->PageControl().setCurrentIndex(TFormMain::kPageAcquisitions); }
};

// A multiplier of 3 means channel 2 is stored only every third base interval, so channel 1 gets
// about three quarters of the memory.
TEST_F(AcquisitionWindow, MemorySharesAndTheCountOfAStopAfterBaseIntervals) {
  Programme({1, 3});
  WriteSettings("");
  Start();
  OpenPage();
  Click("RadioStopFull");
  // 749.5 and 250.5 before they are made whole: rounded down, within the memory.
  EXPECT_EQ(Label("LblMemAvail"), "1000");
  EXPECT_EQ(Label("LblProgLog"), "999");
  EXPECT_EQ(Label("LblProgInterv"), "749");
  // The time is consistent with 749 samples spanning 748 intervals: 748 × 1.5 s = 1122 s = 18 min
  // 42.0 s.
  EXPECT_EQ(Label("LblExpectedTime"), "00:18:42.0");
  EXPECT_EQ(form->Acquisitions().Model().Shares()[1], 250);

  Type("EditMult2", "2");
  Click("CheckHabCh3");  // back on the Canais page: channel 3 enabled
  Type("EditMult3", "3");
  Click("RadioStopNbr");
  Type("EditStopNbr", "100");
  // With multipliers 1, 2 and 3 and a stop after 100 base intervals, the shares are 100 + 50 + 33
  // = 183.
  EXPECT_EQ(Label("LblProgLog"), "183");
  EXPECT_EQ(Label("LblProgInterv"), "100");
  // Editing the page marks the acquisition settings as unsent, which is what enables Apply.
  EXPECT_TRUE(form->AcquisitionDirty());
  EXPECT_TRUE(Find<QWidget>("ButtonApply")->isEnabled());
}

// The programme has three channels, but the loop resets all eight multipliers to 1, so only each
// case's own edits make it invalid.
TEST_F(AcquisitionWindow, EachRefusalShowsItsTextAndWritesNothing) {
  Programme({1, 3, 4});
  WriteSettings("");
  Start();
  OpenPage();
  const MessageTable& m = cfg->Messages();
  struct Case {
    std::vector<std::pair<const char*, const char*>> edits;
    std::string text;
  } cases[] = {
      {{{"EditHrsInterv", "24"}}, m[117]},
      {{{"EditMinInterv", "60"}}, m[118]},
      {{{"EditSecInterv", "60"}}, m[119]},
      {{{"EditHrsInterv", "0"},
        {"EditMinInterv", "0"},
        {"EditSecInterv", "0"},
        {"EditDecInterv", "0"}},
       m[121]},
      {{{"EditMult1", "2"}, {"EditMult2", "2"}, {"EditMult3", "2"}}, m[123]},
      {{{"EditMult5", "256"}}, m[122] + " 5"},
  };
  for (const auto& c : cases) {
    // Every case starts from the same valid programme (00:00:01.5, all multipliers 1), so a single
    // message can only come from that case's edits.
    Type("EditHrsInterv", "00");
    Type("EditMinInterv", "00");
    Type("EditSecInterv", "01");
    Type("EditDecInterv", "5");
    for (int ch = 1; ch <= 8; ++ch) Type(("EditMult" + std::to_string(ch)).c_str(), "1");
    for (auto [edit, text] : c.edits) Type(edit, text);
    // Clearing the boxes and marking here ties both the message count and the written values to
    // this one send.
    boxes.Clear();
    Mark();
    form->SendAcquisitionConfig();
    ASSERT_EQ(boxes.Count(), 1u) << c.text;
    EXPECT_EQ(boxes.History()[0].text, c.text);
    EXPECT_EQ(boxes.History()[0].title, m[kSlotAttention]);
    // A refused send must not write any register, not even part of the programme.
    EXPECT_TRUE(WrittenValues().empty()) << c.text;
  }
  // A count above the largest share: the count edit takes it.
  Click("RadioStopNbr");
  // The count 5000 cannot be reached within the memory shares.
  Type("EditStopNbr", "5000");
  boxes.Clear();
  form->SendAcquisitionConfig();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].text, m[116] + " 333");  // three channels at 1: 997 / 3 + 1
  // Besides the message, the refusal rewrites the edit with the largest count that fits.
  EXPECT_EQ(Text("EditStopNbr"), "333");
}

TEST_F(AcquisitionWindow, SerialStartSendsTheProgrammeWithoutEnablingIt) {
  // A capacity of 200000 leaves room for a count of 70000, which needs more than 16 bits.
  Programme({1, 2}, 200000);
  WriteSettings("");
  Start();
  OpenPage();
  Click("RadioStartRemote");
  Click("RadioStopNbr");
  Type("EditStopNbr", "70000");
  Type("EditMult2", "2");
  Mark();
  form->ButtonApplyClick();
  ASSERT_EQ(boxes.Count(), 0u) << boxes.History()[0].text;
  const auto writes = WrittenValues();
  std::vector<int> regs;
  for (auto [r, v] : writes) regs.push_back(r);
  // Register 49 comes first and is written 0 here. The start button later writes 15 to it and the
  // stop button writes 0 again, so the programme is sent but not started.
  EXPECT_EQ(regs, (std::vector<int>{49, 14, 15, 16, 25, 48, 179, 50, 51, 52, 53}));
  EXPECT_EQ(writes[0].second, 0);
  // The instrument's clock from the computer's (the fake clock).
  const auto fields = platform::DecodeDateTime(clock.Now());
  // The clock registers pack two fields each, high byte first: seconds with minutes, and month
  // with the year counted from 1998.
  EXPECT_EQ(writes[1].second, fields.second * 256 + fields.minute);
  EXPECT_EQ(writes[3].second, fields.month * 256 + fields.year - 1998);
  // 70000 is 0x11170, so the low word holds 0x1170 and the high word holds 1.
  EXPECT_EQ(model->Register(reg::kProgrammedCountLow), 70000 & 0xFFFF);
  EXPECT_EQ(model->Register(reg::kProgrammedCountHigh), 1);
  EXPECT_EQ(model->Register(reg::kIntervalMultiplier + 1), 2);
  // A successful send clears the dirty flag and enables the remote start.
  EXPECT_FALSE(form->AcquisitionDirty());
  EXPECT_TRUE(Find<QWidget>("ButtonStartRemote")->isEnabled());

  Mark();
  Click("ButtonStartRemote");
  // The start button writes exactly one register and nothing else.
  EXPECT_EQ(WrittenValues(), (std::vector<std::pair<int, int>>{{49, 15}}));
  Click("ButtonStopRemote");
  EXPECT_EQ(WrittenValues().back(), (std::pair<int, int>{49, 0}));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(AcquisitionWindow, DigitalInputLocksTheStopAndTheClockLineFollowsTheTimer) {
  Programme({1});
  WriteSettings("");
  Start();
  OpenPage();
  Click("RadioStartEvent");
  // A digital-input start forces the event stop, disables every other stop and the remote start,
  // and shows no expected count.
  EXPECT_TRUE(Find<QRadioButton>("RadioStopEvent")->isChecked());
  for (const char* other : {"RadioStopTime", "RadioStopNbr", "RadioStopWrap", "RadioStopFull"})
    EXPECT_FALSE(Find<QWidget>(other)->isEnabled()) << other;
  EXPECT_FALSE(Find<QWidget>("ButtonStartRemote")->isEnabled());
  EXPECT_EQ(Label("LblProgLog"), "---");
  Click("RadioStartTime");
  // Leaving the event start moves the stop back to memory full and disables the event stop.
  EXPECT_TRUE(Find<QRadioButton>("RadioStopFull")->isChecked());
  EXPECT_FALSE(Find<QWidget>("RadioStopEvent")->isEnabled());
  // The start date fields are filled from the fake clock.
  EXPECT_EQ(Find<QComboBox>("ComboStartYr")->currentText().toStdString(), "2023");
  EXPECT_EQ(Text("EditStartDay"), "15");

  EXPECT_EQ(Label("LblDateTimeActual"), "15/03/2023  00:00:00");
  // Advancing the clock by 61000 ms adds 1 min 1 s. The label changes only when the timer handler
  // runs, so the handler is called directly.
  clock.AdvanceMs(61000);
  form->Timer1Timer();
  EXPECT_EQ(Label("LblDateTimeActual"), "15/03/2023  00:01:01");
}

}  // namespace
}  // namespace qg::configurator::testing
