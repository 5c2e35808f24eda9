#pragma once
// The monitor configuration dialog without its window: the state its controls show, and what
// its buttons, lists and panels do. One for the program; it serves one monitor at a time.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/monitor_target.h"
#include "monitor/monitor_texts.h"

namespace qg::devices {
class CDevice;
class DeviceList;
struct NetworkModel;
}  // namespace qg::devices
namespace qg::history {
class HistoryList;
}
namespace qg::platform {
class MessageService;
}
namespace qg::plugins {
class PluginHost;
}
namespace qg::serial {
class Link;
class LinkAccess;
}  // namespace qg::serial

namespace qg::monitor {

inline constexpr const char* kHarrowmeterType = "Harrowmeter";
inline constexpr int kMinSecToSave = 1;
inline constexpr int kMaxSecToSave = 36000;
inline constexpr int kDefaultSecToSave = 5;

struct MonitorServices {
  devices::DeviceList& devices;
  devices::NetworkModel& network;
  plugins::PluginHost& host;
  serial::LinkAccess& link;  // each read runs where the link lives, the apply waiting for it
  history::HistoryList& histories;
  platform::MessageService& messages;
  ProgressView& progress;
};

// The controls of one pen row. A drop-down list's text is its selected entry, empty for none.
struct PenControls {
  std::vector<std::string> deviceItems;
  int deviceIndex = -1;
  std::vector<std::string> paramItems;
  int paramIndex = -1;
  std::string typePanel;
  std::string tag, unit, dec;

  std::string DeviceText() const;
  std::string ParamText() const;
  bool SelectDevice(const std::string& text);  // false (and no selection) when absent
  bool SelectParam(const std::string& text);
};

enum class ApplyOutcome { Applied, Stopped, PortFailed };

class ConfMonitor {
 public:
  ConfMonitor(MonitorServices services, ConfMonitorTexts texts = {});

  const ConfMonitorTexts& Texts() const { return texts_; }
  PenControls& Pen(int k) { return pens_[static_cast<std::size_t>(k)]; }
  const PenControls& Pen(int k) const { return pens_[static_cast<std::size_t>(k)]; }

  std::string title;
  bool history = false;
  std::string fileName;
  int secToSave = kDefaultSecToSave;
  std::string caption;
  // The user chose to continue an existing history file: no file question, no input type
  // reads, no offer to fill every pen, until it is cleared.
  bool continuing = false;

  MonitorTarget* Owner() const { return owner_; }
  // The window becomes the owner; the caption names it and its configuration is shown.
  void Serve(MonitorTarget& window, const std::string& captionText);
  // Shows the owner's configuration in the controls.
  void Load();
  // A window that goes away is no longer served.
  void Forget(MonitorTarget& window);

  bool Shown() const { return shown_; }
  void Show() { shown_ = true; }
  // Hides the dialog: panels, parameter lists, tags, units and title are emptied.
  void Hide();
  // Runs when the model hides itself (end of an apply, "&Fechar").
  std::function<void()> onHide;

  // After every apply of the device network: "Nenhum" and the accepted labels, keeping each
  // selection that still exists.
  void RefillDeviceLists();
  // The parameters of pen k's chosen device, keeping the parameter chosen before when it is
  // still there; the type panel names the device's type.
  void ParameterList(int k);
  // The user chose entry `index` of pen k's device list. Pen 1 may offer to fill every pen.
  void DeviceChosen(int k, int index);
  // Checking "Histórico": the history controls follow it; clearing it resets the interval.
  void SetHistory(bool checked);

  ApplyOutcome Apply();
  // "&Fechar": a window that never got an instrument is closed; the dialog is hidden.
  void CloseClick();
  // A click on pen k's type panel: its tag, unit and decimals from the instrument.
  void PanelClick(int k);

  // The parts of the Harrowmeter reads, for the apply and *fill all*.
  void FillAll();
  bool ReadOnePenTag(int k);
  void ReadTitle();
  void ReadInputTypes();

  // The device of `name` in the device list; none for "Nenhum" or an unknown name.
  devices::CDevice* FindDevice(const std::string& name) const;

 private:
  std::vector<std::string> ParameterNames(const std::string& type) const;
  // The decimal edits as numbers (empty = 0), or nothing when one is not 0..3.
  std::optional<std::array<int, kPens>> DecimalEdits() const;
  // Opens the port as the device network selects it when it is closed; false when it will not.
  bool EnsurePort();
  // What to say when EnsurePort failed: the device's refusal for permission, else `usual`.
  std::string PortMessage(const std::string& usual) const;
  // One read on the link; its result code.
  int OnLink(const std::function<int(serial::Link&)>& read);
  void DecimalRule(int k, int inputType, int channelDecimals);

  MonitorServices s_;
  ConfMonitorTexts texts_;
  std::array<PenControls, kPens> pens_{};
  MonitorTarget* owner_ = nullptr;
  bool shown_ = false;
  std::optional<serial::PortDenial> portDenied_;
};

// The recorder's file name of a typed name: ".hst" appended unless the name contains it.
std::string HistoryFileNameOf(const std::string& typed);

}  // namespace qg::monitor
