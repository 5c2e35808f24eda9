#pragma once
// Harrowcfg's window: four pages over one Harrowmeter's configuration, and OK, Cancel, Apply
// and Help below them.
#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "configurator/acquisition_page_model.h"
#include "configurator/channel_page_model.h"
#include "configurator/configurator.h"
#include "configurator/diagnosis_page_model.h"
#include "serial/link_thread.h"
#include "shell/desktop.h"

class QPushButton;
class QTabWidget;

namespace qg::devices {
class TFormPorts;
}

namespace qg::configurator {

class AcquisitionPage;
class ChannelPage;
class CommunicationPage;
class DiagnosisPage;
class TFormProgLog;
class TFormDlgComm;

class TFormMain : public QDialog {
  Q_OBJECT

 public:
  enum Page {
    kPageChannels = 0,
    kPageAcquisitions = 1,
    kPageCommunication = 2,
    kPageDiagnosis = 3
  };

  // Takes the texts of the language file (read here) and builds the window and its dialogs.
  TFormMain(Configurator& cfg, shell::Desktop& help, QWidget* parent = nullptr);
  ~TFormMain() override;

  // Settings, port and the configuration read; after a failure only the Comunicação page stays.
  void FormCreate();

  void ShowCommunicationOnly();
  // The pages hidden by a failed start shown again (after a successful read).
  void ShowAllPages();
  void LoadPages();
  void MarkChannelsDirty();
  void ClearChannelsDirty();
  void MarkAcquisitionDirty();
  void ClearAcquisitionDirty();
  bool ChannelsDirty() const { return channelsDirty_; }
  bool AcquisitionDirty() const { return acquisitionDirty_; }

  // Reads registers 0..200 with the wait dialog; on success the record is decoded from them.
  bool ReadConfiguration();
  void SendChannelConfig();
  // Validates the programme read again from the page, then stops the logger, sets its clock and
  // writes the programme; reports its own failures.
  void SendAcquisitionConfig();
  // The remote commands: 15 or 0 to register 49, a box when the write fails.
  void ButtonStartRemoteClick();
  void ButtonStopRemoteClick();
  // ">>": the programmed-acquisitions dialog, modal.
  void ButtonProgLogClick();

  void WaitOpen(const std::string& caption, const std::string& text, int steps);
  void WaitStep(int n);
  void WaitClose();

  // Runs `job` on the link's thread; the window repaints but takes no input until it ends.
  std::uint8_t OnLink(const std::function<std::uint8_t()>& job);

  // The page timer's tick (tests call it in place of waiting for the timer).
  void Timer1Timer();

  // The Comunicação page's buttons.
  void ButtonConnectHostClick();
  void ButtonNetReadClick();
  void ButtonNetModifyClick();
  void ButtonSearchClick();
  CommunicationPage& Communication() { return *communicationPage_; }

  void ButtonOKClick();
  void ButtonApplyClick();
  void ButtonCancelClick();
  void ButtonHelpClick();

  Configurator& Cfg() { return cfg_; }
  ChannelPage& Channels() { return *channelPage_; }
  AcquisitionPage& Acquisitions() { return *acquisitionPage_; }
  DiagnosisPage& Diagnosis() { return *diagnosisPage_; }
  TFormProgLog& ProgLog() { return *progLog_; }
  TFormDlgComm& DlgComm() { return *dlgComm_; }
  // The port choice: which serial device each COMn is, kept in [Ports] of Harrowcfg.ini.
  devices::TFormPorts& FormPorts() { return *formPorts_; }
  void ButtonPortsClick();
  QTabWidget& PageControl() { return *PageControl1_; }
  QTimer& Timer1() { return Timer1_; }
  bool StatusWarned() const { return statusWarned_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override { ButtonCancelClick(); }  // Escape

 private:
  void Build();
  // Reopens the port at `baud` on the link's thread.
  void Reopen(std::uint16_t baud);
  // The identification register read at `address`; true when a Harrowmeter answers.
  bool Identify(std::uint16_t address);
  void RefillCommunication();
  // The help file at `topic`: in the desktop's browser, else in the program's help window.
  void OpenHelp(const char* topic);
  void PageControl1Changing(int leaving);
  void PageControl1Change(int page);

  Configurator& cfg_;
  shell::Desktop& help_;
  ChannelPageModel channelModel_;
  AcquisitionPageModel acquisitionModel_;
  DiagnosisPageModel diagnosisModel_;
  QTabWidget* PageControl1_ = nullptr;
  ChannelPage* channelPage_ = nullptr;
  AcquisitionPage* acquisitionPage_ = nullptr;
  CommunicationPage* communicationPage_ = nullptr;
  DiagnosisPage* diagnosisPage_ = nullptr;
  QPushButton* ButtonOK_ = nullptr;
  QPushButton* ButtonCancel_ = nullptr;
  QPushButton* ButtonApply_ = nullptr;
  QPushButton* ButtonHelp_ = nullptr;
  QTimer Timer1_;
  TFormDlgComm* dlgComm_ = nullptr;
  TFormProgLog* progLog_ = nullptr;
  devices::TFormPorts* formPorts_ = nullptr;
  int currentPage_ = kPageChannels;
  bool channelsDirty_ = false;
  bool acquisitionDirty_ = false;
  bool statusWarned_ = false;
  bool onLink_ = false;
  serial::LinkThread linkThread_;  // last: ends before the members its jobs use
};

}  // namespace qg::configurator
