/*
 * Declares the about dialog, which keeps its language-adjusted texts and exposes the OK button it
 * creates.
 */
#pragma once
// The about box.
#include <QDialog>

#include "shell/texts.h"

class QPushButton;

namespace qg::shell {

class Program;

class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  TFormAbout(Program& program, QWidget* parent = nullptr);
  QPushButton* ButtonOK() const { return buttonOK_; }

 private:
  AboutTexts texts_;
  QPushButton* buttonOK_ = nullptr;
};

}  // namespace qg::shell
