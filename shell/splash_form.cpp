/*
 * A start-up window showing the application's picture with the product name across its bottom; its
 * caption comes from the language file when one is loaded, otherwise from the built-in default.
 */
#include "shell/splash_form.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/quillgraph_picture.h"

namespace qg::shell {

TSplashForm::TSplashForm(Program& program, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("SplashForm");
  SplashTexts texts;
  if (program.Language().Loaded()) texts.Apply(program.Language());
  setWindowTitle(Q(texts.caption));
  resize(480, 300);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->availableGeometry();
    // Centres the 480×300 window on the primary screen's usable area; without a primary screen it
    // stays where the system places it.
    move(s.center() - rect().center());
  }
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintQuillgraphPicture(p, rect());
  QFont f = font();
  f.setPointSize(28);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(rect().adjusted(0, 0, 0, -height() / 12), Qt::AlignHCenter | Qt::AlignBottom,
             "Quillgraph");
}

}  // namespace qg::shell
