#pragma once
// The main window's monitor commands: new monitor windows (eight at most), the configuration and
// pen dialogs they share, monitor files, the zoom of a monitor's chart. Owned by the main window.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace qg::shell {
struct MainTexts;
class MonitorCount;
class Program;
class TFormProgress;
}  // namespace qg::shell
class QMdiArea;
class QWidget;

namespace qg::monitor {

class TFormConfMonitor;
class TFormGraph;
class TFormPenConf;

class MonitorDesk : public QObject {
  Q_OBJECT
 public:
  MonitorDesk(shell::Program& program, QMdiArea& mdi, shell::MonitorCount& count,
              shell::TFormProgress& progress, const shell::MainTexts& texts, QWidget* dialogParent);
  ~MonitorDesk() override;

  TFormConfMonitor* FormConfMonitor() const { return formConfMonitor_; }
  TFormPenConf* FormPenConf() const { return formPenConf_; }

  // "&Monitorar": a new interactive window, or the limit message (nothing then).
  TFormGraph* ItemDeviceMonitorClick();
  // A new window, as "&Monitorar" makes it; nothing (and the limit message) at the limit.
  TFormGraph* CreateMonitor(bool interactive);

  // The monitor windows, in the window list's order (most recently active first).
  std::vector<TFormGraph*> Monitors() const;
  // The active child when it is a monitor window.
  TFormGraph* ActiveMonitor() const;

  // Reads a monitor file: the device network it describes is applied (the settings file is not
  // touched) and its monitors are re-created, continuing their history files. Monitors open
  // before are closed first, since their devices are replaced. False (nothing changed) when
  // the file cannot be read.
  bool OpenMonitorFile(const std::string& path);
  // Writes the set-up of every open monitor; false (with the message shown) when it cannot.
  bool SaveMonitorFile(const std::string& path);
  // "&Salvar" / "Salvar &Como" while a monitor window is active: asks for the name first.
  void SaveMonitorFileCommand(bool saveAs);
  // The file name a save proposes: the title, else the caption, and ".mon".
  std::string ProposedFileName(const TFormGraph& window) const;

  // The main window's zoom commands on the active monitor's chart; false when the active child
  // is not a monitor window.
  bool ZoomIn();
  bool ZoomOut();
  bool Zoom100();

  // Runs after a monitor file changed the device network (the network dialog shows it).
  std::function<void()> networkReplaced;

  // From the monitor windows.
  void MonitorClosed(TFormGraph& window);
  void OpenPenDialog(TFormGraph& window, int pen);
  void ChartDoubleClicked(TFormGraph& window);
  void Activated(TFormGraph& window);

 private:
  void ShowConfiguration();

  shell::Program& program_;
  QMdiArea& mdi_;
  shell::MonitorCount& count_;
  const shell::MainTexts& texts_;
  TFormConfMonitor* formConfMonitor_ = nullptr;
  TFormPenConf* formPenConf_ = nullptr;
  std::function<void()> previousNetworkApplied_;
};

}  // namespace qg::monitor
