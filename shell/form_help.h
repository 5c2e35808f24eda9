#pragma once
// The program's own help window: the help file shown at a topic when no browser shows it.
#include <QDialog>

#include "shell/desktop.h"

class QLabel;
class QPushButton;
class QTextBrowser;

namespace qg::shell {

class TFormHelp final : public QDialog {
  Q_OBJECT
 public:
  explicit TFormHelp(QWidget* parent = nullptr);

  // Loads `page.file` (again only when it changed) and scrolls to its topic; a missing file
  // leaves a notice naming where it was looked for.
  void ShowPage(const HelpPage& page);

  QTextBrowser* Browser() const { return browser_; }

 private:
  void ApplyTexts(const HelpTexts& texts);

  QTextBrowser* browser_;
  QPushButton* back_;
  QPushButton* forward_;
  QPushButton* contents_;
  QPushButton* close_;
  HelpPage page_;
};

}  // namespace qg::shell
