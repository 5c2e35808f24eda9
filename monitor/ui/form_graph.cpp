/*
 * Builds and runs the live monitor window: a chart with one line series per pen plus two dotted
 * red alarm series, a column of value panels and a status line. A one-second timer drives
 * TimerGraficoTimer, which reads each pen through ReadPenValue, appends points, updates value
 * texts and alarm badges, then redraws the alarm lines and moves the axes. The pens, the selected
 * pen and the recorder live in config_, selectedPen_ and config_.recorder, shared by the tick, the
 * panel click handlers and the pen dialog. A click on a panel selects its pen, and a double click
 * goes to the MonitorDesk. Closing releases the pens once and tells the desk.
 */
#include "monitor/ui/form_graph.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cstring>

#include "history/history.h"
#include "monitor/pen_value.h"
#include "monitor/ui/monitor_desk.h"
#include "monitor/ui/monitor_language.h"
#include "platform/datetime.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "widgets/chart.h"

namespace qg::monitor {

using shell::Q;

namespace {

// A date-time axis counts in days, so one second is 1/86400 of a unit; it is the bottom axis step
// and the unit of the initial 601-second window.
constexpr double kSecond = 1.0 / 86400.0;
constexpr int kPanelValuesWidth = 108;
// The alarm series take the two indices after the pen series because the constructor adds them
// after the kPens pen series, so series(k) for pen k keeps index k.
constexpr int kSeriesAlarmLow = kPens;       // Series9
constexpr int kSeriesAlarmHigh = kPens + 1;  // Series10

// Splits a packed Rgb with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; for example,
// 0xFF8000 gives red 255, green 128, blue 0.
QColor ColourOf(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

std::string Utf8(const QString& s) { return s.toStdString(); }

}  // namespace

TFormGraph::TFormGraph(shell::Program& program, MonitorDesk& desk, bool interactive,
                       QWidget* parent)
    : QWidget(parent), program_(program), desk_(desk), interactive_(interactive) {
  setObjectName(kGraphComponentName);
  setAttribute(Qt::WA_DeleteOnClose, false);  // the sub-window that holds it is deleted

  chart_ = new widgets::Chart(this);
  chart_->setObjectName("Chart1");
  chart_->setBackColor(QColor(192, 192, 192));
  chart_->setWallColor(QColor(255, 255, 128));  // the light yellow wall, 8454143
  chart_->setTitleColor(Qt::blue);
  chart_->setTitleFont(QFont("Tahoma", 10));
  chart_->setZoomEnabled(true);
  auto& bottom = chart_->bottomAxis();
  bottom.setKind(widgets::ChartAxis::Kind::DateTime);
  bottom.setLabelFormat("hh:mm:ss");
  bottom.setIncrement(kSecond);
  for (int k = 0; k < kPens; ++k) {
    chart_->addSeries(QString("Pena %1").arg(k + 1), ColourOf(DefaultPenColour(k)));
  }
  // Both alarm series start hidden; DrawAlarmLines activates one only while its alarm is on.
  for (const char* title : {"Alarme Low", "Alarme High"}) {
    auto& s = chart_->addSeries(title, Qt::red);
    s.setPenStyle(Qt::DotLine);
    s.setActive(false);
  }

  panelValues_ = new QWidget(this);
  panelValues_->setObjectName("PanelValues");
  panelValues_->setFixedWidth(kPanelValuesWidth);
  // The column and each panel send their events through eventFilter, which acts only on the panels
  // themselves.
  panelValues_->installEventFilter(this);
  auto* stack = new QVBoxLayout(panelValues_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  for (int k = 0; k < kPens; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const QString n = QString::number(k + 1);
    auto* panel = new QFrame(panelValues_);
    panel->setObjectName("PanelCh" + n);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->installEventFilter(this);
    panels_[i] = panel;
    tags_[i] = new QLabel(panel);
    tags_[i]->setObjectName("LabelTagCh" + n);
    units_[i] = new QLabel(panel);
    units_[i]->setObjectName("LabelEngUnitCh" + n);
    units_[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    values_[i] = new QLabel(panel);
    values_[i]->setObjectName("LabelValueCh" + n);
    values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont vf = values_[i]->font();
    vf.setBold(true);
    vf.setPointSize(12);
    values_[i]->setFont(vf);
    // valuePoints_ records the size the value font has now, so LayOutPanel switches between 12 and
    // 8 points only when the size really has to change.
    valuePoints_[i] = 12;
    alarms_[i] = new QLabel(panel);
    alarms_[i]->setObjectName("LabelAlr" + n);
    QFont af = alarms_[i]->font();
    af.setBold(true);
    alarms_[i]->setFont(af);
    alarms_[i]->setStyleSheet("color: white; background: red;");
    // The labels let mouse events through, so a click anywhere on the panel reaches the frame's
    // event filter.
    for (QLabel* l : {tags_[i], units_[i], values_[i], alarms_[i]})
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A stretch of 1 for every panel splits the column's height equally among the pens.
    stack->addWidget(panel, 1);
  }

  auto* status = new QFrame(this);
  status->setObjectName("PanelStatus");
  status->setFrameStyle(QFrame::Panel | QFrame::Raised);
  labelNumber_ = new QLabel(status);
  labelNumber_->setObjectName("LabelNumberAquisition");
  labelDateTime_ = new QLabel(status);
  labelDateTime_->setObjectName("LabelDateTimeAquisition");
  labelRecording_ = new QLabel(status);
  labelRecording_->setObjectName("LabelRecording");
  labelRecording_->setStyleSheet("color: red;");
  auto* statusRow = new QHBoxLayout(status);
  statusRow->setContentsMargins(6, 2, 6, 2);
  statusRow->addWidget(labelNumber_);
  statusRow->addSpacing(24);
  statusRow->addWidget(labelDateTime_);
  statusRow->addSpacing(24);
  statusRow->addWidget(labelRecording_, 1);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(chart_, 1);
  top->addWidget(panelValues_);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->setSpacing(0);
  all->addLayout(top, 1);
  all->addWidget(status);

  timer_.setObjectName("TimerGrafico");
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TFormGraph::TimerGraficoTimer);
  connect(chart_, &widgets::Chart::doubleClicked, this, [this] { Chart1DblClick(); });

  // 1. Texts, alarm labels, pen colours.
  if (program_.Language().Loaded()) ApplyLanguage(program_.Language(), texts_);
  // The texts are applied first because the initial configuration takes texts_.none.
  config_ = MonitorConfig::Initial(texts_.none);
  for (int k = 0; k < kPens; ++k) {
    alarms_[static_cast<std::size_t>(k)]->hide();
    SetPenColour(k, DefaultPenColour(k));
  }
  // 2. Manual axes: the last 601 seconds, values -10 to 100.
  const double now = program_.Clock().Now();
  bottom.setRange(now - 601 * kSecond, now);
  chart_->leftAxis().setRange(-10, 100);
  chart_->setTitle({});
  labelNumber_->setText(Q(texts_.labelNumberAquisition));
  labelDateTime_->setText(Q(texts_.labelDateTimeAquisition));
  // 4. Pens without instrument.
  for (int k = 0; k < kPens; ++k) {
    SetValueText(k, kNoPenText);
    SetPenLabels(k, {}, {});
  }
  resize(720, 420);
}

TFormGraph::~TFormGraph() {
  // A recorder the configuration still holds is handed to CloseHistory through the program's
  // history list before the window goes.
  if (config_.recorder) history::CloseHistory(program_.Histories(), config_.recorder);
  config_.recorder = nullptr;
}

std::string TFormGraph::Caption() const { return Utf8(windowTitle()); }
void TFormGraph::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

bool TFormGraph::SeriesActive(int pen) const { return chart_->series(pen).isActive(); }
void TFormGraph::SetSeriesActive(int pen, bool active) { chart_->series(pen).setActive(active); }

std::string TFormGraph::TagText(int pen) const { return Utf8(LabelTagCh(pen)->text()); }
std::string TFormGraph::UnitText(int pen) const { return Utf8(LabelEngUnitCh(pen)->text()); }

void TFormGraph::SetPenLabels(int pen, const std::string& tag, const std::string& unit) {
  LabelTagCh(pen)->setText(Q(tag));
  LabelEngUnitCh(pen)->setText(Q(unit));
}

void TFormGraph::SetValueText(int pen, const std::string& text) {
  LabelValueCh(pen)->setText(Q(text));
}

void TFormGraph::SetChartTitle(const std::string& title) { chart_->setTitle(Q(title)); }

void TFormGraph::SetTimerRunning(bool running) {
  // Starting an active QTimer restarts its interval, so this check keeps the tick rhythm when
  // running is requested twice.
  if (running && !timer_.isActive()) timer_.start();
  if (!running) timer_.stop();
}

void TFormGraph::SetPenColour(int pen, Rgb colour) {
  // The colour is stored in the pen's configuration as well as applied to the trace and the value
  // label.
  config_.Pens[static_cast<std::size_t>(pen)].Colour = colour;
  chart_->series(pen).setColor(ColourOf(colour));
  QPalette p = LabelValueCh(pen)->palette();
  p.setColor(QPalette::WindowText, ColourOf(colour));
  LabelValueCh(pen)->setPalette(p);
}

void TFormGraph::RecorderChanged() {
  // Any earlier failure episode and its status text belong to the previous recorder, so both are
  // cleared before the new recorder is hooked.
  watch_.Reset();
  labelRecording_->clear();
  if (!config_.recorder) return;
  // The handler runs on each write failure. It rechecks config_.recorder, and watch_.Failed
  // decides whether this failure starts a new episode that deserves a message.
  config_.recorder->SetWriteFailureHandler([this](const history::WriteFailure& f) {
    if (config_.recorder && watch_.Failed(*config_.recorder, f))
      RecordingFailed(f.errnum, f.fileName);
  });
}

void TFormGraph::RecordingFailed(int errnum, const std::string& fileName) {
  // The status line keeps only the short reason; the tooltip also carries the file name.
  const std::string text = texts_.recordingFailed + fileName + ": " + std::strerror(errnum);
  labelRecording_->setText(Q(texts_.recordingStopped + ": " + std::strerror(errnum)));
  labelRecording_->setToolTip(Q(text));
  // One box per episode; the recorder keeps trying on every record meanwhile. The box waits
  // until the history tick has gone through every recorder: a box runs events of its own.
  QTimer::singleShot(0, this, [this, text] { program_.Messages().Warning(text); });
}

// The frame goes, and this window with it.
void TFormGraph::CloseWindow() {
  // Inside an MDI area the widget sits in a QMdiSubWindow, and closing that frame takes this
  // widget with it; without such a frame the widget closes itself.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->close();
  else
    close();
}

void TFormGraph::TimerGraficoTimer() {
  const platform::Clock& clock = program_.Clock();
  // t ends as the clock time of the last pen that produced a reading. It stays 0 only when no pen
  // did, and in that case the tick returns before using it.
  double t = 0;
  bool any = false;
  for (int k = 0; k < kPens; ++k) {
    MonitorPen& pen = config_.Pens[static_cast<std::size_t>(k)];
    const auto v = ReadPenValue(pen);
    if (!v) continue;
    any = true;
    widgets::LineSeries& s = chart_->series(k);
    // Trimming before the add keeps a series at most kMaxPoints long: at exactly kMaxPoints points
    // it removes one, then adds one.
    if (s.count() >= kMaxPoints) s.removeOldest(s.count() - kMaxPoints + 1);
    t = clock.Now();
    // A failed reading is plotted at 0, with a label that carries the full date.
    if (v->noValue) {
      s.addXY(t, 0.0, widgets::ChartAxis::formatDateTime(t, "dd/MM/yyyy hh:mm:ss"));
    } else {
      s.addXY(t, v->x, widgets::ChartAxis::formatDateTime(t, "hh:mm:ss"));
    }
    SetValueText(k, v->text);
    // A failed reading leaves the alarm indication as it was: there is nothing to compare.
    if (v->noValue) continue;
    QLabel* alarm = LabelAlr(k);
    switch (AlarmOf(pen, v->x, texts_.none)) {
      case PenAlarm::Low:
        alarm->setText(" Lo ");
        alarm->show();
        break;
      case PenAlarm::High:
        alarm->setText(" Hi ");
        alarm->show();
        break;
      case PenAlarm::None:
        alarm->clear();
        alarm->hide();
        break;
    }
    // The beep repeats on every tick for as long as the alarm label shows and the pen asks for
    // sound.
    if (alarm->isVisible() && pen.Sound) QApplication::beep();
  }
  // A recovered recorder clears the status text even on a tick in which no pen produced a value.
  if (watch_.Failing() && config_.recorder && watch_.Resumed(*config_.recorder))
    labelRecording_->clear();
  // With no reading, the chart keeps its axes and neither status label nor the counter moves.
  if (!any) return;
  DrawAlarmLines();

  auto& bottom = chart_->bottomAxis();
  // The bottom axis shifts only when FollowNow returns a new range for this tick's time.
  if (const auto moved = FollowNow({bottom.minimum(), bottom.maximum()}, t))
    bottom.setRange(moved->lo, moved->hi);
  // Autoscaling runs only while the configuration's tick counter is below kAutoscaleTicks; after
  // that the left axis keeps the range it last got.
  if (config_.AutoscaleTicks < kAutoscaleTicks) {
    ++config_.AutoscaleTicks;
    if (const auto y = chart_->activeYRange()) {
      const AxisRange r = AutoscaleRange(y->lo, y->hi);
      chart_->leftAxis().setRange(r.lo, r.hi);
    }
  }
  labelDateTime_->setText(Q(texts_.date + ": " + platform::FormatDateTime(t)));
  // The count shown is the one before the increment, so the first tick with a reading shows 0.
  labelNumber_->setText(Q(texts_.acquisition + ": " + std::to_string(acquisitions_)));
  ++acquisitions_;
}

void TFormGraph::DrawAlarmLines() {
  // The lines follow selectedPen_, the pen last clicked, and span its trace from its first to its
  // last point.
  const MonitorPen& pen = config_.Pens[static_cast<std::size_t>(selectedPen_)];
  const widgets::LineSeries& trace = chart_->series(selectedPen_);
  const auto line = [&](int index, bool on, float limit) {
    widgets::LineSeries& s = chart_->series(index);
    if (!on) {
      s.setActive(false);
      return;
    }
    // An enabled limit line is rebuilt from scratch on each call; with an empty trace the series
    // stays empty but active.
    s.clear();
    if (!trace.isEmpty()) {
      const double x0 = trace.x(0), x1 = trace.x(trace.count() - 1);
      s.addXY(x0, limit, widgets::ChartAxis::formatDateTime(x0, "hh:mm:ss"));
      s.addXY(x1, limit, widgets::ChartAxis::formatDateTime(x1, "hh:mm:ss"));
    }
    s.setActive(true);
  };
  line(kSeriesAlarmLow, pen.AlarmLowOn, pen.AlarmLow);
  line(kSeriesAlarmHigh, pen.AlarmHighOn, pen.AlarmHigh);
}

void TFormGraph::PanelChClick(int pen) {
  selectedPen_ = pen;
  DrawAlarmLines();
}

void TFormGraph::PanelChDblClick(int pen) { desk_.OpenPenDialog(*this, pen); }

void TFormGraph::Chart1DblClick() { desk_.ChartDoubleClicked(*this); }

void TFormGraph::closeEvent(QCloseEvent* event) {
  // closed_ makes the release run only once even if the close arrives twice. The event is accepted
  // even when the release fails, after its message is shown.
  if (!closed_) {
    closed_ = true;
    timer_.stop();
    if (!ReleaseUses(config_, texts_.none)) program_.Messages().Message(kCloseError);
    desk_.MonitorClosed(*this);
  }
  event->accept();
}

bool TFormGraph::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k < kPens; ++k) {
    if (watched != panels_[static_cast<std::size_t>(k)]) continue;
    if (event->type() == QEvent::Resize) LayOutPanel(k);
    // A press is not consumed, so a double click first selects the pen through its press and then
    // opens the pen dialog.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      PanelChClick(k);
    if (event->type() == QEvent::MouseButtonDblClick) {
      PanelChDblClick(k);
      return true;
    }
  }
  // Events on the column itself, and every panel event other than a double click, go on to the
  // base filter.
  return QWidget::eventFilter(watched, event);
}

// The tag and unit show only when there is room for them above the value; the value's font
// drops to 8 points when a 12-point line no longer fits.
void TFormGraph::LayOutPanel(int pen) {
  const auto i = static_cast<std::size_t>(pen);
  QFrame* panel = panels_[i];
  QLabel* tag = tags_[i];
  QLabel* unit = units_[i];
  QLabel* value = values_[i];
  QLabel* alarm = alarms_[i];
  const QRect c = panel->contentsRect();
  const int height = c.height();
  QFont twelve = value->font();
  twelve.setPointSize(12);
  const int twelveHeight = QFontMetrics(twelve).height();
  // The size drops when the panel is lower than a 12-point line and returns only when the panel is
  // strictly taller, so at equal height the size stays as it is.
  if (height < twelveHeight && valuePoints_[i] != 8) {
    QFont f = value->font();
    f.setPointSize(8);
    value->setFont(f);
    valuePoints_[i] = 8;
  } else if (valuePoints_[i] == 8 && height > twelveHeight) {
    value->setFont(twelve);
    valuePoints_[i] = 12;
  }
  const int unitHeight = unit->sizeHint().height();
  const int valueHeight = value->sizeHint().height();
  // For example, 40 pixels of content with a 14-pixel unit line and a 20-pixel value shows tag and
  // unit, since 40 >= 34.
  const bool labels = height >= unitHeight + valueHeight;
  tag->setVisible(labels);
  unit->setVisible(labels);
  const int w = c.width();
  tag->setGeometry(c.left() + 2, c.top(), w / 2, unitHeight);
  unit->setGeometry(c.left() + w / 2, c.top(), w / 2 - 2, unitHeight);
  const int alarmHeight = alarm->sizeHint().height();
  const int alarmWidth = alarm->sizeHint().width();
  int valueTop, alarmTop;
  if (valuePoints_[i] == 12 && labels) {
    // In that example the value starts at c.top() + (40 - 14) / 2 = c.top() + 13, and the alarm
    // badge is centred on the value line.
    valueTop = (height - unitHeight) / 2 + unit->geometry().top();
    alarmTop = (valueHeight - alarmHeight) / 2 + valueTop;
  } else {
    valueTop = c.top() + (height - valueHeight) / 2;
    alarmTop = c.top() + (height - alarmHeight) / 2;
  }
  // The value takes the width to the right of the alarm badge, which keeps the left edge with a
  // 2-pixel margin.
  value->setGeometry(c.left() + alarmWidth + 2, valueTop, w - alarmWidth - 4, valueHeight);
  alarm->setGeometry(c.left() + 2, alarmTop, alarmWidth, alarmHeight);
}

}  // namespace qg::monitor
