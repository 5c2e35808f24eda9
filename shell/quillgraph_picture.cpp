/*
 * Paints the application's picture into a rectangle: a blue vertical gradient, an inset chart
 * ruled by a 10-by-5 grid of faint white lines, and three coloured curves, each a 101-point path
 * built from sines and cosines. The painter's state is saved first and restored last.
 */
#include "shell/quillgraph_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qg::shell {

void PaintQuillgraphPicture(QPainter& painter, const QRect& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0, QColor(0, 40, 90));
  sky.setColorAt(1, QColor(0, 90, 140));
  painter.fillRect(area, sky);
  // A 480×300 area gives a chart from (40,37), 400 wide and 203 high.
  const QRect chart =
      area.adjusted(area.width() / 12, area.height() / 8, -area.width() / 12, -area.height() / 5);
  painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
  for (int i = 0; i <= 10; ++i) {
    const int x = chart.left() + chart.width() * i / 10;
    painter.drawLine(x, chart.top(), x, chart.bottom());
  }
  for (int i = 0; i <= 5; ++i) {
    const int y = chart.top() + chart.height() * i / 5;
    painter.drawLine(chart.left(), y, chart.right(), y);
  }
  const QColor pens[] = {QColor(255, 80, 80), QColor(90, 230, 120), QColor(255, 220, 60)};
  for (int p = 0; p < 3; ++p) {
    QPainterPath path;
    for (int i = 0; i <= 100; ++i) {
      const double t = i / 100.0;
      // The last term lifts curve 0 by 0.12 and lowers curve 2 by 0.12, so v stays within 0.10 to
      // 0.90 of the chart's height.
      const double v =
          0.5 + 0.28 * std::sin(6.0 * t + p * 1.7) * std::cos(2.0 * t + p) - 0.12 * (p - 1);
      const QPointF pt(chart.left() + t * chart.width(), chart.bottom() - v * chart.height());
      if (i == 0)
        path.moveTo(pt);
      else
        path.lineTo(pt);
    }
    painter.setPen(QPen(pens[p], 2.5));
    painter.drawPath(path);
  }
  painter.restore();
}

}  // namespace qg::shell
