/*
 * Builds the progress window: a label, a bar ranged 0 to 100 and a centred cancel button. Nothing
 * here sets the label text, moves the bar or connects cancel; the accessors expose them for that.
 */
#include "shell/form_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::shell {

TFormProgress::TFormProgress(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowContextHelpButtonHint) {
  setObjectName("FormProgress");
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  labelColl_ = new QLabel(this);
  labelColl_->setObjectName("LabelColl");
  progressBarColl_ = new QProgressBar(this);
  progressBarColl_->setObjectName("ProgressBarColl");
  progressBarColl_->setRange(0, 100);
  buttonCancel_ = MakeButton(texts_.cancel, "ButtonCancel", this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labelColl_);
  layout->addWidget(progressBarColl_);
  layout->addLayout(ButtonRow({buttonCancel_}));
  resize(360, sizeHint().height());
}

}  // namespace qg::shell
