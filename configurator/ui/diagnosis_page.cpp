/*
 * Lays out the Diagnóstico page and mirrors the page model onto it: one row per channel with tag,
 * reading, unit, Lo/Hi marks, status list and filter digit, plus the status-field list, stored
 * count, identification and mains choice. User input goes straight to the model (filter edits,
 * mains choice). Load, RefillColumns and Tick each let the model work first and then call Render,
 * which copies the model's view onto every control. Render rebuilds a combo box only when its
 * contents changed, so an open list or the user's selection survives the periodic ticks.
 */
#include "configurator/ui/diagnosis_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "configurator/line_table.h"
#include "configurator/ui/page_controls.h"
#include "configurator/ui/radio_group.h"

namespace qg::configurator {
namespace {

using harrowmeter::kChannels;

QLabel* Label(const std::string& text, const QString& name, QWidget* parent) {
  auto* l = new QLabel(Q(text), parent);
  l->setObjectName(name);
  return l;
}

// Display-only field: read-only and out of the tab order, since NoFocus keeps keyboard focus off
// it.
QLineEdit* ReadOnly(const QString& name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// A red bold alarm mark, shown only while its alarm is on.
QLabel* Mark(const char* text, const QString& name, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setStyleSheet("color: red; font-weight: bold;");
  l->setVisible(false);
  return l;
}

// Refills a combo box with its signals blocked, so the rebuild emits no selection-change signals.
// An empty list leaves nothing selected (index -1) whatever `selected` is.
void ShowList(QComboBox* box, const std::vector<std::string>& items, int selected) {
  const QSignalBlocker block(box);
  box->clear();
  for (const auto& t : items) box->addItem(Q(t));
  box->setCurrentIndex(items.empty() ? -1 : selected);
}

}  // namespace

DiagnosisPage::DiagnosisPage(DiagnosisPageModel& model, const LineTable& lines, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName("DiagnosisPage");
  Build(lines);
}

void DiagnosisPage::Build(const LineTable& lines) {
  auto* top = new QVBoxLayout(this);

  auto* head = new QGridLayout;
  ComboStatusField_ = new QComboBox(this);
  ComboStatusField_->setObjectName("ComboStatusField");
  ComboStatusField_->setMinimumWidth(320);
  EditLog_ = ReadOnly("EditLog", this);
  EditLog_->setMaximumWidth(100);
  head->addWidget(Label(lines[kLineStatusField], "LblStatusField", this), 0, 0);
  head->addWidget(Label(lines[kLineLog], "LblLog", this), 0, 1);
  head->addWidget(ComboStatusField_, 1, 0);
  head->addWidget(EditLog_, 1, 1);
  // Column 2 takes all extra width, keeping the list and the count at their natural sizes on the
  // left.
  head->setColumnStretch(2, 1);
  top->addLayout(head);

  // One row per channel: tag, reading, unit, the two marks, status list, filter.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  grid->addWidget(Label(lines[kLineTag], "LblTag", this), 0, 1);
  grid->addWidget(Label(lines[kLineValue], "LblVal", this), 0, 2);
  grid->addWidget(Label(lines[kLineUnit], "LblUnit", this), 0, 3);
  grid->addWidget(Label(lines[kLineAlarm], "LblAlm", this), 0, 4, 1, 2);
  grid->addWidget(Label(lines[kLineChannelStatus], "LblStatusCh", this), 0, 6);
  grid->addWidget(Label(lines[kLineFilter], "LblFilt", this), 0, 7);
  // One validator, owned by the page and shared by every filter edit: it accepts an empty text or
  // a single digit 0 to 9.
  const auto digit = new QRegularExpressionValidator(QRegularExpression("[0-9]?"), this);
  for (int i = 0; i < kChannels; ++i) {
    const int row = i + 1;
    const QString n = QString::number(i + 1);
    grid->addWidget(new QLabel(QString("%1").arg(i + 1), this), row, 0);
    EditTagCh_[i] = ReadOnly("EditTagCh" + n, this);
    EditTagCh_[i]->setMaximumWidth(90);
    EditValCh_[i] = ReadOnly("EditValCh" + n, this);
    EditValCh_[i]->setMaximumWidth(80);
    EditValCh_[i]->setAlignment(Qt::AlignRight);
    EditUnitCh_[i] = ReadOnly("EditUnitCh" + n, this);
    EditUnitCh_[i]->setMaximumWidth(80);
    LblLoCh_[i] = Mark(" Lo ", "LblLoCh" + n, this);
    LblHiCh_[i] = Mark(" Hi ", "LblHiCh" + n, this);
    ComboStatusCh_[i] = new QComboBox(this);
    ComboStatusCh_[i]->setObjectName("ComboStatusCh" + n);
    ComboStatusCh_[i]->setMinimumWidth(260);
    EditFiltCh_[i] = new QLineEdit(this);
    EditFiltCh_[i]->setObjectName("EditFiltCh" + n);
    EditFiltCh_[i]->setMaxLength(1);
    EditFiltCh_[i]->setMaximumWidth(30);
    EditFiltCh_[i]->setValidator(digit);
    // textEdited fires only on the user's own typing, not on SetText from Render, so the model
    // hears only real edits.
    connect(EditFiltCh_[i], &QLineEdit::textEdited, this,
            [this, i](const QString& text) { model_.EditFilter(i, S(text)); });
    // On leaving the edit the model decides the final text, and whatever LeaveFilter returns is
    // written back into the field.
    connect(EditFiltCh_[i], &QLineEdit::editingFinished, this,
            [this, i] { SetText(EditFiltCh_[i], model_.LeaveFilter(i)); });
    grid->addWidget(EditTagCh_[i], row, 1);
    grid->addWidget(EditValCh_[i], row, 2);
    grid->addWidget(EditUnitCh_[i], row, 3);
    grid->addWidget(LblLoCh_[i], row, 4);
    grid->addWidget(LblHiCh_[i], row, 5);
    grid->addWidget(ComboStatusCh_[i], row, 6);
    grid->addWidget(EditFiltCh_[i], row, 7);
  }
  // The marks' column keeps its width while no mark shows.
  const int markWidth = fontMetrics().horizontalAdvance(" Hi ") + 8;
  grid->setColumnMinimumWidth(4, markWidth);
  grid->setColumnMinimumWidth(5, markWidth);
  top->addLayout(grid);

  auto* foot = new QHBoxLayout;
  auto* ident = new QGridLayout;
  EditSerial_ = ReadOnly("EditSerial", this);
  EditFirmware_ = ReadOnly("EditFirmware", this);
  ident->addWidget(Label(lines[kLineSerial], "LblSerial", this), 0, 0);
  ident->addWidget(EditSerial_, 0, 1);
  ident->addWidget(Label(lines[kLineFirmware], "LblFirmware", this), 1, 0);
  ident->addWidget(EditFirmware_, 1, 1);
  foot->addLayout(ident);
  foot->addStretch();
  // Two buttons, 50Hz then 60Hz; a click on index 0 sends 50 to the model and any other index
  // sends 60.
  RadioPower_ = new RadioGroup("RadioPower", {"50Hz", "60Hz"}, 2, this);
  RadioPower_->setTitle(Q(lines[kLinePower]));
  connect(RadioPower_, &RadioGroup::Clicked, this,
          [this](int index) { model_.ChooseMains(index == 0 ? 50 : 60); });
  foot->addWidget(RadioPower_);
  top->addLayout(foot);
  top->addStretch();
}

// Load, RefillColumns and Tick each let the model change first and only then render, so the
// controls show the model's state after the step.
void DiagnosisPage::Load() {
  model_.Load();
  Render();
}

void DiagnosisPage::RefillColumns() {
  model_.RefillColumns();
  Render();
}

void DiagnosisPage::Tick(const DiagnosisIo& io) {
  model_.Tick(io);
  Render();
}

void DiagnosisPage::Render() {
  const DiagnosisView& v = model_.View();
  // Rebuilt only when the model rebuilt it: the user's own choice in the list stays.
  if (v.statusVersion != shownStatusVersion_) {
    // The version is remembered as the list is refilled; an unchanged version skips the refill
    // entirely and keeps the user's selection.
    shownStatusVersion_ = v.statusVersion;
    ShowList(ComboStatusField_, v.status, v.statusSelected);
  }
  SetText(EditLog_, v.storedCount);
  for (int i = 0; i < kChannels; ++i) {
    SetText(EditTagCh_[i], v.tags[i]);
    SetText(EditValCh_[i], v.values[i]);
    SetText(EditUnitCh_[i], v.units[i]);
    // Marks are shown or hidden, never removed, so the mark columns keep their minimum width
    // either way.
    LblLoCh_[i]->setVisible(v.lowAlarm[i]);
    LblHiCh_[i]->setVisible(v.highAlarm[i]);
    // Rebuilt only when it changed, so that a list the user has open is left alone.
    QStringList items;
    for (const auto& t : v.channelStatus[i]) items << Q(t);
    QStringList shown;
    // The per-channel lists carry no version, so the combo's current texts are read back and
    // compared with the model's list; only a difference rebuilds it, selecting the first entry.
    for (int k = 0; k < ComboStatusCh_[i]->count(); ++k) shown << ComboStatusCh_[i]->itemText(k);
    if (items != shown) ShowList(ComboStatusCh_[i], v.channelStatus[i], 0);
    SetText(EditFiltCh_[i], v.filters[i]);
  }
  SetText(EditSerial_, v.serial);
  SetText(EditFirmware_, v.firmware);
  // Any mains value other than 50 shows as 60Hz.
  RadioPower_->SetItemIndex(v.mainsHz == 50 ? 0 : 1);
}

}  // namespace qg::configurator
