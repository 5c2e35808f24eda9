#pragma once
// Shown while the dialogs are created; our own picture.
#include <QWidget>

namespace qg::shell {

class Program;

class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  TSplashForm(Program& program, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qg::shell
