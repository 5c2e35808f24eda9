/*
 * Builds the configurators dialog and starts the external configurator from it. The combo holds
 * one fixed entry, execute is the default button and close rejects. Execute refuses while the link
 * port is open. Otherwise it looks the program up with the program folder and path variable from
 * the program's paths, starts it detached, or reports that it was not found.
 */
#include "shell/form_cfg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "shell/dialog_layout.h"
#include "shell/locate.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::shell {

TFormCfg::TFormCfg(Program& program, QWidget* parent) : QDialog(parent), program_(program) {
  setObjectName("FormCfg");
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));
  auto* labelConf = new QLabel(Q(texts_.configLabel), this);
  labelConf->setObjectName("LabelConf");
  auto* labelDev = new QLabel(Q(texts_.deviceLabel), this);
  labelDev->setObjectName("LabelDev");
  comboCfg_ = new QComboBox(this);
  comboCfg_->setObjectName("ComboCfg");
  comboCfg_->addItem("Harrowmeter");
  comboCfg_->setCurrentIndex(0);
  bitBtnExecutar_ = MakeButton(texts_.execute, "BitBtnExecutar", this);
  bitBtnExecutar_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  bitBtnExecutar_->setDefault(true);
  buttonClose_ = MakeButton(texts_.close, "ButtonClose", this);
  auto* grid = new QGridLayout;
  grid->addWidget(labelConf, 0, 0, 1, 2);
  grid->addWidget(labelDev, 1, 0);
  grid->addWidget(comboCfg_, 1, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow({bitBtnExecutar_, buttonClose_}));
  // The width is fixed at 340 pixels and the height is taken from the laid-out contents.
  resize(340, sizeHint().height());
  connect(bitBtnExecutar_, &QPushButton::clicked, this, &TFormCfg::BitBtnExecutarClick);
  connect(buttonClose_, &QPushButton::clicked, this, &QDialog::reject);
}

// The configurator opens the port without sharing; while ours is open it could not work.
void TFormCfg::BitBtnExecutarClick() {
  if (program_.Runner().PortOpen()) {
    program_.Messages().Message(texts_.messages[2]);
    return;
  }
  const auto& paths = program_.Paths();
  // FindProgram yields an optional path. An empty result means no candidate was found, and message
  // 3 is shown instead of a launch.
  if (const auto path = FindProgram(kConfiguratorProgram, paths.programDir, paths.pathVariable))
    program_.DesktopServices().StartDetached(*path, {});
  else
    program_.Messages().Message(texts_.messages[3]);
  // This is reached after a launch or a not-found message alike, so the dialog closes either way.
  // Only the open-port case returns early and leaves it open.
  accept();
}

}  // namespace qg::shell
