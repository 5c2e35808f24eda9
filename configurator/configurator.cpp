/*
 * Builds the program's paths and holds its long-lived state. The constructor creates the link and
 * the register operations. LoadLanguage fills the line and message tables, and OpenSettings fills
 * the port map and the link record before any port is opened. StoreSettings writes the link record
 * back only when the settings file was read. The box helpers give each kind of box its caption and
 * buttons.
 */
#include "configurator/configurator.h"

#include <system_error>

#include "configurator/settings.h"
#include "platform/paths.h"
#include "shell/locate.h"

namespace qg::configurator {

ConfiguratorPaths ConfiguratorPaths::ForThisProgram() {
  ConfiguratorPaths p;
  const auto settingsDir = platform::SettingsDir();
  std::error_code ec;
  // If the current folder cannot be found, `current` is empty and that candidate becomes the bare
  // file name, a relative path.
  const auto current = std::filesystem::current_path(ec);
  p.settingsFile = settingsDir / kSettingsFileName;
  p.languageCandidates = {current / kHwtrFileName, settingsDir / kHwtrFileName};
  p.programDir = platform::ExecutableDir();
  // The shipped translation is added last, and only when one is found.
  if (const auto shipped =
          shell::InstalledTranslation(p.programDir, shell::MessagesLocale(), kHwtrFileName))
    p.languageCandidates.push_back(*shipped);
  return p;
}

// Members are built in declaration order. ports_ is declared before link_, so it exists when the
// link is made from it, and ops_ comes after link_, which it is built on.
Configurator::Configurator(ConfiguratorPaths paths, platform::MessageService& boxes,
                           const platform::Clock& clock, platform::LineOpener opener)
    : paths_(std::move(paths)),
      boxes_(boxes),
      clock_(clock),
      link_(std::make_unique<serial::Link>(serial::LinkVariant::Harrowcfg, ports_, clock_,
                                           std::move(opener))),
      ops_(*link_, clock_) {}

void Configurator::LoadLanguage() {
  language_ = shell::LanguageFile::Load(paths_.languageCandidates);
  // A file that did not load leaves both tables as they were.
  if (!language_.Loaded()) return;
  lines_.Apply(language_);
  messages_.Apply(language_);
}

void Configurator::OpenSettings() {
  std::string error;
  settingsRead_ = settings_.LoadFrom(paths_.settingsFile, error);
  // After a failed read the settings start empty and settingsRead_ stays false, so StoreSettings
  // will not overwrite the file. The port map and the link record then come from the empty
  // settings.
  if (!settingsRead_) {
    settings_ = {};
    Warning(error);
  }
  ports_ = platform::PortMap::FromProfile(settings_);
  ReadSettings(settings_, link_->Par());
}

bool Configurator::StoreSettings() {
  // Nothing is written after a failed read; the caller gets false and no box is shown.
  if (!settingsRead_) return false;
  WriteSettings(settings_, link_->Par());
  std::error_code ec;
  // A failure to create the folder is ignored here; Save then reports its own error.
  std::filesystem::create_directories(paths_.settingsFile.parent_path(), ec);
  std::string error;
  if (settings_.Save(paths_.settingsFile, error)) return true;
  Warning(error);
  return false;
}

void Configurator::ApplyPortSettings() { ports_ = platform::PortMap::FromProfile(settings_); }

// The link's OpenPort returns 0 on success.
bool Configurator::OpenPort() { return link_->OpenPort(&link_->Par()) == 0; }

std::string Configurator::PortFailure(const std::string& usual) const {
  const auto& denied = link_->OpenDenied();
  // Without a recorded refusal, the caller's text is used unchanged.
  if (!denied) return usual;
  serial::PortDeniedTexts texts;
  texts.lead = lines_[kLinePortDenied];
  texts.groupLead = lines_[kLinePortDeniedGroup];
  return texts.Text(link_->Par().port, *denied);
}

std::filesystem::path Configurator::HelpFile() const {
  const auto file = shell::HelpFilePath(paths_.programDir, kHelpFileName);
  std::error_code ec;
  // An empty path is returned as it is, and if making the path absolute fails, the relative one is
  // kept.
  if (file.empty()) return file;
  const auto absolute = std::filesystem::absolute(file, ec);
  return ec ? file : absolute;
}

shell::HelpTexts Configurator::HelpTexts() const {
  shell::HelpTexts t;
  t.caption = lines_[kLineHelpCaption];
  t.back = lines_[kLineHelpBack];
  t.forward = lines_[kLineHelpForward];
  t.contents = lines_[kLineHelpContents];
  t.close = lines_[kLineHelpClose];
  t.missing = lines_[kLineHelpMissing];
  return t;
}

shell::PortsTexts Configurator::PortsTexts() const {
  shell::PortsTexts t;
  t.button = lines_[kLinePorts];
  t.caption = lines_[kLinePortsCaption];
  t.portHeading = lines_[kLinePortsPort];
  t.deviceHeading = lines_[kLinePortsDevice];
  t.standard = lines_[kLinePortsStandard];
  t.refused = lines_[kLinePortsRefused];
  t.noDevices = lines_[kLinePortsNoDevices];
  t.refresh = lines_[kLinePortsRefresh];
  t.absent = lines_[kLinePortsAbsent];
  return t;
}

void Configurator::Warning(const std::string& text) {
  boxes_.Show(platform::BoxKind::Warning, messages_[kSlotAttention], text, platform::Buttons::Ok);
}

// Returns the button the user pressed: Abort, Retry or Ignore.
platform::Answer Configurator::WriteErrorBox(const std::string& text) {
  return boxes_.Show(platform::BoxKind::Warning, messages_[kSlotWriteError], text,
                     platform::Buttons::AbortRetryIgnore);
}

void Configurator::Plain(const std::string& text) {
  boxes_.Show(platform::BoxKind::Message, {}, text, platform::Buttons::Ok);
}

}  // namespace qg::configurator
