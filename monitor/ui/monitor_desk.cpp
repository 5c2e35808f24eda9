/*
 * Routes the main window's monitor commands to the MDI area, the shared configuration and pen
 * dialogs, and the device network. Each monitor window is a TFormGraph inside a QMdiSubWindow.
 * Activating one makes the configuration dialog's model serve it, and closing one frees its place
 * in the count and detaches both dialogs from it. Opening a monitor file closes the open monitors,
 * removes their devices and applies the file's network. It then re-creates one window per graph
 * section through the same dialog model. Saving walks the windows in activation order and writes
 * one section per child.
 */
#include "monitor/ui/monitor_desk.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "devices/network.h"
#include "monitor/conf_monitor.h"
#include "monitor/monitor_file.h"
#include "monitor/ui/form_conf_monitor.h"
#include "monitor/ui/form_graph.h"
#include "monitor/ui/form_pen_conf.h"
#include "shell/monitor_count.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/texts.h"
#include "widgets/chart.h"

namespace qg::monitor {

using shell::Q;

namespace {

// Percent factors passed to the chart's zoomPercent: 120 for zoom in, 80 for zoom out.
constexpr double kZoomInPercent = 120.0;
constexpr double kZoomOutPercent = 80.0;

// Null when there is no sub-window or when its widget is not a monitor window, so callers can skip
// other MDI children.
TFormGraph* GraphOf(QMdiSubWindow* sub) {
  return sub ? qobject_cast<TFormGraph*>(sub->widget()) : nullptr;
}

// Keeps the part of a "description|pattern" text before the first bar, or the whole text when it
// has no bar.
QString FilterOf(const std::string& text) {
  const auto bar = text.find('|');
  return bar == std::string::npos ? Q(text) : Q(text.substr(0, bar));
}

}  // namespace

MonitorDesk::MonitorDesk(shell::Program& program, QMdiArea& mdi, shell::MonitorCount& count,
                         shell::TFormProgress& progress, const shell::MainTexts& texts,
                         QWidget* dialogParent)
    : program_(program), mdi_(mdi), count_(count), texts_(texts) {
  // Both dialogs are made once here and shared by every monitor window.
  formConfMonitor_ = new TFormConfMonitor(program, progress, dialogParent);
  formPenConf_ = new TFormPenConf(program, dialogParent);
  // The pen lists follow every apply of the device network, after whatever ran before.
  previousNetworkApplied_ = program.networkApplied;
  // The earlier hook is kept and called first, so the chain stays intact, and the destructor puts
  // it back. After it, the dialog's fields are collected, then the device lists are refilled, and
  // only then is the model shown again.
  program.networkApplied = [this] {
    if (previousNetworkApplied_) previousNetworkApplied_();
    formConfMonitor_->Collect();
    formConfMonitor_->Model().RefillDeviceLists();
    formConfMonitor_->ShowModel();
  };
  // Only activations of monitor windows reach Activated; a null sub-window or any other child is
  // ignored.
  connect(&mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (TFormGraph* w = GraphOf(sub)) Activated(*w);
  });
}

// Restores the hook this object replaced, since the lambda installed there captures this.
MonitorDesk::~MonitorDesk() { program_.networkApplied = previousNetworkApplied_; }

void MonitorDesk::Activated(TFormGraph& window) {
  // The shared model is switched to this window, titled with the window's own pen-configuration
  // text, and the dialog is redrawn from it.
  formConfMonitor_->Model().Serve(window, window.Texts().penConfiguration);
  formConfMonitor_->ShowModel();
}

void MonitorDesk::ShowConfiguration() {
  formConfMonitor_->ShowModel();
  formConfMonitor_->show();
  formConfMonitor_->raise();
  formConfMonitor_->activateWindow();
}

TFormGraph* MonitorDesk::CreateMonitor(bool interactive) {
  // Open yields the new monitor's number, or nothing at the limit. A number of 3 gives the caption
  // text followed by "3".
  const auto number = count_.Open();
  if (!number) {
    program_.Messages().Message(texts_.texts[shell::kTextMonitorLimit]);
    return nullptr;
  }
  auto* window = new TFormGraph(program_, *this, interactive);
  window->SetCaption(texts_.texts[shell::kTextMonitorCaption] + std::to_string(*number));
  QMdiSubWindow* sub = mdi_.addSubWindow(window);
  sub->setObjectName(kGraphComponentName);
  // Qt deletes the sub-window on close, and the monitor widget with it.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(720, 420);
  // The dialog serves the new window from its empty configuration.
  Activated(*window);
  sub->show();
  // Interactive windows open the configuration dialog at once; windows re-created from a monitor
  // file do not.
  if (interactive) ShowConfiguration();
  return window;
}

TFormGraph* MonitorDesk::ItemDeviceMonitorClick() {
  // A monitor made from the menu does not continue an earlier history, unlike those re-created
  // from a file.
  formConfMonitor_->Model().continuing = false;
  TFormGraph* window = CreateMonitor(true);
  if (!window) return nullptr;
  // The caption is set after the new window has been served, and the dialog is shown once more so
  // it reflects the change.
  formConfMonitor_->Model().caption = texts_.texts[shell::kTextPenConfiguration];
  ShowConfiguration();
  return window;
}

std::vector<TFormGraph*> MonitorDesk::Monitors() const {
  std::vector<TFormGraph*> out;
  for (QMdiSubWindow* sub : mdi_.subWindowList(QMdiArea::ActivationHistoryOrder))
    if (TFormGraph* w = GraphOf(sub)) out.push_back(w);
  // Qt lists sub-windows from least to most recently activated, so reversing puts the most recent
  // first.
  std::reverse(out.begin(), out.end());
  return out;
}

// Null when no child is active or the current child is not a monitor.
TFormGraph* MonitorDesk::ActiveMonitor() const { return GraphOf(mdi_.currentSubWindow()); }

void MonitorDesk::MonitorClosed(TFormGraph& window) {
  // Frees the window's place in the count and makes both dialogs drop it before it is gone; the
  // configuration dialog is hidden as well.
  count_.Closed();
  formConfMonitor_->Model().Forget(window);
  formPenConf_->Forget(window);
  formConfMonitor_->hide();
}

void MonitorDesk::OpenPenDialog(TFormGraph& window, int pen) { formPenConf_->Open(window, pen); }

void MonitorDesk::ChartDoubleClicked(TFormGraph& window) {
  Activated(window);
  // A double click points the dialog at this window and starts a fresh configuration rather than a
  // continuation.
  formConfMonitor_->Model().continuing = false;
  ShowConfiguration();
}

bool MonitorDesk::OpenMonitorFile(const std::string& path) {
  std::string error;
  const auto file = ReadMonitorFile(path, error);
  // An unreadable file returns before anything is closed, so the current monitors and network stay
  // as they were.
  if (!file) return false;

  // The monitors open now use devices that are about to be replaced: they go first, and their
  // recorders with them.
  for (QMdiSubWindow* sub : mdi_.subWindowList())
    if (GraphOf(sub)) {
      sub->close();
      // Deleted here rather than later, so the windows are gone before their devices are removed
      // below.
      delete sub;
    }
  auto& network = program_.Network();
  auto& devices = program_.Devices();
  // Rows run from 1 to kNetworkRows. Both the row's label and its accepted label are looked up,
  // empty ones skipped, and each device found is removed.
  for (int n = 1; n <= devices::kNetworkRows; ++n) {
    for (const std::string* label :
         {&network.Row(n).label, &network.acceptedLabels[static_cast<std::size_t>(n)]})
      if (!label->empty())
        if (const devices::CDevice* d = devices.Find(*label)) devices.Remove(d);
  }
  // The port of the file may be another one.
  program_.Runner().Run([](serial::Link& link) { link.DDM_CloseDriver(); });
  // The timeout is read, possibly changed by the file's communication section, and written back.
  std::int32_t timeout = program_.Timeout();
  ApplyCommSection(*file, network, timeout);
  program_.SetTimeout(timeout);
  // The new network is applied before any monitor is re-created, so the sections below use its
  // devices.
  program_.ApplyNetwork();
  if (networkReplaced) networkReplaced();

  ConfMonitor& dialog = formConfMonitor_->Model();
  for (const auto& section : file->graphs) {
    // Null sections are skipped. At the window limit, CreateMonitor shows its message and returns
    // null, so that section is skipped too.
    if (!section) continue;
    TFormGraph* window = CreateMonitor(false);
    if (!window) continue;
    // CreateMonitor has already pointed the shared model at the new window, so this section fills
    // and applies that window's configuration, continuing its history.
    FillFromSection(dialog, *section);
    dialog.continuing = true;
    formConfMonitor_->ShowModel();
    dialog.Apply();
    formConfMonitor_->ShowModel();
  }
  return true;
}

bool MonitorDesk::SaveMonitorFile(const std::string& path) {
  MonitorChildren children;
  // Every child window takes a position, most recently active first.
  auto subs = mdi_.subWindowList(QMdiArea::ActivationHistoryOrder);
  std::reverse(subs.begin(), subs.end());
  for (QMdiSubWindow* sub : subs) {
    TFormGraph* w = GraphOf(sub);
    if (!w) {
      children.emplace_back();
      continue;
    }
    // The tag and unit texts of all kPens pens are copied from the window, and the section is
    // built with the window's own text for none.
    std::array<std::string, kPens> tags, units;
    for (int k = 0; k < kPens; ++k) {
      tags[static_cast<std::size_t>(k)] = w->TagText(k);
      units[static_cast<std::size_t>(k)] = w->UnitText(k);
    }
    children.emplace_back(SectionOf(w->Config(), tags, units, w->Texts().none));
  }
  std::string error;
  if (WriteMonitorFile(path, program_.Network(), program_.Timeout(), children, error)) return true;
  // On failure the writer's error is shown as a warning and false is returned.
  program_.Messages().Warning(error);
  return false;
}

std::string MonitorDesk::ProposedFileName(const TFormGraph& window) const {
  // A title of "Boiler" proposes "Boiler.mon"; an empty title falls back to the window caption.
  const std::string& title = window.Configuration().TitleGraph;
  return (title.empty() ? window.Caption() : title) + ".mon";
}

void MonitorDesk::SaveMonitorFileCommand(bool saveAs) {
  TFormGraph* w = ActiveMonitor();
  if (!w) return;
  const std::string filter = texts_.texts[shell::kTextMonitorFilter];
  const auto bar = filter.find('|');
  // A "description|pattern" text becomes Qt's "description (pattern)" form, so "Monitors|*.mon"
  // gives "Monitors (*.mon)"; a text with no bar is used as it stands.
  const QString qtFilter = bar == std::string::npos
                               ? Q(filter)
                               : FilterOf(filter) + " (" + Q(filter.substr(bar + 1)) + ")";
  const std::string title = texts_.texts[saveAs ? 42 : 41];
  QString name = QFileDialog::getSaveFileName(mdi_.window(), Q(title), Q(ProposedFileName(*w)),
                                              qtFilter, nullptr, QFileDialog::DontConfirmOverwrite);
  // An empty name means the dialog was cancelled, and nothing is written.
  if (name.isEmpty()) return;
  std::string path = name.toStdString();
  // A name without ".mon" anywhere gets it appended, so "plant" is saved as "plant.mon".
  if (path.find(".mon") == std::string::npos) path += ".mon";
  // The result is not checked here because SaveMonitorFile has already shown any failure.
  SaveMonitorFile(path);
}

bool MonitorDesk::ZoomIn() {
  TFormGraph* w = ActiveMonitor();
  if (!w) return false;
  w->Chart1()->zoomPercent(kZoomInPercent);
  return true;
}

bool MonitorDesk::ZoomOut() {
  TFormGraph* w = ActiveMonitor();
  if (!w) return false;
  w->Chart1()->zoomPercent(kZoomOutPercent);
  return true;
}

bool MonitorDesk::Zoom100() {
  TFormGraph* w = ActiveMonitor();
  if (!w) return false;
  w->Chart1()->undoZoom();
  return true;
}

}  // namespace qg::monitor
