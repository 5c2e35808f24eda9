#pragma once
// The monitor window: the live trend of up to eight pens, a value panel per pen and the status
// line. It reads what the poller stored in the device objects and never talks to an instrument.
#include <QTimer>
#include <QWidget>
#include <array>

#include "monitor/monitor_config.h"
#include "monitor/monitor_target.h"
#include "monitor/monitor_texts.h"
#include "monitor/recording_watch.h"

class QFrame;
class QLabel;

namespace qg::shell {
class Program;
}
namespace qg::widgets {
class Chart;
}

namespace qg::monitor {

class MonitorDesk;

inline constexpr const char* kGraphComponentName = "FormGraph";
inline constexpr const char* kCloseError = "Error in FormGraph:FormClose";

class TFormGraph : public QWidget, public MonitorTarget {
  Q_OBJECT
 public:
  // `interactive`: made by "&Monitorar", which shows the configuration dialog at once.
  TFormGraph(shell::Program& program, MonitorDesk& desk, bool interactive,
             QWidget* parent = nullptr);
  ~TFormGraph() override;

  // MonitorTarget
  MonitorConfig& Config() override { return config_; }
  const MonitorConfig& Configuration() const { return config_; }
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  bool SeriesActive(int pen) const override;
  void SetSeriesActive(int pen, bool active) override;
  std::string TagText(int pen) const override;
  std::string UnitText(int pen) const override;
  void SetPenLabels(int pen, const std::string& tag, const std::string& unit) override;
  void SetValueText(int pen, const std::string& text) override;
  void SetChartTitle(const std::string& title) override;
  void SetTimerRunning(bool running) override;
  void RecorderChanged() override;
  void CloseWindow() override;

  // The chart, for the zoom commands, the zoom range dialog, printing and copying.
  widgets::Chart* Chart1() const { return chart_; }
  QWidget* PanelValues() const { return panelValues_; }
  QFrame* PanelCh(int pen) const { return panels_[static_cast<std::size_t>(pen)]; }
  QLabel* LabelValueCh(int pen) const { return values_[static_cast<std::size_t>(pen)]; }
  QLabel* LabelTagCh(int pen) const { return tags_[static_cast<std::size_t>(pen)]; }
  QLabel* LabelEngUnitCh(int pen) const { return units_[static_cast<std::size_t>(pen)]; }
  QLabel* LabelAlr(int pen) const { return alarms_[static_cast<std::size_t>(pen)]; }
  QLabel* LabelNumberAquisition() const { return labelNumber_; }
  QLabel* LabelDateTimeAquisition() const { return labelDateTime_; }
  QLabel* LabelRecording() const { return labelRecording_; }
  QTimer& TimerGrafico() { return timer_; }
  bool Interactive() const { return interactive_; }
  int SelectedPen() const { return selectedPen_; }
  std::int32_t AcquisitionCount() const { return acquisitions_; }
  const GraphTexts& Texts() const { return texts_; }
  const RecordingWatch& Watch() const { return watch_; }

  // One refresh tick.
  void TimerGraficoTimer();
  // The low and high alarm lines of the selected pen, across its trace.
  void DrawAlarmLines();
  void PanelChClick(int pen);
  void PanelChDblClick(int pen);
  void Chart1DblClick();
  // A pen's colour: its trace and its value text.
  void SetPenColour(int pen, Rgb colour);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOutPanel(int pen);
  void RecordingFailed(int errnum, const std::string& fileName);

  shell::Program& program_;
  MonitorDesk& desk_;
  bool interactive_;
  GraphTexts texts_;
  MonitorConfig config_;
  RecordingWatch watch_;
  int selectedPen_ = 0;
  std::int32_t acquisitions_ = 0;
  bool closed_ = false;

  widgets::Chart* chart_ = nullptr;
  QWidget* panelValues_ = nullptr;
  std::array<QFrame*, kPens> panels_{};
  std::array<QLabel*, kPens> tags_{}, units_{}, values_{}, alarms_{};
  std::array<int, kPens> valuePoints_{};
  QLabel* labelNumber_ = nullptr;
  QLabel* labelDateTime_ = nullptr;
  QLabel* labelRecording_ = nullptr;
  QTimer timer_;
};

}  // namespace qg::monitor
