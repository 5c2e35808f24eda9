/*
 * Builds the file graph window: a chart with sixteen series, a column of sixteen channel panels
 * (tag, unit, value and check box) and a status row for the cursor's date and sample number. Fill
 * takes the data set and loads each channel into its series, either as a view over the data set's
 * own arrays or as copied points, then sets titles, axis ranges and which panels and series are
 * live. Mouse moves over the chart feed the readout, which reads values back from the series, and
 * press and release positions bound the rubber-band zoom. The panels are laid out by hand from
 * resize events caught in the event filter. The closing callback is called once, from closeEvent
 * or else from the destructor, guarded by closed_.
 */
#include "viewer/ui/form_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "shell/form_progress.h"
#include "shell/qt_services.h"
#include "widgets/chart.h"

namespace qg::viewer {
namespace {

using shell::Q;

// Splits the 0xRRGGBB word from ChannelColor into its bytes; for example 0xFF8000 gives red 255,
// green 128 and blue 0.
QColor ColorOf(int k) {
  const std::uint32_t rgb = ChannelColor(k);
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Fixed pixel width of the channel panel column to the right of the chart.
constexpr int kColumnWidth = 128;

}  // namespace

TFormFile::TFormFile(const FileTexts& texts, int number, QWidget* parent)
    : QWidget(parent), texts_(texts) {
  setObjectName(QStringLiteral("FormFile%1").arg(number));
  // Closing deletes the window, so closeEvent normally runs before the destructor.
  setAttribute(Qt::WA_DeleteOnClose);
  chart_ = new widgets::Chart(this);
  chart_->setObjectName("ChartFile");
  chart_->bottomAxis().setKind(widgets::ChartAxis::Kind::DateTime);
  chart_->bottomAxis().setLabelFormat("  hh:mm:ss");
  // An increment of 1/86400 is one second when the axis counts in days.
  chart_->bottomAxis().setIncrement(1.0 / 86400.0);
  chart_->setPanMode(widgets::Chart::PanMode::Vertical);
  // All sixteen series always exist; series k is channel k+1, and Fill, the panels and the readout
  // address them by that index.
  for (int k = 0; k < 16; ++k) chart_->addSeries(QStringLiteral("Canal %1").arg(k + 1), ColorOf(k));

  panelValues_ = new QWidget(this);
  panelValues_->setObjectName("PanelValues");
  panelValues_->setFixedWidth(kColumnWidth);
  // The column and each panel send their resize events to eventFilter, which places their children
  // by hand.
  panelValues_->installEventFilter(this);
  for (int k = 0; k < 16; ++k) {
    auto* panel = new QFrame(panelValues_);
    panel->setObjectName(QStringLiteral("PanelCh%1").arg(k + 1));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->installEventFilter(this);
    tags_[k] = new QLabel(panel);
    tags_[k]->setObjectName(QStringLiteral("LabelTagCh%1").arg(k + 1));
    units_[k] = new QLabel(panel);
    units_[k]->setObjectName(QStringLiteral("LabelEngUnitCh%1").arg(k + 1));
    values_[k] = new QLabel("----", panel);
    values_[k]->setObjectName(QStringLiteral("LabelValueCh%1").arg(k + 1));
    QPalette pal = values_[k]->palette();
    pal.setColor(QPalette::WindowText, ColorOf(k));
    values_[k]->setPalette(pal);
    // Light colours need a dark ground to be read, as the lines do on the chart.
    panel->setAutoFillBackground(true);
    QPalette back = panel->palette();
    back.setColor(QPalette::Window, QColor(64, 64, 64));
    back.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(back);
    // Tag and unit take the white-on-grey palette, while the value keeps its channel colour set
    // above.
    tags_[k]->setPalette(back);
    units_[k]->setPalette(back);
    checks_[k] = new QCheckBox(panel);
    checks_[k]->setObjectName(QStringLiteral("CheckEnCh%1").arg(k + 1));
    // Capturing k lets each check box report its own channel.
    connect(checks_[k], &QCheckBox::clicked, this, [this, k] { CheckEnChClick(k); });
    panels_[k] = panel;
  }

  labelDate_ = new QLabel(Q(texts_.dateLabel), this);
  labelDate_->setObjectName("LabelDateTimeAquisition");
  labelNumber_ = new QLabel(Q(texts_.baseIntervalNumber + ":"), this);
  labelNumber_->setObjectName("LabelNumberAquisition");

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(chart_, 1);
  top->addWidget(panelValues_);
  auto* status = new QHBoxLayout;
  status->setContentsMargins(6, 2, 6, 2);
  status->addWidget(labelDate_);
  status->addSpacing(24);
  status->addWidget(labelNumber_);
  status->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top, 1);
  layout->addLayout(status);

  connect(chart_, &widgets::Chart::mouseMoved, this,
          [this](Qt::KeyboardModifiers, QPoint pos) { ChartFileMouseMove(pos); });
  connect(chart_, &widgets::Chart::mousePressed, this,
          [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
            pressX_ = chart_->xValueAt(pos);
          });
  connect(chart_, &widgets::Chart::mouseReleased, this,
          [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
            releaseX_ = chart_->xValueAt(pos);
          });
  connect(chart_, &widgets::Chart::zoomed, this, [this] {
    // A rubber band ends where the mouse was pressed and released; the menu's zooms have set
    // their own range already.
    if (pressX_ != releaseX_ && chart_->isZoomed())
      chart_->bottomAxis().setRange(std::min(pressX_, releaseX_), std::max(pressX_, releaseX_));
    // Both are cleared so that a later zoom from the menu sees equal values and keeps the range it
    // set.
    pressX_ = releaseX_ = 0.0;
  });
  connect(chart_, &widgets::Chart::undoneZoom, this, [this] { WholeGraph(); });
  resize(760, 460);
}

TFormFile::~TFormFile() {
  // When the window goes without closeEvent having run, the owner is still told, and only once.
  if (!closed_ && closing) closing(this);
}

void TFormFile::Fill(std::unique_ptr<devices::CDevice> dataSet, shell::TFormProgress* progress) {
  data_ = std::move(dataSet);
  // A null data set is stored and nothing else changes; the progress window is not shown.
  if (!data_) return;
  const devices::CDevice& d = *data_;
  if (progress) {
    progress->setWindowTitle(Q(texts_.graphFile));
    progress->ProgressBarColl()->setValue(0);
    progress->show();
  }
  // The progress window is refreshed for the first channel and then at most about every 100 ms, so
  // repaints do not slow large loads.
  QElapsedTimer sinceUpdate;
  sinceUpdate.start();
  // The lines read the data set's values in place, over one column of whole-second times for
  // each column of stamps the channels share: sixteen channels of a million samples then cost
  // the chart one column and its minimum and maximum pyramids, not sixteen copies of every
  // point. A channel with samples that have no value is drawn from a copy without them.
  std::vector<std::pair<const devices::TimeColumn*, std::shared_ptr<const std::vector<double>>>>
      seconds;
  // Answers the seconds column already built for a stamps column that SharesWith these times;
  // otherwise converts each stamp with WholeSecond once and keeps the result for later channels.
  const auto secondsOf = [&](const devices::TimeColumn& times) {
    for (const auto& [column, xs] : seconds)
      if (column->SharesWith(times)) return xs;
    auto xs = std::make_shared<std::vector<double>>(times.size());
    std::transform(times.begin(), times.end(), xs->begin(), WholeSecond);
    seconds.emplace_back(&times, xs);
    return std::shared_ptr<const std::vector<double>>(std::move(xs));
  };
  for (int k = 0; k < 16; ++k) {
    widgets::LineSeries& line = chart_->series(k);
    line.clear();
    // Points drawn are the smallest of the count, the values and the times, or 0 when the data set
    // has no arrays for k; for example a count of 1000 with 998 values and 1000 times gives 998.
    const std::size_t n =
        static_cast<std::size_t>(k) < d.Values.size() &&
                static_cast<std::size_t>(k) < d.Times.size()
            ? std::min<std::size_t>({d.Counts[k], d.Values[k].size(), d.Times[k].size()})
            : 0;
    if (progress && (k == 0 || sinceUpdate.elapsed() >= 100)) {
      progress->LabelColl()->setText(
          Q(texts_.loadingChannel + " " + std::to_string(k + 1) + " " + texts_.inGraph));
      // Percent done by channel; channel index 4 shows 4*100/16 = 25.
      progress->ProgressBarColl()->setValue(k * 100 / 16);
      progress->repaint();
      sinceUpdate.restart();
    }
    if (n == 0) continue;
    const float* v = d.Values[k].data();
    const double* t = d.Times[k].data();
    // The view path is taken only when no sample holds kNoValue.
    if (std::find(v, v + n, devices::kNoValue) == v + n) {
      const auto xs = secondsOf(d.Times[k]);
      // The owner keeps both the data set and the times alive for as long as the line reads them.
      auto owner =
          std::make_shared<std::pair<std::shared_ptr<const devices::CDevice>,
                                     std::shared_ptr<const std::vector<double>>>>(data_, xs);
      // When viewColumns declines, the channel falls through to the copy below.
      if (line.viewColumns({std::move(owner), xs->data(), v, n})) continue;
    }
    // The reserve is capped to fit an int; samples holding kNoValue are skipped, so the line may
    // end with fewer than n points.
    line.reserve(static_cast<int>(std::min<std::size_t>(n, INT32_MAX)));
    for (std::size_t i = 0; i < n; ++i)
      if (v[i] != devices::kNoValue) line.addXY(WholeSecond(t[i]), v[i]);
  }

  chart_->setTitle(Q(d.Title));
  chart_->setFoot(Q(FootText(d, texts_)));
  show16_ = false;
  // Set when any of channels 9 to 16 has samples; otherwise only the first eight panels show and
  // the readout scans eight lines.
  for (int k = 8; k < 16; ++k) show16_ = show16_ || d.Counts[k] > 0;
  const Span axis = LeftAxisSpan(RunningRange(d));
  chart_->leftAxis().setRange(axis.lo, axis.hi);
  // The time axis follows the series, while the value axis takes the span built from RunningRange.
  chart_->bottomAxis().setAutomatic(true);
  for (int k = 0; k < 16; ++k) {
    panels_[k]->setVisible(k < 8 || show16_);
    values_[k]->setText("----");
    tags_[k]->setText(Q(d.Tags[k]));
    units_[k]->setText(Q(d.Units[k]));
    decimalPoint_[k] = d.DecimalPoint[k];
    // A channel without samples gets an inactive series and an unchecked, disabled box, so it
    // cannot be switched on.
    const bool has = d.Counts[k] > 0;
    chart_->series(k).setActive(has);
    checks_[k]->setChecked(has);
    checks_[k]->setEnabled(has);
  }
  // The row count may have changed with show16_, so the panels are placed again.
  PanelValuesResize();
  if (progress) {
    progress->ProgressBarColl()->setValue(100);
    progress->hide();
  }
}

// Reads every box, including those on hidden panels 9 to 16.
std::array<bool, 16> TFormFile::CheckedLines() const {
  std::array<bool, 16> out{};
  for (int k = 0; k < 16; ++k) out[k] = checks_[k]->isChecked();
  return out;
}

std::array<bool, 16> TFormFile::VisibleActiveLines() const {
  std::array<bool, 16> out{};
  for (int k = 0; k < 16; ++k) out[k] = (k < 8 || show16_) && chart_->series(k).isActive();
  return out;
}

// Each axis is replaced by ZoomedIn of its current minimum and maximum; ZoomOut below does the
// same with ZoomedOut.
void TFormFile::ZoomIn() {
  for (widgets::ChartAxis* axis : {&chart_->bottomAxis(), &chart_->leftAxis()}) {
    const Span s = ZoomedIn({axis->minimum(), axis->maximum()});
    axis->setRange(s.lo, s.hi);
  }
}

void TFormFile::ZoomOut() {
  for (widgets::ChartAxis* axis : {&chart_->bottomAxis(), &chart_->leftAxis()}) {
    const Span s = ZoomedOut({axis->minimum(), axis->maximum()});
    axis->setRange(s.lo, s.hi);
  }
}

// Fits the axes to the active series; an axis whose range comes back empty keeps its range, and
// the value range is widened through WholeValueSpan.
void TFormFile::WholeGraph() {
  const auto x = chart_->activeXRange();
  const auto y = chart_->activeYRange();
  if (x) chart_->bottomAxis().setRange(x->lo, x->hi);
  if (y) {
    const Span s = WholeValueSpan({y->lo, y->hi});
    chart_->leftAxis().setRange(s.lo, s.hi);
  }
}

// The date label follows every position, but values are read only for a nonzero x.
void TFormFile::ChartFileMouseMove(QPoint pos) {
  const double x = chart_->xValueAt(pos);
  const double baseInterval = data_ ? data_->BaseInterval : 0.0;
  labelDate_->setText(Q(CursorDateText(x, baseInterval, texts_)));
  if (x == 0.0) return;
  const double second = WholeSecond(x);
  bool first = true;
  for (int k = 0; k < (show16_ ? 16 : 8); ++k) {
    const widgets::LineSeries& line = chart_->series(k);
    if (!line.isActive()) continue;
    // A negative index leaves that channel's previous value in place.
    const int i = line.locateX(second);
    if (i < 0) continue;
    // The sample number shown comes from the lowest-numbered active channel that has this second.
    if (first) {
      labelNumber_->setText(Q(texts_.baseIntervalNumber + ": " + std::to_string(i)));
      first = false;
    }
    values_[k]->setText(Q(FormatValue(line.y(i), decimalPoint_[k])));
  }
}

void TFormFile::CheckEnChClick(int k) {
  // Out-of-range channels are ignored; the value resets to "----" since the old reading no longer
  // follows a line.
  if (k < 0 || k >= 16) return;
  chart_->series(k).setActive(checks_[k]->isChecked());
  values_[k]->setText("----");
}

bool TFormFile::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == panelValues_) PanelValuesResize();
    for (int k = 0; k < 16; ++k)
      if (watched == panels_[k]) PanelChResize(k);
  }
  // Every event is passed on after the resize handling, so none is swallowed.
  return QWidget::eventFilter(watched, event);
}

// Splits the column height evenly into 8 or 16 rows, one pixel narrower than the column; 400 px
// and 16 rows give 25 px rows, and any remainder stays empty.
void TFormFile::PanelValuesResize() {
  const int rows = show16_ ? 16 : 8;
  const int w = panelValues_->width() - 1;
  const int h = panelValues_->height() / rows;
  for (int k = 0; k < rows; ++k) panels_[k]->setGeometry(0, k * h, w, h);
}

void TFormFile::PanelChResize(int k) {
  QFrame* panel = panels_[k];
  const QRect area = panel->contentsRect();
  QFont big = values_[k]->font();
  big.setPointSize(12);
  const int bigHeight = QFontMetrics(big).height();
  // 8 points when a 12-point line would not fit the panel, back to 12 when it does.
  QFont font = big;
  if (area.height() < bigHeight) font.setPointSize(8);
  values_[k]->setFont(font);
  const int valueHeight = QFontMetrics(font).height();
  const int unitHeight = units_[k]->sizeHint().height();
  // Tag and unit show only when a unit line and a value line both fit the panel's height.
  const bool showTag = area.height() >= unitHeight + valueHeight;
  tags_[k]->setVisible(showTag);
  units_[k]->setVisible(showTag);
  const int checkWidth = checks_[k]->sizeHint().width();
  // Clamped at zero so a narrow panel gives no negative width.
  const int valueWidth = std::max(0, area.width() - checkWidth - 4);
  if (showTag) {
    tags_[k]->setGeometry(area.left() + 3, area.top(), area.width() / 2, unitHeight);
    units_[k]->setGeometry(area.left() + area.width() / 2, area.top(), area.width() / 2 - 3,
                           unitHeight);
    units_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // With the tag row shown at 12 points, the value is centred in the space below it; otherwise in
  // the whole panel. For example a height of 50, unit 16 and value 20 gives area.top() + 16 + 7.
  const int top = showTag && font.pointSize() == 12
                      ? area.top() + unitHeight + (area.height() - unitHeight - valueHeight) / 2
                      : area.top() + (area.height() - valueHeight) / 2;
  checks_[k]->setGeometry(area.left() + 2, top, checkWidth, valueHeight);
  values_[k]->setGeometry(area.left() + checkWidth + 2, top, valueWidth, valueHeight);
  values_[k]->setAlignment(Qt::AlignCenter);
}

void TFormFile::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    // Marked before the call so the destructor does not tell the owner a second time.
    closed_ = true;
    if (closing) closing(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace qg::viewer
