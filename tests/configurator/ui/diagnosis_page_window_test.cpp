// The Diagnóstico page in the window against the simulated Harrowmeter: readings and marks, the
// filter and mains writes of the tick, the stored count; and the programmed-acquisitions dialog.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "configurator/ui/form_prog_log.h"
#include "harrowcfg_fixture.h"
#include "harrowmeter/registers.h"
#include "harrowmeter/status_texts.h"

namespace qg::configurator::testing {
namespace {

namespace reg = harrowmeter::reg;

// Fixture for the Diagnóstico tests. Writes and reads are filtered from the slave's request log
// after the last Mark().
class DiagnosisWindow : public HarrowcfgWindow {
 protected:
  void OpenPage() { form->PageControl().setCurrentIndex(TFormMain::kPageDiagnosis); }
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
  // Function 3 requests since the last mark, by first register.
  std::vector<int> ReadsFrom() const {
    std::vector<int> out;
    const auto requests = slave.Requests();
    for (std::size_t k = mark; k < requests.size(); ++k)
      if (requests[k].size() >= 4 && requests[k][1] == 3)
        out.push_back(requests[k][2] * 256 + requests[k][3]);
    return out;
  }
  void Mark() { mark = slave.Requests().size(); }
  // isVisibleTo checks visibility relative to the form, so hidden alarm marks can be told apart
  // from shown ones.
  bool Shown(const char* label) const { return Find<QLabel>(label)->isVisibleTo(form.get()); }
  std::size_t mark = 0;
};

TEST_F(DiagnosisWindow, ReadingsMarksAndTheStoredCountOfEachTick) {
  // Channel 1 with a high alarm at 100 and a low alarm at 300: a reading of 200 is in both.
  harrowmeter::HarrowmeterConfig c{};
  c.Enabled[0] = 1;
  c.InputType[0] = 0;
  // Alarm 1 uses set point 1 (100) and alarm 2 uses set point 2 (300). The checks below show the
  // Hi mark following alarm 1 and the Lo mark following alarm 2.
  c.Alarm1Type[0] = 2;
  c.Alarm2Type[0] = 1;
  model->SetRegisterRaw(reg::ChannelSetup(0), harrowmeter::EncodeChannelSetup(c, 0));
  model->SetRegisterRaw(reg::SetPoint1(0), 100);
  model->SetRegisterRaw(reg::SetPoint2(0), 300);
  model->SetReading(0, 200);
  // Channel 2's status is shown in its combo as the message at kSlotChannelStatusTexts + 2.
  model->SetChannelStatus(1, harrowmeter::kChannelConversionHigh);
  WriteSettings("");
  Start();
  OpenPage();
  // The timer runs every 1000 ms, but the tests call its handler directly so each tick happens at
  // a known point.
  EXPECT_EQ(form->Timer1().interval(), 1000);
  EXPECT_TRUE(form->Timer1().isActive());
  EXPECT_EQ(Text("EditSerial"), "00120345");
  EXPECT_EQ(Text("EditUnitCh1"), "°C");
  Mark();
  form->Timer1Timer();
  EXPECT_EQ(Text("EditValCh1"), "200");
  EXPECT_TRUE(Shown("LblLoCh1"));
  EXPECT_TRUE(Shown("LblHiCh1"));
  EXPECT_EQ(Find<QLabel>("LblLoCh1")->text(), " Lo ");
  EXPECT_EQ(Find<QLabel>("LblHiCh1")->text(), " Hi ");
  EXPECT_FALSE(Shown("LblLoCh2"));
  EXPECT_EQ(Find<QComboBox>("ComboStatusCh2")->currentText().toStdString(),
            cfg->Messages()[kSlotChannelStatusTexts + 2]);
  // The first tick reads the stored count, the second does not.
  EXPECT_EQ(ReadsFrom(), (std::vector<int>{0, reg::kStoredCountHigh}));
  EXPECT_EQ(Text("EditLog"), "0");
  Mark();
  model->SetReading(0, 50);  // below both set points: low alarm only
  form->Timer1Timer();
  EXPECT_EQ(ReadsFrom(), (std::vector<int>{0}));
  EXPECT_EQ(Text("EditValCh1"), "50");
  EXPECT_TRUE(Shown("LblLoCh1"));
  EXPECT_FALSE(Shown("LblHiCh1"));
  // A tick only reads. The settings loaded at start-up are never written back unless the user
  // changes them.
  EXPECT_TRUE(WrittenValues().empty()) << "the loaded settings are not written back";

  // Without memories: "0", and the count is not asked for.
  model->SetFault(harrowmeter::kStatusMemoryMissing, true);
  Mark();
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(ReadsFrom(), (std::vector<int>{0, 0}));
  EXPECT_EQ(Text("EditLog"), "0");
  EXPECT_EQ(Find<QComboBox>("ComboStatusField")->currentText().toStdString(),
            cfg->Messages()[kSlotStatusTexts + 1]);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DiagnosisWindow, FilterAndMainsAreWrittenAtTheNextTickAndIgnoreRestoresTheChoice) {
  // One register holds two channels' filters: the high byte is channel 1's (shown as 5) and the
  // low byte is channel 2's, which is why editing channel 2 to 3 writes 0x0503 to register 148.
  model->SetRegisterRaw(reg::kFilter, 0x0501);
  model->SetRegisterRaw(reg::kMainsFrequency, 50);
  WriteSettings("");
  Start();
  OpenPage();
  EXPECT_EQ(Text("EditFiltCh1"), "5");
  EXPECT_TRUE(Find<QRadioButton>("RadioPower1")->isChecked());
  Type("EditFiltCh2", "3");
  Mark();
  form->Timer1Timer();
  // The edit is not written when it is typed; it goes out at the next tick.
  EXPECT_EQ(WrittenValues(), (std::vector<std::pair<int, int>>{{148, 0x0503}}));
  EXPECT_EQ(model->Register(reg::kFilter), 0x0503);

  // The write's reply is damaged: Ignore puts 50 Hz back on the page and in the record.
  sim::FaultModes damaged;
  // A reply with a wrong echo makes the write fail, and the message adds the link error text for
  // code 4.
  damaged.wrongEcho = 99;
  slave.SetFaults(damaged);
  Click("RadioPower2");
  boxes.Script(platform::Answer::Ignore);
  Mark();
  form->Timer1Timer();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].title, cfg->Messages()[kSlotWriteError]);
  EXPECT_EQ(boxes.History()[0].text,
            cfg->Messages()[kSlotMainsWriteError] + " (" + cfg->Messages().LinkError(4) + ")");
  // The 60 Hz write was sent; the failure was in its reply, and Ignore puts the previous choice
  // back.
  EXPECT_EQ(WrittenValues().front(), (std::pair<int, int>{177, 60}));
  EXPECT_TRUE(Find<QRadioButton>("RadioPower1")->isChecked());
  EXPECT_EQ(cfg->Config().MainsHz, 50);

  slave.SetFaults({});
  Click("RadioPower2");
  Mark();
  form->Timer1Timer();
  EXPECT_EQ(WrittenValues(), (std::vector<std::pair<int, int>>{{177, 60}}));
  EXPECT_EQ(model->Register(reg::kMainsFrequency), 60);
  EXPECT_TRUE(Find<QRadioButton>("RadioPower2")->isChecked());
  // Leaving an emptied filter edit shows 0; written at the next tick.
  Type("EditFiltCh3", "");
  EXPECT_EQ(Text("EditFiltCh3"), "0");
  Mark();
  form->Timer1Timer();
  EXPECT_EQ(WrittenValues(), (std::vector<std::pair<int, int>>{{149, 0x0001}}));
}

TEST_F(DiagnosisWindow, ProgrammedAcquisitionsDialogShowsThePagesChoices) {
  harrowmeter::HarrowmeterConfig c{};
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    // The first two channels are enabled, each with multiplier 1 before the page edits.
    c.Enabled[i] = i < 2;
    model->SetRegisterRaw(reg::ChannelSetup(i), harrowmeter::EncodeChannelSetup(c, i));
    model->SetRegisterRaw(static_cast<std::uint16_t>(reg::kIntervalMultiplier + i), 1);
  }
  WriteSettings("");
  // The help file must exist for F1 to open a URL.
  WriteFile(HelpFile(), "<html></html>");
  Start();
  form->PageControl().setCurrentIndex(TFormMain::kPageAcquisitions);
  Click("RadioStopNbr");
  Type("EditStopNbr", "100");
  Type("EditMult2", "4");
  std::vector<std::string> seen;
  // The check is queued on the event loop so it runs while the dialog opened by ButtonProgLog is
  // up. The results are checked after Click returns.
  QTimer::singleShot(0, form.get(), [&] {
    TFormProgLog& dlg = form->ProgLog();
    for (int ch = 1; ch <= 8; ++ch)
      seen.push_back(dlg.findChild<QLabel*>(QString("LblProgCh%1").arg(ch))->text().toStdString());
    seen.push_back(dlg.findChild<QLabel*>("LblProgTot")->text().toStdString());
    seen.push_back(dlg.findChild<QLabel*>("LblTitProgCh1")->text().toStdString());
    seen.push_back(dlg.windowTitle().toStdString());
    emit dlg.findChild<QShortcut*>()->activated();  // F1: the dialog's own topic
    dlg.findChild<QPushButton*>("ButtonClose")->click();
  });
  Click("ButtonProgLog");
  // With a stop after 100 and multipliers 1 and 4, the shares are 100 and 25, for a total of 125.
  // The disabled channels show "----".
  EXPECT_EQ(seen, (std::vector<std::string>{"100", "25", "----", "----", "----", "----", "----",
                                            "----", "125", "Canal 1:", "Aquisições Programadas"}));
  EXPECT_FALSE(form->ProgLog().isVisible());
  // F1 opened exactly one URL, with the dialog's anchor.
  ASSERT_EQ(desktop.urls.size(), 1u);
  EXPECT_NE(desktop.urls[0].find("Hrwcfg.html#AquisicoesProgramadas"), std::string::npos)
      << desktop.urls[0];
}

}  // namespace
}  // namespace qg::configurator::testing
