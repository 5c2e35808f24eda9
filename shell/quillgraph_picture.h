#pragma once
// The application's picture: a trend line on a chart grid, drawn, not loaded.
class QPainter;
class QRect;

namespace qg::shell {

void PaintQuillgraphPicture(QPainter& painter, const QRect& area);

}  // namespace qg::shell
