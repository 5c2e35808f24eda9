/*
 * Lets the user give each COM port, 1 to kAssignablePorts, to a serial device found under the dev
 * and sys roots, or leave it on its default path. ShowAssignment lists the devices into choices_,
 * reads the stored PortAssignment and fills one combo per port; ShowNotice then lists the chosen
 * devices that are not permitted. Each combo item carries the device path as its data, and an
 * empty string means the default. Refresh reloads the list but keeps the current choices, and OK
 * writes Chosen() into the settings before it calls setup_.chosen.
 */
#include "devices/ui/form_ports.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/profile.h"
#include "shell/qt_services.h"

namespace qg::devices {

using shell::Q;

TFormPorts::TFormPorts(platform::ProfileFile& settings, PortsDialogSetup setup, QWidget* parent,
                       std::filesystem::path devRoot, std::filesystem::path sysRoot)
    : QDialog(parent),
      settings_(settings),
      setup_(std::move(setup)),
      devRoot_(std::move(devRoot)),
      sysRoot_(std::move(sysRoot)) {
  setObjectName("FormPorts");
  // texts_ refers into setup_, which is already set here because setup_ is declared before it.
  setWindowTitle(Q(texts_.caption));

  auto* grid = new QGridLayout;
  // The text is HTML-escaped because the bold tags make the label render as rich text.
  auto* portHeading = new QLabel("<b>" + Q(texts_.portHeading).toHtmlEscaped() + "</b>", this);
  auto* deviceHeading = new QLabel("<b>" + Q(texts_.deviceHeading).toHtmlEscaped() + "</b>", this);
  grid->addWidget(portHeading, 0, 0);
  grid->addWidget(deviceHeading, 0, 1);
  // Row 0 holds the headings, so port n sits in grid row n and in combos_[n - 1].
  for (int n = 1; n <= kAssignablePorts; ++n) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("ComboPort%1").arg(n));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* label = new QLabel(QStringLiteral("COM%1").arg(n), this);
    label->setBuddy(combo);
    grid->addWidget(label, n, 0);
    grid->addWidget(combo, n, 1);
    combos_[static_cast<std::size_t>(n - 1)] = combo;
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { ShowNotice(); });
  }
  grid->setColumnStretch(1, 1);

  notice_ = new QLabel(this);
  notice_->setObjectName("LabelNotice");
  notice_->setWordWrap(true);
  notice_->setStyleSheet("color: #a01010;");
  buttonRefresh_ = new QPushButton(Q(texts_.refresh), this);
  buttonRefresh_->setObjectName("ButtonRefresh");
  buttonRefresh_->setAutoDefault(false);
  buttonOK_ = new QPushButton(Q(setup_.ok), this);
  buttonOK_->setObjectName("ButtonOK");
  buttonOK_->setDefault(true);
  buttonCancel_ = new QPushButton(Q(setup_.cancel), this);
  buttonCancel_->setObjectName("ButtonCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonRefresh_);
  buttons->addStretch(1);
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(notice_);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(buttonRefresh_, &QPushButton::clicked, this, [this] {
    // What the user chose so far survives the new list.
    const auto chosen = Chosen();
    // The chosen paths were read before the list was replaced, so FillCombo can select them again,
    // or mark them absent.
    choices_ = PresentPortChoices(devRoot_, sysRoot_);
    for (int n = 1; n <= kAssignablePorts; ++n)
      FillCombo(n, chosen.paths[static_cast<std::size_t>(n - 1)]);
    ShowNotice();
  });
  connect(buttonOK_, &QPushButton::clicked, this, &TFormPorts::ButtonOKClick);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    if (setup_.help) setup_.help();
  });
  ShowAssignment();
}

void TFormPorts::ShowAssignment() {
  choices_ = PresentPortChoices(devRoot_, sysRoot_);
  const auto current = PortAssignment::Read(settings_);
  for (int n = 1; n <= kAssignablePorts; ++n)
    FillCombo(n, current.paths[static_cast<std::size_t>(n - 1)]);
  ShowNotice();
}

void TFormPorts::FillCombo(int number, const std::string& assigned) {
  QComboBox* combo = ComboPort(number);
  // Signals are blocked so that clearing and refilling do not call ShowNotice on a half-built
  // combo; callers call it once all combos are filled.
  const QSignalBlocker quiet(combo);
  combo->clear();
  // Item 0 is the default device, and its empty data stands for no assignment.
  combo->addItem(Q(DefaultPortPath(number) + " (" + texts_.standard + ")"), QString());
  int selected = 0;
  for (const auto& c : choices_) {
    std::string text = c.device.path;
    // The kernel name is added only when the path ends in another name, for example a link that
    // points at the device.
    if (c.device.kernel != std::filesystem::path(c.device.path).filename().string())
      text += " (" + c.device.kernel + ")";
    if (!c.permitted) text += " \u2014 " + texts_.refused + c.group;
    combo->addItem(Q(text), Q(c.device.path));
    // Without a matching path, the selection stays at the default item 0.
    if (c.device.path == assigned) selected = combo->count() - 1;
  }
  // A device given to the port that is not there now (unplugged) stays its choice.
  if (!assigned.empty() && selected == 0) {
    combo->addItem(Q(assigned + " (" + texts_.absent + ")"), Q(assigned));
    selected = combo->count() - 1;
  }
  combo->setCurrentIndex(selected);
}

// A port gets a line when its chosen path matches a choice that is not permitted. The label hides
// when no line is made, and an empty device list adds its own line first.
void TFormPorts::ShowNotice() {
  QStringList lines;
  if (choices_.empty()) lines << Q(texts_.noDevices);
  for (int n = 1; n <= kAssignablePorts; ++n) {
    const QString path = ComboPort(n)->currentData().toString();
    for (const auto& c : choices_)
      if (!c.permitted && Q(c.device.path) == path)
        lines << QStringLiteral("COM%1: %2 \u2014 %3%4")
                     .arg(n)
                     .arg(path, Q(texts_.refused), Q(c.group));
  }
  notice_->setText(lines.join("\n"));
  notice_->setVisible(!lines.isEmpty());
}

// A port left on the default item yields an empty path.
PortAssignment TFormPorts::Chosen() const {
  PortAssignment a;
  for (int n = 1; n <= kAssignablePorts; ++n)
    a.paths[static_cast<std::size_t>(n - 1)] = ComboPort(n)->currentData().toString().toStdString();
  return a;
}

void TFormPorts::ButtonOKClick() {
  // The choice is written before the chosen callback runs, since that callback is what stores the
  // file.
  Chosen().Write(settings_);
  // A file that cannot be stored is reported there; the choice still holds for this run.
  if (setup_.chosen) setup_.chosen();
  accept();
}

}  // namespace qg::devices
