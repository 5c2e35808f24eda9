/*
 * A modal dialog that lists the device network's entries in a combo box, shows the chosen entry's
 * device type beside it, and on Collect checks the choice before passing the device to the
 * `collect` callback. Texts start as built-in defaults and are replaced from the program's
 * language file when one is loaded. Each time the dialog is shown the list is rebuilt. The first
 * entry, when there is one, is the none text rather than a device, so index 0 means no device. The
 * Collect handler disables both buttons around the callback and accepts the dialog only after a
 * passing check.
 */
#include "collect/ui/form_collect.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::collect {
namespace {

using shell::Q;

// Copies the language file's numbered entries over the dialog's default texts, including the check
// messages later handed to CheckCollect.
void ApplyTexts(const shell::LanguageFile& file, CollectFormTexts& t) {
  file.Apply(189, t.caption);
  file.Apply(139, t.name);
  file.Apply(113, t.device);
  file.Apply(22, t.collect);
  file.Apply(105, t.cancel);
  file.Apply(90, t.none);
  file.Apply(177, t.messages.unknownDevice);
  file.Apply(190, t.messages.noCollection);
  file.Apply(191, t.messages.portUnavailable);
  file.Apply(345, t.messages.portDenied.lead);
  file.Apply(346, t.messages.portDenied.groupLead);
  file.Apply(192, t.messages.inUse);
}

}  // namespace

TFormCollect::TFormCollect(shell::Program& program, QWidget* parent)
    : QDialog(parent), program_(program) {
  setObjectName("FormCollect");
  // Must run before any widget is built, because captions are copied out of texts_ as the widgets
  // are made; with no language loaded the defaults stay.
  if (program.Language().Loaded()) ApplyTexts(program.Language(), texts_);
  setWindowTitle(Q(texts_.caption));
  QFont bold = font();
  bold.setBold(true);
  auto* labelName = new QLabel(Q(texts_.name), this);
  labelName->setObjectName("LabelName");
  labelName->setFont(bold);
  auto* labelDev = new QLabel(Q(texts_.device), this);
  labelDev->setObjectName("LabelDev");
  labelDev->setFont(bold);
  comboDevName_ = new QComboBox(this);
  comboDevName_->setObjectName("ComboDevName");
  comboDevName_->setMinimumWidth(160);
  panelDev_ = new QLabel(this);
  panelDev_->setObjectName("PanelDev");
  panelDev_->setFrameShape(QFrame::Panel);
  panelDev_->setFrameShadow(QFrame::Sunken);
  panelDev_->setMinimumWidth(140);
  buttonCollect_ = shell::MakeButton(texts_.collect, "ButtonCollect", this);
  buttonCancel_ = shell::MakeButton(texts_.cancel, "ButtonCancel", this);
  auto* grid = new QGridLayout;
  grid->addWidget(labelName, 0, 0);
  grid->addWidget(labelDev, 0, 1);
  grid->addWidget(comboDevName_, 1, 0);
  grid->addWidget(panelDev_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(shell::ButtonRow({buttonCollect_, buttonCancel_}));
  // An index change refreshes the type panel. Cancel rejects directly, while Collect goes through
  // the check in ButtonCollectClick.
  connect(comboDevName_, &QComboBox::currentIndexChanged, this, [this] { ComboDevNameChange(); });
  connect(buttonCollect_, &QPushButton::clicked, this, [this] { ButtonCollectClick(); });
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  shell::AddHelpShortcut(this, program_, kCollectHelpTopic);
}

// Rebuilding here, not in the constructor, means each showing lists the network as it is at that
// moment.
void TFormCollect::showEvent(QShowEvent* event) {
  FillDevices();
  QDialog::showEvent(event);
}

void TFormCollect::FillDevices() {
  // Blocking signals keeps clear and addItem from calling ComboDevNameChange for every
  // intermediate index; the panel is cleared by hand instead.
  const QSignalBlocker block(comboDevName_);
  comboDevName_->clear();
  const auto choices = DeviceChoices(program_.Network());
  // Entry 0 of the choices is shown as the none text whatever it holds, so combo indices match
  // choice indices.
  for (std::size_t i = 0; i < choices.size(); ++i)
    comboDevName_->addItem(Q(i == 0 ? texts_.none : choices[i]));
  comboDevName_->setCurrentIndex(0);
  panelDev_->clear();
}

void TFormCollect::ComboDevNameChange() {
  // The first entry is "Nenhum", never a device, whatever a device happens to be called.
  const int i = comboDevName_->currentIndex();
  // Index -1 (an empty combo) and 0 both leave the panel blank; any other index looks up the type
  // by the displayed name.
  panelDev_->setText(
      i <= 0 ? QString()
             : Q(DeviceTypeShown(program_.Network(), comboDevName_->currentText().toStdString())));
}

void TFormCollect::ButtonCollectClick() {
  const int i = comboDevName_->currentIndex();
  // Index 0 or -1 passes an empty name to the check instead of the none text.
  const std::string name = i <= 0 ? std::string() : comboDevName_->currentText().toStdString();
  const CheckOutcome check = CheckCollect(name, program_.Network(), program_.Devices(),
                                          program_.Runner(), texts_.messages);
  // A failing check, or an Ok that carries no device, only shows the message and leaves the dialog
  // open for another choice.
  if (check.check != CollectCheck::Ok || check.device == nullptr) {
    program_.Messages().Message(check.message);
    return;
  }
  // Both buttons stay disabled while the callback runs and are enabled again before accept; with
  // no callback set, the dialog still accepts.
  buttonCollect_->setEnabled(false);
  buttonCancel_->setEnabled(false);
  if (collect) collect(*check.device);
  buttonCollect_->setEnabled(true);
  buttonCancel_->setEnabled(true);
  accept();
}

}  // namespace qg::collect
