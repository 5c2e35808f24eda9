/*
 * A non-modal help window around a text browser with back, forward, contents and close buttons.
 * ShowPage is the entry point. It retitles the buttons, loads the file only when it differs or
 * nothing is shown yet, scrolls to the topic, and remembers the page so that contents can return
 * to the top of that file.
 */
#include "shell/form_help.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

#include "shell/qt_services.h"

namespace qg::shell {

TFormHelp::TFormHelp(QWidget* parent) : QDialog(parent) {
  setObjectName("FormHelp");
  // A window of its own that stays while the user works in the program.
  setWindowFlag(Qt::Window);
  setModal(false);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("BrowserHelp");
  // Links inside the help stay here; links out of it go to whatever the desktop has.
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);
  back_ = new QPushButton(this);
  back_->setObjectName("ButtonBack");
  forward_ = new QPushButton(this);
  forward_->setObjectName("ButtonForward");
  contents_ = new QPushButton(this);
  contents_->setObjectName("ButtonContents");
  close_ = new QPushButton(this);
  close_->setObjectName("ButtonClose");
  back_->setIcon(QIcon::fromTheme("go-previous"));
  forward_->setIcon(QIcon::fromTheme("go-next"));
  contents_->setIcon(QIcon::fromTheme("go-home"));
  // Both stay disabled until the browser's history signals report somewhere to go.
  back_->setEnabled(false);
  forward_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addWidget(contents_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);

  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents_, &QPushButton::clicked, browser_, [this] {
    std::error_code ec;
    // Does nothing when the remembered file is not a regular file. The error_code overload keeps
    // the check from throwing.
    if (!std::filesystem::is_regular_file(page_.file, ec)) return;
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page_.file.string())));
    browser_->verticalScrollBar()->setValue(0);
  });
  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  resize(720, 600);
  // Default texts stay until the first ShowPage supplies the language's own.
  ApplyTexts(HelpTexts{});
}

void TFormHelp::ApplyTexts(const HelpTexts& texts) {
  setWindowTitle(Q(texts.caption));
  back_->setText(Q(texts.back));
  forward_->setText(Q(texts.forward));
  contents_->setText(Q(texts.contents));
  close_->setText(Q(texts.close));
}

void TFormHelp::ShowPage(const HelpPage& page) {
  ApplyTexts(page.texts);
  std::error_code ec;
  if (std::filesystem::is_regular_file(page.file, ec)) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.file.string()));
    // Reloading only for a new file keeps the reader's history when F1 asks for another topic in
    // the same file. clearHistory then starts the back list at the new file.
    if (page_.file != page.file || browser_->source().isEmpty()) {
      browser_->setSource(url);
      browser_->clearHistory();
    }
    if (!page.topic.empty()) browser_->scrollToAnchor(Q(page.topic));
  } else {
    browser_->setSource(QUrl());
    browser_->clear();
    // Both the notice and the path are HTML-escaped, so a path containing < or & shows as plain
    // text.
    browser_->setHtml(QStringLiteral("<p>%1</p><p><code>%2</code></p>")
                          .arg(Q(page.texts.missing).toHtmlEscaped(),
                               QString::fromStdString(page.file.string()).toHtmlEscaped()));
  }
  // The page is stored even when its file was missing. A later ShowPage for the same file still
  // reloads, because the source was cleared above and source().isEmpty() holds.
  page_ = page;
  show();
  raise();
  activateWindow();
}

}  // namespace qg::shell
