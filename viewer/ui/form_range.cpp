/*
 * Builds the zoom range dialog: six masked line edits, each with an up and a down tool button, in
 * a grid, and OK, Cancel and Help buttons. Prepare remembers the chart and copies its axes'
 * current limits into the fields; ShowFor does that and runs the dialog modally. OK converts all
 * six fields through ParseRange and, when they convert and neither span is inverted, puts both
 * axes into manual ranges in an order that keeps each axis's minimum at or below its maximum. Spin
 * buttons step one field's text through SpinDate, SpinTime or SpinLimit and report text that does
 * not convert.
 */
#include "viewer/ui/form_range.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "widgets/chart.h"

namespace qg::viewer {
namespace {

using shell::Q;

// Field index order 0..5 is shared by both name tables, IsDate, IsTime, fields_, ups_, downs_ and
// the grid placement below.
const char* const kFieldNames[6] = {"MaskEditInitDate", "MaskEditInitTime", "MaskEditEndDate",
                                    "MaskEditEndTime",  "EditLowLimit",     "EditHighLimit"};
const char* const kSpinNames[6] = {"CSpinButtonInitDate", "CSpinButtonInitTime",
                                   "CSpinButtonEndDate",  "CSpinButtonEndTime",
                                   "CSpinButtonLowLimit", "CSpinButtonHighLimit"};

// Fields 4 and 5, the limits, are neither dates nor times.
bool IsDate(int field) { return field == 0 || field == 2; }
bool IsTime(int field) { return field == 1 || field == 3; }

}  // namespace

TFormRange::TFormRange(shell::Program& program, QWidget* parent)
    : QDialog(parent), program_(program) {
  setObjectName("FormRange");
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));
  auto* grid = new QGridLayout;
  const auto label = [this](const std::string& text, const char* name) {
    auto* l = new QLabel(Q(text), this);
    l->setObjectName(name);
    return l;
  };
  grid->addWidget(label(texts_.acquisitions, "LabelAcq"), 0, 0, 1, 4);
  grid->addWidget(label(texts_.start, "LabelInit"), 1, 0);
  grid->addWidget(label(texts_.end, "LabelEnd"), 2, 0);
  grid->addWidget(label(texts_.values, "LabelVal"), 3, 0, 1, 4);
  grid->addWidget(label(texts_.from, "LabelFrom"), 4, 0);
  grid->addWidget(label(texts_.to, "LabelAte"), 4, 3);
  for (int i = 0; i < 6; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(kFieldNames[i]);
    // In Qt masks 9 is an optional digit and 0 a required one, with "_" as the blank, so unfilled
    // places show as "_"; the parser trims those.
    if (IsDate(i)) edit->setInputMask("99/99/0000;_");
    if (IsTime(i)) edit->setInputMask("90:00:00;_");
    edit->setMinimumWidth(90);
    fields_[i] = edit;
    auto* spin = new QWidget(this);
    spin->setObjectName(kSpinNames[i]);
    auto* column = new QVBoxLayout(spin);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ups_[i] = new QToolButton(spin);
    ups_[i]->setArrowType(Qt::UpArrow);
    ups_[i]->setFixedSize(16, 11);
    downs_[i] = new QToolButton(spin);
    downs_[i]->setArrowType(Qt::DownArrow);
    downs_[i]->setFixedSize(16, 11);
    column->addWidget(ups_[i]);
    column->addWidget(downs_[i]);
    connect(ups_[i], &QToolButton::clicked, this, [this, i] { Spin(i, +1); });
    connect(downs_[i], &QToolButton::clicked, this, [this, i] { Spin(i, -1); });
    // Dates and times of one instant side by side; the two limits on the last row.
    const int row = i < 2 ? 1 : (i < 4 ? 2 : 4);
    const int col = i < 4 ? 1 + (i % 2) * 3 : (i == 4 ? 1 : 4);
    grid->addWidget(edit, row, col);
    grid->addWidget(spin, row, col + 1);
  }
  // Present on the form but never used.
  labelScale_ = label(texts_.channelScale, "LabelScale");
  labelScale_->hide();
  comboScale_ = new QComboBox(this);
  comboScale_->setObjectName("ComboScale");
  comboScale_->hide();

  ok_ = shell::MakeButton(texts_.ok, "ButtonOK", this);
  cancel_ = shell::MakeButton(texts_.cancel, "ButtonCancel", this);
  help_ = shell::MakeButton(texts_.help, "ButtonHelp", this);
  // Enter in a field triggers OK.
  ok_->setDefault(true);
  // A lambda is needed because ButtonOKClick returns a bool that the clicked signal has no use
  // for.
  connect(ok_, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_, &QPushButton::clicked, this, [this] { program_.OpenHelp(kRangeHelpTopic); });
  shell::AddHelpShortcut(this, program_, kRangeHelpTopic);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(shell::ButtonRow({ok_, cancel_, help_}));
}

// The chart is stored even when null, which makes a later OK accept without touching anything.
void TFormRange::Prepare(widgets::Chart* chart, int digits) {
  chart_ = chart;
  if (!chart) return;
  const widgets::ChartAxis& x = chart->bottomAxis();
  const widgets::ChartAxis& y = chart->leftAxis();
  // In automatic mode minimum() and maximum() are the data's range, so the fields show what the
  // chart currently displays.
  fields_[0]->setText(Q(RangeDateText(x.minimum())));
  fields_[1]->setText(Q(RangeTimeText(x.minimum())));
  fields_[2]->setText(Q(RangeDateText(x.maximum())));
  fields_[3]->setText(Q(RangeTimeText(x.maximum())));
  // digits is kFileGraphDigits or kMonitorDigits depending on the caller.
  fields_[4]->setText(Q(RangeLimitText(y.minimum(), digits)));
  fields_[5]->setText(Q(RangeLimitText(y.maximum(), digits)));
}

int TFormRange::ShowFor(widgets::Chart* chart, int digits) {
  Prepare(chart, digits);
  return exec();
}

RangeFields TFormRange::Fields() const {
  const auto t = [this](int i) { return fields_[i]->text().toStdString(); };
  return {t(0), t(1), t(2), t(3), t(4), t(5)};
}

bool TFormRange::ButtonOKClick() {
  if (!chart_) {
    // No graph behind the dialog: nothing to change, nothing to complain about.
    accept();
    return true;
  }
  const RangeParse p = ParseRange(Fields());
  // An inverted span shows the message and leaves the dialog open with the text as typed.
  if (p.inverted) {
    program_.Messages().Message(texts_.inverted);
    return false;
  }
  if (!p.request) {
    // The message is the failing field's text in quotes followed by the date, time or number
    // suffix, chosen by which field failed; the dialog then closes as rejected.
    const std::string& suffix =
        p.failed == RangeField::InitialDate || p.failed == RangeField::FinalDate
            ? texts_.invalidDate
            : (p.failed == RangeField::InitialTime || p.failed == RangeField::FinalTime
                   ? texts_.invalidTime
                   : texts_.invalidNumber);
    program_.Messages().Message("'" + p.failedText + "'" + suffix);
    reject();
    return false;
  }
  {
    // setAutomatic(false) first freezes the shown limits, so MaximumFirst compares against the
    // axis's real maximum. With the current range 0..10 and a new one of 20..30, setting the
    // minimum to 20 first would be refused (20 > 10), so the maximum goes to 30 first; for
    // -30..-20 the minimum is set first.
    const auto apply = [](widgets::ChartAxis& axis, Span s) {
      axis.setAutomatic(false);
      if (MaximumFirst(axis.maximum(), s.lo)) {
        axis.setMaximum(s.hi);
        axis.setMinimum(s.lo);
      } else {
        axis.setMinimum(s.lo);
        axis.setMaximum(s.hi);
      }
    };
    // The time span goes to the bottom axis and the value span to the left axis.
    apply(chart_->bottomAxis(), p.request->time);
    apply(chart_->leftAxis(), p.request->values);
  }
  accept();
  return true;
}

void TFormRange::Spin(int field, int step) {
  // Indices outside 0..5 are ignored.
  if (field < 0 || field >= 6) return;
  const std::string text = fields_[field]->text().toStdString();
  // A limit is stepped by 1 and rewritten with 5 significant digits whatever digits Prepare used.
  const auto next = IsDate(field) ? SpinDate(text, step)
                                  : (IsTime(field) ? SpinTime(text, step) : SpinLimit(text, step));
  // Unconvertible text leaves the field as it was and shows the quoted text with the matching
  // suffix.
  if (!next) {
    const std::string& suffix = IsDate(field)
                                    ? texts_.invalidDate
                                    : (IsTime(field) ? texts_.invalidTime : texts_.invalidNumber);
    program_.Messages().Message("'" + text + "'" + suffix);
    return;
  }
  fields_[field]->setText(Q(*next));
}

}  // namespace qg::viewer
