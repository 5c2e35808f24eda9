/*
 * Runs the configurator's main window: four tabs over one configuration record, with OK, Cancel,
 * Apply and Help. Every exchange with the instrument goes through OnLink, which runs the job on
 * the link thread while a nested event loop without user input keeps the GUI painting, and the
 * wait dialog shows progress. FormCreate opens the port and reads the configuration, falling back
 * to the communication tab alone if either fails. Page models report edits through callbacks that
 * set the dirty flags used by OK and Apply, and a timer polls while the acquisition or diagnosis
 * tab is shown.
 */
#include "configurator/ui/form_main.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "configurator/acquisition_send.h"
#include "configurator/channel_send.h"
#include "configurator/ui/acquisition_page.h"
#include "configurator/ui/channel_page.h"
#include "configurator/ui/communication_page.h"
#include "configurator/ui/diagnosis_page.h"
#include "configurator/ui/form_dlg_comm.h"
#include "configurator/ui/form_prog_log.h"
#include "configurator/ui/page_controls.h"
#include "configurator/write_sequence.h"
#include "devices/ui/form_ports.h"
#include "harrowmeter/status_texts.h"
#include "shell/open_help.h"

namespace qg::configurator {

// Each page model gets the shared configuration, message table and box service; the two editable
// ones also get a callback that marks their part dirty and enables Apply.
TFormMain::TFormMain(Configurator& cfg, shell::Desktop& help, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      cfg_(cfg),
      help_(help),
      channelModel_(cfg.Config(), cfg.Messages(), cfg.Boxes(), [this] { MarkChannelsDirty(); }),
      acquisitionModel_(cfg.Config(), cfg.Messages(), cfg.Boxes(), cfg.Clock(),
                        [this] { MarkAcquisitionDirty(); }),
      diagnosisModel_(cfg.Config(), cfg.Messages(), cfg.Boxes()) {
  setObjectName("FormMain");
  // The language is loaded before Build, which takes every caption from the line table.
  cfg_.LoadLanguage();
  Build();
  dlgComm_ = new TFormDlgComm(this);
  progLog_ = new TFormProgLog(cfg_.Lines(), this);
  progLog_->onHelp = [this] { OpenHelp("AquisicoesProgramadas"); };
  devices::PortsDialogSetup ports;
  ports.texts = cfg_.PortsTexts();
  ports.ok = cfg_.Lines()[kLineOk];
  ports.cancel = cfg_.Lines()[kLineCancel];
  // The new map reaches the link where it lives; "Conectar" then opens the device chosen.
  ports.chosen = [this] {
    // Stores the port map first, then applies it on the link thread so the change lands while no
    // transaction is using the link; the job always returns 0.
    cfg_.StoreSettings();
    OnLink([this] {
      cfg_.ApplyPortSettings();
      return std::uint8_t{0};
    });
  };
  ports.help = [this] { OpenHelp("Comunicacao"); };
  formPorts_ = new devices::TFormPorts(cfg_.Settings(), std::move(ports), this,
                                       cfg_.Paths().devRoot, cfg_.Paths().sysRoot);
  Timer1_.setObjectName("Timer1");
  // 500 ms here; PageControl1Change resets the interval to 500 or 1000 for the page entered.
  Timer1_.setInterval(500);
  connect(&Timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFormMain::~TFormMain() = default;

void TFormMain::Build() {
  const LineTable& lines = cfg_.Lines();
  setWindowTitle(Q(lines[kLineCaption]));
  auto* layout = new QVBoxLayout(this);
  PageControl1_ = new QTabWidget(this);
  PageControl1_->setObjectName("PageControl1");
  channelPage_ = new ChannelPage(channelModel_, lines, PageControl1_);
  acquisitionPage_ = new AcquisitionPage(acquisitionModel_, lines, PageControl1_);
  acquisitionPage_->onStartRemote = [this] { ButtonStartRemoteClick(); };
  acquisitionPage_->onStopRemote = [this] { ButtonStopRemoteClick(); };
  acquisitionPage_->onProgLog = [this] { ButtonProgLogClick(); };
  diagnosisPage_ = new DiagnosisPage(diagnosisModel_, lines, PageControl1_);
  communicationPage_ = new CommunicationPage(lines, cfg_.Messages(), PageControl1_);
  connect(communicationPage_->ButtonConnectHost, &QPushButton::clicked, this,
          [this] { ButtonConnectHostClick(); });
  connect(communicationPage_->ButtonPorts, &QPushButton::clicked, this,
          [this] { ButtonPortsClick(); });
  connect(communicationPage_->ButtonNetRead, &QPushButton::clicked, this,
          [this] { ButtonNetReadClick(); });
  connect(communicationPage_->ButtonNetModify, &QPushButton::clicked, this,
          [this] { ButtonNetModifyClick(); });
  connect(communicationPage_->ButtonSearch, &QPushButton::clicked, this,
          [this] { ButtonSearchClick(); });
  // Tab order follows the page constants, and tab p's title is line kLineTabChannels + p, so those
  // four lines must stay consecutive and in the same order.
  for (int p = 0; p < 4; ++p) {
    QWidget* sheet = p == kPageChannels        ? static_cast<QWidget*>(channelPage_)
                     : p == kPageAcquisitions  ? static_cast<QWidget*>(acquisitionPage_)
                     : p == kPageCommunication ? static_cast<QWidget*>(communicationPage_)
                                               : static_cast<QWidget*>(diagnosisPage_);
    sheet->setObjectName(QString("TabSheet%1").arg(p + 1));
    PageControl1_->addTab(sheet, Q(lines[kLineTabChannels + p]));
  }
  layout->addWidget(PageControl1_);
  // Ignores a repeat of the current page and -1 (no current tab); otherwise the leaving page is
  // handled before currentPage_ moves, so PageControl1Changing still sees the old index.
  connect(PageControl1_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == currentPage_ || page < 0) return;
    PageControl1Changing(currentPage_);
    currentPage_ = page;
    PageControl1Change(page);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Makes a button in the bottom row that calls the given member when clicked; auto-default off
  // keeps Enter from pressing it.
  const auto button = [&](const char* name, int line, void (TFormMain::*click)()) {
    auto* b = new QPushButton(Q(lines[line]), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    buttons->addWidget(b);
    return b;
  };
  ButtonOK_ = button("ButtonOK", kLineOk, &TFormMain::ButtonOKClick);
  ButtonCancel_ = button("ButtonCancel", kLineCancel, &TFormMain::ButtonCancelClick);
  ButtonApply_ = button("ButtonApply", kLineApply, &TFormMain::ButtonApplyClick);
  ButtonHelp_ = button("ButtonHelp", kLineHelp, &TFormMain::ButtonHelpClick);
  // Apply stays disabled until a page model reports an edit.
  ButtonApply_->setEnabled(false);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The platform's help key opens the contents page, like the Help button.
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { ButtonHelpClick(); });
}

// Order matters: settings first, so the link record holds the stored port, rate and address; then
// the communication page shows them; then the port opens and the configuration is read. Either
// failure shows its message and leaves only the communication tab.
void TFormMain::FormCreate() {
  cfg_.OpenSettings();
  RefillCommunication();
  const MessageTable& m = cfg_.Messages();
  if (!cfg_.OpenPort()) {
    cfg_.Plain(cfg_.PortFailure(m[kSlotPortError]));
    ShowCommunicationOnly();
    return;
  }
  if (!ReadConfiguration()) {
    cfg_.Plain(m[kSlotReadError]);
    ShowCommunicationOnly();
    return;
  }
  LoadPages();
  PageControl1_->setCurrentIndex(kPageChannels);
}

// Hides the channel, acquisition and diagnosis tabs and leaves the user on a refreshed
// communication tab, from which a successful read or modify brings all tabs back.
void TFormMain::ShowCommunicationOnly() {
  for (int p : {kPageChannels, kPageAcquisitions, kPageDiagnosis})
    PageControl1_->setTabVisible(p, false);
  PageControl1_->setTabVisible(kPageCommunication, true);
  RefillCommunication();
  PageControl1_->setCurrentIndex(kPageCommunication);
}

void TFormMain::ShowAllPages() {
  for (int p = 0; p < 4; ++p) PageControl1_->setTabVisible(p, true);
}

void TFormMain::LoadPages() {
  // A load never leaves the configuration dirty: it shows what the instrument holds.
  channelPage_->Load(0);
  acquisitionPage_->Load();
  diagnosisPage_->Load();
  // Cleared after all three loads, so Apply ends disabled whatever the loads set.
  ClearChannelsDirty();
  ClearAcquisitionDirty();
}

void TFormMain::MarkChannelsDirty() {
  channelsDirty_ = true;
  ButtonApply_->setEnabled(true);
}

void TFormMain::ClearChannelsDirty() {
  channelsDirty_ = false;
  ButtonApply_->setEnabled(false);
}

void TFormMain::MarkAcquisitionDirty() {
  acquisitionDirty_ = true;
  ButtonApply_->setEnabled(true);
}

void TFormMain::ClearAcquisitionDirty() {
  acquisitionDirty_ = false;
  ButtonApply_->setEnabled(false);
}

// Posts the job to the link thread and spins a local event loop until the job queues a quit back
// to this thread. User input is excluded, so no click can start a second transaction, but paints,
// timers and queued calls such as progress updates still run. result and loop are captured by
// reference, which holds because exec returns only after the job has finished.
std::uint8_t TFormMain::OnLink(const std::function<std::uint8_t()>& job) {
  QEventLoop loop;
  std::uint8_t result = 0;
  // onLink_ marks the wait for Timer1Timer and closeEvent, which can fire inside the nested loop.
  onLink_ = true;
  linkThread_.Post([&] {
    result = job();
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  onLink_ = false;
  return result;
}

bool TFormMain::ReadConfiguration() {
  const MessageTable& m = cfg_.Messages();
  WaitOpen(m[kSlotCommunication], m[kSlotReading], 100);
  harrowmeter::ConfigBlock words{};
  TFormDlgComm* dlg = dlgComm_;
  const std::uint8_t code = OnLink([&] {
    // The progress callback runs on the link thread, so it only queues SetPosition onto the
    // dialog's thread, where the nested loop delivers it.
    return cfg_.Ops().ReadConfigBlock(words, [dlg](int position) {
      QMetaObject::invokeMethod(
          dlg, [dlg, position] { dlg->SetPosition(position); }, Qt::QueuedConnection);
    });
  });
  WaitClose();
  // The record is decoded only after a successful read; on failure it keeps what it held.
  if (code != 0) return false;
  harrowmeter::DecodeConfigBlock(words, cfg_.Config());
  return true;
}

void TFormMain::SendChannelConfig() {
  const MessageTable& m = cfg_.Messages();
  // Invalid channel data stops here with a warning, before the wait dialog opens or anything goes
  // on the line.
  if (const auto failure = ValidateChannels(cfg_.Config())) {
    cfg_.Warning(ValidationText(*failure, m));
    return;
  }
  const auto steps = ChannelWriteSteps(cfg_.Config(), m);
  WaitOpen(m[kSlotCommunication], m[kSlotSendingChannels], kChannelSendSteps);
  WriteSequenceIo io;
  // Each register write is its own OnLink round trip, so the dialog repaints and steps between
  // writes; askWriteError lets the sequence ask the user after a failed write.
  io.write = [this](std::uint16_t reg, std::uint16_t value) {
    return OnLink([this, reg, value] { return cfg_.Ops().WriteRegisterChecked(reg, value); });
  };
  io.askWriteError = [this](const std::string& text) { return cfg_.WriteErrorBox(text); };
  io.step = [this](int n) { WaitStep(n); };
  RunWriteSequence(steps, m, io);
  WaitClose();
}

void TFormMain::SendAcquisitionConfig() {
  const MessageTable& m = cfg_.Messages();
  // The page's fields go into the record first; if that fails, nothing is validated or sent.
  if (!acquisitionPage_->ReadBack()) return;
  if (const auto failure = ValidateAcquisition(cfg_.Config(), cfg_.Clock().Now(), m)) {
    cfg_.Warning(failure->text);
    // When the failure carries a maximum stop number, the page gets that value so the user sees
    // the limit.
    if (failure->stopNbrMax) acquisitionPage_->SetStopNbr(*failure->stopNbrMax);
    return;
  }
  WaitOpen(m[kSlotCommunication], m[kSlotSendingAcquisition], kAcquisitionSendSteps);
  WriteSequenceIo io;
  io.write = [this](std::uint16_t reg, std::uint16_t value) {
    return OnLink([this, reg, value] { return cfg_.Ops().WriteRegisterChecked(reg, value); });
  };
  io.askWriteError = [this](const std::string& text) { return cfg_.WriteErrorBox(text); };
  io.step = [this](int n) { WaitStep(n); };
  SendAcquisition(cfg_.Config(), m, cfg_.Clock(), io);
  WaitClose();
}

void TFormMain::ButtonStartRemoteClick() {
  // A single checked write of the start command; only a failure is reported.
  const std::uint8_t code = OnLink([this] {
    return cfg_.Ops().WriteRegisterChecked(harrowmeter::reg::kAcquisitionCommand,
                                           harrowmeter::kCommandStart);
  });
  if (code != 0)
    cfg_.Boxes().Show(platform::BoxKind::Warning, cfg_.Messages()[kSlotWriteError],
                      cfg_.Messages()[kSlotStartRemoteError], platform::Buttons::Ok);
}

void TFormMain::ButtonStopRemoteClick() {
  const std::uint8_t code = OnLink([this] {
    return cfg_.Ops().WriteRegisterChecked(harrowmeter::reg::kAcquisitionCommand,
                                           harrowmeter::kCommandStop);
  });
  if (code != 0)
    cfg_.Boxes().Show(platform::BoxKind::Warning, cfg_.Messages()[kSlotWriteError],
                      cfg_.Messages()[kSlotStopRemoteError], platform::Buttons::Ok);
}

void TFormMain::ButtonProgLogClick() {
  progLog_->Fill(acquisitionModel_.Programmed());
  progLog_->exec();
}

void TFormMain::RefillCommunication() {
  const serial::DRVPAR& par = cfg_.Link().Par();
  communicationPage_->Fill(par.port, par.baud, par.address);
}

void TFormMain::Reopen(std::uint16_t baud) {
  // The port is closed and reopened at the new rate on the link thread; Reopen discards the open's
  // result.
  OnLink([this, baud] {
    cfg_.Link().Par().baud = baud;
    cfg_.Link().ClosePort();
    return static_cast<std::uint8_t>(cfg_.OpenPort() ? 0 : 1);
  });
}

bool TFormMain::Identify(std::uint16_t address) {
  std::uint16_t id = 0;
  const std::uint8_t code = OnLink([this, address, &id] {
    cfg_.Link().Par().address = address;
    return cfg_.Ops().ReadRegister(harrowmeter::reg::kDeviceIdentification, id);
  });
  // True only when the read succeeds and the register holds the identification value, so another
  // device answering does not count.
  return code == 0 && id == harrowmeter::kIdentification;
}

void TFormMain::ButtonConnectHostClick() {
  CommunicationPage& page = *communicationPage_;
  page.ButtonConnectHost->setEnabled(false);
  serial::DRVPAR& par = cfg_.Link().Par();
  // The old port is kept so that a failed open can put both the record and the list back.
  const std::int8_t oldPort = par.port;
  const int newPort = page.ComboHostPort->currentIndex();
  const std::uint16_t baud = kBaudChoices[page.ComboNetBaud->currentIndex()];
  const std::uint8_t failed = OnLink([this, &par, newPort, baud] {
    par.baud = baud;
    par.port = static_cast<std::int8_t>(newPort);
    cfg_.Link().ClosePort();
    return static_cast<std::uint8_t>(cfg_.OpenPort() ? 0 : 1);
  });
  if (failed) {
    const std::string failure = cfg_.PortFailure(cfg_.Messages()[kSlotPortSetupError]);
    par.port = oldPort;
    page.ComboHostPort->setCurrentIndex(oldPort);
    cfg_.Warning(failure);
    // Search is enabled only while the chosen port opened.
    page.ButtonSearch->setEnabled(false);
  } else {
    cfg_.StoreSettings();
    page.ButtonSearch->setEnabled(true);
  }
  page.ButtonConnectHost->setEnabled(true);
}

void TFormMain::ButtonNetReadClick() {
  CommunicationPage& page = *communicationPage_;
  page.ButtonNetRead->setEnabled(false);
  serial::DRVPAR& par = cfg_.Link().Par();
  // The address is list row + 1, and the port is reopened only if the chosen rate differs from the
  // one in use.
  par.address = static_cast<std::uint16_t>(page.ComboNetAddr->currentIndex() + 1);
  const std::uint16_t baud = kBaudChoices[page.ComboNetBaud->currentIndex()];
  if (baud != par.baud) Reopen(baud);
  if (!ReadConfiguration()) {
    const MessageTable& m = cfg_.Messages();
    cfg_.Warning(m[kSlotAddressReadError] + " " + std::to_string(par.address) + " " +
                 m[kSlotAndBaud] + " " + std::to_string(par.baud) + "!\n\n" + m[kSlotRunSearch]);
    page.ButtonNetRead->setEnabled(true);
    return;
  }
  // A good read replaces every page with the instrument's values and brings back tabs hidden by
  // ShowCommunicationOnly; the settings are stored only now, once the rate and address are known
  // to work.
  LoadPages();
  ShowAllPages();
  cfg_.StoreSettings();
  page.ShowInUse(par.baud, par.address);
  page.ButtonNetRead->setEnabled(true);
}

void TFormMain::ButtonNetModifyClick() {
  const MessageTable& m = cfg_.Messages();
  if (cfg_.Boxes().Show(platform::BoxKind::Confirmation, m[kSlotAttention], m[kSlotModifyQuestion],
                        platform::Buttons::YesNo) != platform::Answer::Yes)
    return;
  CommunicationPage& page = *communicationPage_;
  page.ButtonNetModify->setEnabled(false);
  serial::DRVPAR& par = cfg_.Link().Par();
  const auto address = static_cast<std::uint16_t>(page.ComboNetAddr->currentIndex() + 1);
  const int baudIndex = page.ComboNetBaud->currentIndex();
  const std::uint16_t baud = kBaudChoices[baudIndex];
  // As the instrument answers each write before it changes, the results are not shown: a
  // failure shows up in the read that follows at the new settings.
  if (address != par.address) {
    // The address goes first, sent at the old address; the record then moves to the new one, so
    // the rate write that follows reaches the instrument at its new address.
    OnLink([this, address] {
      return cfg_.Ops().WriteRegisterChecked(harrowmeter::reg::kNetworkAddress, address);
    });
    par.address = address;
  }
  if (baud != par.baud) {
    // The rate is written as its code 4 − row: 19200 (row 0) sends 4, 1200 (row 4) sends 0; the
    // port then reopens at the new rate.
    OnLink([this, baudIndex] {
      return cfg_.Ops().WriteRegisterChecked(harrowmeter::reg::kNetworkBaud,
                                             static_cast<std::uint16_t>(4 - baudIndex));
    });
    Reopen(baud);
  }
  cfg_.StoreSettings();
  page.ShowInUse(par.baud, par.address);
  // Read back at the new settings: the user sees at once whether the instrument took them.
  if (ReadConfiguration()) {
    LoadPages();
    ShowAllPages();
  } else {
    cfg_.Warning(m[kSlotAddressReadError] + " " + std::to_string(par.address) + " " +
                 m[kSlotAndBaud] + " " + std::to_string(par.baud) + "!\n\n" + m[kSlotRunSearch]);
  }
  page.ButtonNetModify->setEnabled(true);
}

void TFormMain::ButtonSearchClick() {
  const MessageTable& m = cfg_.Messages();
  if (cfg_.Boxes().Show(
          platform::BoxKind::Confirmation, m[kSlotAttention],
          m[kSlotSearchWillStart] + ".\n" + m[kSlotNotOnANetwork] + "!\n" + m[kSlotStartSearch],
          platform::Buttons::OkCancel) != platform::Answer::Ok)
    return;
  CommunicationPage& page = *communicationPage_;
  serial::DRVPAR& par = cfg_.Link().Par();
  // If nothing answers, only the address is put back; the link stays at the last rate tried.
  const std::uint16_t kept = par.address;
  page.ButtonSearch->setEnabled(false);
  // On success the found address goes into the record and the page, the wait closes and the user
  // is told.
  const auto found = [&](std::uint16_t address) {
    par.address = address;
    page.ShowInUse(par.baud, par.address);
    WaitClose();
    cfg_.Boxes().Show(platform::BoxKind::Message, m[kSlotSuccess], m[kSlotSearchDone],
                      platform::Buttons::Ok);
    page.ButtonSearch->setEnabled(true);
  };
  // Alone on the line, the instrument answers address 0 whatever its own address: one read
  // per rate.
  WaitOpen(m[kSlotCommunication], m[kSlotSearching], 5);
  for (const std::uint16_t baud : kBaudChoices) {
    Reopen(baud);
    const bool answered = Identify(0);
    WaitStep(1);
    if (!answered) continue;
    std::uint16_t address = 0;
    const std::uint8_t code = OnLink([this, &address] {
      return cfg_.Ops().ReadRegister(harrowmeter::reg::kNetworkAddress, address);
    });
    // An identification without its address: asked again at the rates that follow.
    if (code != 0 || address < 1 || address > kAddresses) continue;
    found(address);
    return;
  }
  WaitClose();
  // Nobody answered address 0 (an instrument that does not, or one on a network): every
  // address at every rate, one short read each, until found or cancelled.
  dlgComm_->OpenCancellable(m[kSlotCommunication], m[kSlotSearching],
                            static_cast<int>(std::size(kBaudChoices)) * kAddresses,
                            cfg_.Lines()[kLineCancel]);
  // Second pass: 5 rates × 247 addresses = 1235 steps, matching the bar's range.
  for (const std::uint16_t baud : kBaudChoices) {
    Reopen(baud);
    for (int a = 1; a <= kAddresses; ++a) {
      // The dialog keeps the rest of the window out; its Cancel button is heard between reads.
      QCoreApplication::processEvents();
      // Cancel stops the inner loop; the check after it stops the outer one.
      if (dlgComm_->Cancelled()) break;
      const bool answered = Identify(static_cast<std::uint16_t>(a));
      WaitStep(1);
      if (answered) {
        found(static_cast<std::uint16_t>(a));
        return;
      }
    }
    if (dlgComm_->Cancelled()) break;
  }
  WaitClose();
  par.address = kept;
  cfg_.Warning(m[kSlotNoInstrument]);
  page.ButtonSearch->setEnabled(true);
}

void TFormMain::WaitOpen(const std::string& caption, const std::string& text, int steps) {
  dlgComm_->Open(caption, text, steps);
}

void TFormMain::WaitStep(int n) { dlgComm_->Step(n); }

void TFormMain::WaitClose() { dlgComm_->Close(); }

void TFormMain::PageControl1Changing(int leaving) {
  // A rate or address chosen but neither read nor written is forgotten.
  if (leaving == kPageCommunication) RefillCommunication();
  // Only these two pages use the timer, so leaving either stops it.
  if (leaving == kPageAcquisitions || leaving == kPageDiagnosis) Timer1_.stop();
}

void TFormMain::PageControl1Change(int page) {
  if (page == kPageAcquisitions) {
    Timer1_.setInterval(500);
    Timer1_.start();
    const std::uint16_t status = cfg_.Config().Status;
    const bool clock = status & harrowmeter::kStatusClockMissing;
    const bool memory = status & harrowmeter::kStatusMemoryMissing;
    // The clock and memory warning is shown once per window, with one message naming whichever is
    // missing, or both.
    if ((clock || memory) && !statusWarned_) {
      statusWarned_ = true;
      const int slot = clock && memory ? kSlotClockAndMemoryMissing
                       : clock         ? kSlotClockMissing
                                       : kSlotMemoryMissing;
      cfg_.Warning(cfg_.Messages()[slot]);
    }
  } else if (page == kPageDiagnosis) {
    // Diagnosis ticks every 1000 ms and refills its tag and unit columns on each entry.
    Timer1_.setInterval(1000);
    Timer1_.start();
    diagnosisPage_->RefillColumns();
  }
}

void TFormMain::Timer1Timer() {
  // A tick that comes while a transaction is on the line waits for the next one.
  if (onLink_) return;
  if (currentPage_ == kPageAcquisitions) {
    acquisitionPage_->ShowClock();
    return;
  }
  if (currentPage_ != kPageDiagnosis) return;
  DiagnosisIo io;
  // The io hooks are rebuilt each tick; each runs its own OnLink, so the model's reads and writes
  // reach the line one at a time.
  io.readLive = [this](harrowmeter::LiveBlock& words) {
    return OnLink([this, &words] { return cfg_.Ops().ReadLiveBlock(words); });
  };
  io.write = [this](std::uint16_t reg, std::uint16_t value) {
    return OnLink([this, reg, value] { return cfg_.Ops().WriteRegisterChecked(reg, value); });
  };
  io.readStoredCount = [this](std::int32_t capacity) {
    // count is set inside the job and OnLink's status code is not used, so the value
    // ReadStoredCount returned comes back.
    std::int64_t count = -1;
    OnLink([this, capacity, &count] {
      count = cfg_.Ops().ReadStoredCount(capacity);
      return std::uint8_t{0};
    });
    return count;
  };
  io.askWriteError = [this](const std::string& text) { return cfg_.WriteErrorBox(text); };
  diagnosisPage_->Tick(io);
}

void TFormMain::ButtonOKClick() {
  // Sends only what changed, then closes; closeEvent stores the settings.
  if (channelsDirty_) SendChannelConfig();
  if (acquisitionDirty_) SendAcquisitionConfig();
  close();
}

void TFormMain::ButtonApplyClick() {
  // Each dirty flag is cleared after its send, whatever the send returned.
  if (channelsDirty_) {
    SendChannelConfig();
    ClearChannelsDirty();
  }
  if (acquisitionDirty_) {
    SendAcquisitionConfig();
    ClearAcquisitionDirty();
  }
  ButtonApply_->setEnabled(false);
}

void TFormMain::ButtonCancelClick() {
  // Cancel sends nothing; the close still stores the link settings in closeEvent.
  Timer1_.stop();
  close();
}

void TFormMain::ButtonHelpClick() { OpenHelp("Conteudo"); }

void TFormMain::ButtonPortsClick() {
  formPorts_->ShowAssignment();
  formPorts_->exec();
}

void TFormMain::OpenHelp(const char* topic) {
  shell::OpenHelpPage(help_, shell::HelpPage{cfg_.HelpFile(), topic, cfg_.HelpTexts()});
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // Not while a transaction is on the line: the link's thread still uses the link record.
  if (onLink_) {
    event->ignore();
    return;
  }
  Timer1_.stop();
  cfg_.StoreSettings();
  event->accept();
}

}  // namespace qg::configurator
