#pragma once
// What the shell asks of the desktop: opening a help page in the browser, showing it in the
// program's own help window, and starting a program detached. The program uses the toolkit's;
// tests record the requests.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/texts.h"

namespace qg::shell {

// A help page for the program's own window: `file` at the anchor `topic`. The file may be
// missing; the window then says where it was looked for.
struct HelpPage {
  std::filesystem::path file;
  std::string topic;
  HelpTexts texts;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // `url` is a file:// URL with a fragment naming the topic. False when no browser could be
  // started; `failed` runs later, on the window thread, when the one started reports that it
  // could not show the page.
  virtual bool OpenUrl(const std::string& url, std::function<void()> failed) = 0;
  virtual void ShowHelp(const HelpPage& page) = 0;
  // Starts `program` with `arguments` as they are (never through a shell) and does not wait.
  virtual bool StartDetached(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments) = 0;
};

class RecordingDesktop final : public Desktop {
 public:
  struct Start {
    std::filesystem::path program;
    std::vector<std::string> arguments;
  };
  bool OpenUrl(const std::string& url, std::function<void()> failed) override {
    urls.push_back(url);
    if (browserStarts) browserFailures.push_back(std::move(failed));
    return browserStarts;
  }
  void ShowHelp(const HelpPage& page) override { helpPages.push_back(page); }
  bool StartDetached(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments) override {
    starts.push_back({program, arguments});
    return true;
  }
  bool browserStarts = true;
  std::vector<std::string> urls;
  // What runs when each started browser reports its failure.
  std::vector<std::function<void()>> browserFailures;
  std::vector<HelpPage> helpPages;
  std::vector<Start> starts;
};

}  // namespace qg::shell
