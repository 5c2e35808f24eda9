/*
 * Qt dialog that shows and edits the pen configuration held by model_. The constructor builds
 * eight pen rows, the title row, the history rows and the buttons, and wires their signals. Every
 * user action follows the same order: Collect copies the free-text edits into the model, the model
 * acts, and ShowModel pushes the model's lists, indexes, texts and history state back into the
 * widgets. eventFilter turns presses on the type panels and focus on the device combos into model
 * calls, and lets the decimal edits and the interval accept only digits. The texts are fixed at
 * construction from the program's language file when one is loaded.
 */
#include "monitor/ui/form_conf_monitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "monitor/ui/monitor_language.h"
#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::monitor {

using shell::Q;

namespace {

// Built-in defaults unless a language file is loaded, in which case ApplyLanguage overwrites them.
ConfMonitorTexts TextsOf(const shell::Program& program) {
  ConfMonitorTexts t;
  if (program.Language().Loaded()) ApplyLanguage(program.Language(), t);
  return t;
}

// "Name|*.ext" texts as the file dialog takes them: "Name (*.ext)".
QString FilterOf(const std::string& text) {
  const auto bar = text.find('|');
  if (bar == std::string::npos) return Q(text);
  return Q(text.substr(0, bar) + " (" + text.substr(bar + 1) + ")");
}

// The combo is cleared and refilled only when its items differ, so the frequent ShowModel calls
// leave an unchanged list alone; an index of -1 leaves no item current.
void SetItems(QComboBox* combo, const std::vector<std::string>& items, int index) {
  bool same = combo->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < combo->count(); ++i)
    same = combo->itemText(i) == Q(items[static_cast<std::size_t>(i)]);
  if (!same) {
    combo->clear();
    for (const auto& s : items) combo->addItem(Q(s));
  }
  combo->setCurrentIndex(index);
}

// A disabled field gets a grey (192,192,192) base, an enabled one the style's standard base.
void SetBase(QWidget* w, bool enabled) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base,
             enabled ? w->style()->standardPalette().color(QPalette::Base) : QColor(192, 192, 192));
  w->setPalette(p);
}

// The text is set only when it differs, because setText moves the cursor to the end and would
// disturb typing on every ShowModel.
void SetText(QLineEdit* e, const std::string& s) {
  if (e->text() != Q(s)) e->setText(Q(s));
}

}  // namespace

// texts_ and progress_ are passed into model_'s constructor, so both must be declared before
// model_ in the class for them to be initialised first.
TFormConfMonitor::TFormConfMonitor(shell::Program& program, shell::TFormProgress& progress,
                                   QWidget* parent)
    : QDialog(parent),
      program_(program),
      texts_(TextsOf(program)),
      progress_(progress),
      model_({program.Devices(), program.Network(), program.Host(), program.Runner(),
              program.Histories(), program.Messages(), progress_},
             texts_) {
  setObjectName("FormConfMonitor");
  setModal(false);
  setWindowTitle(Q(texts_.caption));

  auto* grid = new QGridLayout;
  // Headings go in row 0, columns 1 to 6; column 0 holds the pen labels.
  const std::array<std::pair<const std::string*, const char*>, 6> headings = {
      {{&texts_.labelDev, "LabelDev"},
       {&texts_.labelName, "LabelName"},
       {&texts_.labelPar, "LabelPar"},
       {&texts_.labelTag, "LabelTag"},
       {&texts_.labelUnit, "LabelUnit"},
       {&texts_.labelDec, "LabelDec"}}};
  for (std::size_t c = 0; c < headings.size(); ++c) {
    auto* l = new QLabel(Q(*headings[c].first), this);
    l->setObjectName(headings[c].second);
    grid->addWidget(l, 0, static_cast<int>(c) + 1);
  }
  for (int k = 0; k < kPens; ++k) {
    Row& r = rows_[static_cast<std::size_t>(k)];
    const QString n = QString::number(k + 1);
    r.label = new QLabel(Q(texts_.labelPen + " " + std::to_string(k + 1)), this);
    r.label->setObjectName("LabelP" + n);
    r.panel = new QLabel(this);
    r.panel->setObjectName("PanelDevPen" + n);
    r.panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    r.panel->setMinimumWidth(96);
    // Only pens 2 to 8 get the read-tags hint on their panel.
    if (k > 0) r.panel->setToolTip(Q(texts_.readTagsHint));
    // The filter turns a press on the panel into PanelDevPenClick; the device combo and the
    // decimal edit are filtered for focus and keys.
    r.panel->installEventFilter(this);
    r.device = new QComboBox(this);
    r.device->setObjectName("ComboDevNamePen" + n);
    r.device->setMinimumWidth(120);
    r.device->installEventFilter(this);
    r.param = new QComboBox(this);
    r.param->setObjectName("ComboDevParPen" + n);
    r.param->setMinimumWidth(110);
    r.tag = new QLineEdit(this);
    r.tag->setObjectName("EditTag" + n);
    // The edits' limits match kTagMax and kUnitMax, so text typed here is never cut when the file
    // is read back.
    r.tag->setMaxLength(static_cast<int>(kTagMax));
    r.unit = new QLineEdit(this);
    r.unit->setObjectName("EditUnit" + n);
    r.unit->setMaxLength(static_cast<int>(kUnitMax));
    r.dec = new QLineEdit(this);
    r.dec->setObjectName("EditDec" + n);
    r.dec->setMaxLength(1);
    r.dec->setFixedWidth(32);
    r.dec->installEventFilter(this);
    int c = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{r.label, r.panel, r.device, r.param, r.tag, r.unit, r.dec})
      grid->addWidget(w, k + 1, c++);
    // activated fires only for a user's choice, not for setCurrentIndex in ShowModel, so
    // refreshing the widgets does not call back into the model.
    connect(r.device, qOverload<int>(&QComboBox::activated), this,
            [this, k](int index) { ComboDevNamePenChange(k, index); });
    connect(r.param, qOverload<int>(&QComboBox::activated), this,
            [this, k](int index) { ComboDevParPenChange(k, index); });
  }

  auto* labelTit = new QLabel(Q(texts_.labelTit), this);
  labelTit->setObjectName("LabelTit");
  editTitle_ = new QLineEdit(this);
  editTitle_->setObjectName("EditTitle");
  editTitle_->setMaxLength(static_cast<int>(kTitleMax));
  checkHistory_ = new QCheckBox(Q(texts_.checkHistory), this);
  checkHistory_->setObjectName("CheckHistory");
  labelHistFileName_ = new QLabel(Q(texts_.labelHistFileName), this);
  labelHistFileName_->setObjectName("LabelHistFileName");
  editHistFileName_ = new QLineEdit(this);
  editHistFileName_->setObjectName("EditHistFileName");
  buttonHistFileName_ = shell::MakeButton("...", "ButtonHistFileName", this);
  buttonHistFileName_->setFixedWidth(32);
  // Not an auto-default button, so Enter in an edit still triggers Apply, the default button.
  buttonHistFileName_->setAutoDefault(false);
  labelSecToSave_ = new QLabel(Q(texts_.labelSecToSave), this);
  labelSecToSave_->setObjectName("LabelSecToSave");
  spinSecToSave_ = new QSpinBox(this);
  spinSecToSave_->setObjectName("SpinSecToSave");
  // The same limits FillFromSection clamps a file's ScanToSave to.
  spinSecToSave_->setRange(kMinSecToSave, kMaxSecToSave);
  spinSecToSave_->setValue(kDefaultSecToSave);
  spinSecToSave_->installEventFilter(this);
  labelMode_ = new QLabel(Q(texts_.labelMode), this);
  labelMode_->setObjectName("LabelMode");
  const char* radioNames[] = {"RadioInstant", "RadioAverage", "RadioMinimum", "RadioMaximum"};
  for (std::size_t i = 0; i < radios_.size(); ++i) {
    radios_[i] = new QRadioButton(Q(texts_.modes[i]), this);
    radios_[i]->setObjectName(radioNames[i]);
  }
  // Only instantaneous values are ever recorded.
  radios_[0]->setChecked(true);
  // The other modes stay disabled; ShowModel enables or disables only the first one.
  for (std::size_t i = 1; i < radios_.size(); ++i) radios_[i]->setEnabled(false);
  buttonApply_ = shell::MakeButton(texts_.buttonApply, "ButtonApply", this);
  buttonApply_->setDefault(true);
  buttonClose_ = shell::MakeButton(texts_.buttonClose, "ButtonClose", this);
  buttonClose_->setAutoDefault(false);

  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(labelTit);
  titleRow->addWidget(editTitle_, 1);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(checkHistory_);
  fileRow->addSpacing(12);
  fileRow->addWidget(labelHistFileName_);
  fileRow->addWidget(editHistFileName_, 1);
  fileRow->addWidget(buttonHistFileName_);
  auto* rateRow = new QHBoxLayout;
  rateRow->addWidget(labelSecToSave_);
  rateRow->addWidget(spinSecToSave_);
  rateRow->addSpacing(12);
  rateRow->addWidget(labelMode_);
  for (QRadioButton* r : radios_) rateRow->addWidget(r);
  rateRow->addStretch();
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(titleRow);
  all->addLayout(fileRow);
  all->addLayout(rateRow);
  all->addLayout(shell::ButtonRow({buttonApply_, buttonClose_}));

  connect(checkHistory_, &QCheckBox::clicked, this, &TFormConfMonitor::CheckHistoryClick);
  connect(buttonHistFileName_, &QPushButton::clicked, this,
          &TFormConfMonitor::ButtonHistFileNameClick);
  connect(buttonApply_, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
  connect(buttonClose_, &QPushButton::clicked, this, &TFormConfMonitor::ButtonCloseClick);
  shell::AddHelpShortcut(this, program_, kMonitorHelpTopic);
  // The model hides the dialog through this callback, which runs hideEvent.
  model_.onHide = [this] { hide(); };
  ShowModel();
}

// Only free-text fields are read here; the combo indexes reach the model through DeviceChosen and
// ComboDevParPenChange.
void TFormConfMonitor::Collect() {
  for (int k = 0; k < kPens; ++k) {
    const Row& r = rows_[static_cast<std::size_t>(k)];
    PenControls& p = model_.Pen(k);
    p.tag = r.tag->text().toStdString();
    p.unit = r.unit->text().toStdString();
    p.dec = r.dec->text().toStdString();
  }
  model_.title = editTitle_->text().toStdString();
  model_.fileName = editHistFileName_->text().toStdString();
  model_.secToSave = spinSecToSave_->value();
}

void TFormConfMonitor::ShowModel() {
  setWindowTitle(Q(model_.caption));
  for (int k = 0; k < kPens; ++k) {
    const Row& r = rows_[static_cast<std::size_t>(k)];
    const PenControls& p = model_.Pen(k);
    SetItems(r.device, p.deviceItems, p.deviceIndex);
    SetItems(r.param, p.paramItems, p.paramIndex);
    r.panel->setText(Q(p.typePanel));
    SetText(r.tag, p.tag);
    SetText(r.unit, p.unit);
    SetText(r.dec, p.dec);
  }
  SetText(editTitle_, model_.title);
  const bool on = model_.history;
  checkHistory_->setChecked(on);
  SetText(editHistFileName_, model_.fileName);
  spinSecToSave_->setValue(model_.secToSave);
  // These follow the history check box; radios_[1..3] are never enabled.
  for (QWidget* w : std::initializer_list<QWidget*>{editHistFileName_, buttonHistFileName_,
                                                    spinSecToSave_, labelMode_, radios_[0]})
    w->setEnabled(on);
  SetBase(editHistFileName_, on);
  SetBase(spinSecToSave_, on);
}

// Collect comes first, so tags and units typed but not yet applied are kept when the model reloads
// the row.
void TFormConfMonitor::ComboDevNamePenChange(int k, int index) {
  Collect();
  model_.DeviceChosen(k, index);
  ShowModel();
}

// Only the index is recorded, and no ShowModel follows, since nothing else on the row depends on
// the parameter.
void TFormConfMonitor::ComboDevParPenChange(int k, int index) { model_.Pen(k).paramIndex = index; }

void TFormConfMonitor::PanelDevPenClick(int k) {
  Collect();
  model_.PanelClick(k);
  ShowModel();
}

void TFormConfMonitor::CheckHistoryClick(bool checked) {
  Collect();
  model_.SetHistory(checked);
  ShowModel();
}

void TFormConfMonitor::ButtonHistFileNameClick() {
  const QString filter = FilterOf(texts_.filterHistory) + ";;" + FilterOf(texts_.filterAll);
  QString selected;
  // An existing file can be chosen without an overwrite prompt.
  QString name =
      QFileDialog::getSaveFileName(this, Q(texts_.historyDialogTitle), editHistFileName_->text(),
                                   filter, &selected, QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return;
  // A name without an extension gets ".hst": "data" becomes "data.hst", while "data.txt" stays as
  // it is.
  if (QFileInfo(name).suffix().isEmpty()) name += ".hst";
  editHistFileName_->setText(name);
}

// The outcome is returned for callers; the button's connection discards it.
ApplyOutcome TFormConfMonitor::ButtonApplyClick() {
  Collect();
  const ApplyOutcome outcome = model_.Apply();
  ShowModel();
  return outcome;
}

void TFormConfMonitor::ButtonCloseClick() {
  Collect();
  model_.CloseClick();
  ShowModel();
}

void TFormConfMonitor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  model_.Show();
}

void TFormConfMonitor::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Collect and Hide run only while the model counts the dialog as shown.
  if (model_.Shown()) {
    Collect();
    model_.Hide();
    ShowModel();
  }
}

bool TFormConfMonitor::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k < kPens; ++k) {
    const Row& r = rows_[static_cast<std::size_t>(k)];
    // The press is consumed here, so the panel itself never handles it.
    if (watched == r.panel && event->type() == QEvent::MouseButtonPress) {
      PanelDevPenClick(k);
      return true;
    }
    // Focus on a device combo rebuilds that pen's parameter list; the event is not consumed and
    // goes on to the combo.
    if (watched == r.device && event->type() == QEvent::FocusIn) {
      Collect();
      model_.ParameterList(k);
      ShowModel();
    }
  }
  // The decimal edits and the interval take digits and backspace only.
  if (event->type() == QEvent::KeyPress) {
    bool digitsOnly = watched == spinSecToSave_;
    for (const Row& r : rows_) digitsOnly = digitsOnly || watched == r.dec;
    if (digitsOnly) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString t = key->text();
      // Backspace and keys that produce no text, such as the arrows, pass through.
      if (t.isEmpty() || key->key() == Qt::Key_Backspace) return false;
      const QChar c = t.at(0);
      // Returning true discards the key, so "-" or "a" never reaches the field; only the first
      // character is checked.
      return !(c >= '0' && c <= '9');
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qg::monitor
