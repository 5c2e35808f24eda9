/*
 * Declares the title entry dialog, which exposes its prompt, edit and OK button and moves focus to
 * the edit whenever it is shown.
 */
#pragma once
// The title entry.
#include <QDialog>

#include "shell/texts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qg::shell {

class Program;

class TFormTit : public QDialog {
  Q_OBJECT
 public:
  TFormTit(Program& program, QWidget* parent = nullptr);
  QLabel* LabelTit() const { return labelTit_; }
  QLineEdit* EditTit() const { return editTit_; }
  QPushButton* ButtonOK() const { return buttonOK_; }

 protected:
  // Overridden only to focus the edit.
  void showEvent(QShowEvent* event) override;

 private:
  TitleTexts texts_;
  QLabel* labelTit_ = nullptr;
  QLineEdit* editTit_ = nullptr;
  QPushButton* buttonOK_ = nullptr;
};

}  // namespace qg::shell
