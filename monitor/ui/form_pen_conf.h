#pragma once
// The pen dialog: a pen's enable, alarm limits, colour and sound, for one monitor window.
#include <QDialog>
#include <optional>

#include "monitor/monitor_pen.h"
#include "monitor/monitor_texts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qg::shell {
class Program;
}

namespace qg::monitor {

class TFormGraph;

class TFormPenConf : public QDialog {
  Q_OBJECT
 public:
  TFormPenConf(shell::Program& program, QWidget* parent = nullptr);

  // Binds the dialog to pen `pen` of `window` and shows its fields (it does not run it).
  void Bind(TFormGraph& window, int pen);
  // Binds and runs the dialog modally.
  void Open(TFormGraph& window, int pen);
  // The window being closed is no longer the dialog's.
  void Forget(TFormGraph& window);

  QCheckBox* CheckPenEnable() const { return checkPenEnable_; }
  QCheckBox* CheckAlrLo() const { return checkAlrLo_; }
  QCheckBox* CheckAlrHi() const { return checkAlrHi_; }
  QLineEdit* EditAlrLo() const { return editAlrLo_; }
  QLineEdit* EditAlrHi() const { return editAlrHi_; }
  QCheckBox* CheckSound() const { return checkSound_; }
  QPushButton* ShapeColorPen() const { return shapeColorPen_; }
  QPushButton* ButtonOK() const { return buttonOK_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }
  Rgb ShapeColour() const { return colour_; }
  void SetShapeColour(Rgb colour);
  const PenConfTexts& Texts() const { return texts_; }

  // "&OK": false (and the dialog kept open) when the limits are refused.
  bool ButtonOKClick();

  // A limit as the user's locale writes it, and back; an empty text is 0.
  static QString LimitText(float value);
  static std::optional<float> LimitValue(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  shell::Program& program_;
  PenConfTexts texts_;
  TFormGraph* window_ = nullptr;
  int pen_ = 0;
  Rgb colour_ = 0;
  QCheckBox* checkPenEnable_ = nullptr;
  QCheckBox* checkAlrLo_ = nullptr;
  QCheckBox* checkAlrHi_ = nullptr;
  QLineEdit* editAlrLo_ = nullptr;
  QLineEdit* editAlrHi_ = nullptr;
  QCheckBox* checkSound_ = nullptr;
  QLabel* labelColor_ = nullptr;
  QPushButton* shapeColorPen_ = nullptr;
  QPushButton* buttonOK_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
};

}  // namespace qg::monitor
