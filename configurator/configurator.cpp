#include "configurator/configurator.h"

#include <system_error>

#include "configurator/settings.h"
#include "platform/paths.h"

namespace qg::configurator {

ConfiguratorPaths ConfiguratorPaths::ForThisProgram() {
  ConfiguratorPaths p;
  const auto settingsDir = platform::SettingsDir();
  std::error_code ec;
  const auto current = std::filesystem::current_path(ec);
  p.settingsFile = settingsDir / kSettingsFileName;
  p.languageCandidates = {current / kHwtrFileName, settingsDir / kHwtrFileName};
  p.programDir = platform::ExecutableDir();
  p.startDir = current;
  return p;
}

Configurator::Configurator(ConfiguratorPaths paths, platform::MessageService& boxes,
                           const platform::Clock& clock)
    : paths_(std::move(paths)),
      boxes_(boxes),
      clock_(clock),
      link_(std::make_unique<serial::Link>(serial::LinkVariant::Harrowcfg, ports_, clock_)),
      ops_(*link_, clock_) {}

void Configurator::LoadLanguage() {
  language_ = shell::LanguageFile::Load(paths_.languageCandidates);
  if (!language_.Loaded()) return;
  lines_.Apply(language_);
  messages_.Apply(language_);
}

void Configurator::OpenSettings() {
  std::string error;
  settingsRead_ = settings_.LoadFrom(paths_.settingsFile, error);
  if (!settingsRead_) {
    settings_ = {};
    Warning(error);
  }
  ports_ = platform::PortMap::FromProfile(settings_);
  ReadSettings(settings_, link_->Par());
}

bool Configurator::StoreSettings() {
  if (!settingsRead_) return false;
  WriteSettings(settings_, link_->Par());
  std::error_code ec;
  std::filesystem::create_directories(paths_.settingsFile.parent_path(), ec);
  std::string error;
  if (settings_.Save(paths_.settingsFile, error)) return true;
  Warning(error);
  return false;
}

bool Configurator::OpenPort() { return link_->OpenPort(&link_->Par()) == 0; }

std::filesystem::path Configurator::HelpFile() const {
  for (const auto& dir : {paths_.startDir, paths_.programDir}) {
    if (dir.empty()) continue;
    const auto candidate = dir / "help" / kHelpFileName;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec))
      return std::filesystem::absolute(candidate, ec);
  }
  return {};
}

void Configurator::Warning(const std::string& text) {
  boxes_.Show(platform::BoxKind::Warning, messages_[kSlotAttention], text, platform::Buttons::Ok);
}

platform::Answer Configurator::WriteErrorBox(const std::string& text) {
  return boxes_.Show(platform::BoxKind::Warning, messages_[kSlotWriteError], text,
                     platform::Buttons::AbortRetryIgnore);
}

void Configurator::Plain(const std::string& text) {
  boxes_.Show(platform::BoxKind::Message, {}, text, platform::Buttons::Ok);
}

}  // namespace qg::configurator
