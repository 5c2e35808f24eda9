#pragma once
// The serial port assignment: each of COM1..COM4 given to one of the serial devices present,
// or left to its default device. Written to the [Ports] section of the settings.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "devices/port_assignment.h"
#include "shell/texts.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qg::platform {
class ProfileFile;
}

namespace qg::devices {

// What the program that shows the dialog gives it: both Quillgraph and Harrowcfg keep [Ports]
// in their own settings file, in their own language.
struct PortsDialogSetup {
  shell::PortsTexts texts;
  std::string ok = "&OK";
  std::string cancel = "&Cancelar";
  // After "OK" has written the choice into the settings: store the file and take the new map
  // into use.
  std::function<void()> chosen;
  // F1.
  std::function<void()> help;
};

class TFormPorts : public QDialog {
  Q_OBJECT
 public:
  // `settings` outlives the dialog. The roots stand for /dev and /sys (tests give a fake tree).
  TFormPorts(platform::ProfileFile& settings, PortsDialogSetup setup, QWidget* parent = nullptr,
             std::filesystem::path devRoot = "/dev", std::filesystem::path sysRoot = "/sys");

  // Lists the devices present again and shows what each port is given now.
  void ShowAssignment();
  // The assignment the controls show.
  PortAssignment Chosen() const;

  QComboBox* ComboPort(int number) const {
    return combos_.at(static_cast<std::size_t>(number - 1));
  }
  QLabel* LabelNotice() const { return notice_; }
  QPushButton* ButtonOK() const { return buttonOK_; }
  const shell::PortsTexts& Texts() const { return texts_; }

 public slots:
  void ButtonOKClick();

 private:
  void FillCombo(int number, const std::string& assigned);
  void ShowNotice();

  platform::ProfileFile& settings_;
  PortsDialogSetup setup_;
  const shell::PortsTexts& texts_ = setup_.texts;
  std::filesystem::path devRoot_;
  std::filesystem::path sysRoot_;
  std::vector<PortChoice> choices_;
  std::array<QComboBox*, kAssignablePorts> combos_{};
  QLabel* notice_ = nullptr;
  QPushButton* buttonRefresh_ = nullptr;
  QPushButton* buttonOK_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
};

}  // namespace qg::devices
