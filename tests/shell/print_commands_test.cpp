// Printing and copying the main window's children, offscreen: the print dialog is answered by the
// test, which prints to PDF files and reads them back with poppler's tools.
#include "shell/print_commands.h"

#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QToolButton>

#include "history/history.h"
#include "pdf_reader.h"
#include "shell/window_fixture.h"
#include "viewer/data_set_builder.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_file.h"
#include "viewer/ui/form_list.h"
#include "widgets/chart.h"
#include "widgets/workbook.h"

namespace qg::shell {
namespace {

using testing::DarkShare;
using testing::HasPoppler;
using testing::InfoOf;
using testing::PageImage;
using testing::PdfInfo;
using testing::TextOf;
using viewer::testing::At;
using viewer::testing::DataSet;

// Starts the program and hooks its print dialog: instead of showing the dialog, confirmPrint
// records what it offered and then either cancels or sends the output to the PDF path in pdf.
class PrintCommandsTest : public ::testing::Test, public testing::WindowFixture {
 protected:
  void SetUp() override {
    // The test fails rather than skips, because every test here reads its PDFs back with poppler's
    // tools.
    if (!HasPoppler()) FAIL() << "pdftotext, pdfinfo and pdftoppm are needed: run scripts/setup";
    Begin();
  }
  // The program started (again), its print dialog answered by the test.
  void Begin() {
    Start();
    printing = mainWindow->Printing();
    ASSERT_NE(printing, nullptr);
    graphs = mainWindow->FileGraphs();
    // Begin can run again to restart the program, for example after writing a language file, and
    // then hooks the new window. The hook counts each dialog and copies its options, range and
    // proposed file before deciding, so a cancelled print is recorded too.
    printing->confirmPrint = [this](QPrintDialog& dialog) {
      ++dialogs;
      options = dialog.options();
      range = dialog.printRange();
      proposed = dialog.printer()->outputFileName().toStdString();
      // The field is looked up by object name; without it, shownFile keeps its previous value.
      if (auto* field = dialog.findChild<QLineEdit*>("filename"))
        shownFile = field->text().toStdString();
      if (!confirm) return false;
      // Output is forced to PDF at the current pdf path, whatever printer the dialog had.
      dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog.printer()->setOutputFileName(QString::fromStdString(pdf));
      return true;
    };
  }
  // Saves d as a history file in the test folder, opens it as a file graph and activates its
  // frame, which is the window the print and copy commands act on.
  viewer::TFormFile* OpenGraph(const std::string& name, const devices::CDevice& d) {
    const std::string path = (dir.Path() / name).string();
    std::string error;
    EXPECT_TRUE(history::SaveGraph(path, d, &error)) << error;
    viewer::TFormFile* f = graphs->OpenHistoryFile(path);
    if (f) mainWindow->MdiArea()->setActiveSubWindow(graphs->FrameOf(f));
    return f;
  }
  viewer::TFormList* OpenList(viewer::TFormFile* f) {
    // ItemListClick opens the list of the active file graph, so the frame is activated first.
    mainWindow->MdiArea()->setActiveSubWindow(graphs->FrameOf(f));
    graphs->ItemListClick();
    return graphs->List();
  }
  void SetLandscape(bool on) {
    // The printer set-up dialog is replaced by a hook that only sets the orientation; the set-up
    // command then runs, so later prints use that orientation.
    printing->showPrinterSetup = [on](QPrinter& printer) {
      printer.setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    mainWindow->Action("ItemConfigPrinter")->trigger();
  }
  std::string NewPdf(const std::string& name) {
    // Names the file that the next confirmed print writes.
    pdf = (dir.Path() / name).string();
    return pdf;
  }

  PrintCommands* printing = nullptr;
  viewer::FileGraphs* graphs = nullptr;
  // False makes the hook answer the dialog as cancelled.
  bool confirm = true;
  int dialogs = 0;
  QAbstractPrintDialog::PrintDialogOptions options;
  // Starts at PageRange, which no dialog in these tests is expected to report, so the tests can
  // tell that the dialog set the range.
  QAbstractPrintDialog::PrintRange range = QAbstractPrintDialog::PageRange;
  std::string pdf;
  std::string proposed;   // the file the dialog proposed
  std::string shownFile;  // and the file its field shows
};

TEST_F(PrintCommandsTest, MessagesWithoutAWindowAndForWindowsOfAnotherKind) {
  // With no subwindow, print and copy each report that there is no window. With an active widget
  // named FormAbout, they report that it cannot be printed or copied. No dialog opens, and the
  // commands stay enabled.
  mainWindow->Action("ItemPrint")->trigger();
  mainWindow->SpeedButton("SpeedButtonCopy")->click();
  auto* other = new QWidget;
  other->setObjectName("FormAbout");
  mainWindow->MdiArea()->addSubWindow(other)->show();
  mainWindow->MdiArea()->setActiveSubWindow(mainWindow->MdiArea()->subWindowList().front());
  mainWindow->SpeedButton("SpeedButtonPrint")->click();
  mainWindow->Action("ItemCopy")->trigger();
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{"Não há janela para imprimir!", "Não há janela para copiar!",
                                      "Esta janela não pode ser impressa!",
                                      "Esta janela não pode ser copiada!"}));
  EXPECT_EQ(dialogs, 0);
  for (const char* item : {"ItemPrint", "ItemConfigPrinter", "ItemCopy"})
    EXPECT_TRUE(mainWindow->Action(item)->isEnabled()) << item;
}

TEST_F(PrintCommandsTest, FileGraphOfSixteenChannelsPrintsSharpOnWhitePaperAndComesBackAsItWas) {
  auto d =
      DataSet({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 600, At(2003, 5, 7, 8, 0, 0));
  d.Title = "Forno 3";
  for (int k = 0; k < 16; ++k) d.Tags[k] = "Zona" + std::to_string(k + 1);
  viewer::TFormFile* f = OpenGraph("dezesseis.hst", d);
  ASSERT_NE(f, nullptr);
  // Show16 must succeed, so both columns of panels are printed.
  ASSERT_TRUE(f->Show16());
  // Tall enough for every panel to show its tag.
  mainWindow->resize(1280, 1000);
  graphs->FrameOf(f)->resize(1000, 900);
  QApplication::processEvents();
  widgets::Chart* chart = f->ChartFile();
  // A silver background lets the test check that it prints white and comes back afterwards.
  chart->setBackColor(QColor(192, 192, 192));
  // The margins and colours seen on screen are saved, to compare them after printing.
  const QRectF margins = chart->marginsPercent();
  const QColor panelGround = f->PanelCh(0)->palette().color(QPalette::Window);
  const QColor windowGround = f->palette().color(QPalette::Window);
  const QColor tagColour = f->LabelTagCh(0)->palette().color(QPalette::WindowText);

  // Cancelled: nothing printed, nothing changed.
  confirm = false;
  mainWindow->Action("ItemPrint")->trigger();
  // A cancelled dialog still counts as shown.
  EXPECT_EQ(dialogs, 1);
  // The hook cancelled before any output, so this freshly named path must not exist.
  EXPECT_FALSE(std::filesystem::exists(NewPdf("cancelado.pdf")));
  EXPECT_EQ(chart->marginsPercent(), margins);

  confirm = true;
  NewPdf("dezesseis.pdf");
  mainWindow->Action("ItemPrint")->trigger();
  // The dialog must offer printing to a file and a page range, and open with all pages chosen.
  EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintToFile));
  EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintPageRange));
  EXPECT_EQ(range, QAbstractPrintDialog::AllPages);
  const PdfInfo info = InfoOf(pdf);
  EXPECT_EQ(info.pages, 1);
  // Portrait by default, so the page is narrower than tall.
  EXPECT_LT(info.width, info.height);
  // Title, tags of both columns of panels and axis labels are text, not pixels.
  const std::string text = TextOf(pdf);
  for (const char* word : {"Forno 3", "Zona1", "Zona9", "Zona16", "08:05:00"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  // Paper colours: the dark channel panels and the silver chart are white on the page.
  EXPECT_LT(DarkShare(PageImage(pdf, 40)), 0.03);

  // The screen's colours are back; the margins stay as printed.
  EXPECT_EQ(chart->backColor(), QColor(192, 192, 192));
  EXPECT_EQ(f->PanelCh(0)->palette().color(QPalette::Window), panelGround);
  EXPECT_EQ(f->palette().color(QPalette::Window), windowGround);
  EXPECT_EQ(f->LabelTagCh(0)->palette().color(QPalette::WindowText), tagColour);
  // The attribute must be cleared, so the window's palette is unset again rather than only set
  // back to equal colours.
  EXPECT_FALSE(f->testAttribute(Qt::WA_SetPalette));
  // After a print the margins are 1, 2, 2 and 1 percent, while the colours return to the screen's.
  EXPECT_EQ(chart->marginsPercent(), QRectF(1.0, 2.0, 2.0, 1.0));

  // Landscape from the printer set-up, and the same dialog kept with its options.
  QPrintDialog* kept = &printing->PrintDialog();
  SetLandscape(true);
  NewPdf("deitado.pdf");
  mainWindow->Action("ItemPrint")->trigger();
  const PdfInfo landscape = InfoOf(pdf);
  EXPECT_EQ(landscape.pages, 1);
  EXPECT_GT(landscape.width, landscape.height);
  EXPECT_EQ(&printing->PrintDialog(), kept);
}

TEST_F(PrintCommandsTest, FileGraphCopiedAsAPictureOfTheWholeWindow) {
  viewer::TFormFile* f = OpenGraph("copia.hst", DataSet({0, 1}, 50, At(2003, 5, 7, 8, 0, 0)));
  ASSERT_NE(f, nullptr);
  QApplication::clipboard()->clear();
  mainWindow->Action("ItemCopy")->trigger();
  const QImage image = QApplication::clipboard()->image();
  // The clipboard gets the whole window grabbed at the device pixel ratio, not the chart alone.
  EXPECT_EQ(image.size(), f->size() * f->devicePixelRatio());
  EXPECT_EQ(image, f->grab().toImage());
  // A successful copy shows no message.
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(PrintCommandsTest, ListSelectionPrintedUpToColumnAaAndCopiedAsCells) {
  viewer::TFormFile* f = OpenGraph("lista.hst", DataSet({0, 1}, 40, At(2003, 5, 7, 8, 0, 0)));
  ASSERT_NE(f, nullptr);
  viewer::TFormList* list = OpenList(f);
  ASSERT_NE(list, nullptr);
  widgets::Sheet& sheet = list->BookData()->currentSheet();
  list->BookData()->setFocus();

  // The selection reaches column AC, but the print area is cut at AA. Rows 2 to 9 hold 08:00:01 to
  // 08:00:08, so the 08:00:09 of row 10 must be absent.
  ASSERT_TRUE(sheet.setSelectionText("B2:AC9"));
  NewPdf("selecao.pdf");
  mainWindow->Action("ItemPrint")->trigger();
  // With a selection, the dialog offers the selection range and chooses it.
  EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintSelection));
  EXPECT_EQ(range, QAbstractPrintDialog::Selection);
  EXPECT_EQ(sheet.printArea().toStdString(), "B2:AA9");
  EXPECT_GE(InfoOf(pdf).pages, 1);
  const std::string text = TextOf(pdf);
  EXPECT_NE(text.find("08:00:01"), std::string::npos) << text;  // row 2
  EXPECT_NE(text.find("08:00:08"), std::string::npos) << text;  // row 9
  EXPECT_EQ(text.find("08:00:09"), std::string::npos) << text;  // row 10

  // Copied: the selected cells in the workbook's formats.
  QApplication::clipboard()->clear();
  mainWindow->Action("ItemCopy")->trigger();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  // The clipboard carries the selection as plain text and as HTML.
  EXPECT_EQ(copied->text(), sheet.selectionAsText());
  EXPECT_NE(copied->text().indexOf("08:00:08"), -1);
  EXPECT_TRUE(copied->hasHtml());

  // Without a range: every row of samples, on pages turned by the printer set-up.
  ASSERT_TRUE(sheet.setSelectionText("C5"));
  SetLandscape(true);
  NewPdf("tudo.pdf");
  mainWindow->Action("ItemPrint")->trigger();
  EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintSelection));  // once added, kept
  EXPECT_EQ(range, QAbstractPrintDialog::AllPages);
  // The file proposed: named after the sheet's graph, in the folder printed to before.
  EXPECT_EQ(proposed, (dir.Path() / "lista.pdf").string());
  // The dialog's file field shows the same path as the printer's output file.
  EXPECT_EQ(shownFile, proposed);
  EXPECT_EQ(sheet.printArea().toStdString(), "A1:AA40");
  const PdfInfo all = InfoOf(pdf);
  EXPECT_GE(all.pages, 1);
  EXPECT_GT(all.width, all.height);
  // Row 40 holds 08:00:39, the last sample, so every row reached the PDF.
  EXPECT_NE(TextOf(pdf).find("08:00:39"), std::string::npos);  // row 40
  EXPECT_TRUE(messages.Texts().empty());
}

// With the information memo focused, print sends its plain text as a document of its own titled
// 'Informações Gerais' and leaves the sheet alone.
TEST_F(PrintCommandsTest, InformationTextPrintedAsADocumentOfItsOwn) {
  viewer::TFormFile* f = OpenGraph("info.hst", DataSet({0, 3}, 30, At(2003, 5, 7, 8, 0, 0)));
  ASSERT_NE(f, nullptr);
  viewer::TFormList* list = OpenList(f);
  ASSERT_NE(list, nullptr);
  list->MemoInfo()->setFocus();
  NewPdf("info.pdf");
  mainWindow->Action("ItemPrint")->trigger();
  EXPECT_EQ(range, QAbstractPrintDialog::AllPages);
  const PdfInfo info = InfoOf(pdf);
  EXPECT_EQ(info.title, "Informações Gerais");
  EXPECT_GE(info.pages, 1);
  const std::string text = TextOf(pdf);
  const QStringList lines = list->MemoInfo()->toPlainText().split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 3);
  // Only the first word of the first, middle and last lines is looked for, because pdftotext may
  // space or wrap the lines differently.
  for (const QString& line : {lines.front(), lines[lines.size() / 2], lines.back()})
    EXPECT_NE(text.find(line.simplified().section(' ', 0, 0).toStdString()), std::string::npos)
        << line.toStdString() << "\n"
        << text;
  // The sheet's print area is not touched by printing the text.
  EXPECT_EQ(list->BookData()->currentSheet().printArea().toStdString(), "");
}

// A PDF path in a folder that does not exist makes the print fail; the failure is reported, and
// the chart's colours are still restored.
TEST_F(PrintCommandsTest, APrinterThatCannotBeWrittenIsReported) {
  viewer::TFormFile* f = OpenGraph("falha.hst", DataSet({0}, 10, At(2003, 5, 7, 8, 0, 0)));
  ASSERT_NE(f, nullptr);
  const QColor back = f->ChartFile()->backColor();
  NewPdf("sem-pasta/falha.pdf");
  mainWindow->Action("ItemPrint")->trigger();
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Não foi possível imprimir!"});
  EXPECT_EQ(f->ChartFile()->backColor(), back);

  // The message in the language file's words.
  WriteLanguage(std::string(350, '\n') + "Printing failed!\r\n");
  Begin();
  ASSERT_NE(OpenGraph("falha.hst", DataSet({0}, 10, At(2003, 5, 7, 8, 0, 0))), nullptr);
  mainWindow->Action("ItemPrint")->trigger();
  EXPECT_EQ(messages.Texts().back(), "Printing failed!");
}

}  // namespace
}  // namespace qg::shell
