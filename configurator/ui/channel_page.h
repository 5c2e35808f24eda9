#pragma once
// The Canais page: its controls, bound to the page model. Every edit goes to the model, and the
// controls are then shown again from it.
#include <QWidget>
#include <array>

#include "configurator/channel_page_model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qg::configurator {

class LineTable;
class RadioGroup;

class ChannelPage : public QWidget {
  Q_OBJECT

 public:
  ChannelPage(ChannelPageModel& model, const LineTable& lines, QWidget* parent = nullptr);

  // Loads the page for channel `ch` from the record.
  void Load(int ch);
  ChannelPageModel& Model() { return model_; }

 private:
  struct AlarmControls {
    QGroupBox* group;
    QCheckBox* low;
    QCheckBox* high;
    QLabel* spLabel;
    QLineEdit* sp;
    QCheckBox* relay1;
    QCheckBox* relay2;
  };

  void Build(const LineTable& lines);
  void BuildAlarm(int a, const LineTable& lines);
  // Shows the model; the edit the user is typing in keeps its text.
  void Render(const QLineEdit* typing = nullptr);
  void BindNumber(QLineEdit* edit, NumberField field);
  void SetGrey(QWidget* w, bool grey);

  ChannelPageModel& model_;
  QLineEdit* EditTitle_ = nullptr;
  RadioGroup* RadioSelCh_ = nullptr;
  std::array<QCheckBox*, harrowmeter::kChannels> CheckHabCh_{};
  std::array<QLineEdit*, harrowmeter::kChannels> EditTag_{};
  QComboBox* ComboInpType_ = nullptr;
  RadioGroup* RadioUEng_ = nullptr;
  QLineEdit* EditUEng_ = nullptr;
  RadioGroup* RadioDec_ = nullptr;
  QGroupBox* GroupScale_ = nullptr;
  QLabel* LblLoScale_ = nullptr;
  QLabel* LblHiScale_ = nullptr;
  QLineEdit* EditLoScale_ = nullptr;
  QLineEdit* EditHiScale_ = nullptr;
  RadioGroup* RadioMode_ = nullptr;
  std::array<AlarmControls, 2> alarms_{};
  RadioGroup* RadioRl1_ = nullptr;
  RadioGroup* RadioRl2_ = nullptr;
};

}  // namespace qg::configurator
