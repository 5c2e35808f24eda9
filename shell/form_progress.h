/*
 * Declares the progress window, which keeps its language-adjusted texts and exposes the label, bar
 * and cancel button it creates.
 */
#pragma once
// The progress window of long reads.
#include <QDialog>

#include "shell/texts.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qg::shell {

class Program;

class TFormProgress : public QDialog {
  Q_OBJECT
 public:
  TFormProgress(Program& program, QWidget* parent = nullptr);
  QLabel* LabelColl() const { return labelColl_; }
  QProgressBar* ProgressBarColl() const { return progressBarColl_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }

 private:
  // Applied once in the constructor, so a language loaded later does not change this window.
  ProgressTexts texts_;
  QLabel* labelColl_ = nullptr;
  QProgressBar* progressBarColl_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
};

}  // namespace qg::shell
