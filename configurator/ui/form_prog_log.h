#pragma once
// "Aquisições Programadas": each channel's programmed acquisitions and their total, shown from
// the Aquisições page.
#include <QDialog>
#include <array>
#include <functional>

#include "configurator/acquisition_plan.h"

class QLabel;

namespace qg::configurator {

class LineTable;

class TFormProgLog : public QDialog {
  Q_OBJECT

 public:
  explicit TFormProgLog(const LineTable& lines, QWidget* parent = nullptr);

  void Fill(const ProgrammedTable& table);

  std::function<void()> onHelp;  // F1

 private:
  std::array<QLabel*, harrowmeter::kChannels> LblProgCh_{};
  QLabel* LblProgTot_ = nullptr;
};

}  // namespace qg::configurator
