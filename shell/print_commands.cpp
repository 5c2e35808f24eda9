#include "shell/print_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "shell/paper_colours.h"
#include "shell/print_selection.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/window_picture.h"
#include "widgets/chart.h"
#include "widgets/workbook.h"

namespace qg::shell {

PrintCommands::PrintCommands(Program& program, QMdiArea& mdi, const MainTexts& texts,
                             const PrintTexts& own, QWidget* dialogParent)
    : QObject(dialogParent),
      program_(program),
      mdi_(mdi),
      texts_(texts),
      own_(own),
      dialogParent_(dialogParent) {
  confirmPrint = [](QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  showPrinterSetup = [this](QPrinter& printer) {
    // The toolkit's set-up dialog serves real printers only; a PDF file's paper and orientation
    // are set up in the print dialog's properties, which then prints nothing.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
      QPageSetupDialog(&printer, dialogParent_).exec();
    } else {
      PrintDialog().exec();
    }
  };
}

PrintCommands::~PrintCommands() = default;

PrintCommands::Kind PrintCommands::KindOf(const QWidget* window) {
  if (!window) return Kind::None;
  const QString name = window->objectName();
  if (name.contains(QLatin1String("FormGraph"))) return Kind::Monitor;
  if (name.contains(QLatin1String("FormFile"))) return Kind::FileGraph;
  if (name.contains(QLatin1String("FormList"))) return Kind::List;
  return Kind::Other;
}

QWidget* PrintCommands::ActiveWindow() const {
  QMdiSubWindow* sub = mdi_.currentSubWindow();
  return sub ? sub->widget() : nullptr;
}

QPrintDialog& PrintCommands::PrintDialog() {
  if (!printDialog_) printDialog_ = std::make_unique<QPrintDialog>(&printer_, dialogParent_);
  return *printDialog_;
}

// Options once offered stay offered; the range starts at all pages, or at the selection.
bool PrintCommands::ConfirmPrint(bool selection, const QString& documentName) {
  // The job's name, and the title of a PDF file printed.
  printer_.setDocName(documentName);
  // Printing to a file (the only choice without a printer installed) proposes one named after
  // the document, in the folder used last, so one print does not overwrite the one before.
  QString proposed;
  if (printer_.outputFormat() == QPrinter::PdfFormat ||
      QPrinterInfo::availablePrinterNames().isEmpty()) {
    const QString last = printer_.outputFileName();
    const QString folder = last.isEmpty() ? QDir::homePath() : QFileInfo(last).absolutePath();
    QString base = QFileInfo(documentName).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("print");
    proposed = QDir(folder).filePath(base + QStringLiteral(".pdf"));
    printer_.setOutputFileName(proposed);
  }
  QPrintDialog& dialog = PrintDialog();
  // The kept dialog reads the printer's file only when it is made; afterwards its own field
  // (the toolkit's "filename") is told.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
      field && !proposed.isEmpty())
    field->setText(proposed);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(
      selection ? QAbstractPrintDialog::PrintSelection : QAbstractPrintDialog::PrintPageRange,
      true);
  dialog.setPrintRange(selection ? QAbstractPrintDialog::Selection
                                 : QAbstractPrintDialog::AllPages);
  return confirmPrint && confirmPrint(dialog);
}

void PrintCommands::Print() {
  QWidget* window = ActiveWindow();
  switch (KindOf(window)) {
    case Kind::None:
      program_.Messages().Message(texts_.texts[kTextNoPrintWindow]);
      return;
    case Kind::Other:
      program_.Messages().Message(texts_.texts[kTextCannotPrint]);
      return;
    case Kind::Monitor:
    case Kind::FileGraph:
      if (ConfirmPrint(false, window->windowTitle())) PrintPicture(*window);
      return;
    case Kind::List:
      break;
  }
  auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("MemoInfo"));
  if (memo && (memo->hasFocus() || window->focusWidget() == memo)) {
    if (ConfirmPrint(false, Q(texts_.texts[kTextInfoTitle]))) PrintInfo(*memo);
    return;
  }
  auto* book = window->findChild<widgets::Workbook*>();
  if (!book) {
    program_.Messages().Message(texts_.texts[kTextCannotPrint]);
    return;
  }
  widgets::Sheet& sheet = book->currentSheet();
  const bool range = sheet.selectionText().contains(QLatin1Char(':'));
  if (ConfirmPrint(range, book->sheetName(book->currentIndex()))) PrintSheet(sheet);
}

void PrintCommands::PrintPicture(QWidget& window) {
  if (auto* chart = window.findChild<widgets::Chart*>()) chart->setMargins(1.0, 2.0, 2.0, 1.0);
  QPainter painter;
  if (!painter.begin(&printer_)) {
    program_.Messages().Message(own_.failed);
    return;
  }
  PaperColours paper(window);
  PaintWindowPicture(painter, window, QRectF(0, 0, printer_.width(), printer_.height()));
  painter.end();
}

void PrintCommands::PrintInfo(const QPlainTextEdit& memo) {
  // Line by line into a document of its own, in the panel's font: its columns line up.
  QTextDocument document;
  // A font sized in screen pixels would shrink to the printer's far smaller ones.
  QFont font = memo.font();
  if (font.pixelSize() > 0)
    font.setPointSizeF(font.pixelSize() * 72.0 / std::max(memo.logicalDpiY(), 1));
  document.setDefaultFont(font);
  QStringList lines;
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) lines << b.text();
  document.setPlainText(lines.join(QLatin1Char('\n')));
  document.setMetaInformation(QTextDocument::DocumentTitle, Q(texts_.texts[kTextInfoTitle]));
  document.print(&printer_);
  if (printer_.printerState() == QPrinter::Error) program_.Messages().Message(own_.failed);
}

void PrintCommands::PrintSheet(widgets::Sheet& sheet) {
  const std::string area =
      PrintSelection(sheet.selectionText().toStdString(), sheet.lastRow(),
                     [&sheet](int row) { return sheet.cellText(row, 2).isEmpty(); });
  sheet.setPrintArea(Q(area));
  sheet.setPrintLandscape(printer_.pageLayout().orientation() == QPageLayout::Landscape);
  if (sheet.print(printer_) == 0) program_.Messages().Message(own_.failed);
}

void PrintCommands::PrinterSetup() {
  if (showPrinterSetup) showPrinterSetup(printer_);
}

void PrintCommands::Copy() {
  QWidget* window = ActiveWindow();
  switch (KindOf(window)) {
    case Kind::None:
      program_.Messages().Message(texts_.texts[kTextNoCopyWindow]);
      return;
    case Kind::Monitor:
    case Kind::FileGraph:
      // The clipboard takes its own copy of the image.
      QApplication::clipboard()->setImage(window->grab().toImage());
      return;
    case Kind::List:
      if (auto* book = window->findChild<widgets::Workbook*>()) {
        book->currentSheet().copySelection();
        return;
      }
      [[fallthrough]];
    case Kind::Other:
      program_.Messages().Message(texts_.texts[kTextCannotCopy]);
      return;
  }
}

}  // namespace qg::shell
