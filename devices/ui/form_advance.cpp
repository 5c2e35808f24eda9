/*
 * A modal dialog that edits the program's serial time-out. The field is filled from the program
 * each time the dialog is shown. OK parses the text and stores it in the program before accepting,
 * and Cancel rejects with nothing changed.
 */
#include "devices/ui/form_advance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/convert.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::devices {

using shell::Program;
using shell::Q;

TFormAdvance::TFormAdvance(Program& program, QWidget* parent) : QDialog(parent), program_(program) {
  setObjectName("FormAdvance");
  // Without a loaded language, the built-in texts remain.
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));
  auto* label = new QLabel(Q(texts_.timeoutLabel), this);
  label->setObjectName("LabelTimeout");
  editTimeout_ = new QLineEdit(this);
  editTimeout_->setObjectName("EditTimeout");
  buttonOK_ = new QPushButton(Q(texts_.ok), this);
  buttonOK_->setObjectName("ButtonOK");
  buttonOK_->setDefault(true);
  buttonCancel_ = new QPushButton(Q(texts_.cancel), this);
  buttonCancel_->setObjectName("ButtonCancel");
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(editTimeout_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
  connect(buttonOK_, &QPushButton::clicked, this, &TFormAdvance::ButtonOKClick);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormAdvance::showEvent(QShowEvent* event) {
  // Refilled on every show, so text abandoned with Cancel does not reappear next time.
  editTimeout_->setText(QString::number(program_.Timeout()));
  QDialog::showEvent(event);
}

// A text that is not a number keeps the time-out and the dialog, so the user can mend it.
void TFormAdvance::ButtonOKClick() {
  const std::string text = editTimeout_->text().toStdString();
  const auto value = platform::StrToInt(text);
  if (!value) {
    program_.Messages().Message(platform::ConversionErrorText(text));
    return;
  }
  // The parsed value is narrowed to 32 bits before the program stores it.
  program_.SetTimeout(static_cast<std::int32_t>(*value));
  accept();
}

}  // namespace qg::devices
