#pragma once
// The device network dialog: a thin window over the network model that the program holds.
#include <QDialog>

#include "devices/network.h"
#include "devices/ui/form_ports.h"
#include "shell/texts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qg::shell {
class Program;
}
namespace qg::plugins {
class TFormSelectDevice;
}

namespace qg::devices {

class TFormAdvance;
class TFormPorts;

inline constexpr const char* kConfigureHelpTopic = "Configurar";

class TFormConfigure : public QDialog {
  Q_OBJECT
 public:
  TFormConfigure(shell::Program& program, plugins::TFormSelectDevice& selectDevice,
                 TFormAdvance& advance, QWidget* parent = nullptr);

  QTableWidget* Grid() const { return grid_; }
  QComboBox* ComboPort() const { return comboPort_; }
  QComboBox* ComboBaud() const { return comboBaud_; }
  QPushButton* ButtonOK() const { return buttonOK_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }
  QPushButton* ButtonAdvanced() const { return buttonAdvanced_; }
  QPushButton* ButtonPorts() const { return buttonPorts_; }
  TFormPorts* FormPorts() const { return formPorts_; }
  const shell::ConfigureTexts& Texts() const { return texts_; }

  // Shows the model in the controls (after the settings or a monitor file filled it).
  void ShowModel();
  // A click in a cell: the "Dispositivo" column opens the type selection, the others edit.
  void GridClick(int row, int column);

 public slots:
  void ButtonOKClick();

 private:
  // The editor committed a cell: the model takes the text, and an address or label is checked.
  void CellEdited(int row, int column);
  void SetCell(int row, int column, const std::string& text);

  shell::Program& program_;
  plugins::TFormSelectDevice& selectDevice_;
  TFormAdvance& advance_;
  shell::ConfigureTexts texts_;
  bool filling_ = false;  // the grid is being filled from the model, not edited
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QComboBox* comboPort_ = nullptr;
  QComboBox* comboBaud_ = nullptr;
  QPushButton* buttonAdvanced_ = nullptr;
  QPushButton* buttonPorts_ = nullptr;
  TFormPorts* formPorts_ = nullptr;
  QPushButton* buttonOK_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
  QTableWidget* grid_ = nullptr;
};

// The port choice in Quillgraph's language, over its settings file: "OK" stores the file and
// hands the new map to the link.
PortsDialogSetup PortsSetup(shell::Program& program, const shell::ConfigureTexts& texts);

}  // namespace qg::devices
