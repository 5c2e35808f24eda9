/*
 * Exercises the Chart widget through its axes, series, coordinate mapping, mouse gestures and
 * painting. The fixture sizes the chart to 800x500 and sends synthetic mouse events straight to
 * it. At turns fractions of the plot into pixels, so gestures stay inside the plot whatever its
 * margins are. Tests cover axis range rules, automatic axes that follow the active series, a
 * capped series dropping its oldest points, and date-time labels on day-based X. They also cover
 * drag-to-zoom and undo with their signal order, panning, decimated drawing against QPainter,
 * clipping of extreme data, and painting to PDF and QPicture.
 */
#include "widgets/chart.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "tests/widgets/qt_app.h"

namespace qg::widgets {
namespace {

// X values in these tests count days, so one second is 1/86400 of a day.
constexpr double kSecond = 1.0 / 86400.0;

class ChartTest : public ::testing::Test {
 protected:
  ChartTest() { chart.resize(800, 500); }
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint pos) {
    // The buttons state is the one after the event: the button is held during press and move, and
    // none is held after release.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), chart.mapToGlobal(QPointF(pos)), button, buttons,
                  Qt::NoModifier);
    // sendEvent delivers synchronously, so each event has taken effect when Mouse returns.
    QCoreApplication::sendEvent(&chart, &e);
  }
  void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, button, from);
    // The midpoint and then the target give the chart intermediate drag positions before the
    // release, as a real drag would.
    Mouse(QEvent::MouseMove, Qt::NoButton, (from + to) / 2);
    Mouse(QEvent::MouseMove, Qt::NoButton, to);
    Mouse(QEvent::MouseButtonRelease, button, to);
  }
  QPoint At(double fx, double fy) {  // a point inside the plot, as fractions of it
    const QRectF p = chart.plotRect();
    // Truncating to int can land up to a pixel left of or above the exact fraction.
    return QPoint(static_cast<int>(p.left() + fx * p.width()),
                  static_cast<int>(p.top() + fy * p.height()));
  }
  // Declared before chart because members are built in declaration order, and a QApplication must
  // exist before any widget.
  QApplication& app = test::App();  // before any widget
  Chart chart;
};

struct AxisCase {
  const char* what;
  // accepted has one entry per step, and min and max are the ends expected after every step.
  std::vector<std::pair<char, double>> steps;  // 'n' setMinimum, 'x' setMaximum
  std::vector<bool> accepted;
  double min, max;
};

// Starting from 0..10, the axis refuses any step that would put its minimum above its maximum.
TEST_F(ChartTest, AxisRefusesAMinimumAboveItsMaximum) {
  // Take "new range above, minimum first": on 0..10 a minimum of 20 would pass the maximum of 10
  // and is refused, then a maximum of 30 is taken, leaving 0..30. NaN and infinity are both
  // refused, and the axis stays at 0..10.
  const AxisCase cases[] = {
      {"new range above, minimum first", {{'n', 20}, {'x', 30}}, {false, true}, 0, 30},
      {"new range above, maximum first", {{'x', 30}, {'n', 20}}, {true, true}, 20, 30},
      {"new range below, maximum first", {{'x', -5}, {'n', -9}}, {false, true}, -9, 10},
      {"new range below, minimum first", {{'n', -9}, {'x', -5}}, {true, true}, -9, -5},
      {"equal ends", {{'n', 10}}, {true}, 10, 10},
      {"not a number", {{'n', std::nan("")}, {'x', INFINITY}}, {false, false}, 0, 10},
  };
  for (const auto& c : cases) {
    ChartAxis& axis = chart.leftAxis();
    // The same axis is reused by every case, so each case starts by resetting it to 0..10.
    ASSERT_TRUE(axis.setRange(0, 10));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto [kind, v] = c.steps[i];
      const bool ok = kind == 'n' ? axis.setMinimum(v) : axis.setMaximum(v);
      EXPECT_EQ(ok, c.accepted[i]) << c.what << " step " << i;
    }
    EXPECT_EQ(axis.minimum(), c.min) << c.what;
    EXPECT_EQ(axis.maximum(), c.max) << c.what;
    EXPECT_LE(axis.minimum(), axis.maximum()) << c.what;
  }
  // setRange refuses a minimum above the maximum as a whole.
  EXPECT_FALSE(chart.leftAxis().setRange(5, 4));
}

TEST_F(ChartTest, AutomaticAxesFollowTheActiveSeries) {
  auto& a = chart.addSeries("a", Qt::red);
  auto& b = chart.addSeries("b", Qt::blue);
  a.addXY(10, 1);
  a.addXY(20, 5);
  b.addXY(5, -3);
  b.addXY(30, 50);
  // Automatic axes span every active series: X runs from 5 (from b) to 30, and Y from -3 to 50.
  EXPECT_EQ(chart.bottomAxis().minimum(), 5);
  EXPECT_EQ(chart.leftAxis().maximum(), 50);
  // Deactivating b shrinks the value getters and the automatic axes to a's points alone.
  b.setActive(false);
  EXPECT_EQ(chart.minXValue(), 10);
  EXPECT_EQ(chart.maxXValue(), 20);
  EXPECT_EQ(chart.minYValue(), 1);
  EXPECT_EQ(chart.maxYValue(), 5);
  EXPECT_EQ(chart.bottomAxis().maximum(), 20);
  // Leaving automatic keeps the range that was shown.
  EXPECT_TRUE(chart.leftAxis().setMaximum(7));
  EXPECT_FALSE(chart.leftAxis().automatic());
  EXPECT_EQ(chart.leftAxis().minimum(), 1);
  a.setActive(false);
  // With no active series there is no X range, and the value getters fall back to 0.
  EXPECT_FALSE(chart.activeXRange());
  EXPECT_EQ(chart.minXValue(), 0);
  EXPECT_EQ(chart.maxYValue(), 0);
}

// The monitor's pen: at most 600 points, the oldest dropped first, labels and lookups following.
TEST_F(ChartTest, SeriesKeepsAtMostItsMaximumCount) {
  auto& s = chart.addSeries("Pena 1", Qt::red);
  s.setMaximumCount(600);
  // 40000.5 puts point 0 at noon, so once it is dropped the first label reads 12:00:01.
  const double t0 = 40000.5;
  for (int i = 0; i < 601; ++i) {
    const double t = t0 + i * kSecond;
    // addXY returns the new point's index. It climbs to 599 and stays there, because from then on
    // each new point pushes out the oldest.
    EXPECT_EQ(s.addXY(t, i, ChartAxis::formatDateTime(t, "hh:mm:ss")), std::min(i, 599));
  }
  EXPECT_EQ(s.count(), 600);
  EXPECT_EQ(s.y(0), 1);
  EXPECT_EQ(s.y(599), 600);
  EXPECT_EQ(s.label(0), "12:00:01");
  EXPECT_EQ(s.label(599), "12:10:00");
  // The time of the dropped first point is no longer found.
  EXPECT_EQ(s.locateX(t0), -1);
  EXPECT_EQ(s.locateX(t0 + 600 * kSecond), 599);
  EXPECT_EQ(s.minY(), 1);
  // 5000 more values cycling through 0..6 push out every earlier point. Min and max Y must then
  // come only from the points kept.
  for (int i = 0; i < 5000; ++i) s.addXY(t0 + (601 + i) * kSecond, i % 7);
  EXPECT_EQ(s.count(), 600);
  EXPECT_EQ(s.minY(), 0);
  EXPECT_EQ(s.maxY(), 6);
  EXPECT_EQ(s.minX(), s.x(0));
}

TEST_F(ChartTest, LocateByXIsAnExactMatch) {
  auto& s = chart.addSeries("a", Qt::red);
  const double t0 = 37316.0 + 10.0 / 24.0;  // 01/03/2002 10:00:00
  // Points are one second apart, with Y = 1.5 * i.
  for (int i = 0; i < 10; ++i) s.addXY(t0 + i * kSecond, i * 1.5);
  EXPECT_EQ(s.locateX(t0 + 3 * kSecond), 3);
  // A time halfway between two points gives -1: no nearest-point search is done.
  EXPECT_EQ(s.locateX(t0 + 3.5 * kSecond), -1);
  EXPECT_EQ(s.locateX(t0 - kSecond), -1);
  // A NaN X is refused with -1 and leaves the count unchanged.
  EXPECT_EQ(s.addXY(std::nan(""), 1.0), -1);
  EXPECT_EQ(s.count(), 10);
  s.removeOldest(4);
  // After removing four points the indices shift down, so the fifth point becomes index 0.
  EXPECT_EQ(s.locateX(t0 + 4 * kSecond), 0);
  // After clear nothing can be found.
  s.clear();
  EXPECT_EQ(s.locateX(t0 + 4 * kSecond), -1);
}

TEST_F(ChartTest, DateTimeLabels) {
  const double t = 37316.0 + (10 * 3600 + 5 * 60 + 7) * kSecond;  // 01/03/2002 10:05:07
  EXPECT_EQ(ChartAxis::formatDateTime(t, "  hh:mm:ss"), "  10:05:07");
  EXPECT_EQ(ChartAxis::formatDateTime(t, "dd/MM/yyyy hh:mm:ss"), "01/03/2002 10:05:07");
  // Day 0 is 30/12/1899 at midnight. Negative values count back by whole days: -1.25 is -2 days
  // plus 0.75 of a day, which gives 28/12/1899 18:00.
  EXPECT_EQ(ChartAxis::formatDateTime(0.0, "dd/MM/yyyy hh:mm:ss"), "30/12/1899 00:00:00");
  EXPECT_EQ(ChartAxis::formatDateTime(-1.25, "dd/MM/yyyy hh:mm"), "28/12/1899 18:00");
  // Times round to the nearest millisecond: 0.9994 s shows as .999, while 0.9996 s rounds up into
  // the next second.
  EXPECT_EQ(ChartAxis::formatDateTime(t + 0.9994 * kSecond, "hh:mm:ss.zzz"), "10:05:07.999");
  EXPECT_EQ(ChartAxis::formatDateTime(t + 0.9996 * kSecond, "hh:mm:ss"), "10:05:08");  // nearest ms
  // labelText uses the axis kind and format, so a DateTime axis shows X as a time of day.
  chart.bottomAxis().setKind(ChartAxis::Kind::DateTime);
  chart.bottomAxis().setLabelFormat("hh:mm:ss");
  EXPECT_EQ(chart.bottomAxis().labelText(t), "10:05:07");
}

TEST_F(ChartTest, PositionsAndValuesAgree) {
  chart.bottomAxis().setRange(100, 200);
  chart.leftAxis().setRange(-10, 100);
  const QRectF plot = chart.plotRect();
  // The plot maps each axis range linearly. Left and bottom hold the minima, and the top holds the
  // Y maximum because screen Y grows downward.
  EXPECT_NEAR(chart.xValueAt(plot.topLeft()), 100, 1e-9);
  EXPECT_NEAR(chart.xValueAt(plot.bottomRight()), 200, 1e-9);
  EXPECT_NEAR(chart.yValueAt(plot.topLeft()), 100, 1e-9);
  EXPECT_NEAR(chart.yValueAt(plot.bottomRight()), -10, 1e-9);
  // positionOf is the inverse of xValueAt and yValueAt, so a round trip returns the values.
  const QPointF p = chart.positionOf(150, 45);
  EXPECT_NEAR(chart.xValueAt(p), 150, 1e-9);
  EXPECT_NEAR(chart.yValueAt(p), 45, 1e-9);
  EXPECT_TRUE(plot.contains(p));
}

TEST_F(ChartTest, DraggingRightAndDownZoomsAndTheNotificationsComeInOrder) {
  chart.bottomAxis().setRange(0, 100);
  chart.leftAxis().setRange(0, 50);
  // Each handler records its signal's name, so the order of notifications can be compared.
  std::vector<std::string> order;
  double pressX = 0, releaseX = 0;
  QObject::connect(&chart, &Chart::mousePressed,
                   [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) {
                     order.push_back("press");
                     pressX = chart.xValueAt(p);
                   });
  QObject::connect(&chart, &Chart::mouseReleased,
                   [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) {
                     order.push_back("release");
                     releaseX = chart.xValueAt(p);
                   });
  QObject::connect(&chart, &Chart::zoomed, [&] { order.push_back("zoom"); });
  QObject::connect(&chart, &Chart::undoneZoom, [&] { order.push_back("undo"); });
  // from lies above and to the left of to, so the drag goes right and down, which zooms.
  const QPoint from = At(0.2, 0.25), to = At(0.6, 0.75);
  const double wantX0 = chart.xValueAt(from), wantX1 = chart.xValueAt(to);
  // Screen Y is inverted, so the lower point gives the new Y minimum.
  const double wantY0 = chart.yValueAt(to), wantY1 = chart.yValueAt(from);
  Drag(Qt::LeftButton, from, to);
  // Press and release reach listeners before zoomed.
  EXPECT_EQ(order, (std::vector<std::string>{"press", "release", "zoom"}));
  EXPECT_TRUE(chart.isZoomed());
  EXPECT_NEAR(chart.bottomAxis().minimum(), wantX0, 1e-9);
  EXPECT_NEAR(chart.bottomAxis().maximum(), wantX1, 1e-9);
  EXPECT_NEAR(chart.leftAxis().minimum(), wantY0, 1e-9);
  EXPECT_NEAR(chart.leftAxis().maximum(), wantY1, 1e-9);
  EXPECT_NEAR(pressX, wantX0, 1e-9);
  EXPECT_NEAR(releaseX, wantX1, 1e-9);

  // A second zoom, then an undo returns to the range before the first.
  Drag(Qt::LeftButton, At(0.1, 0.1), At(0.5, 0.5));
  order.clear();
  // Dragging leftwards gives press, release, then undo, with no zoom.
  Drag(Qt::LeftButton, At(0.6, 0.6), At(0.3, 0.7));  // leftwards
  EXPECT_EQ(order, (std::vector<std::string>{"press", "release", "undo"}));
  EXPECT_FALSE(chart.isZoomed());
  EXPECT_EQ(chart.bottomAxis().minimum(), 0);
  EXPECT_EQ(chart.bottomAxis().maximum(), 100);
  EXPECT_EQ(chart.leftAxis().maximum(), 50);

  // Upwards also undoes; a click without a drag does neither.
  order.clear();
  // Right but upwards also counts as undo.
  Drag(Qt::LeftButton, At(0.3, 0.6), At(0.6, 0.3));
  EXPECT_EQ(order.back(), "undo");
  order.clear();
  // A one-pixel move counts as a click, with no zoom and no undo.
  Drag(Qt::LeftButton, At(0.5, 0.5), At(0.5, 0.5) + QPoint(1, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"press", "release"}));
}

TEST_F(ChartTest, UndoRestoresAutomaticAxes) {
  auto& s = chart.addSeries("a", Qt::red);
  s.addXY(0, 0);
  s.addXY(10, 10);
  QSignalSpy zooms(&chart, &Chart::zoomed);
  // 200 percent halves the visible span around its centre: data 0..10 becomes 2.5..7.5. The axis
  // also leaves automatic mode.
  ASSERT_TRUE(chart.zoomPercent(200));
  EXPECT_EQ(zooms.count(), 1);
  EXPECT_NEAR(chart.bottomAxis().minimum(), 2.5, 1e-9);
  EXPECT_NEAR(chart.bottomAxis().maximum(), 7.5, 1e-9);
  EXPECT_FALSE(chart.bottomAxis().automatic());
  // A zero percent is refused.
  EXPECT_FALSE(chart.zoomPercent(0));
  chart.undoZoom();
  // Undo puts the axis back in automatic mode, so a new point at X = 20 widens it.
  EXPECT_TRUE(chart.bottomAxis().automatic());
  s.addXY(20, 30);
  EXPECT_EQ(chart.bottomAxis().maximum(), 20);
  EXPECT_FALSE(chart.zoomToRect(QRect(0, 0, 2, 2)));  // outside the plot: refused
}

TEST_F(ChartTest, VerticalPanningMovesOnlyTheValueAxis) {
  chart.setPanMode(Chart::PanMode::Vertical);
  chart.bottomAxis().setRange(0, 100);
  chart.leftAxis().setRange(0, 50);
  QSignalSpy scrolls(&chart, &Chart::scrolled);
  const QRectF plot = chart.plotRect();
  const QPoint from = At(0.5, 0.5);
  // In vertical mode the 40-pixel sideways part must be ignored. A fifth of the plot height is 10
  // units of the 50-unit span.
  const QPoint to = from + QPoint(40, static_cast<int>(plot.height() / 5));  // down a fifth
  Drag(Qt::RightButton, from, to);
  EXPECT_GE(scrolls.count(), 1);
  EXPECT_EQ(chart.bottomAxis().minimum(), 0);
  EXPECT_EQ(chart.bottomAxis().maximum(), 100);
  // The 0.3 tolerance allows for pixel rounding of the drag.
  EXPECT_NEAR(chart.leftAxis().minimum(), 10, 0.3);
  // The span stays at 50: panning moves the range, it does not rescale it.
  EXPECT_NEAR(chart.leftAxis().maximum() - chart.leftAxis().minimum(), 50, 1e-9);
}

// Rows of the series' colour in one image column.
std::vector<int> RowsOf(const QImage& image, int x, QRgb colour) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    // Alpha is masked off, so only RGB is compared.
    if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) rows.push_back(y);
  }
  return rows;
}

// A million points with one spike: decimation must keep the spike, and the direct renderer and
// the QPainter one must draw the line in the same place.
TEST_F(ChartTest, DecimatedDrawingKeepsExtremesAndMatchesQPainter) {
  auto& s = chart.addSeries("a", QColor(200, 0, 0));
  // A slow sine between 30 and 50 with one point at 90. A single point among a million sits far
  // inside one pixel column, so it survives only if decimation keeps extremes.
  for (int i = 0; i < 1000000; ++i)
    s.addXY(i, i == 654321 ? 90.0 : 40.0 + 10.0 * std::sin(i * 1e-5));
  chart.bottomAxis().setRange(0, 1000000);
  chart.leftAxis().setRange(0, 100);
  const QSize size(800, 500);
  const QImage direct = chart.toImage(size);
  // Switches to the QPainter path for the second image, then back to direct.
  chart.setDirectRaster(false);
  const QImage painted = chart.toImage(size);
  chart.setDirectRaster(true);
  // Resizing to the rendered size makes plotRect and positionOf match both images.
  chart.resize(size);
  const QPointF spike = chart.positionOf(654321, 90.0);
  bool found = false;
  // Checks the spike's column and one column on each side, to allow for rounding.
  for (int dx = -1; dx <= 1 && !found; ++dx) {
    const auto rows = RowsOf(direct, static_cast<int>(spike.x()) + dx, s.color().rgb());
    found = !rows.empty() && std::abs(rows.front() - spike.y()) <= 1.5;
  }
  EXPECT_TRUE(found) << "spike not drawn";
  const QRectF plot = chart.plotRect();
  int compared = 0, agreeing = 0;
  // Samples every 7th column, 2 pixels inside the plot edges.
  for (int x = static_cast<int>(plot.left()) + 2; x < plot.right() - 2; x += 7) {
    const auto a = RowsOf(direct, x, s.color().rgb());
    const auto b = RowsOf(painted, x, s.color().rgb());
    // Columns where either image has no line pixel are skipped.
    if (a.empty() || b.empty()) continue;
    ++compared;
    // A column agrees when the top and bottom of its line are within one pixel in both images.
    if (std::abs(a.front() - b.front()) <= 1 && std::abs(a.back() - b.back()) <= 1) ++agreeing;
  }
  EXPECT_GT(compared, 80);
  // At least 95 percent must agree, which leaves room for small differences between the renderers.
  EXPECT_GE(agreeing, compared * 95 / 100);
}

TEST_F(ChartTest, LinesStayInsideThePlotWhateverTheData) {
  auto& s = chart.addSeries("a", QColor(0, 0, 250));
  // Values far beyond both axes test clipping and the mapping of huge numbers.
  s.addXY(-1e15, 1e300);
  s.addXY(50, 50);
  s.addXY(1e15, -1e300);
  chart.bottomAxis().setRange(0, 100);
  chart.leftAxis().setRange(0, 100);
  chart.setTitle("t");
  const QImage image = chart.toImage(QSize(600, 400));
  chart.resize(600, 400);
  const QRect plot = chart.plotRect().toAlignedRect();
  int inside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // 0x0000fa is QColor(0, 0, 250), the series colour.
      if ((image.pixel(x, y) & 0xffffff) != 0x0000fa) continue;
      // A one-pixel margin allows for the width of the line.
      EXPECT_TRUE(plot.adjusted(-1, -1, 1, 1).contains(x, y)) << x << "," << y;
      ++inside;
    }
  }
  // Requiring many line pixels keeps the inside check from passing on an empty plot.
  EXPECT_GT(inside, 100);
}

TEST_F(ChartTest, PaintsOnPrintersAndPictures) {
  auto& s = chart.addSeries("a", Qt::red);
  for (int i = 0; i < 5000; ++i) s.addXY(40000 + i * kSecond, std::sin(i * 0.01));
  s.setPenStyle(Qt::DotLine);
  chart.bottomAxis().setKind(ChartAxis::Kind::DateTime);
  chart.setTitle("Title\nsecond line");
  chart.setFoot("foot");
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.pdf");
  {
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    QPainter p(&pdf);
    // paintChart takes the target rectangle in the painter's device coordinates, here the whole
    // PDF page.
    chart.paintChart(p, QRectF(0, 0, pdf.width(), pdf.height()));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  EXPECT_GT(file.size(), 1000);
  QPicture picture;
  {
    QPainter p(&picture);
    chart.paintChart(p, QRectF(0, 0, 640, 480));
  }
  // A non-empty bounding rectangle shows that drawing was recorded.
  EXPECT_FALSE(picture.boundingRect().isEmpty());
}

}  // namespace
}  // namespace qg::widgets
