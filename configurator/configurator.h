#pragma once
// What Harrowcfg holds for its whole run, one object owned by main (tests build as many as they
// need): settings, language file, texts, link and register operations, the configuration record
// and the dirty flags.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configurator/line_table.h"
#include "configurator/message_table.h"
#include "harrowmeter/config.h"
#include "harrowmeter/operations.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "serial/link.h"
#include "shell/language.h"

namespace qg::configurator {

inline constexpr const char* kHelpFileName = "Hrwcfg.html";

struct ConfiguratorPaths {
  std::filesystem::path settingsFile;                     // Harrowcfg.ini
  std::vector<std::filesystem::path> languageCandidates;  // HWTR.TRL, in order
  std::filesystem::path programDir;                       // help/ beside the program
  std::filesystem::path startDir;                         // help/ looked for here first

  // The paths of the running program: settings folder, current folder, executable folder.
  static ConfiguratorPaths ForThisProgram();
};

class Configurator {
 public:
  Configurator(ConfiguratorPaths paths, platform::MessageService& boxes,
               const platform::Clock& clock);
  Configurator(const Configurator&) = delete;
  Configurator& operator=(const Configurator&) = delete;

  // Reads HWTR.TRL once; the line table and the message table take its lines. A missing or
  // unreadable file is no error: the built-in texts stay.
  void LoadLanguage();
  // Reads the settings file into the link record. A file that exists but cannot be read is
  // reported and will not be overwritten at the end (its other sections would be lost).
  void OpenSettings();
  // Writes the link record's port, rate and address; false (and reported) when the file cannot
  // be stored.
  bool StoreSettings();
  // Opens the port of the link record; false when it does not open.
  bool OpenPort();

  // The help file: help/Hrwcfg.html in the start folder, else beside the program.
  std::filesystem::path HelpFile() const;

  const ConfiguratorPaths& Paths() const { return paths_; }
  platform::MessageService& Boxes() { return boxes_; }
  const platform::Clock& Clock() const { return clock_; }
  const shell::LanguageFile& Language() const { return language_; }
  const LineTable& Lines() const { return lines_; }
  const MessageTable& Messages() const { return messages_; }
  platform::ProfileFile& Settings() { return settings_; }
  serial::Link& Link() { return *link_; }
  harrowmeter::RegisterOps& Ops() { return ops_; }
  harrowmeter::HarrowmeterConfig& Config() { return config_; }

  // The application title (line 90), the caption of plain boxes.
  const std::string& ApplicationTitle() const { return lines_[kLineApplicationTitle]; }

  // A box of each kind the program shows, with its caption from the message table.
  void Warning(const std::string& text);                    // "Atenção", OK
  platform::Answer WriteErrorBox(const std::string& text);  // "Erro na escrita", Abort/Retry/Ignore
  void Plain(const std::string& text);                      // the application title, OK

 private:
  ConfiguratorPaths paths_;
  platform::MessageService& boxes_;
  const platform::Clock& clock_;
  shell::LanguageFile language_;
  LineTable lines_;
  MessageTable messages_;
  platform::ProfileFile settings_;
  bool settingsRead_ = true;
  platform::PortMap ports_;
  std::unique_ptr<serial::Link> link_;
  harrowmeter::RegisterOps ops_;
  harrowmeter::HarrowmeterConfig config_{};
};

}  // namespace qg::configurator
