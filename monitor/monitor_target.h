#pragma once
// What the monitor configuration acts on: the monitor window it serves, and the progress window
// of the instrument reads. The windows implement these; tests implement them without a window.
#include <string>

#include "monitor/monitor_config.h"

namespace qg::monitor {

class MonitorTarget {
 public:
  virtual ~MonitorTarget() = default;
  virtual MonitorConfig& Config() = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual bool SeriesActive(int pen) const = 0;
  virtual void SetSeriesActive(int pen, bool active) = 0;
  virtual std::string TagText(int pen) const = 0;
  virtual std::string UnitText(int pen) const = 0;
  virtual void SetPenLabels(int pen, const std::string& tag, const std::string& unit) = 0;
  virtual void SetValueText(int pen, const std::string& text) = 0;
  virtual void SetChartTitle(const std::string& title) = 0;
  virtual void SetTimerRunning(bool running) = 0;
  // Called after the window's recorder was replaced (or made), so that its failures are watched.
  virtual void RecorderChanged() = 0;
  // Closes the window (it gives back its uses and its recorder as it goes).
  virtual void CloseWindow() = 0;
};

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void Show(const std::string& caption, const std::string& label, int percent) = 0;
  virtual void SetLabel(const std::string& label) = 0;
  virtual void SetPercent(int percent) = 0;
  // Paints now: no events are handled while an instrument read runs.
  virtual void Repaint() = 0;
  virtual void Hide() = 0;
};

}  // namespace qg::monitor
