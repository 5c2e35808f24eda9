/*
 * Builds the about dialog. Its texts start as the AboutTexts defaults and are overwritten from the
 * language file only when one is loaded. A painted picture sits beside the product and version
 * labels in a grid, and below them is a centred OK button that accepts the dialog.
 */
#include "shell/form_about.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/quillgraph_picture.h"

namespace qg::shell {

namespace {

class PictureLabel final : public QWidget {
 public:
  // The size is fixed at 64 by 48 pixels because the paint call fills whatever rect() gives, so
  // this sets the picture's size.
  explicit PictureLabel(QWidget* parent) : QWidget(parent) { setFixedSize(64, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintQuillgraphPicture(p, rect());
  }
};

}  // namespace

TFormAbout::TFormAbout(Program& program, QWidget* parent) : QDialog(parent) {
  setObjectName("FormAbout");
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));
  auto* product = new QLabel(Q(texts_.product), this);
  product->setObjectName("LabelProduct");
  product->setStyleSheet("color: navy; font-weight: bold; font-size: 14pt;");
  auto* label4 = new QLabel(Q(texts_.versionLabel), this);
  label4->setObjectName("Label4");
  auto* version = new QLabel(Q(texts_.version), this);
  version->setObjectName("LabelVersion");
  version->setStyleSheet("color: maroon; font-weight: bold;");
  buttonOK_ = MakeButton(texts_.ok, "ButtonOK", this);
  buttonOK_->setDefault(true);
  auto* grid = new QGridLayout;
  // The picture spans both rows of column 0. Only column 2 stretches, so the version text takes
  // any extra width.
  grid->addWidget(new PictureLabel(this), 0, 0, 2, 1);
  grid->addWidget(product, 0, 1, 1, 2);
  grid->addWidget(label4, 1, 1);
  grid->addWidget(version, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setHorizontalSpacing(12);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(10);
  layout->addLayout(ButtonRow({buttonOK_}));
  connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace qg::shell
