/*
 * A modal progress dialog that the window opens before a line transaction, advances as steps
 * complete, and hides afterwards. Its title bar has no close button, closeEvent ignores requests
 * while closing_ is false, and reject is empty, so Close() is the way it goes away. The optional
 * Cancel button only raises a flag that the running work polls.
 */
#include "configurator/ui/form_dlg_comm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qg::configurator {

TFormDlgComm::TFormDlgComm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("FormDlgComm");
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  LblMsg_ = new QLabel(this);
  LblMsg_->setObjectName("LblMsg");
  LblMsg_->setAlignment(Qt::AlignCenter);
  Bar1_ = new QProgressBar(this);
  Bar1_->setObjectName("Bar1");
  Bar1_->setTextVisible(false);
  layout->addWidget(LblMsg_);
  layout->addWidget(Bar1_);
  ButtonCancel_ = new QPushButton(this);
  ButtonCancel_->setObjectName("ButtonCancel");
  ButtonCancel_->setAutoDefault(false);
  ButtonCancel_->hide();
  layout->addWidget(ButtonCancel_, 0, Qt::AlignCenter);
  // A press only records the request and greys the button; the work sees it through Cancelled() at
  // its next check, and Open clears the flag.
  connect(ButtonCancel_, &QPushButton::clicked, this, [this] {
    cancelled_ = true;
    ButtonCancel_->setEnabled(false);
  });
  setMinimumWidth(360);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormDlgComm::Open(const std::string& caption, const std::string& text, int steps) {
  setWindowTitle(QString::fromStdString(caption));
  LblMsg_->setText(QString::fromStdString(text));
  // At least one step: a 0..0 range would make QProgressBar show a busy indicator, so steps of 0
  // still gives a 0..1 bar.
  Bar1_->setRange(0, std::max(steps, 1));
  Bar1_->setValue(0);
  cancelled_ = false;
  ButtonCancel_->hide();
  show();
  raise();
  repaint();
}

void TFormDlgComm::OpenCancellable(const std::string& caption, const std::string& text, int steps,
                                   const std::string& cancelText) {
  Open(caption, text, steps);
  ButtonCancel_->setText(QString::fromStdString(cancelText));
  ButtonCancel_->setEnabled(true);
  ButtonCancel_->show();
  repaint();
}

// Advances but never passes the end: with a maximum of 5 and a value of 4, Step(3) leaves 5.
void TFormDlgComm::Step(int n) { Bar1_->setValue(std::min(Bar1_->value() + n, Bar1_->maximum())); }

void TFormDlgComm::SetPosition(int position) {
  Bar1_->setValue(std::clamp(position, 0, Bar1_->maximum()));
}

int TFormDlgComm::Position() const { return Bar1_->value(); }
int TFormDlgComm::Steps() const { return Bar1_->maximum(); }
QString TFormDlgComm::Text() const { return LblMsg_->text(); }

void TFormDlgComm::Close() {
  closing_ = true;
  hide();
  closing_ = false;
}

void TFormDlgComm::closeEvent(QCloseEvent* event) {
  if (!closing_) event->ignore();
}

}  // namespace qg::configurator
