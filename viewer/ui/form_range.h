#pragma once
// The zoom range dialog: the exact time span and value span a chart shows, typed or stepped with
// spin buttons. It serves file graph windows and monitor windows alike, through their charts.
#include <QDialog>
#include <array>

#include "viewer/viewer_texts.h"
#include "viewer/zoom_range.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QToolButton;

namespace qg::platform {
class MessageService;
}
namespace qg::shell {
class Program;
}
namespace qg::widgets {
class Chart;
}

namespace qg::viewer {

inline constexpr const char* kRangeHelpTopic = "Faixa_de_Zoom";
// Significant digits of the value limits: a file graph's and a monitor window's.
inline constexpr int kFileGraphDigits = 5;
inline constexpr int kMonitorDigits = 15;

class TFormRange : public QDialog {
  Q_OBJECT
 public:
  TFormRange(shell::Program& program, QWidget* parent = nullptr);

  // Fills the fields from `chart` (none: the fields stay as they were and OK changes nothing).
  void Prepare(widgets::Chart* chart, int digits);
  // Prepare, then modal.
  int ShowFor(widgets::Chart* chart, int digits);

  // "&OK": true when the chart took the ranges and the dialog closes; false when the typed text
  // was refused (a field that does not convert closes the dialog unchanged, an inverted span
  // keeps it open for correction).
  bool ButtonOKClick();
  // Spin buttons: field 0..5 (initial date, initial time, final date, final time, low, high).
  void Spin(int field, int step);

  QLineEdit* Field(int i) const { return fields_[i]; }
  QToolButton* SpinUp(int i) const { return ups_[i]; }
  QToolButton* SpinDown(int i) const { return downs_[i]; }
  QPushButton* ButtonOK() const { return ok_; }
  QPushButton* ButtonCancel() const { return cancel_; }
  QPushButton* ButtonHelp() const { return help_; }

 private:
  RangeFields Fields() const;

  shell::Program& program_;
  RangeTexts texts_;
  widgets::Chart* chart_ = nullptr;
  std::array<QLineEdit*, 6> fields_{};
  std::array<QToolButton*, 6> ups_{};
  std::array<QToolButton*, 6> downs_{};
  QLabel* labelScale_ = nullptr;
  QComboBox* comboScale_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
};

}  // namespace qg::viewer
