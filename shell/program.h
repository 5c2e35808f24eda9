#pragma once
// What Quillgraph holds for its whole run, one object owned by main (tests build as many as
// they need): settings, language file, shared texts, link, plug-ins, the device network and list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/device.h"
#include "devices/network.h"
#include "history/history.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "plugins/plugin_host.h"
#include "serial/link.h"
#include "shell/desktop.h"
#include "shell/language.h"
#include "shell/link_runner.h"
#include "shell/texts.h"

namespace qg::shell {

inline constexpr const char* kSettingsFileName = "Quillgraph.ini";
inline constexpr std::int32_t kDefaultTimeout = 50;

struct ProgramPaths {
  std::filesystem::path settingsFile;                     // Quillgraph.ini
  std::vector<std::filesystem::path> languageCandidates;  // LANGUAGE.TRL, in order
  std::filesystem::path programDir;                       // plug-ins, harrowcfg, help, translations
  std::filesystem::path startDir;                         // the current folder at start-up
  std::string pathVariable;                               // PATH, for harrowcfg

  // The paths of the running program: settings folder, current folder, executable folder.
  static ProgramPaths ForThisProgram();
};

class Program {
 public:
  Program(ProgramPaths paths, platform::MessageService& messages, Desktop& desktop,
          const platform::Clock& clock);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Reads the language file once; the shared tables take its texts.
  void LoadLanguage();
  // Reads the settings file; a file that cannot be read is reported and an empty one used.
  void OpenSettings();
  // Writes the keys changed in Settings() into the settings file as it is now; false (and the
  // message shown) when the file cannot be read or stored.
  bool StoreSettings();
  // The [Ports] section of the settings becomes what COM1.. stand for at the next opening.
  void ApplyPortSettings();
  // Reads the device network and the time-out from the settings and applies the table.
  devices::ApplyResult ReadAndApplyNetwork();
  // Applies the table; runs `networkApplied` afterwards.
  devices::ApplyResult ApplyNetwork();
  // Opens the help file at `topic` in the browser, else in the program's own help window.
  void OpenHelp(const std::string& topic);

  const ProgramPaths& Paths() const { return paths_; }
  platform::MessageService& Messages() { return messages_; }
  Desktop& DesktopServices() { return desktop_; }
  const LanguageFile& Language() const { return language_; }
  const SharedTexts& Shared() const { return shared_; }
  platform::ProfileFile& Settings() { return settings_; }
  // The link lives on its own thread: windows reach it only through the runner.
  LinkRunner& Runner() { return *runner_; }
  // The extra time-out in force (the network dialog's, the settings', a monitor file's); a
  // change reaches the link before any work handed over after it.
  std::int32_t Timeout() const { return timeout_; }
  void SetTimeout(std::int32_t timeout);
  plugins::PluginHost& Host() { return host_; }
  devices::DeviceList& Devices() { return devices_; }
  devices::NetworkModel& Network() { return network_; }
  history::HistoryList& Histories() { return histories_; }
  const platform::Clock& Clock() const { return clock_; }
  // The recorder tick: every recorder whose countdown has run out appends a record.
  void HistoryTick();

  // Runs after every apply of the network: the pen device lists are refilled from it once the
  // monitor configuration exists.
  std::function<void()> networkApplied;

 private:
  ProgramPaths paths_;
  platform::MessageService& messages_;
  Desktop& desktop_;
  const platform::Clock& clock_;
  LanguageFile language_;
  SharedTexts shared_;
  HelpTexts helpTexts_;
  platform::ProfileFile settings_;
  platform::PortMap ports_;
  std::unique_ptr<serial::Link> link_;
  std::unique_ptr<LinkRunner> runner_;  // after the link: ends before it
  std::int32_t timeout_ = kDefaultTimeout;
  plugins::PluginHost host_;
  devices::DeviceList devices_;
  devices::NetworkModel network_;
  history::HistoryList histories_;
};

}  // namespace qg::shell
