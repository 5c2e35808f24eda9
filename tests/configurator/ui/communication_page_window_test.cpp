// The Comunicação page against the simulated Harrowmeter: new address and rate written and read
// back at once, the read of another address, and the automatic search with its bar and its end.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "configurator/ui/communication_page.h"
#include "configurator/ui/form_dlg_comm.h"
#include "harrowcfg_fixture.h"
#include "harrowmeter/registers.h"

namespace qg::configurator::testing {
namespace {

class CommunicationWindow : public HarrowcfgWindow {
 protected:
  void Choose(const char* combo, const char* text) {
    auto* c = Find<QComboBox>(combo);
    const int index = c->findText(text);
    ASSERT_GE(index, 0) << text;
    c->setCurrentIndex(index);
  }
  // Function 6 requests as address, register and value.
  std::vector<std::array<int, 3>> Writes6() const {
    std::vector<std::array<int, 3>> out;
    for (const auto& r : slave.Requests())
      if (r.size() >= 6 && r[1] == 6) out.push_back({r[0], r[2] * 256 + r[3], r[4] * 256 + r[5]});
    return out;
  }
  const serial::DRVPAR& Par() { return cfg->Link().Par(); }
};

TEST_F(CommunicationWindow, ModifyWritesAddressThenRateAndReadsBackAtTheNewSettings) {
  WriteSettings("");
  Start();
  ASSERT_EQ(Par().baud, 9600);
  form->PageControl().setCurrentIndex(TFormMain::kPageCommunication);
  EXPECT_EQ(Text("EditSearchAddr"), "1");
  Choose("ComboNetAddr", "7");
  Choose("ComboNetBaud", "19200");
  boxes.Script(platform::Answer::Yes);
  Click("ButtonNetModify");
  // The address goes to the old address; the rate (code 4) to the new address at the old rate.
  EXPECT_EQ(Writes6(), (std::vector<std::array<int, 3>>{{1, 186, 7}, {7, 187, 4}}));
  EXPECT_EQ(Par().address, 7);
  EXPECT_EQ(Par().baud, 19200);
  EXPECT_EQ(slave.Baud(), 19200u);
  // Only the question: the read-back at 19200 and address 7 was answered.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].text, cfg->Messages()[kSlotModifyQuestion]);
  EXPECT_EQ(Text("EditSearchAddr"), "7");
  EXPECT_EQ(Text("EditSearchBaud"), "19200");
  EXPECT_NE(ReadFile(SettingsFile()).find("19200"), std::string::npos);

  // No: nothing is written.
  const auto before = slave.Requests().size();
  Choose("ComboNetAddr", "9");
  boxes.Script(platform::Answer::No);
  Click("ButtonNetModify");
  EXPECT_EQ(slave.Requests().size(), before);
  EXPECT_EQ(Par().address, 7);
}

TEST_F(CommunicationWindow, ReadAtAnAddressWhereNobodyAnswersTellsBothAndKeepsThem) {
  WriteSettings("");
  Start();
  form->PageControl().setCurrentIndex(TFormMain::kPageCommunication);
  Choose("ComboNetAddr", "12");
  Choose("ComboNetBaud", "4800");
  Click("ButtonNetRead");
  const MessageTable& m = cfg->Messages();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].text,
            m[kSlotAddressReadError] + " 12 " + m[kSlotAndBaud] + " 4800!\n\n" + m[kSlotRunSearch]);
  EXPECT_EQ(Par().address, 12);
  EXPECT_EQ(Par().baud, 4800);
  EXPECT_TRUE(Find<QWidget>("ButtonNetRead")->isEnabled());
}

TEST_F(CommunicationWindow, SearchFindsTheLoggerAtTheFourthRate) {
  WriteSettings("");
  Start();
  slave.AddDevice(0, model);  // alone on the line it answers address 0 too
  slave.SetBaud(2400);
  form->PageControl().setCurrentIndex(TFormMain::kPageCommunication);
  Choose("ComboNetAddr", "30");  // chosen, not applied: forgotten by the search
  boxes.Script(platform::Answer::Ok);
  Click("ButtonSearch");
  EXPECT_EQ(form->DlgComm().Position(), 4);
  EXPECT_EQ(form->DlgComm().Steps(), 5);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.History()[1].text, cfg->Messages()[kSlotSearchDone]);
  EXPECT_EQ(boxes.History()[1].title, cfg->Messages()[kSlotSuccess]);
  EXPECT_EQ(Find<QComboBox>("ComboNetBaud")->currentText(), "2400");
  EXPECT_EQ(Find<QComboBox>("ComboNetAddr")->currentText(), "1");
  EXPECT_EQ(Text("EditSearchBaud"), "2400");
  EXPECT_EQ(Par().baud, 2400);
  EXPECT_EQ(Par().address, 1);
  EXPECT_TRUE(Find<QWidget>("ButtonSearch")->isEnabled());
}

TEST_F(CommunicationWindow, SearchOfEveryAddressEndsOnCancelAndRestoresTheAddress) {
  WriteSettings("");
  Start();
  slave.SetBaud(1200);  // and no answer to address 0: the search goes on to every address
  form->PageControl().setCurrentIndex(TFormMain::kPageCommunication);
  boxes.Script(platform::Answer::Ok);
  // Cancel as soon as the every-address search shows its button, after a few reads.
  QTimer user;
  int seen = 0;
  QObject::connect(&user, &QTimer::timeout, form.get(), [&] {
    auto* cancel = form->DlgComm().findChild<QPushButton*>("ButtonCancel");
    if (cancel && cancel->isVisible() && ++seen == 3) cancel->click();
  });
  user.start(100);
  const auto before = slave.Requests().size();
  Click("ButtonSearch");
  // Only the frames at the logger's own rate reach it; the bar counts every address tried.
  EXPECT_LT(slave.Requests().size() - before, 60u);
  EXPECT_GT(form->DlgComm().Position(), 0);
  EXPECT_LT(form->DlgComm().Position(), 60);  // far from the 5 × 247 of a whole search
  EXPECT_TRUE(form->DlgComm().Cancelled());
  EXPECT_EQ(form->DlgComm().Steps(), 5 * 247);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.History()[1].text, cfg->Messages()[kSlotNoInstrument]);
  EXPECT_EQ(Par().address, 1);
  EXPECT_TRUE(Find<QWidget>("ButtonSearch")->isEnabled());
}

}  // namespace
}  // namespace qg::configurator::testing
