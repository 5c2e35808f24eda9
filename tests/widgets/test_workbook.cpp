/*
 * Tests the spreadsheet widgets: Sheet, a table view with its model, and Workbook, which holds
 * sheets in a QTabWidget. Sheet is checked for selection text in A1 notation, and for a print area
 * with the page layout and PDF printing built from it. It is also checked for copying as
 * tab-separated text and HTML, bulk filling many rows, and column headings, widths and hiding.
 * Workbook is checked for keeping at least one sheet, and for telling sheet changes made in code
 * apart from those the user makes by clicking a tab.
 */
#include "widgets/workbook.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "tests/widgets/qt_app.h"

namespace qg::widgets {
namespace {

class SheetTest : public ::testing::Test {
 protected:
  // Declared before the Sheet because members are built in declaration order.
  QApplication& app = test::App();  // before any widget
  Sheet sheet;
};

TEST_F(SheetTest, SelectionReadsAsText) {
  const std::pair<const char*, const char*> cases[] = {{"B2:AC9", "B2:AC9"},
                                                       {"AC9:B2", "B2:AC9"},
                                                       {"C3", "C3"},
                                                       {"a1:b2", "A1:B2"},
                                                       {"B2:B2", "B2"}};
  for (const auto& [in, out] : cases) {
    // Case and corner order are normalised, and a one-cell range reads as that cell alone.
    ASSERT_TRUE(sheet.setSelectionText(in)) << in;
    EXPECT_EQ(sheet.selectionText(), out) << in;
  }
  EXPECT_FALSE(sheet.setSelectionText("B2:"));
  EXPECT_FALSE(sheet.setSelectionText("hello"));
  // Refused text leaves the selection from the last accepted one.
  EXPECT_EQ(sheet.selectionText(), "B2");  // unchanged

  // Two ranges, as a control-drag makes them.
  ASSERT_TRUE(sheet.setSelectionText("E5"));
  QItemSelectionModel* sm = sheet.view()->selectionModel();
  // Model indices are zero-based, so (1,1)..(2,2) is B2:C3.
  sm->select(QItemSelection(sheet.model()->index(1, 1), sheet.model()->index(2, 2)),
             QItemSelectionModel::Select);
  // Several ranges are joined by commas, with B2:C3 before E5.
  EXPECT_EQ(sheet.selectionText(), "B2:C3,E5");

  // Nothing selected: the current cell.
  sm->clearSelection();
  // NoUpdate moves the current cell without selecting it: row 6, column 3 (zero-based) is D7.
  sm->setCurrentIndex(sheet.model()->index(6, 3), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(sheet.selectionText(), "D7");
  Sheet fresh;
  // A new sheet reports A1.
  EXPECT_EQ(fresh.selectionText(), "A1");
}

TEST_F(SheetTest, SelectionBeyondTheShownRowsIsStillSelectable) {
  // The model grows to hold selected rows that lie beyond those shown.
  ASSERT_TRUE(sheet.setSelectionText("B2:C5000"));
  EXPECT_EQ(sheet.selectionText(), "B2:C5000");
  EXPECT_GE(sheet.model()->rowCount(), 5000);
}

TEST_F(SheetTest, PrintArea) {
  // An empty text means there is no print area.
  EXPECT_EQ(sheet.printArea(), "");
  EXPECT_TRUE(sheet.setPrintArea("A1:AA11"));
  EXPECT_EQ(sheet.printArea(), "A1:AA11");
  EXPECT_FALSE(sheet.setPrintArea("A1:AA"));  // incomplete: refused, kept
  EXPECT_EQ(sheet.printArea(), "A1:AA11");
  // Setting an empty text clears the area.
  EXPECT_TRUE(sheet.setPrintArea(""));
  EXPECT_EQ(sheet.printArea(), "");
}

TEST_F(SheetTest, PrintLayoutCoversThePrintAreaOnly) {
  for (int r = 1; r <= 300; ++r) {
    for (int c = 1; c <= 6; ++c) sheet.setCellText(r, c, QString("%1,%2").arg(r).arg(c));
  }
  // A width of 0 hides column 3.
  sheet.setColumnWidth(3, 0);  // hidden: never printed
  const QRectF page(0, 0, 2000, 1000);
  ASSERT_TRUE(sheet.setPrintArea("B2:D5"));
  auto pages = sheet.printLayout(page, nullptr);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].firstRow, 2);
  EXPECT_EQ(pages[0].lastRow, 5);
  // Columns B..D without the hidden C leave 2 and 4.
  EXPECT_EQ(pages[0].columns, (std::vector<int>{2, 4}));

  // Without a print area: every used cell, over several pages with no row lost or repeated.
  ASSERT_TRUE(sheet.setPrintArea(""));
  pages = sheet.printLayout(page, nullptr);
  ASSERT_GT(pages.size(), 1u);
  int next = 1;
  for (const auto& p : pages) {
    EXPECT_EQ(p.firstRow, next);
    // The used columns are 1..6, less the hidden 3.
    EXPECT_EQ(p.columns, (std::vector<int>{1, 2, 4, 5, 6}));
    // Each page must start on the row after the previous page's last, so no row is lost or
    // repeated.
    next = p.lastRow + 1;
  }
  // All 300 rows are printed.
  EXPECT_EQ(next, 301);
}

TEST_F(SheetTest, PrintsToPdfInEitherOrientation) {
  for (int r = 1; r <= 400; ++r) sheet.setCellText(r, 2, QString::number(r));
  QTemporaryDir dir;
  const QString portrait = dir.filePath("p.pdf"), landscape = dir.filePath("l.pdf");
  // printToPdf returns the number of pages written.
  const int portraitPages = sheet.printToPdf(portrait);
  sheet.setPrintLandscape(true);
  const int landscapePages = sheet.printToPdf(landscape);
  EXPECT_GT(portraitPages, 1);
  EXPECT_GT(landscapePages, portraitPages);  // fewer rows fit on a landscape page
  for (const QString& path : {portrait, landscape}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Counts the page objects in the PDF text, so the returned count matches the file.
    EXPECT_EQ(pdf.count("/Type /Page\n"), path == portrait ? portraitPages : landscapePages);
  }
  Sheet empty;
  // An empty sheet prints no pages.
  EXPECT_EQ(empty.printToPdf(dir.filePath("e.pdf")), 0);
}

TEST_F(SheetTest, CopiesTabSeparatedTextAndHtml) {
  sheet.setCellText(1, 1, "hidden caption");
  // Column A is hidden, so its text is left out of both copy forms even though A1:C2 is selected.
  sheet.setColumnWidth(1, 0);
  sheet.setCellText(1, 2, "a\tb");
  sheet.setCellText(1, 3, "say \"hi\"");
  sheet.setCellText(2, 2, "<b>&x</b>");
  sheet.setCellText(2, 3, "12.5");
  ASSERT_TRUE(sheet.setSelectionText("A1:C2"));
  // Cells holding a tab or a quote are quoted, with inner quotes doubled. Other text, HTML-like or
  // not, is copied as is, and each row ends with a newline.
  EXPECT_EQ(sheet.selectionAsText(), "\"a\tb\"\t\"say \"\"hi\"\"\"\n<b>&x</b>\t12.5\n");
  const QString html = sheet.selectionAsHtml();
  EXPECT_TRUE(html.contains("<tr><td>a\tb</td><td>say &quot;hi&quot;</td></tr>"));
  // The HTML form escapes <, >, & and ", but leaves tabs alone.
  EXPECT_TRUE(html.contains("<td>&lt;b&gt;&amp;x&lt;/b&gt;</td><td>12.5</td>"));
  EXPECT_FALSE(html.contains("hidden caption"));

  sheet.copySelection();
  // copySelection puts both forms on the clipboard, and the text form matches selectionAsText.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasText());
  EXPECT_TRUE(mime->hasHtml());
  EXPECT_EQ(mime->text(), sheet.selectionAsText());
}

TEST_F(SheetTest, HoldsAHundredThousandRows) {
  {
    // bulk lives for the whole fill, and the checks come after the closing brace once it is gone.
    Sheet::BulkFill bulk(sheet);
    for (int r = 1; r <= 100000; ++r) {
      sheet.setCellText(r, 2, QString::number(r));
      sheet.setCellText(r, 3, "x");
    }
  }
  // lastRow and lastColumn follow the highest used cell.
  EXPECT_EQ(sheet.lastRow(), 100000);
  EXPECT_EQ(sheet.lastColumn(), 3);
  EXPECT_GE(sheet.model()->rowCount(), 100000);
  EXPECT_EQ(sheet.model()->data(sheet.model()->index(99999, 1), Qt::DisplayRole).toString(),
            "100000");
  sheet.resize(600, 400);
  sheet.view()->scrollToBottom();
  // The row at mid-viewport after scrolling to the bottom must be near the end, so the view
  // reaches every row.
  EXPECT_GE(sheet.view()->rowAt(sheet.view()->viewport()->height() / 2), 99000);
  sheet.setCellText(100000, 2, "");
  sheet.setCellText(100000, 3, "");
  // Emptying both cells of the last row moves lastRow back one.
  EXPECT_EQ(sheet.lastRow(), 99999);
  // Rows and columns are 1-based, so row 0 and any column past kMaxColumn are refused.
  EXPECT_FALSE(sheet.setCellText(0, 1, "x"));
  EXPECT_FALSE(sheet.setCellText(1, kMaxColumn + 1, "x"));
}

TEST_F(SheetTest, WidthsSetDuringABulkFillReachTheView) {
  {
    Sheet::BulkFill bulk(sheet);
    sheet.setColumnWidth(40, 512);
    sheet.setColumnWidth(41, 0);
    sheet.setColumnWidth(42, 5120);
  }
  // Setting column 42's width extends the model to 42 columns.
  EXPECT_EQ(sheet.model()->columnCount(), 42);
  EXPECT_TRUE(sheet.isColumnHidden(41));
  // View columns are zero-based: view 41 is column 42 at 5120, and view 39 is column 40 at 512.
  EXPECT_GT(sheet.view()->columnWidth(41), 5 * sheet.view()->columnWidth(39));
}

TEST_F(SheetTest, HeadingsAndWidths) {
  sheet.setColumnHeading(4, "Pena 1");
  EXPECT_EQ(sheet.columnHeading(4), "Pena 1");
  // A column without a heading shows its letters.
  EXPECT_EQ(sheet.columnHeading(5), "E");
  // Header section 3 is column 4, since sections are zero-based.
  EXPECT_EQ(sheet.model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Pena 1");
  sheet.setColumnWidth(2, 2560);
  sheet.setColumnWidth(5, 512);
  EXPECT_EQ(sheet.columnWidth(2), 2560);
  // View 1 is column 2 at 2560 and view 4 is column 5 at 512, so the view must be wider than 4 *
  // 512 / 2 = 1024.
  EXPECT_GT(sheet.view()->columnWidth(1), 4 * sheet.view()->columnWidth(4) / 2);
  sheet.setColumnWidth(1, 0);
  EXPECT_TRUE(sheet.isColumnHidden(1));
  sheet.setColumnHidden(2, true);
  EXPECT_TRUE(sheet.isColumnHidden(2));
  sheet.setColumnHidden(2, false);
  // Unhiding brings back the width set before hiding.
  EXPECT_EQ(sheet.columnWidth(2), 2560);
  EXPECT_FALSE(sheet.isColumnHidden(2));
}

TEST(Workbook, SheetsAndTheUsersChoice) {
  test::App();
  Workbook book;
  EXPECT_EQ(book.sheetCount(), 1);
  EXPECT_FALSE(book.removeSheet(0));  // always one sheet
  book.setSheetName(0, "a.hst");
  // appendSheet returns the new sheet, so it can be filled at once.
  book.appendSheet("b.hst").setCellText(1, 1, "B");
  // Inserting at 0 moves the other sheets one place right.
  book.insertSheet(0, "first");
  ASSERT_EQ(book.sheetCount(), 3);
  EXPECT_EQ(book.sheetName(0), "first");
  EXPECT_EQ(book.sheetName(2), "b.hst");
  EXPECT_EQ(book.sheet(2).cellText(1, 1), "B");

  QSignalSpy changed(&book, &Workbook::currentSheetChanged);
  QSignalSpy chosen(&book, &Workbook::sheetChosen);
  // A change made in code emits currentSheetChanged only.
  book.setCurrentSheet(2);
  EXPECT_EQ(book.currentIndex(), 2);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(chosen.count(), 0);  // not by the user

  book.resize(500, 300);
  // Shown and sized so the tab bar has real tab positions to click.
  book.show();
  auto* tabs = book.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  QTabBar* bar = tabs->tabBar();
  // Clicks the middle of tab 1 with a press and a release sent straight to the tab bar.
  const QPoint p = bar->tabRect(1).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), bar->mapToGlobal(QPointF(p)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), bar->mapToGlobal(QPointF(p)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &release);
  EXPECT_EQ(book.currentIndex(), 1);
  ASSERT_EQ(chosen.count(), 1);
  // sheetChosen carries the index that was chosen.
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);

  EXPECT_TRUE(book.removeSheet(1));
  EXPECT_EQ(book.sheetCount(), 2);
  // Removing sheet 1 moves b.hst down to index 1.
  EXPECT_EQ(book.sheet(1).cellText(1, 1), "B");
  // An index past the end is refused.
  EXPECT_FALSE(book.removeSheet(5));
}

}  // namespace
}  // namespace qg::widgets
