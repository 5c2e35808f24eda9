/*
 * Builds the acquisition page's start, stop, interval and multiplier groups and its information
 * lines, and binds each control to AcquisitionPageModel. Typing in an edit stores the text in the
 * model and calls RenderLines, which only refreshes the information labels. Clicking a choice
 * stores it and calls Render, which sets every control from the model's view and then refreshes
 * the lines. The start-remote, stop-remote and log buttons only call the owner's callbacks.
 * ReadBack pushes every edit's text through the model again before a send.
 */
#include "configurator/ui/acquisition_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "configurator/line_table.h"
#include "configurator/ui/page_controls.h"

namespace qg::configurator {
namespace {

// Enabled with the window colour, or disabled on grey.
void SetGrey(QWidget* w, bool enabled) {
  // The base colour is set in all three palette groups, so the edit shows the same colour whether
  // it has focus or not and whether it is enabled or disabled.
  w->setEnabled(enabled);
  QPalette p = w->palette();
  const QColor base =
      enabled ? QWidget().palette().color(QPalette::Active, QPalette::Base) : QColor(192, 192, 192);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, base);
  w->setPalette(p);
}

// The width grows by 9 pixels per character: 2 characters give 34, 6 give 70.
QLineEdit* NumberEdit(const QString& name, int chars, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(chars);
  e->setFixedWidth(16 + 9 * chars);
  return e;
}

// Parallel arrays in TimeField order. The index f is cast to TimeField, so this order must match
// that enum.
constexpr const char* kFieldNames[] = {"Day", "Mon", "Hrs", "Min", "Sec"};
constexpr int kFieldLines[] = {kLineDay, kLineMonth, kLineHours, kLineMinutes, kLineSeconds};

}  // namespace

// model_ is bound before Build runs, because the handlers made there capture this. Render then
// fills the new controls from the model.
AcquisitionPage::AcquisitionPage(AcquisitionPageModel& model, const LineTable& lines,
                                 QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName("AcquisitionPage");
  Build(lines);
  Render();
}

// Each label sits in row 0 and its edit in row 1. `start` picks whether the handlers call the
// model's start methods or its stop methods.
QWidget* AcquisitionPage::BuildDate(DateEdits& d, const char* prefix, const LineTable& lines,
                                    bool start) {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int f = 0; f < 5; ++f) {
    // Fields 0 and 1 (day, month) go in columns 0 and 1, and fields 2..4 are shifted right by one.
    // Hours, for example, goes to column 3, which leaves column 2 for the year list.
    const int column = f < 2 ? f : f + 1;  // the year list after the month
    auto* label = new QLabel(Q(lines[kFieldLines[f]]), box);
    label->setObjectName(QString("Lbl%1%2").arg(prefix, kFieldNames[f]));
    d.fields[f] = NumberEdit(QString("Edit%1%2").arg(prefix, kFieldNames[f]), 2, box);
    grid->addWidget(label, 0, column);
    grid->addWidget(d.fields[f], 1, column);
    const auto field = static_cast<TimeField>(f);
    QLineEdit* edit = d.fields[f];
    // textEdited is emitted only for the user's typing, not for setText, so filling the edits in
    // Render does not call back into the model. Only the lines are redrawn, so the edit being
    // typed in keeps its text and caret.
    connect(edit, &QLineEdit::textEdited, this, [this, field, start](const QString& t) {
      if (start)
        model_.EditStart(field, S(t));
      else
        model_.EditStop(field, S(t));
      RenderLines();
    });
  }
  auto* label = new QLabel(Q(lines[kLineYear]), box);
  label->setObjectName(QString("Lbl%1Yr").arg(prefix));
  d.year = new QComboBox(box);
  d.year->setObjectName(QString("Combo%1Yr").arg(prefix));
  // The model receives the list index, not the year: index 0 is 1998 and index 3 is 2001.
  for (int y = 0; y < kYearChoices; ++y) d.year->addItem(QString::number(1998 + y));
  grid->addWidget(label, 0, 2);
  grid->addWidget(d.year, 1, 2);
  // activated is emitted only for the user's choice, so setCurrentIndex in Render does not call
  // back here.
  connect(d.year, &QComboBox::activated, this, [this, start](int index) {
    if (start)
      model_.ChooseStartYear(index);
    else
      model_.ChooseStopYear(index);
    RenderLines();
  });
  return box;
}

void AcquisitionPage::Build(const LineTable& lines) {
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  const auto radio = [this](QWidget* parent, const char* name, int line, const LineTable& l) {
    auto* r = new QRadioButton(Q(l[line]), parent);
    r->setObjectName(name);
    // With auto-exclusion off, a click only toggles this button. Render then sets each button of
    // the group from the model's view, so the checked button is always the one the model reports.
    r->setAutoExclusive(false);  // the model decides which one is checked
    return r;
  };
  const auto button = [this](QWidget* parent, const char* name, const std::string& text) {
    auto* b = new QPushButton(Q(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };

  GroupStart_ = new QGroupBox(Q(lines[kLineGroupStart]), this);
  GroupStart_->setObjectName("GroupStart");
  auto* sl = new QVBoxLayout(GroupStart_);
  RadioStartTime_ = radio(GroupStart_, "RadioStartTime", kLineStartTime, lines);
  sl->addWidget(RadioStartTime_);
  sl->addWidget(BuildDate(start_, "Start", lines, true));
  RadioStartEvent_ = radio(GroupStart_, "RadioStartEvent", kLineStartEvent, lines);
  sl->addWidget(RadioStartEvent_);
  auto* remoteRow = new QHBoxLayout;
  RadioStartRemote_ = radio(GroupStart_, "RadioStartRemote", kLineStartRemote, lines);
  ButtonStartRemote_ = button(GroupStart_, "ButtonStartRemote", lines[kLineStartRemoteButton]);
  remoteRow->addWidget(RadioStartRemote_);
  remoteRow->addWidget(ButtonStartRemote_);
  sl->addLayout(remoteRow);
  left->addWidget(GroupStart_);
  // Each start radio stores a harrowmeter start mode and redraws the whole page, because the
  // view's enabled flags (for example startRemoteEnabled) follow the mode.
  const auto chooseStart = [this](QRadioButton* r, int mode) {
    connect(r, &QRadioButton::clicked, this, [this, mode] {
      model_.ChooseStart(mode);
      Render();
    });
  };
  chooseStart(RadioStartTime_, harrowmeter::kStartAtTime);
  chooseStart(RadioStartEvent_, harrowmeter::kStartByInput);
  chooseStart(RadioStartRemote_, harrowmeter::kStartBySerial);
  // The callback may be empty, in which case the click does nothing. The owner sets the callbacks
  // after construction.
  connect(ButtonStartRemote_, &QPushButton::clicked, this, [this] {
    if (onStartRemote) onStartRemote();
  });

  GroupStop_ = new QGroupBox(Q(lines[kLineGroupStop]), this);
  GroupStop_->setObjectName("GroupStop");
  auto* tl = new QVBoxLayout(GroupStop_);
  RadioStopTime_ = radio(GroupStop_, "RadioStopTime", kLineStopTime, lines);
  tl->addWidget(RadioStopTime_);
  tl->addWidget(BuildDate(stop_, "Stop", lines, false));
  auto* nbrRow = new QHBoxLayout;
  RadioStopNbr_ = radio(GroupStop_, "RadioStopNbr", kLineStopNbr, lines);
  EditStopNbr_ = NumberEdit("EditStopNbr", 6, GroupStop_);
  auto* LblStopNbr = new QLabel(Q(lines[kLineStopNbrUnit]), GroupStop_);
  LblStopNbr->setObjectName("LblStopNbr");
  nbrRow->addWidget(RadioStopNbr_);
  nbrRow->addWidget(EditStopNbr_);
  nbrRow->addWidget(LblStopNbr);
  nbrRow->addStretch();
  tl->addLayout(nbrRow);
  RadioStopWrap_ = radio(GroupStop_, "RadioStopWrap", kLineStopWrap, lines);
  RadioStopFull_ = radio(GroupStop_, "RadioStopFull", kLineStopFull, lines);
  RadioStopEvent_ = radio(GroupStop_, "RadioStopEvent", kLineStopEvent, lines);
  tl->addWidget(RadioStopWrap_);
  tl->addWidget(RadioStopFull_);
  tl->addWidget(RadioStopEvent_);
  ButtonStopRemote_ = button(GroupStop_, "ButtonStopRemote", lines[kLineStopRemoteButton]);
  tl->addWidget(ButtonStopRemote_, 0, Qt::AlignLeft);
  left->addWidget(GroupStop_);
  left->addStretch();
  // Works like the start radios, but stores a StopChoice instead of a start mode.
  const auto chooseStop = [this](QRadioButton* r, StopChoice stop) {
    connect(r, &QRadioButton::clicked, this, [this, stop] {
      model_.ChooseStop(stop);
      Render();
    });
  };
  chooseStop(RadioStopTime_, StopChoice::AtTime);
  chooseStop(RadioStopNbr_, StopChoice::AfterCount);
  chooseStop(RadioStopWrap_, StopChoice::Wrap);
  chooseStop(RadioStopFull_, StopChoice::MemoryFull);
  chooseStop(RadioStopEvent_, StopChoice::ByInput);
  connect(EditStopNbr_, &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.EditStopNbr(S(t));
    RenderLines();
  });
  connect(ButtonStopRemote_, &QPushButton::clicked, this, [this] {
    if (onStopRemote) onStopRemote();
  });

  GroupInterv_ = new QGroupBox(Q(lines[kLineGroupInterval]), this);
  GroupInterv_->setObjectName("GroupInterv");
  auto* il = new QGridLayout(GroupInterv_);
  constexpr const char* kIntervalNames[] = {"Hrs", "Min", "Sec", "Dec"};
  constexpr int kIntervalLines[] = {kLineHours, kLineMinutes, kLineSeconds, kLineTenths};
  // The interval fields are hours, minutes, seconds and tenths. The tenths edit takes 1 character
  // and the others take 2.
  for (int f = 0; f < 4; ++f) {
    auto* label = new QLabel(Q(lines[kIntervalLines[f]]), GroupInterv_);
    label->setObjectName(QString("Lbl%1Interv").arg(kIntervalNames[f]));
    interval_[f] =
        NumberEdit(QString("Edit%1Interv").arg(kIntervalNames[f]), f == 3 ? 1 : 2, GroupInterv_);
    il->addWidget(label, 0, f);
    il->addWidget(interval_[f], 1, f);
    const auto field = static_cast<IntervalField>(f);
    connect(interval_[f], &QLineEdit::textEdited, this, [this, field](const QString& t) {
      model_.EditInterval(field, S(t));
      RenderLines();
    });
  }
  right->addWidget(GroupInterv_);

  GroupMult_ = new QGroupBox(Q(lines[kLineGroupMult]), this);
  GroupMult_->setObjectName("GroupMult");
  auto* ml = new QGridLayout(GroupMult_);
  // Channel i goes to row i % 4, with its label and edit in the column pair starting at (i / 4) *
  // 2. Channel 6 (i = 5), for example, lands in row 1, columns 2 and 3.
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    auto* label = new QLabel(Q(lines[kLineChannel1 + i]), GroupMult_);
    label->setObjectName(QString("LblMult%1").arg(i + 1));
    QLineEdit* e = EditMult_[i] = NumberEdit(QString("EditMult%1").arg(i + 1), 3, GroupMult_);
    ml->addWidget(label, i % 4, (i / 4) * 2);
    ml->addWidget(e, i % 4, (i / 4) * 2 + 1);
    // Unlike the other edits, the model's returned text is written back into the edit at once.
    // When the edit loses focus, LeaveMultiplier's text replaces it.
    connect(e, &QLineEdit::textEdited, this, [this, i, e](const QString& t) {
      SetText(e, model_.EditMultiplier(i, S(t)));
      RenderLines();
    });
    connect(e, &QLineEdit::editingFinished, this, [this, i, e] {
      SetText(e, model_.LeaveMultiplier(i, S(e->text())));
      RenderLines();
    });
  }
  right->addWidget(GroupMult_);

  auto* info = new QGridLayout;
  // Captures the local grid and `lines` by reference, so it must only be called inside Build.
  const auto infoLine = [&](int row, const char* titleName, int line, const char* name) {
    auto* title = new QLabel(Q(lines[line]), this);
    title->setObjectName(titleName);
    auto* value = new QLabel(this);
    value->setObjectName(name);
    info->addWidget(title, row, 0);
    info->addWidget(value, row, 1);
    return value;
  };
  LblDateTimeActual_ =
      infoLine(0, "LblTitDateTimeActual", kLineDateTimeActual, "LblDateTimeActual");
  LblMemAvail_ = infoLine(1, "LblTitMemAvail", kLineMemAvail, "LblMemAvail");
  LblProgLog_ = infoLine(2, "LblTitProgLog", kLineProgLog, "LblProgLog");
  // Placed in column 2 of the log row, beside its value.
  ButtonProgLog_ = button(this, "ButtonProgLog", ">>");
  ButtonProgLog_->setFixedWidth(32);
  info->addWidget(ButtonProgLog_, 2, 2);
  LblProgInterv_ = infoLine(3, "LblTitProgInterv", kLineProgInterv, "LblProgInterv");
  LblExpectedTime_ = infoLine(4, "LblTitExpectedTime", kLineExpectedTime, "LblExpectedTime");
  right->addLayout(info);
  right->addStretch();
  connect(ButtonProgLog_, &QPushButton::clicked, this, [this] {
    if (onProgLog) onProgLog();
  });
}

void AcquisitionPage::Load() {
  model_.Load();
  Render();
}

// Sets the checked states, the texts and the year indices first, then the enabled states, and
// finally the information lines.
void AcquisitionPage::Render() {
  const AcquisitionView v = model_.View();
  SetChecked(RadioStartTime_, v.startMode == harrowmeter::kStartAtTime);
  SetChecked(RadioStartEvent_, v.startMode == harrowmeter::kStartByInput);
  SetChecked(RadioStartRemote_, v.startMode == harrowmeter::kStartBySerial);
  SetChecked(RadioStopTime_, v.stop == StopChoice::AtTime);
  SetChecked(RadioStopNbr_, v.stop == StopChoice::AfterCount);
  SetChecked(RadioStopWrap_, v.stop == StopChoice::Wrap);
  SetChecked(RadioStopFull_, v.stop == StopChoice::MemoryFull);
  SetChecked(RadioStopEvent_, v.stop == StopChoice::ByInput);
  for (int f = 0; f < 5; ++f) {
    SetText(start_.fields[f], v.startFields[f]);
    SetText(stop_.fields[f], v.stopFields[f]);
  }
  start_.year->setCurrentIndex(v.startYear);
  stop_.year->setCurrentIndex(v.stopYear);
  SetText(EditStopNbr_, v.stopNbr);
  for (int f = 0; f < 4; ++f) SetText(interval_[f], v.interval[f]);
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    SetText(EditMult_[i], v.multipliers[i]);
    SetGrey(EditMult_[i], v.multiplierEnabled[i]);
  }
  // Disabling a group box also disables its children. While programmeEnabled is false, the
  // setEnabled(true) calls below have no visible effect.
  for (QGroupBox* g : {GroupStart_, GroupStop_, GroupInterv_, GroupMult_})
    g->setEnabled(v.programmeEnabled);
  // The stop-by-input radio is left out of this list, because it has its own flag,
  // stopByInputEnabled.
  for (QWidget* w : {static_cast<QWidget*>(RadioStopTime_), static_cast<QWidget*>(RadioStopNbr_),
                     static_cast<QWidget*>(RadioStopWrap_), static_cast<QWidget*>(RadioStopFull_),
                     static_cast<QWidget*>(EditStopNbr_)})
    w->setEnabled(v.stopChoicesEnabled);
  for (QLineEdit* e : stop_.fields) e->setEnabled(v.stopChoicesEnabled);
  stop_.year->setEnabled(v.stopChoicesEnabled);
  RadioStopEvent_->setEnabled(v.stopByInputEnabled);
  ButtonStartRemote_->setEnabled(v.startRemoteEnabled);
  RenderLines();
}

// Refresh runs before Lines is read, so the labels reflect every value stored so far.
void AcquisitionPage::RenderLines() {
  model_.Refresh();
  const InfoLines& l = model_.Lines();
  LblProgLog_->setText(Q(l.progLog));
  LblProgInterv_->setText(Q(l.progInterv));
  LblExpectedTime_->setText(Q(l.expectedTime));
  LblMemAvail_->setText(Q(model_.MemoryText()));
  ShowClock();
}

// Rewrites only the clock line, without refreshing the other labels.
void AcquisitionPage::ShowClock() { LblDateTimeActual_->setText(Q(model_.ClockText())); }

// Each call comes before `&& ok`, so every field is still stored after one fails. Writing `ok &&
// ...` would skip the remaining fields.
bool AcquisitionPage::ReadBack() {
  bool ok = true;
  for (int f = 0; f < 5; ++f) {
    ok = model_.EditStart(static_cast<TimeField>(f), S(start_.fields[f]->text())) && ok;
    ok = model_.EditStop(static_cast<TimeField>(f), S(stop_.fields[f]->text())) && ok;
  }
  // The years are stored again but do not affect the result.
  model_.ChooseStartYear(start_.year->currentIndex());
  model_.ChooseStopYear(stop_.year->currentIndex());
  for (int f = 0; f < 4; ++f)
    ok = model_.EditInterval(static_cast<IntervalField>(f), S(interval_[f]->text())) && ok;
  // Multipliers never make the result false. The model's text for each is written back into its
  // edit.
  for (int i = 0; i < harrowmeter::kChannels; ++i)
    SetText(EditMult_[i], model_.EditMultiplier(i, S(EditMult_[i]->text())));
  RenderLines();
  return ok;
}

// The edit and the model receive the same text, so the next send sees the count that is displayed.
void AcquisitionPage::SetStopNbr(std::int64_t count) {
  const std::string text = std::to_string(count);
  SetText(EditStopNbr_, text);
  model_.EditStopNbr(text);
  RenderLines();
  EditStopNbr_->setFocus();
}

}  // namespace qg::configurator
