#pragma once
// The Diagnóstico page: the live readings, marks, status lists and stored count the page model
// keeps, and the filter and mains controls that feed it.
#include <QWidget>
#include <array>

#include "configurator/diagnosis_page_model.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qg::configurator {

class LineTable;
class RadioGroup;

class DiagnosisPage : public QWidget {
  Q_OBJECT

 public:
  DiagnosisPage(DiagnosisPageModel& model, const LineTable& lines, QWidget* parent = nullptr);

  void Load();
  // Entering the page: the tag and unit columns again.
  void RefillColumns();
  // One tick of the page's timer, then everything shown again.
  void Tick(const DiagnosisIo& io);
  void Render();
  DiagnosisPageModel& Model() { return model_; }

 private:
  void Build(const LineTable& lines);

  DiagnosisPageModel& model_;
  QComboBox* ComboStatusField_ = nullptr;
  QLineEdit* EditLog_ = nullptr;
  std::array<QLineEdit*, harrowmeter::kChannels> EditTagCh_{};
  std::array<QLineEdit*, harrowmeter::kChannels> EditValCh_{};
  std::array<QLineEdit*, harrowmeter::kChannels> EditUnitCh_{};
  std::array<QLabel*, harrowmeter::kChannels> LblLoCh_{};
  std::array<QLabel*, harrowmeter::kChannels> LblHiCh_{};
  std::array<QComboBox*, harrowmeter::kChannels> ComboStatusCh_{};
  std::array<QLineEdit*, harrowmeter::kChannels> EditFiltCh_{};
  QLineEdit* EditSerial_ = nullptr;
  QLineEdit* EditFirmware_ = nullptr;
  RadioGroup* RadioPower_ = nullptr;
  int shownStatusVersion_ = -1;
};

}  // namespace qg::configurator
