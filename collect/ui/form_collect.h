#pragma once
// The collection dialog: choose a Harrowmeter of the device network and collect its logged
// acquisitions into a new file graph.
#include <QDialog>
#include <functional>
#include <string>

#include "collect/dialog_checks.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qg::shell {
class Program;
}

namespace qg::collect {

inline constexpr const char* kCollectHelpTopic = "Coletar";

struct CollectFormTexts {
  std::string caption = "Coletar Dados";
  std::string name = "Nome";
  std::string device = "Dispositivo";
  std::string collect = "Co&letar";
  std::string cancel = "&Cancelar";
  std::string none = "Nenhum";
  DialogTexts messages;
};

class TFormCollect : public QDialog {
  Q_OBJECT
 public:
  TFormCollect(shell::Program& program, QWidget* parent = nullptr);

  // Creates the collection's file graph window for the device; set by the main window.
  std::function<void(const devices::CDevice&)> collect;

  // The device list from the network, "Nenhum" chosen.
  void FillDevices();
  void ComboDevNameChange();
  void ButtonCollectClick();

  QComboBox* ComboDevName() const { return comboDevName_; }
  QLabel* PanelDev() const { return panelDev_; }
  QPushButton* ButtonCollect() const { return buttonCollect_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  shell::Program& program_;
  CollectFormTexts texts_;
  QComboBox* comboDevName_ = nullptr;
  QLabel* panelDev_ = nullptr;
  QPushButton* buttonCollect_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
};

}  // namespace qg::collect
