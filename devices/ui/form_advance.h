/*
 * A dialog built over the program with its own AdvanceTexts, holding a time-out line edit and OK
 * and Cancel buttons that the accessors expose. ButtonOKClick is a slot, and showEvent is
 * overridden, so code runs both on OK and each time the dialog is shown.
 */
#pragma once
// The communication time-out dialog.
#include <QDialog>

#include "shell/texts.h"

class QLineEdit;
class QPushButton;

namespace qg::shell {
class Program;
}

namespace qg::devices {

class TFormAdvance : public QDialog {
  Q_OBJECT
 public:
  TFormAdvance(shell::Program& program, QWidget* parent = nullptr);
  QLineEdit* EditTimeout() const { return editTimeout_; }
  QPushButton* ButtonOK() const { return buttonOK_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }
  const shell::AdvanceTexts& Texts() const { return texts_; }

 public slots:
  void ButtonOKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Held by reference, so the Program must outlive the dialog.
  shell::Program& program_;
  shell::AdvanceTexts texts_;
  QLineEdit* editTimeout_ = nullptr;
  QPushButton* buttonOK_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
};

}  // namespace qg::devices
