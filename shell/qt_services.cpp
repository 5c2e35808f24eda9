/*
 * Maps the platform's box kinds and button sets onto QMessageBox, and its result back to an
 * Answer. URLs are opened by spawning xdg-open, whose exit status a timer on the application's
 * event loop polls; the failure callback runs only when the opener exits nonzero promptly. The
 * help window is made lazily, and detached processes are started through QProcess.
 */
#include "shell/qt_services.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include "shell/form_help.h"

namespace qg::shell {

using platform::Answer;
using platform::Buttons;

platform::Answer QtMessageService::Show(platform::BoxKind kind, const std::string& title,
                                        const std::string& text, platform::Buttons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == platform::BoxKind::Warning) icon = QMessageBox::Warning;
  if (kind == platform::BoxKind::Confirmation) icon = QMessageBox::Question;
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  switch (buttons) {
    case Buttons::Ok:
      set = QMessageBox::Ok;
      break;
    case Buttons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case Buttons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      break;
    case Buttons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case Buttons::AbortRetryIgnore:
      set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      break;
  }
  // An empty title falls back to the application title given at construction.
  const QString caption = Q(title.empty() ? applicationTitle_ : title);
  QMessageBox box(icon, caption, Q(text), set, QApplication::activeWindow());
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Abort:
      return Answer::Abort;
    case QMessageBox::Retry:
      return Answer::Retry;
    case QMessageBox::Ignore:
      return Answer::Ignore;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    // Escape or closing the box gives a button outside these cases, and the answer then comes from
    // platform::CloseAnswer for this button set.
    default:
      return platform::CloseAnswer(buttons);
  }
}

namespace {

// xdg-open reports a page nobody could show by its exit status, at once or within seconds;
// after that it is a browser it waits for, whose status says nothing about the page.
constexpr int kOpenerVerdictMs = 10000;

// Follows the opener until it ends, reaping it, and runs `failed` on a prompt failure.
void WatchOpener(pid_t pid, std::function<void()> failed) {
  // Parented to the application so that it outlives this call; it deletes itself with deleteLater
  // once the child is reaped.
  auto* timer = new QTimer(QCoreApplication::instance());
  QElapsedTimer clock;
  clock.start();
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, pid, failed = std::move(failed)] {
    int status = 0;
    // With WNOHANG, 0 means still running, pid means reaped, and -1 means no status is available
    // any more.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    const bool prompt = clock.elapsed() < kOpenerVerdictMs;
    if (done == 0) {
      // Past the verdict window, polling slows from 100 ms to 2 s, since only reaping remains to
      // do.
      if (!prompt) timer->setInterval(2000);
      return;
    }
    timer->stop();
    timer->deleteLater();
    // A status lost to someone else's wait says nothing either way: no second window for it.
    const bool failedPromptly =
        done == pid && prompt && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (failedPromptly && failed) failed();
  });
  timer->start();
}

}  // namespace

QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() = default;

bool QtDesktop::OpenUrl(const std::string& url, std::function<void()> failed) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* const argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // When the spawn fails (for example, xdg-open is not found on PATH), false is returned and the
  // caller shows the help window itself; `failed` is never kept.
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  WatchOpener(pid, std::move(failed));
  return true;
}

void QtDesktop::ShowHelp(const HelpPage& page) {
  // Created on first use and reused for every later page.
  if (!help_) help_ = std::make_unique<TFormHelp>();
  help_->ShowPage(page);
}

bool QtDesktop::StartDetached(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& a : arguments) args << Q(a);
  return QProcess::startDetached(QString::fromStdString(program.string()), args);
}

}  // namespace qg::shell
