#pragma once
// Opening the help file in the desktop's browser; tests record the requests instead.
#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <string>

namespace qg::configurator {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // `url` is a file:// URL with a fragment naming the topic; false when nothing could show it.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
 public:
  bool OpenUrl(const std::string& url) override {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
  }
};

}  // namespace qg::configurator
