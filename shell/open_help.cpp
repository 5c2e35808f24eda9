#include "shell/open_help.h"

#include <filesystem>
#include <system_error>

namespace qg::shell {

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
      // Each byte is written as two hex digits, high nibble first: a blank (0x20) becomes "%20".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

void OpenHelpPage(Desktop& desktop, HelpPage page) {
  std::error_code ec;
  if (!page.file.empty())
    if (const auto absolute = std::filesystem::absolute(page.file, ec); !ec) page.file = absolute;
  if (!std::filesystem::is_regular_file(page.file, ec)) {
    desktop.ShowHelp(page);
    return;
  }
  // Captures a copy of `page`, because the browser may report failure after this call has
  // returned.
  const auto fallBack = [&desktop, page] { desktop.ShowHelp(page); };
  if (!desktop.OpenUrl("file://" + UrlPath(page.file.string()) + "#" + page.topic, fallBack))
    fallBack();
}

}  // namespace qg::shell
