// A monitor window printed and copied through the main window's commands, offscreen, to a PDF
// file read back with poppler's tools.
#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QToolButton>

#include "monitor/ui/form_graph.h"
#include "monitor/ui/monitor_desk.h"
#include "pdf_reader.h"
#include "shell/print_commands.h"
#include "shell/window_fixture.h"
#include "widgets/chart.h"

namespace qg::shell {
namespace {

// Gives each test its own temporary folders, scripted messages and a recording desktop from
// WindowFixture; the main window exists only after Start().
class PrintMonitorTest : public ::testing::Test, public testing::WindowFixture {};

TEST_F(PrintMonitorTest, PrintedOnWhitePaperAsTextAndLinesThenSilverAgain) {
  // Fails rather than skips when the poppler tools are absent, since the PDF checks below read the
  // printed file with them.
  if (!testing::HasPoppler())
    FAIL() << "pdftotext, pdfinfo and pdftoppm are needed: run scripts/setup";
  Start();
  monitor::TFormGraph* m = mainWindow->MonitorDesk()->CreateMonitor(false);
  ASSERT_NE(m, nullptr);
  // Makes the area's first sub-window the active one before the toolbar commands are clicked.
  mainWindow->MdiArea()->setActiveSubWindow(mainWindow->MdiArea()->subWindowList().front());
  m->SetChartTitle("Estufa de secagem");
  for (int pen = 0; pen < 8; ++pen) {
    m->SetPenLabels(pen, "Sensor" + std::to_string(pen + 1), "°C");
    m->SetValueText(pen, std::to_string(20 + pen) + ".5");
    m->SetSeriesActive(pen, true);
    // Points are one second apart in day units (1/86400), the last one second before 45000.0, the
    // fixture clock's time; y runs from 10·pen to 10·pen+9.
    for (int i = 0; i < 120; ++i)
      m->Chart1()->series(pen).addXY(45000.0 - (120 - i) / 86400.0, 10.0 * pen + (i % 10));
  }
  // A panel marked by the window keeps its mark after printing.
  QPalette marked = m->PanelCh(2)->palette();
  marked.setColor(QPalette::Window, QColor(255, 200, 200));
  m->PanelCh(2)->setPalette(marked);
  // Colours taken before printing, so the checks after it show the window is left as it was.
  const QColor face = m->PanelCh(0)->palette().color(QPalette::Window);
  const QColor status = m->findChild<QFrame*>("PanelStatus")->palette().color(QPalette::Window);

  const std::string pdf = (dir.Path() / "monitor.pdf").string();
  int asked = 0;
  // Stands in for the print dialog: counts its calls, checks that print-to-file and all pages are
  // offered, sends the output to the PDF file and accepts.
  mainWindow->Printing()->confirmPrint = [&](QPrintDialog& dialog) {
    ++asked;
    EXPECT_TRUE(dialog.options().testFlag(QAbstractPrintDialog::PrintToFile));
    EXPECT_EQ(dialog.printRange(), QAbstractPrintDialog::AllPages);
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(QString::fromStdString(pdf));
    return true;
  };
  mainWindow->SpeedButton("SpeedButtonPrint")->click();
  EXPECT_EQ(asked, 1);
  const testing::PdfInfo info = testing::InfoOf(pdf);
  EXPECT_EQ(info.pages, 1);
  const std::string text = testing::TextOf(pdf);
  // "27.5" is the value text of pen 7, captioned Sensor8.
  for (const char* word : {"Estufa de secagem", "Sensor1", "Sensor8", "27.5", "23:56:00"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  // Under 3% of the rendered page is dark, so the print is on white and not on the silver the
  // chart shows on screen.
  EXPECT_LT(testing::DarkShare(testing::PageImage(pdf, 40)), 0.03);

  // After printing, the chart has its silver back and its screen margins.
  EXPECT_EQ(m->Chart1()->backColor(), QColor(192, 192, 192));
  EXPECT_EQ(m->Chart1()->marginsPercent(), QRectF(1.0, 2.0, 2.0, 1.0));
  EXPECT_EQ(m->PanelCh(0)->palette().color(QPalette::Window), face);
  EXPECT_EQ(m->PanelCh(2)->palette().color(QPalette::Window), QColor(255, 200, 200));
  EXPECT_EQ(m->findChild<QFrame*>("PanelStatus")->palette().color(QPalette::Window), status);
  EXPECT_TRUE(m->PanelCh(0)->autoFillBackground());

  // Copied: a picture of the whole window.
  QApplication::clipboard()->clear();
  mainWindow->SpeedButton("SpeedButtonCopy")->click();
  EXPECT_EQ(QApplication::clipboard()->image(), m->grab().toImage());
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace
}  // namespace qg::shell
