/*
 * Shows the device type choice as a dialog whose state lives in a SelectDeviceList built from the
 * host's plug-in listing. Building that list calls ListPlugins, so constructing the dialog loads
 * every library in the plug-in folder. Widget signals are forwarded to the list through Press,
 * Select and Accept, and UpdatePanel copies the list's panel text into the panel label after each
 * step that can change it.
 */
#include "plugins/ui/form_select_device.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/texts.h"

namespace qg::plugins {

using shell::Program;
using shell::Q;

TFormSelectDevice::TFormSelectDevice(Program& program, QWidget* parent)
    : QDialog(parent), program_(program), list_(program.Host().ListPlugins(), texts_.panel) {
  setObjectName("FormSelectDevice");
  // Language texts replace the defaults only when a language is loaded, and the list then needs
  // the new panel text because it took the default one at construction.
  if (program.Language().Loaded()) {
    ApplySelectDeviceTexts(program.Language(), texts_);
    list_.SetPanelText(texts_.panel);
  }
  setWindowTitle(Q(texts_.caption));

  labelSel_ = new QLabel(Q(texts_.label), this);
  labelSel_->setObjectName("LabelSel");
  listBox_ = new QListWidget(this);
  listBox_->setObjectName("ListBoxDevices");
  for (const auto& item : list_.Items()) listBox_->addItem(Q(item));
  panel_ = new QLabel(this);
  panel_->setObjectName("PanelDevice");
  panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel_->setAlignment(Qt::AlignCenter);
  panel_->setMinimumHeight(28);
  buttonOK_ = new QPushButton(Q(texts_.ok), this);
  buttonOK_->setObjectName("ButtonOK");
  buttonOK_->setDefault(true);
  buttonCancel_ = new QPushButton(Q(texts_.cancel), this);
  buttonCancel_->setObjectName("ButtonCancel");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labelSel_);
  layout->addWidget(listBox_, 1);
  layout->addWidget(panel_);
  layout->addLayout(buttons);
  resize(320, 300);

  // A press calls Press and refreshes the panel, while a keyboard move only calls Select and
  // leaves the panel as it was.
  connect(listBox_, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    list_.Press(static_cast<std::size_t>(listBox_->row(item)));
    UpdatePanel();
  });
  connect(listBox_, &QListWidget::currentRowChanged, this, [this](int row) {
    // row is -1 when there is no current row, and casting it would give a huge index.
    if (row >= 0) list_.Select(static_cast<std::size_t>(row));
  });
  connect(listBox_, &QListWidget::itemDoubleClicked, this, [this] { ButtonOKClick(); });
  connect(buttonOK_, &QPushButton::clicked, this, &TFormSelectDevice::ButtonOKClick);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this,
          [this] { program_.OpenHelp(plugins::kSelectDeviceHelpTopic); });
}

// Runs each time the dialog is shown, so the list's Show step runs again on every reopening and
// the panel follows its result.
void TFormSelectDevice::showEvent(QShowEvent* event) {
  list_.Show();
  UpdatePanel();
  QDialog::showEvent(event);
}

// With no plug-in there is nothing to choose: OK stays without effect instead of inventing one.
void TFormSelectDevice::ButtonOKClick() {
  if (!list_.Accept()) return;
  // The label shows the accepted name before the dialog closes.
  UpdatePanel();
  accept();
}

void TFormSelectDevice::UpdatePanel() { panel_->setText(Q(list_.PanelText())); }

}  // namespace qg::plugins
