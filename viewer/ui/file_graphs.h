#pragma once
// The file graph windows of the main window and the commands that work on them: open, save,
// export, import, show graph, list, overlay, join, zoom range and zooms, and the collection's
// graph. The main window binds its menu items here.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/device.h"
#include "history/texts.h"
#include "viewer/incorp_graph.h"
#include "viewer/viewer_texts.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace qg::shell {
class Program;
class TFormProgress;
class TFormTit;
struct MainTexts;
}  // namespace qg::shell
namespace qg::widgets {
class Chart;
}

namespace qg::viewer {

class TFormFile;
class TFormList;
class TFormRange;

class FileGraphs : public QObject {
  Q_OBJECT
 public:
  FileGraphs(shell::Program& program, QMdiArea& mdi, const shell::MainTexts& texts,
             shell::TFormProgress& progress, shell::TFormTit& tit, TFormRange& range,
             QObject* parent = nullptr);
  ~FileGraphs() override;

  // Connects the menu items this class serves (by control name) and enables them.
  void Bind(const std::function<QAction*(const std::string&)>& action);

  // The file dialogs; the toolkit's unless replaced (tests answer them). `filters` are the
  // program's "Description (*.ext)|*.ext" texts; the open dialog answers the path and the index
  // of the chosen filter.
  std::function<std::optional<std::pair<std::string, int>>(const std::string& title,
                                                           const std::vector<std::string>& filters)>
      chooseOpenFile;
  std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                           const std::string& proposed)>
      chooseSaveFile;
  // The title dialog of an overlay or join; the text typed.
  std::function<std::string(const std::string& prompt)> askTitle;
  // The monitor side of shared commands, set by the monitor windows: "&Abrir" with the monitor
  // filter, and the chart of the active monitor window (null when the active window is none).
  std::function<bool(const std::string&)> openMonitorFile;
  std::function<widgets::Chart*()> activeMonitorChart;
  // Commands that act on a monitor window when one is active ("ItemSave", "ItemSaveAs",
  // "ItemZoomIn", "ItemZoomOut", "Item100percent"); answers whether it acted.
  std::function<bool(const std::string& item)> monitorCommand;

  // Opening: each answers the new window, or null (with its message shown) when there is none.
  TFormFile* OpenHistoryFile(const std::string& path);
  TFormFile* OpenIncorp(const INCORP_GRAPH& request);
  // A collection from the Harrowmeter `device`; the window closes itself after a failure.
  TFormFile* OpenCollection(const devices::CDevice& device);

  // The open file graph windows in the main window's order.
  std::vector<TFormFile*> Files() const;
  int FileGraphCount() const { return fileGraphCount_; }
  TFormFile* ActiveFile() const;
  TFormList* List() const;
  bool ListActive() const;
  QMdiSubWindow* FrameOf(QWidget* form) const;

  // Menu commands. The save and zoom commands answer whether a file graph took them.
  void ItemOpenClick();
  bool ItemSaveClick(bool saveAs);
  void ItemExportClick();
  void ItemImportClick();
  void ItemGraphicClick();
  void ItemListClick();
  void ItemMergeGraphicClick();
  void ItemJoinGraphicClick();
  void ItemZoomRangeClick();
  bool ItemZoomInClick();
  bool ItemZoomOutClick();
  bool Item100percentClick();

 private:
  TFormFile* NewWindow(const std::string& caption);
  void Incorp(std::int16_t kind);
  void GraphClosing(TFormFile* form);
  void SubWindowActivated(QMdiSubWindow* sub);
  void Shown(TFormFile* form);
  void Message(const std::string& text);

  shell::Program& program_;
  QMdiArea& mdi_;
  const shell::MainTexts& texts_;
  shell::TFormProgress& progress_;
  shell::TFormTit& tit_;
  TFormRange& range_;
  FileTexts fileTexts_;
  history::HistoryTexts historyTexts_;
  std::string importTitle_ = "Importar de";
  QPointer<TFormList> list_;
  int fileGraphCount_ = 0;
  int windowNumber_ = 0;
  int overlayNumber_ = 1;
  int joinNumber_ = 1;
};

}  // namespace qg::viewer
