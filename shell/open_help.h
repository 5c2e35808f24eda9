#pragma once
// Opening a help topic so that something always opens: the desktop's browser at the topic, else
// the program's own help window, which also says so when the help file is missing.
#include <string>

#include "shell/desktop.h"

namespace qg::shell {

// The path of a file:// URL: every byte but the unreserved ones and "/" percent-encoded, so
// that a folder name with "#", "?", "%" or blanks still names the file.
std::string UrlPath(const std::string& path);

// Shows `page` (its file made absolute): in the browser when the file is there and a browser
// starts, else in the help window; the help window also when the browser later reports that it
// could not show the page. `desktop` must outlive the browser it starts.
void OpenHelpPage(Desktop& desktop, HelpPage page);

}  // namespace qg::shell
