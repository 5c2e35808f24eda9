#pragma once
// The file graph window: one data set drawn as up to 16 lines over time, a column of channel
// panels on the right and the cursor readout underneath.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "devices/device.h"
#include "viewer/graph_plot.h"
#include "viewer/viewer_texts.h"

class QCheckBox;
class QFrame;
class QLabel;

namespace qg::shell {
class TFormProgress;
}
namespace qg::widgets {
class Chart;
}

namespace qg::viewer {

class TFormFile : public QWidget {
  Q_OBJECT
 public:
  // `number` makes the component name ("FormFile" and the number) unique among the windows.
  TFormFile(const FileTexts& texts, int number, QWidget* parent = nullptr);
  ~TFormFile() override;

  // Takes the data set and draws it; the progress window, when given, follows the channels.
  void Fill(std::unique_ptr<devices::CDevice> dataSet, shell::TFormProgress* progress);

  const devices::CDevice* Data() const { return data_.get(); }
  widgets::Chart* ChartFile() const { return chart_; }
  bool Show16() const { return show16_; }
  QLabel* LabelDateTimeAquisition() const { return labelDate_; }
  QLabel* LabelNumberAquisition() const { return labelNumber_; }
  QFrame* PanelCh(int k) const { return panels_[k]; }
  QLabel* LabelValueCh(int k) const { return values_[k]; }
  QLabel* LabelTagCh(int k) const { return tags_[k]; }
  QLabel* LabelEngUnitCh(int k) const { return units_[k]; }
  QCheckBox* CheckEnCh(int k) const { return checks_[k]; }
  QWidget* PanelValues() const { return panelValues_; }
  // Which lines are checked, for the overlay and join.
  std::array<bool, 16> CheckedLines() const;
  // Lines shown and checked, for the list.
  std::array<bool, 16> VisibleActiveLines() const;

  // The main window's zoom commands and the chart's own undo.
  void ZoomIn();
  void ZoomOut();
  void WholeGraph();

  // The cursor readout for a position over the chart.
  void ChartFileMouseMove(QPoint pos);
  void CheckEnChClick(int k);

  // Told when the window is closing, before its data set goes.
  std::function<void(TFormFile*)> closing;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void PanelValuesResize();
  void PanelChResize(int k);

  FileTexts texts_;
  // Shared with the chart's series, which read its values in place.
  std::shared_ptr<const devices::CDevice> data_;
  widgets::Chart* chart_ = nullptr;
  QWidget* panelValues_ = nullptr;
  QLabel* labelDate_ = nullptr;
  QLabel* labelNumber_ = nullptr;
  std::array<QFrame*, 16> panels_{};
  std::array<QLabel*, 16> tags_{};
  std::array<QLabel*, 16> units_{};
  std::array<QLabel*, 16> values_{};
  std::array<QCheckBox*, 16> checks_{};
  std::array<int, 16> decimalPoint_{};
  bool show16_ = false;
  bool closed_ = false;
  double pressX_ = 0.0, releaseX_ = 0.0;
};

}  // namespace qg::viewer
