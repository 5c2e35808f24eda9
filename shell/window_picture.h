#pragma once
// A window drawn with QPainter onto any paint device at the device's own resolution: its chart
// through the chart's own painting, its panels, labels and check boxes as shapes and text. A
// printed window is as sharp as the printer, and its texts stay text in a PDF file.
class QPainter;
class QRectF;
class QWidget;

namespace qg::shell {

// Paints `window` as it is laid out on screen, scaled to fit `page` (device coordinates) with its
// proportions kept, at the top of the page and centred across it.
void PaintWindowPicture(QPainter& painter, QWidget& window, const QRectF& page);

}  // namespace qg::shell
