/*
 * Checks that TFormHelp opens an HTML help file scrolled to the requested anchor and that its
 * Contents button returns to the top. It also checks that a missing file shows the missing-file
 * text together with the folder it was looked for in.
 */
#include "shell/form_help.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include "window_fixture.h"

namespace qg::shell {
namespace {

TEST(FormHelpTest, ShowsTheTopicOrWhereTheFileBelongs) {
  testing::App();
  testing::TempDir dir;
  std::string html = "<html><body><h1 id=\"Conteudo\">Top</h1>";
  // The 200 filler paragraphs make the page much taller than the 400×300 window, so reaching the
  // later anchor needs a nonzero scroll value.
  for (int i = 0; i < 200; ++i) html += "<p>filler " + std::to_string(i) + "</p>";
  html += "<h2 id=\"Configurar\">Configurar</h2><p>end</p></body></html>";
  testing::WriteFile(dir / "Quillgr.html", html);

  TFormHelp help;
  help.resize(400, 300);
  HelpTexts texts;
  texts.caption = "Help";
  help.ShowPage({dir / "Quillgr.html", "Configurar", texts});
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(help.windowTitle(), "Help");
  EXPECT_TRUE(help.Browser()->toPlainText().contains("filler 199"));
  EXPECT_GT(help.Browser()->verticalScrollBar()->value(), 0);  // at the topic, not the top

  // Contents goes back to the top of the file.
  help.findChild<QPushButton*>("ButtonContents")->click();
  EXPECT_EQ(help.Browser()->verticalScrollBar()->value(), 0);

  // The file is looked up in a directory that does not exist, with default texts.
  help.ShowPage({dir / "missing" / "Quillgr.html", "Conteudo", HelpTexts{}});
  const QString shown = help.Browser()->toPlainText();
  EXPECT_TRUE(shown.contains(QString::fromStdString(HelpTexts{}.missing))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromStdString((dir / "missing").string())));
}

}  // namespace
}  // namespace qg::shell
