/*
 * While a PaperColours object lives, a window, its status panel and its channel panels are painted
 * white, and so is its chart's background. The constructor saves each panel's palette, own-palette
 * flag and auto-fill state before whitening it. The destructor restores them in reverse order and
 * gives the chart back its colour.
 */
#include "shell/paper_colours.h"

#include <QRegularExpression>

#include "widgets/chart.h"

namespace qg::shell {

std::vector<QWidget*> PaperColours::PaperPanels(QWidget& window) {
  std::vector<QWidget*> out{&window};
  static const QRegularExpression kPanel(QStringLiteral("^(PanelStatus|PanelCh[0-9]+)$"));
  for (QWidget* w : window.findChildren<QWidget*>())
    if (kPanel.match(w->objectName()).hasMatch()) out.push_back(w);
  return out;
}

PaperColours::PaperColours(QWidget& window) {
  for (QWidget* w : PaperPanels(window)) {
    saved_.push_back(
        {w, w->palette(), w->testAttribute(Qt::WA_SetPalette), w->autoFillBackground()});
    QPalette paper = w->palette();
    paper.setColor(w->backgroundRole(), Qt::white);
    w->setPalette(paper);
    w->setAutoFillBackground(true);
  }
  chart_ = window.findChild<widgets::Chart*>();
  if (chart_) {
    chartBack_ = chart_->backColor();
    chart_->setBackColor(Qt::white);
  }
}

PaperColours::~PaperColours() {
  if (chart_) chart_->setBackColor(chartBack_);
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    // The QPointer is null when the widget was destroyed meanwhile, and such entries are skipped.
    if (!it->widget) continue;
    // A palette the widget only inherited is given back to its parent's keeping.
    if (it->ownPalette)
      it->widget->setPalette(it->palette);
    else
      it->widget->setPalette(QPalette());
    it->widget->setAutoFillBackground(it->autoFill);
  }
}

}  // namespace qg::shell
