/*
 * Builds the channel page. The left side holds the title, the channel selector (each channel with
 * its enable switch and tag) and the two relay-mode groups. The right side holds the selected
 * channel's input type, unit, decimals, scale, mode and two alarms. Each control stores its change
 * in ChannelPageModel and calls Render, which sets every control from the model's view, except the
 * edit passed to it, which is skipped so that typing is not overwritten. Selecting a channel calls
 * Load, which changes the model's selection and then redraws.
 */
#include "configurator/ui/channel_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "configurator/line_table.h"
#include "configurator/ui/page_controls.h"
#include "configurator/ui/radio_group.h"

namespace qg::configurator {

ChannelPage::ChannelPage(ChannelPageModel& model, const LineTable& lines, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName("ChannelPage");
  Build(lines);
  Render();
}

void ChannelPage::Build(const LineTable& lines) {
  auto* top = new QHBoxLayout(this);

  // Left: title, channel list with each channel's switch and tag.
  auto* left = new QVBoxLayout;
  top->addLayout(left);
  auto* titleRow = new QHBoxLayout;
  auto* LblTitle = new QLabel(Q(lines[kLineTitle]), this);
  LblTitle->setObjectName("LblTitle");
  EditTitle_ = new QLineEdit(this);
  EditTitle_->setObjectName("EditTitle");
  EditTitle_->setMaxLength(harrowmeter::kTitleChars);
  titleRow->addWidget(LblTitle);
  titleRow->addWidget(EditTitle_);
  left->addLayout(titleRow);
  connect(EditTitle_, &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.SetTitle(S(t));
    Render(EditTitle_);
  });

  std::vector<std::string> channels;
  // The channel captions come from consecutive lines, starting at kLineChannel1.
  for (int i = 0; i < harrowmeter::kChannels; ++i) channels.push_back(lines[kLineChannel1 + i]);
  RadioSelCh_ = new RadioGroup("RadioSelCh", channels, 1, this);
  RadioSelCh_->setTitle(Q(lines[kLineSelectChannel]));
  // Each channel's switch and tag are added to columns 1 and 2 of row i in the group's grid,
  // beside that channel's radio.
  auto* grid = static_cast<QGridLayout*>(RadioSelCh_->layout());
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    auto* hab = new QCheckBox(Q(lines[kLineInactive]), RadioSelCh_);
    hab->setObjectName(QString("CheckHabCh%1").arg(i + 1));
    auto* tag = new QLineEdit(RadioSelCh_);
    tag->setObjectName(QString("EditTag%1").arg(i + 1));
    tag->setMaxLength(harrowmeter::kTagChars);
    tag->setFixedWidth(90);
    grid->addWidget(hab, i, 1);
    grid->addWidget(tag, i, 2);
    CheckHabCh_[i] = hab;
    EditTag_[i] = tag;
    // A full redraw follows, because the switch's caption and which channels can be selected come
    // from the view.
    connect(hab, &QCheckBox::clicked, this, [this, i] {
      model_.ToggleEnabled(i);
      Render();
    });
    // Passing the tag edit to Render keeps its text and caret while the rest of the page is
    // redrawn.
    connect(tag, &QLineEdit::textEdited, this, [this, i, tag](const QString& t) {
      model_.SetTag(i, S(t));
      Render(tag);
    });
  }
  left->addWidget(RadioSelCh_);
  // The group passes the clicked channel's index, and that index becomes the model's selection.
  connect(RadioSelCh_, &RadioGroup::Clicked, this, [this](int ch) { Load(ch); });

  auto* rel = new QHBoxLayout;
  RadioRl1_ =
      new RadioGroup("RadioRl1", {lines[kLineRelayAlarm], lines[kLineRelayDigital]}, 1, this);
  RadioRl1_->setTitle(Q(lines[kLineRelay1]));
  RadioRl2_ =
      new RadioGroup("RadioRl2", {lines[kLineRelayAlarm], lines[kLineRelayDigital]}, 1, this);
  RadioRl2_->setTitle(Q(lines[kLineRelay2]));
  rel->addWidget(RadioRl1_);
  rel->addWidget(RadioRl2_);
  left->addLayout(rel);
  left->addStretch();
  // Relay 0 and relay 1 take mode index 0 (alarm) or 1 (digital), in the order of the group's
  // items. The whole page is redrawn because the alarm relay switches have their own enabled
  // flags.
  connect(RadioRl1_, &RadioGroup::Clicked, this, [this](int m) {
    model_.SelectRelayMode(0, m);
    Render();
  });
  connect(RadioRl2_, &RadioGroup::Clicked, this, [this](int m) {
    model_.SelectRelayMode(1, m);
    Render();
  });

  // Right: the selected channel.
  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* LblInpType = new QLabel(Q(lines[kLineInputType]), this);
  LblInpType->setObjectName("LblInpType");
  ComboInpType_ = new QComboBox(this);
  ComboInpType_->setObjectName("ComboInpType");
  ComboInpType_->setMinimumContentsLength(30);
  right->addWidget(LblInpType);
  right->addWidget(ComboInpType_);
  // The combo's index is passed as the input type code. Render fills the combo in the view's
  // order, so an index is a position in v.inputTypes.
  connect(ComboInpType_, &QComboBox::activated, this, [this](int code) {
    model_.SelectInputType(code);
    Render();
  });

  auto* unitRow = new QHBoxLayout;
  // Index 0 is Celsius and 1 is Fahrenheit, matching v.unitF. The free unit edit is placed in row
  // 2, under the two radios.
  RadioUEng_ = new RadioGroup("RadioUEng", {"°C (Celsius)", "°F (Farenheit)"}, 1, this);
  RadioUEng_->setTitle(Q(lines[kLineEngUnit]));
  EditUEng_ = new QLineEdit(RadioUEng_);
  EditUEng_->setObjectName("EditUEng");
  EditUEng_->setMaxLength(harrowmeter::kUnitChars);
  EditUEng_->setFixedWidth(80);
  static_cast<QGridLayout*>(RadioUEng_->layout())->addWidget(EditUEng_, 2, 0);
  RadioDec_ = new RadioGroup("RadioDec", {"0000", "000.0", "00.00", "0.000"}, 2, this);
  RadioDec_->setTitle(Q(lines[kLineDecimal]));
  unitRow->addWidget(RadioUEng_);
  unitRow->addWidget(RadioDec_);
  right->addLayout(unitRow);
  connect(RadioUEng_, &RadioGroup::Clicked, this, [this](int u) {
    model_.SelectUnit(u);
    Render();
  });
  connect(EditUEng_, &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.SetEngUnit(S(t));
    Render(EditUEng_);
  });
  connect(RadioDec_, &RadioGroup::Clicked, this, [this](int d) {
    model_.SelectDecimal(d);
    Render();
  });

  auto* scaleRow = new QHBoxLayout;
  GroupScale_ = new QGroupBox(Q(lines[kLineScale]), this);
  GroupScale_->setObjectName("GroupScale");
  auto* sg = new QGridLayout(GroupScale_);
  LblLoScale_ = new QLabel(Q(lines[kLineScaleLow]), GroupScale_);
  LblLoScale_->setObjectName("LblLoScale");
  LblHiScale_ = new QLabel(Q(lines[kLineScaleHigh]), GroupScale_);
  LblHiScale_->setObjectName("LblHiScale");
  EditLoScale_ = new QLineEdit(GroupScale_);
  EditLoScale_->setObjectName("EditLoScale");
  EditHiScale_ = new QLineEdit(GroupScale_);
  EditHiScale_->setObjectName("EditHiScale");
  sg->addWidget(LblLoScale_, 0, 0);
  sg->addWidget(EditLoScale_, 0, 1);
  sg->addWidget(LblHiScale_, 1, 0);
  sg->addWidget(EditHiScale_, 1, 1);
  // Both scale edits share the same length, width and handlers through BindNumber.
  BindNumber(EditLoScale_, NumberField::ScaleLo);
  BindNumber(EditHiScale_, NumberField::ScaleHi);
  RadioMode_ =
      new RadioGroup("RadioMode", {lines[kLineModeNormal], lines[kLineModeDifferential]}, 1, this);
  RadioMode_->setTitle(Q(lines[kLineMode]));
  scaleRow->addWidget(GroupScale_);
  scaleRow->addWidget(RadioMode_);
  right->addLayout(scaleRow);
  connect(RadioMode_, &RadioGroup::Clicked, this, [this](int m) {
    model_.SelectMode(m);
    Render();
  });

  auto* alarmRow = new QHBoxLayout;
  // BuildAlarm fills alarms_[a] before its group is added here.
  for (int a = 0; a < 2; ++a) {
    BuildAlarm(a, lines);
    alarmRow->addWidget(alarms_[a].group);
  }
  right->addLayout(alarmRow);
  right->addStretch();
}

void ChannelPage::BuildAlarm(int a, const LineTable& lines) {
  const QString n = QString::number(a + 1);
  AlarmControls& c = alarms_[a];
  c.group = new QGroupBox(Q(lines[a == 0 ? kLineAlarm1 : kLineAlarm2]), this);
  c.group->setObjectName("GroupAlm" + n);
  auto* g = new QGridLayout(c.group);
  c.low = new QCheckBox(Q(lines[kLineAlarmLow]), c.group);
  c.low->setObjectName("CheckAlm" + n + "Lo");
  c.high = new QCheckBox(Q(lines[kLineAlarmHigh]), c.group);
  c.high->setObjectName("CheckAlm" + n + "Hi");
  c.spLabel = new QLabel(Q(lines[kLineSetPoint]), c.group);
  c.spLabel->setObjectName("LblAlm" + n + "SP");
  c.sp = new QLineEdit(c.group);
  c.sp->setObjectName("EditAlm" + n + "SP");
  c.relay1 = new QCheckBox(Q(lines[kLineAlarmRelay1]), c.group);
  c.relay1->setObjectName("CheckAlm" + n + "Rl1");
  c.relay2 = new QCheckBox(Q(lines[kLineAlarmRelay2]), c.group);
  c.relay2->setObjectName("CheckAlm" + n + "Rl2");
  g->addWidget(c.low, 0, 0);
  g->addWidget(c.high, 0, 1);
  g->addWidget(c.spLabel, 1, 0);
  g->addWidget(c.sp, 1, 1);
  g->addWidget(c.relay1, 2, 0);
  g->addWidget(c.relay2, 2, 1);
  BindNumber(c.sp, a == 0 ? NumberField::SetPoint1 : NumberField::SetPoint2);
  // Alarm kind 0 is low and 1 is high. Below, relay index 0 and 1 stand for the two relays.
  connect(c.low, &QCheckBox::clicked, this, [this, a] {
    model_.ToggleAlarmKind(a, 0);
    Render();
  });
  connect(c.high, &QCheckBox::clicked, this, [this, a] {
    model_.ToggleAlarmKind(a, 1);
    Render();
  });
  connect(c.relay1, &QCheckBox::clicked, this, [this, a] {
    model_.ToggleAlarmRelay(a, 0);
    Render();
  });
  connect(c.relay2, &QCheckBox::clicked, this, [this, a] {
    model_.ToggleAlarmRelay(a, 1);
    Render();
  });
}

// Typing stores the text and redraws everything except this edit. Leaving the edit replaces its
// text with the model's NormalText for the field.
void ChannelPage::BindNumber(QLineEdit* edit, NumberField field) {
  edit->setMaxLength(6);
  edit->setFixedWidth(80);
  connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString& t) {
    model_.EditNumber(field, S(t));
    Render(edit);
  });
  connect(edit, &QLineEdit::editingFinished, this,
          [this, edit, field] { SetText(edit, model_.NormalText(field, S(edit->text()))); });
}

void ChannelPage::Load(int ch) {
  model_.Select(ch);
  Render();
}

// Only the colours change here. Callers set the enabled state themselves, and the base colour
// comes from this page's own palette.
void ChannelPage::SetGrey(QWidget* w, bool grey) {
  QPalette p = w->palette();
  const QColor base =
      grey ? QColor(192, 192, 192) : QWidget::palette().color(QPalette::Active, QPalette::Base);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, base);
  // The number stays readable on the grey.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
  w->setPalette(p);
}

// `typing` names the edit the user is typing in. Its text is left alone so the caret does not
// jump, and every other control is set from the view.
void ChannelPage::Render(const QLineEdit* typing) {
  const ChannelView v = model_.View();
  const auto text = [typing](QLineEdit* e, const std::string& t) {
    if (e != typing) SetText(e, t);
  };
  text(EditTitle_, v.title);
  RadioSelCh_->SetItemIndex(v.channel);
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    SetChecked(CheckHabCh_[i], v.enabled[i]);
    CheckHabCh_[i]->setText(Q(v.enabledCaption[i]));
    CheckHabCh_[i]->setEnabled(v.selectable[i]);
    RadioSelCh_->Item(i)->setEnabled(v.selectable[i]);
    text(EditTag_[i], v.tags[i]);
  }
  {
    // The list is rebuilt from the view each time. The blocker keeps clear and setCurrentIndex
    // from emitting index-change signals.
    const QSignalBlocker block(ComboInpType_);
    ComboInpType_->clear();
    for (const auto& t : v.inputTypes) ComboInpType_->addItem(Q(t));
    ComboInpType_->setCurrentIndex(v.inputType);
  }
  RadioUEng_->SetItemIndex(v.unitF);
  // The unit radios follow unitChoicesEnabled. The unit edit, the decimals and the scale follow
  // v.linear.
  for (int u = 0; u < 2; ++u) RadioUEng_->Item(u)->setEnabled(v.unitChoicesEnabled);
  text(EditUEng_, v.engUnit);
  EditUEng_->setEnabled(v.linear);
  SetGrey(EditUEng_, !v.linear);
  RadioDec_->SetItemIndex(v.decimalPoint);
  for (int d = 0; d < 4; ++d) RadioDec_->Item(d)->setEnabled(v.linear);
  text(EditLoScale_, v.scaleLo);
  text(EditHiScale_, v.scaleHi);
  for (QWidget* w : {static_cast<QWidget*>(LblLoScale_), static_cast<QWidget*>(LblHiScale_)})
    w->setEnabled(v.linear);
  for (QLineEdit* e : {EditLoScale_, EditHiScale_}) {
    e->setEnabled(v.linear);
    SetGrey(e, !v.linear);
  }
  RadioMode_->SetItemIndex(v.differential);
  // Only the differential item can be disabled. The normal mode stays selectable.
  RadioMode_->Item(1)->setEnabled(v.differentialEnabled);
  for (int a = 0; a < 2; ++a) {
    const AlarmView& al = v.alarms[a];
    AlarmControls& c = alarms_[a];
    SetChecked(c.low, al.low);
    SetChecked(c.high, al.high);
    text(c.sp, al.setPoint);
    c.spLabel->setEnabled(al.setPointEnabled);
    c.sp->setEnabled(al.setPointEnabled);
    SetGrey(c.sp, !al.setPointEnabled);
    SetChecked(c.relay1, al.relay1);
    SetChecked(c.relay2, al.relay2);
    c.relay1->setEnabled(al.relay1Enabled);
    c.relay2->setEnabled(al.relay2Enabled);
  }
  // Relay modes are set from the view in the same way, with index 0 for alarm and 1 for digital.
  RadioRl1_->SetItemIndex(v.relay1Mode);
  RadioRl2_->SetItemIndex(v.relay2Mode);
}

}  // namespace qg::configurator
