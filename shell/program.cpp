#include "shell/program.h"

#include <cstdlib>
#include <system_error>

#include "platform/paths.h"
#include "shell/locate.h"

namespace qg::shell {
namespace {

// The path of a file:// URL: every byte but the unreserved ones and "/" percent-encoded, so
// that a folder name with "#", "?", "%" or blanks still names the file.
std::string UrlPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

ProgramPaths ProgramPaths::ForThisProgram() {
  ProgramPaths p;
  const auto settingsDir = platform::SettingsDir();
  std::error_code ec;
  const auto current = std::filesystem::current_path(ec);
  p.settingsFile = settingsDir / kSettingsFileName;
  p.languageCandidates = LanguageCandidates(current, settingsDir);
  p.programDir = platform::ExecutableDir();
  // A file of the user's own comes first; then the translation shipped for the desktop's
  // language, chosen the way every program of the desktop chooses its messages.
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (const auto shipped = InstalledTranslation(p.programDir, locale))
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
  // Something always opens: the browser at the topic, else the program's own help window, which
  // also says so when the help file is missing.
  HelpPage page{HelpFilePath(paths_.programDir), topic, helpTexts_};
  std::error_code ec;
  if (!page.file.empty())
    if (const auto absolute = std::filesystem::absolute(page.file, ec); !ec) page.file = absolute;
  if (!FindHelpFile(paths_.programDir)) {
    desktop_.ShowHelp(page);
    return;
  }
  Desktop& desktop = desktop_;
  const auto fallBack = [&desktop, page] { desktop.ShowHelp(page); };
  if (!desktop_.OpenUrl("file://" + UrlPath(page.file.string()) + "#" + topic, fallBack))
    fallBack();
}

}  // namespace qg::shell
