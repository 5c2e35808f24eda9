/*
 * Declares the monitor configuration dialog as a QDialog that owns its ConfMonitor model, its
 * texts and a progress window, and holds raw pointers to the controls it builds. The per-pen
 * controls are grouped in one Row per pen. The public accessors hand out each widget by pen index
 * or mode index, so callers can read or drive the controls. The Change and Click methods carry the
 * handler logic, so the same path runs whether a control fires or a caller invokes it.
 * ButtonApplyClick reports an ApplyOutcome back to whoever called it.
 */
#pragma once
// The monitor configuration dialog: modeless, one for the program, a thin window over the
// configuration model (what it shows and what its buttons do live there).
#include <QDialog>
#include <array>
#include <memory>

#include "monitor/conf_monitor.h"
#include "monitor/ui/progress_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qg::shell {
class Program;
class TFormProgress;
}  // namespace qg::shell

namespace qg::monitor {

inline constexpr const char* kMonitorHelpTopic = "Monitorar";

class TFormConfMonitor : public QDialog {
  Q_OBJECT
 public:
  TFormConfMonitor(shell::Program& program, shell::TFormProgress& progress,
                   QWidget* parent = nullptr);

  // Returns the dialog's own model by reference, so it stays valid only as long as the dialog
  // lives.
  ConfMonitor& Model() { return model_; }
  // The controls show the model.
  void ShowModel();
  // The model takes what the edits hold.
  void Collect();

  // k selects a pen row and must lie in 0..kPens-1, since std::array::operator[] does not check
  // it; the same holds for every per-pen accessor below.
  QLabel* LabelP(int k) const { return rows_[static_cast<std::size_t>(k)].label; }
  QLabel* PanelDevPen(int k) const { return rows_[static_cast<std::size_t>(k)].panel; }
  QComboBox* ComboDevNamePen(int k) const { return rows_[static_cast<std::size_t>(k)].device; }
  QComboBox* ComboDevParPen(int k) const { return rows_[static_cast<std::size_t>(k)].param; }
  QLineEdit* EditTag(int k) const { return rows_[static_cast<std::size_t>(k)].tag; }
  QLineEdit* EditUnit(int k) const { return rows_[static_cast<std::size_t>(k)].unit; }
  QLineEdit* EditDec(int k) const { return rows_[static_cast<std::size_t>(k)].dec; }
  QLineEdit* EditTitle() const { return editTitle_; }
  QCheckBox* CheckHistory() const { return checkHistory_; }
  QLineEdit* EditHistFileName() const { return editHistFileName_; }
  QPushButton* ButtonHistFileName() const { return buttonHistFileName_; }
  QSpinBox* SpinSecToSave() const { return spinSecToSave_; }
  // i selects one of the four mode buttons in radios_, so it must lie in 0..3.
  QRadioButton* RadioMode(int i) const { return radios_[static_cast<std::size_t>(i)]; }
  QPushButton* ButtonApply() const { return buttonApply_; }
  QPushButton* ButtonClose() const { return buttonClose_; }

  // What the controls do, callable without a click.
  void ComboDevNamePenChange(int k, int index);
  void ComboDevParPenChange(int k, int index);
  void PanelDevPenClick(int k);
  void CheckHistoryClick(bool checked);
  void ButtonHistFileNameClick();
  ApplyOutcome ButtonApplyClick();
  void ButtonCloseClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls of one pen line. rows_ holds kPens of them, indexed by pen, and each pointer
  // stays null until the dialog builds that control.
  struct Row {
    QLabel* label = nullptr;
    QLabel* panel = nullptr;
    QComboBox* device = nullptr;
    QComboBox* param = nullptr;
    QLineEdit* tag = nullptr;
    QLineEdit* unit = nullptr;
    QLineEdit* dec = nullptr;
  };

  shell::Program& program_;
  ConfMonitorTexts texts_;
  ProgressWindow progress_;
  ConfMonitor model_;
  std::array<Row, kPens> rows_{};
  QLineEdit* editTitle_ = nullptr;
  QCheckBox* checkHistory_ = nullptr;
  QLabel* labelHistFileName_ = nullptr;
  QLineEdit* editHistFileName_ = nullptr;
  QPushButton* buttonHistFileName_ = nullptr;
  QLabel* labelSecToSave_ = nullptr;
  QSpinBox* spinSecToSave_ = nullptr;
  QLabel* labelMode_ = nullptr;
  std::array<QRadioButton*, 4> radios_{};
  QPushButton* buttonApply_ = nullptr;
  QPushButton* buttonClose_ = nullptr;
};

}  // namespace qg::monitor
