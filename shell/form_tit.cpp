/*
 * Builds the title entry dialog: a prompt, a single-line edit and a default OK button that
 * accepts.
 */
#include "shell/form_tit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::shell {

TFormTit::TFormTit(Program& program, QWidget* parent) : QDialog(parent) {
  setObjectName("FormTit");
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));
  labelTit_ = new QLabel(Q(texts_.prompt), this);
  labelTit_->setObjectName("LabelTit");
  editTit_ = new QLineEdit(this);
  editTit_->setObjectName("EditTit");
  // Sixteen characters at most, whether typed or pasted.
  editTit_->setMaxLength(16);
  buttonOK_ = MakeButton(texts_.ok, "ButtonOK", this);
  buttonOK_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labelTit_);
  layout->addWidget(editTit_);
  layout->addLayout(ButtonRow({buttonOK_}));
  connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormTit::showEvent(QShowEvent* event) {
  // Focus is set after the base show so that typing goes to the edit, not the OK button, each time
  // the dialog opens.
  QDialog::showEvent(event);
  editTit_->setFocus();
}

}  // namespace qg::shell
