// The Comunicação page against the simulated Harrowmeter: new address and rate written and read
// back at once, the read of another address, the automatic search with its bar and its end, and
// the choice of the serial device behind each COMn.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "configurator/ui/communication_page.h"
#include "configurator/ui/form_dlg_comm.h"
#include "devices/ui/form_ports.h"
#include "harrowcfg_fixture.h"
#include "harrowmeter/registers.h"
#include "platform/profile.h"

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

TEST_F(HarrowcfgWindow, PortsAssignsAPresentDeviceToAComPortInItsSettings) {
  // The instrument's adapter, present under its stable name; COM2 has nothing assigned yet.
  const auto byId = dir / "dev" / "serial" / "by-id" / "usb-FTDI_Harrowmeter-if00-port0";
  std::filesystem::create_directories(byId.parent_path());
  std::filesystem::create_symlink(slave.Path(), byId);
  WriteSettings("[Communication]\r\nPort=0\r\n");
  auto& f = Start();
  ASSERT_EQ(Find<QPushButton>("ButtonPorts")->text(), "&Portas...");

  std::vector<std::string> offered;
  QTimer::singleShot(0, form.get(), [&] {
    devices::TFormPorts& dlg = form->FormPorts();
    for (int i = 0; i < dlg.ComboPort(2)->count(); ++i)
      offered.push_back(dlg.ComboPort(2)->itemText(i).toStdString());
    dlg.ComboPort(2)->setCurrentIndex(1);
    dlg.ButtonOK()->click();
  });
  Click("ButtonPorts");
  EXPECT_EQ(offered, (std::vector<std::string>{
                         "/dev/ttyS1 (padrão)",
                         byId.string() + " (" +
                             std::filesystem::path(slave.Path()).filename().string() + ")"}));
  // Written to Harrowcfg.ini at once, the other ports' keys kept.
  const auto saved = platform::ProfileFile::Load(SettingsFile());
  EXPECT_EQ(saved.GetString("Ports", "COM2", ""), byId.string());
  EXPECT_EQ(saved.GetString("Ports", "COM1", ""), slave.Path());

  // Conectar on COM2 now opens the adapter and reaches the instrument.
  Find<QComboBox>("ComboHostPort")->setCurrentIndex(2);
  const std::size_t boxesBefore = boxes.Count();
  Click("ButtonConnectHost");
  EXPECT_EQ(boxes.Count(), boxesBefore);
  EXPECT_EQ(f.Cfg().Link().PortPath(), byId.string());
  EXPECT_TRUE(Find<QPushButton>("ButtonSearch")->isEnabled());
}

}  // namespace
}  // namespace qg::configurator::testing
