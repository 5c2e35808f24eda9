/*
 * Runs the modal dialog that edits one pen of a monitor window. Bind copies the pen's
 * configuration into the controls and selects that pen in the window, while the chosen colour
 * waits in colour_ until OK. ButtonOKClick parses both limits and checks their order. Only after
 * both checks pass does it write the pen back and make the window redraw the trace colour and
 * alarm lines. Forget drops the bound window when that window goes away, closing the dialog if it
 * is showing.
 */
#include "monitor/ui/form_pen_conf.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "monitor/ui/form_graph.h"
#include "monitor/ui/monitor_language.h"
#include "platform/convert.h"
#include "platform/message_service.h"
#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "widgets/chart.h"

namespace qg::monitor {

using shell::Q;

namespace {

QColor ColourOf(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
// Packs the components in the layout ColourOf reads, so RgbOf(ColourOf(x)) gives x back for any
// 24-bit value.
Rgb RgbOf(const QColor& c) {
  return static_cast<Rgb>(c.red()) << 16 | static_cast<Rgb>(c.green()) << 8 |
         static_cast<Rgb>(c.blue());
}

}  // namespace

TFormPenConf::TFormPenConf(shell::Program& program, QWidget* parent)
    : QDialog(parent), program_(program) {
  setObjectName("FormPenConf");
  if (program.Language().Loaded()) ApplyLanguage(program.Language(), texts_);
  setWindowTitle(Q(texts_.caption));
  setModal(true);

  checkPenEnable_ = new QCheckBox(Q(texts_.checkPenEnable), this);
  checkPenEnable_->setObjectName("CheckPenEnable");
  labelColor_ = new QLabel(Q(texts_.labelColor), this);
  labelColor_->setObjectName("LabelColor");
  shapeColorPen_ = new QPushButton(this);
  shapeColorPen_->setObjectName("ShapeColorPen");
  shapeColorPen_->setFixedSize(48, 20);
  shapeColorPen_->setAutoDefault(false);
  checkAlrLo_ = new QCheckBox(Q(texts_.checkAlrLo), this);
  checkAlrLo_->setObjectName("CheckAlrLo");
  checkAlrHi_ = new QCheckBox(Q(texts_.checkAlrHi), this);
  checkAlrHi_->setObjectName("CheckAlrHi");
  editAlrLo_ = new QLineEdit(this);
  editAlrLo_->setObjectName("EditAlrLo");
  editAlrHi_ = new QLineEdit(this);
  editAlrHi_->setObjectName("EditAlrHi");
  for (QLineEdit* e : {editAlrLo_, editAlrHi_}) e->installEventFilter(this);
  checkSound_ = new QCheckBox(Q(texts_.checkSound), this);
  checkSound_->setObjectName("CheckSound");
  buttonOK_ = shell::MakeButton(texts_.ok, "ButtonOK", this);
  buttonOK_->setDefault(true);
  buttonCancel_ = shell::MakeButton(texts_.cancel, "ButtonCancel", this);

  auto* grid = new QGridLayout;
  grid->addWidget(checkPenEnable_, 0, 0, 1, 2);
  grid->addWidget(labelColor_, 1, 0);
  grid->addWidget(shapeColorPen_, 1, 1, Qt::AlignLeft);
  grid->addWidget(checkAlrLo_, 2, 0);
  grid->addWidget(editAlrLo_, 2, 1);
  grid->addWidget(checkAlrHi_, 3, 0);
  grid->addWidget(editAlrHi_, 3, 1);
  grid->addWidget(checkSound_, 4, 0, 1, 2);
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(shell::ButtonRow({buttonOK_, buttonCancel_}));

  // Each limit can be typed only while its alarm is on.
  connect(checkAlrLo_, &QCheckBox::toggled, editAlrLo_, &QWidget::setEnabled);
  connect(checkAlrHi_, &QCheckBox::toggled, editAlrHi_, &QWidget::setEnabled);
  connect(shapeColorPen_, &QPushButton::clicked, this, [this] {
    // A cancelled colour dialog returns an invalid colour, which leaves the shown colour as it
    // was.
    const QColor c = QColorDialog::getColor(ColourOf(colour_), this);
    if (c.isValid()) SetShapeColour(RgbOf(c));
  });
  connect(buttonOK_, &QPushButton::clicked, this, [this] {
    // accept runs only when the values were taken; otherwise the dialog stays open behind the
    // message.
    if (ButtonOKClick()) accept();
  });
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPenConf::SetShapeColour(Rgb colour) {
  colour_ = colour;
  shapeColorPen_->setStyleSheet(
      QString("background: %1; border: 1px solid black;").arg(ColourOf(colour).name()));
}

QString TFormPenConf::LimitText(float value) {
  QLocale locale = QLocale::system();
  // Seven significant digits and no group separator, in the system locale, give text that
  // LimitValue can read back.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<double>(value), 'g', 7);
}

std::optional<float> TFormPenConf::LimitValue(const QString& text) {
  // A blank edit counts as 0.
  if (text.trimmed().isEmpty()) return 0.0f;
  bool ok = false;
  QLocale locale = QLocale::system();
  // Group separators are refused, so under a locale whose decimal separator is the point, "1,5"
  // fails here and is retried below as 1.5.
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  const float v = locale.toFloat(text, &ok);
  if (ok) return v;
  // Where the point is the decimal separator, the comma the edits take is read as one too.
  QString c = text;
  c.replace(',', '.');
  const float w = QLocale::c().toFloat(c, &ok);
  return ok ? std::optional<float>(w) : std::nullopt;
}

void TFormPenConf::Bind(TFormGraph& window, int pen) {
  window_ = &window;
  pen_ = pen;
  const MonitorPen& p = window.Config().Pens[static_cast<std::size_t>(pen)];
  // The colour and alarm choices are enabled only while the pen's series is shown.
  const bool active = window.SeriesActive(pen);
  shapeColorPen_->setEnabled(active);
  checkAlrLo_->setEnabled(active);
  checkAlrHi_->setEnabled(active);
  // Selecting the pen in the window makes its alarm lines the ones the chart shows while the
  // dialog is open.
  window.PanelChClick(pen);
  checkPenEnable_->setChecked(p.PenEnabled);
  checkAlrLo_->setChecked(p.AlarmLowOn);
  checkAlrHi_->setChecked(p.AlarmHighOn);
  editAlrLo_->setText(LimitText(p.AlarmLow));
  editAlrHi_->setText(LimitText(p.AlarmHigh));
  // These are set directly because setChecked emits toggled only on a change, so an unchanged
  // check state would not update the edits.
  editAlrLo_->setEnabled(p.AlarmLowOn);
  editAlrHi_->setEnabled(p.AlarmHighOn);
  SetShapeColour(p.Colour);
  checkSound_->setChecked(p.Sound);
}

void TFormPenConf::Open(TFormGraph& window, int pen) {
  Bind(window, pen);
  // exec blocks in a modal loop until OK, Cancel or Forget ends it.
  exec();
}

void TFormPenConf::Forget(TFormGraph& window) {
  if (window_ == &window) {
    window_ = nullptr;
    // Rejecting ends a running exec, and ButtonOKClick then finds no window to write to.
    if (isVisible()) reject();
  }
}

bool TFormPenConf::ButtonOKClick() {
  // With no window bound there is nothing to write, so the dialog may simply close.
  if (!window_) return true;
  const auto low = LimitValue(editAlrLo_->text());
  const auto high = LimitValue(editAlrHi_->text());
  // Both limits are parsed even when their alarm is off, so an unreadable text in a disabled edit
  // also blocks OK. The message quotes the low edit when that one failed, otherwise the high one.
  if (!low || !high) {
    program_.Messages().Message(
        platform::ConversionErrorText((low ? editAlrHi_ : editAlrLo_)->text().toStdString()));
    return false;
  }
  // The order is checked only when both alarms are on, and equal limits pass.
  if (checkAlrLo_->isChecked() && checkAlrHi_->isChecked() && *low > *high) {
    program_.Messages().Message(texts_.rangeMessage);
    return false;
  }
  MonitorPen& p = window_->Config().Pens[static_cast<std::size_t>(pen_)];
  p.Sound = checkSound_->isChecked();
  p.PenEnabled = checkPenEnable_->isChecked();
  p.AlarmLowOn = checkAlrLo_->isChecked();
  p.AlarmHighOn = checkAlrHi_->isChecked();
  // The series is shown or hidden to match the enable box as soon as OK is taken.
  window_->SetSeriesActive(pen_, p.PenEnabled);
  p.AlarmLow = *low;
  p.AlarmHigh = *high;
  window_->SetPenColour(pen_, colour_);
  window_->DrawAlarmLines();
  return true;
}

// Limits take digits, the comma and backspace; a locale whose decimal separator is another
// character takes that one too, so that fractions can be typed everywhere.
bool TFormPenConf::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == editAlrLo_ || watched == editAlrHi_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString t = key->text();
    // Keys without text, such as the arrows, and backspace are left to the edit.
    if (t.isEmpty() || key->key() == Qt::Key_Backspace) return false;  // editing keys
    const QChar c = t.at(0);
    const QString point = QLocale::system().decimalPoint();
    if ((c >= '0' && c <= '9') || c == ',' || (!point.isEmpty() && c == point.at(0))) return false;
    // Consuming the key keeps any other character out of the edit.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qg::monitor
