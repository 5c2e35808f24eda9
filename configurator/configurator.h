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
#include "shell/texts.h"

namespace qg::configurator {

inline constexpr const char* kHelpFileName = "Hrwcfg.html";

struct ConfiguratorPaths {
  std::filesystem::path settingsFile;                     // Harrowcfg.ini
  std::vector<std::filesystem::path> languageCandidates;  // HWTR.TRL, in order
  std::filesystem::path programDir;                       // help and translations from here
  std::filesystem::path devRoot = "/dev";                 // the serial devices offered for COMn
  std::filesystem::path sysRoot = "/sys";

  // The paths of the running program, found as Quillgraph finds its own: HWTR.TRL in the
  // current folder, then the settings folder, then the translation shipped for the desktop's
  // language; the help from the executable's folder, installed or in the build tree.
  static ConfiguratorPaths ForThisProgram();
};

class Configurator {
 public:
  // `opener` opens the port; tests give one that refuses.
  Configurator(ConfiguratorPaths paths, platform::MessageService& boxes,
               const platform::Clock& clock, platform::LineOpener opener = platform::OpenPosixLine);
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
  // Takes the [Ports] section of the settings into use: the next OpenPort opens the devices it
  // names. On the link's thread while it has one.
  void ApplyPortSettings();
  // Opens the port of the link record; false when it does not open.
  bool OpenPort();
  // What to say when OpenPort failed: that the device refused this user, naming the group that
  // may use it, when that was why; else `usual`.
  std::string PortFailure(const std::string& usual) const;

  // Where the help file belongs (share/quillgraph/help/Hrwcfg.html installed, help/ beside the
  // program in the build tree), absolute; it may be missing.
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

  // The help window's and the port choice's texts, from the line table.
  shell::HelpTexts HelpTexts() const;
  shell::PortsTexts PortsTexts() const;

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
