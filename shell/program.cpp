#include "shell/program.h"

#include <cstdlib>
#include <system_error>

#include "platform/paths.h"
#include "shell/locate.h"
#include "shell/open_help.h"

namespace qg::shell {
ProgramPaths ProgramPaths::ForThisProgram() {
  ProgramPaths p;
  const auto settingsDir = platform::SettingsDir();
  std::error_code ec;
  const auto current = std::filesystem::current_path(ec);
  p.settingsFile = settingsDir / kSettingsFileName;
  p.languageCandidates = LanguageCandidates(current, settingsDir);
  p.programDir = platform::ExecutableDir();
  // A file of the user's own comes first; then the translation shipped for the desktop's
  // language.
  if (const auto shipped = InstalledTranslation(p.programDir, MessagesLocale()))
    p.languageCandidates.push_back(*shipped);
  p.startDir = current;
  if (const char* path = std::getenv("PATH")) p.pathVariable = path;
  return p;
}

Program::Program(ProgramPaths paths, platform::MessageService& messages, Desktop& desktop,
                 const platform::Clock& clock)
    : paths_(std::move(paths)),
      messages_(messages),
      desktop_(desktop),
      clock_(clock),
      link_(std::make_unique<serial::Link>(serial::LinkVariant::Quillgraph, ports_, clock_)),
      runner_(std::make_unique<LinkRunner>(*link_)),
      host_(platform::PluginDir(paths_.programDir)) {
  link_->Par().timeout = kDefaultTimeout;  // before the link's thread has any work
}

void Program::SetTimeout(std::int32_t timeout) {
  timeout_ = timeout;
  runner_->Post([timeout](serial::Link& link) { link.Par().timeout = timeout; }, nullptr, {});
}

void Program::LoadLanguage() {
  language_ = LanguageFile::Load(paths_.languageCandidates);
  if (language_.Loaded()) {
    shared_.Apply(language_);
    helpTexts_.Apply(language_);
  }
}

void Program::OpenSettings() {
  std::string error;
  settings_ = platform::ProfileFile();
  if (!settings_.LoadFrom(paths_.settingsFile, error)) {
    settings_ = platform::ProfileFile();
    messages_.Warning(error);  // it names the file
  }
  ApplyPortSettings();
}

void Program::ApplyPortSettings() {
  // The link reads the map when it opens a port: it changes where the link lives.
  runner_->Run([&](serial::Link&) { ports_ = platform::PortMap::FromProfile(settings_); });
}

bool Program::StoreSettings() {
  // Only the keys changed since the file was read go into it, as it is now: what was added to
  // it meanwhile stays, and a file that cannot be read is not written at all.
  std::error_code ec;
  std::filesystem::create_directories(paths_.settingsFile.parent_path(), ec);
  std::string error;
  if (settings_.Save(paths_.settingsFile, error)) return true;
  messages_.Warning(error);  // it names the file
  return false;
}

devices::ApplyResult Program::ReadAndApplyNetwork() {
  std::int32_t timeout = timeout_;
  devices::ReadNetworkSettings(settings_, network_, timeout);
  if (timeout != timeout_) SetTimeout(timeout);
  return ApplyNetwork();
}

devices::ApplyResult Program::ApplyNetwork() {
  auto result =
      devices::ApplyNetwork(network_, devices_, host_, networkApplied, shared_.addressOutOfRange);
  if (!result.ok) messages_.Message(result.message);
  return result;
}

void Program::HistoryTick() { history::HistoryTick(histories_, devices_, clock_); }

void Program::OpenHelp(const std::string& topic) {
  OpenHelpPage(desktop_, HelpPage{HelpFilePath(paths_.programDir), topic, helpTexts_});
}

}  // namespace qg::shell
