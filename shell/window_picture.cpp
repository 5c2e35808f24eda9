#include "shell/window_picture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPainter>
#include <QRadioButton>
#include <QTextDocument>
#include <algorithm>

#include "widgets/chart.h"

namespace qg::shell {
namespace {

double Luminance(const QColor& c) {
  return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// Light text meant for a dark panel would vanish on white paper: it is darkened, keeping its hue.
QColor Legible(const QColor& text, const QColor& ground) {
  if (Luminance(ground) > 0.6 && Luminance(text) > 0.6) return text.darker(300);
  return text;
}

struct Painting {
  QPainter& painter;
  QWidget& root;
  QTransform toDevice;  // root pixels to device pixels
  double deviceScale;   // device pixels per pixel of a 96-dpi screen
};

// The widget's font at the size it has on screen, in the root's pixels.
QFont PaperFont(const QWidget& w, QPaintDevice* device) {
  const QFont& screen = w.font();
  const double pixels =
      screen.pixelSize() > 0 ? screen.pixelSize() : screen.pointSizeF() * w.logicalDpiY() / 72.0;
  QFont f(screen, device);
  f.setPointSizeF(std::max(pixels, 1.0) * 72.0 / std::max(device->logicalDpiY(), 1));
  return f;
}

void DrawFrame(QPainter& p, const QFrame& frame, const QRectF& r) {
  const QFrame::Shape shape = frame.frameShape();
  if (shape == QFrame::NoFrame) return;
  p.setPen(QPen(QColor(128, 128, 128), std::max(frame.lineWidth(), 1)));
  p.setBrush(Qt::NoBrush);
  const double half = std::max(frame.lineWidth(), 1) / 2.0;
  if (shape == QFrame::HLine)
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
  else if (shape == QFrame::VLine)
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
  else
    p.drawRect(r.adjusted(half, half, -half, -half));
}

void DrawLabel(QPainter& p, const QLabel& label, const QRectF& contents, const QColor& ground) {
  const QPixmap pixmap = label.pixmap();
  if (!pixmap.isNull()) {
    p.drawPixmap(contents, pixmap, QRectF(pixmap.rect()));
    return;
  }
  const QString text = label.text();
  if (text.isEmpty()) return;
  const QColor colour = Legible(label.palette().color(label.foregroundRole()), ground);
  p.setFont(PaperFont(label, p.device()));
  const bool rich = label.textFormat() == Qt::RichText ||
                    (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (rich) {
    QTextDocument doc;
    doc.setDefaultFont(p.font());
    doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(colour.name()));
    doc.setHtml(QStringLiteral("<body>%1</body>").arg(text));
    doc.setTextWidth(contents.width());
    p.save();
    p.translate(contents.topLeft());
    doc.drawContents(&p);
    p.restore();
    return;
  }
  p.setPen(colour);
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  p.drawText(contents, flags, text);
}

void DrawCheck(QPainter& p, const QAbstractButton& button, const QRectF& r, const QColor& ground) {
  constexpr double kBox = 13.0;
  const QRectF box(r.left() + 1.0, r.center().y() - kBox / 2.0, kBox, kBox);
  const QColor ink = button.isEnabled() ? QColor(32, 32, 32) : QColor(150, 150, 150);
  p.setPen(QPen(ink, 1.0));
  p.setBrush(Qt::white);
  if (qobject_cast<const QRadioButton*>(&button))
    p.drawEllipse(box);
  else
    p.drawRect(box);
  if (button.isChecked()) {
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {box.topLeft() + QPointF(3.0, 6.5), box.topLeft() + QPointF(5.5, 9.5),
                            box.topLeft() + QPointF(10.0, 3.5)};
    p.drawPolyline(tick, 3);
  }
  if (!button.text().isEmpty()) {
    p.setFont(PaperFont(button, p.device()));
    p.setPen(Legible(button.palette().color(button.foregroundRole()), ground));
    p.drawText(r.adjusted(kBox + 6.0, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, button.text());
  }
}

// Anything else without children of its own: its own painting into an image as fine as the
// device, so it is not blurred by enlarging.
void DrawOther(Painting& c, QWidget& w, const QRectF& r) {
  const double s = std::clamp(c.toDevice.m11(), 1.0, 16.0);
  QImage image((QSizeF(w.size()) * s).toSize(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  image.setDevicePixelRatio(s);
  image.fill(Qt::transparent);
  w.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  c.painter.drawImage(r, image);
}

// `clip`: what the ancestors leave visible, in root pixels; a widget shows nothing outside it,
// as on screen.
void PaintTree(Painting& c, QWidget& w, QColor ground, const QRectF& clip) {
  if (&w != &c.root && !w.isVisibleTo(&c.root)) return;
  const QRectF r(QPointF(w.mapTo(&c.root, QPoint(0, 0))), QSizeF(w.size()));
  const QRectF shown = clip.intersected(r);
  if (shown.isEmpty()) return;
  QPainter& p = c.painter;
  if (auto* chart = qobject_cast<widgets::Chart*>(&w)) {
    // The chart lays itself out for the device's resolution; drawn in units of that
    // resolution and then scaled with the window, its texts keep their size beside the
    // window's own.
    p.save();
    p.setTransform(c.toDevice);
    p.setClipRect(shown, Qt::IntersectClip);
    QTransform t = c.toDevice;
    t.scale(1.0 / c.deviceScale, 1.0 / c.deviceScale);
    p.setTransform(t);
    chart->paintChart(p, QRectF(r.topLeft() * c.deviceScale, r.size() * c.deviceScale));
    p.restore();
    return;
  }
  p.save();
  p.setTransform(c.toDevice);
  p.setClipRect(shown, Qt::IntersectClip);
  // A style sheet's background comes to the widget's palette when it is polished.
  const bool styledGround = w.styleSheet().contains(QLatin1String("background"));
  if (&w == &c.root || w.autoFillBackground() || styledGround) {
    ground = w.palette().color(w.backgroundRole());
    p.fillRect(r, ground);
  }
  const QList<QWidget*> children = w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (auto* label = qobject_cast<QLabel*>(&w)) {
    DrawLabel(p, *label, QRectF(label->contentsRect()).translated(r.topLeft()), ground);
    DrawFrame(p, *label, r);
  } else if (auto* frame = qobject_cast<QFrame*>(&w)) {
    DrawFrame(p, *frame, r);
  } else if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w)) {
    DrawCheck(p, *static_cast<QAbstractButton*>(&w), r, ground);
  } else if (&w != &c.root && children.isEmpty() && w.metaObject() != &QWidget::staticMetaObject) {
    DrawOther(c, w, r);
  }
  p.restore();
  for (QWidget* child : children)
    if (!child->isWindow()) PaintTree(c, *child, ground, shown);
}

}  // namespace

void PaintWindowPicture(QPainter& painter, QWidget& window, const QRectF& page) {
  if (window.width() <= 0 || window.height() <= 0 || page.isEmpty()) return;
  const double s = std::min(page.width() / window.width(), page.height() / window.height());
  QTransform toDevice;
  toDevice.translate(page.left() + (page.width() - window.width() * s) / 2.0, page.top());
  toDevice.scale(s, s);
  toDevice *= painter.transform();
  const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
  Painting c{painter, window, toDevice, std::max(dpi, 1) / 96.0};
  painter.save();
  PaintTree(c, window, window.palette().color(window.backgroundRole()),
            QRectF(QPointF(0, 0), QSizeF(window.size())));
  painter.restore();
}

}  // namespace qg::shell
