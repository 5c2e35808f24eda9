/*
 * Declares the configurators dialog, which keeps a reference to the program for the port state,
 * messages and launching, and exposes its buttons and texts.
 */
#pragma once
// The configurators dialog: starts Harrowcfg.
#include <QDialog>

#include "shell/texts.h"

class QComboBox;
class QPushButton;

namespace qg::shell {

class Program;

class TFormCfg : public QDialog {
  Q_OBJECT
 public:
  TFormCfg(Program& program, QWidget* parent = nullptr);
  QPushButton* BitBtnExecutar() const { return bitBtnExecutar_; }
  QPushButton* ButtonClose() const { return buttonClose_; }
  const CfgTexts& Texts() const { return texts_; }

 public slots:
  void BitBtnExecutarClick();

 private:
  // This is a reference, so the program must outlive the dialog.
  Program& program_;
  CfgTexts texts_;
  QComboBox* comboCfg_ = nullptr;
  QPushButton* bitBtnExecutar_ = nullptr;
  QPushButton* buttonClose_ = nullptr;
};

}  // namespace qg::shell
