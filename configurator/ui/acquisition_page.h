#pragma once
// The Aquisições page: its controls, bound to the page model. Every edit goes to the model and
// the information lines are shown again; a choice shows the whole page again.
#include <QWidget>
#include <array>
#include <functional>

#include "configurator/acquisition_page_model.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qg::configurator {

class LineTable;

class AcquisitionPage : public QWidget {
  Q_OBJECT

 public:
  AcquisitionPage(AcquisitionPageModel& model, const LineTable& lines, QWidget* parent = nullptr);

  void Load();
  // Every edit's text stored again, as the send wants it; false when one is no number.
  bool ReadBack();
  // The count edit shows `count` and takes the focus (the send refused a larger one).
  void SetStopNbr(std::int64_t count);
  void ShowClock();
  AcquisitionPageModel& Model() { return model_; }

  std::function<void()> onStartRemote;
  std::function<void()> onStopRemote;
  std::function<void()> onProgLog;

 private:
  struct DateEdits {
    std::array<QLineEdit*, 5> fields{};  // day, month, hours, minutes, seconds
    QComboBox* year = nullptr;
  };
  void Build(const LineTable& lines);
  QWidget* BuildDate(DateEdits& d, const char* prefix, const LineTable& lines, bool start);
  void Render();
  void RenderLines();

  AcquisitionPageModel& model_;
  QGroupBox* GroupStart_ = nullptr;
  QGroupBox* GroupStop_ = nullptr;
  QRadioButton* RadioStartTime_ = nullptr;
  QRadioButton* RadioStartEvent_ = nullptr;
  QRadioButton* RadioStartRemote_ = nullptr;
  QPushButton* ButtonStartRemote_ = nullptr;
  QRadioButton* RadioStopTime_ = nullptr;
  QRadioButton* RadioStopNbr_ = nullptr;
  QRadioButton* RadioStopWrap_ = nullptr;
  QRadioButton* RadioStopFull_ = nullptr;
  QRadioButton* RadioStopEvent_ = nullptr;
  QPushButton* ButtonStopRemote_ = nullptr;
  DateEdits start_;
  DateEdits stop_;
  QLineEdit* EditStopNbr_ = nullptr;
  std::array<QLineEdit*, 4> interval_{};
  std::array<QLineEdit*, harrowmeter::kChannels> EditMult_{};
  QGroupBox* GroupInterv_ = nullptr;
  QGroupBox* GroupMult_ = nullptr;
  QLabel* LblDateTimeActual_ = nullptr;
  QLabel* LblMemAvail_ = nullptr;
  QLabel* LblProgLog_ = nullptr;
  QLabel* LblProgInterv_ = nullptr;
  QLabel* LblExpectedTime_ = nullptr;
  QPushButton* ButtonProgLog_ = nullptr;
};

}  // namespace qg::configurator
