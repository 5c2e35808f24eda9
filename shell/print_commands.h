#pragma once
// "&Imprimir", "Configurar Im&pressora" and "&Copiar": the active child window printed or copied
// according to its kind, told by its component name. A monitor or file graph window goes on
// paper and on the clipboard as a picture of the whole window; a list window prints its sheet
// (or its information text, when that has the focus) and copies its selected cells.
#include <QObject>
#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

#include "shell/texts.h"

class QMdiArea;
class QPlainTextEdit;
class QPrintDialog;
class QWidget;

namespace qg::widgets {
class Sheet;
}

namespace qg::shell {

class Program;

class PrintCommands : public QObject {
  Q_OBJECT
 public:
  enum class Kind { None, Monitor, FileGraph, List, Other };

  PrintCommands(Program& program, QMdiArea& mdi, const MainTexts& texts, const PrintTexts& own,
                QWidget* dialogParent);
  ~PrintCommands() override;

  void Print();
  void PrinterSetup();
  void Copy();

  static Kind KindOf(const QWidget* window);
  // The printer every print goes to, and the print dialog kept for the whole run (made on its
  // first use).
  QPrinter& Printer() { return printer_; }
  QPrintDialog& PrintDialog();

  // The dialogs are the toolkit's unless replaced (tests answer them). `confirmPrint` answers
  // whether the print dialog was confirmed; `showPrinterSetup` lets the user set up the printer.
  std::function<bool(QPrintDialog&)> confirmPrint;
  std::function<void(QPrinter&)> showPrinterSetup;

 private:
  QWidget* ActiveWindow() const;
  bool ConfirmPrint(bool selection, const QString& documentName);
  void PrintPicture(QWidget& window);
  void PrintInfo(const QPlainTextEdit& memo);
  void PrintSheet(widgets::Sheet& sheet);

  Program& program_;
  QMdiArea& mdi_;
  const MainTexts& texts_;
  PrintTexts own_;
  QWidget* dialogParent_;
  QPrinter printer_{QPrinter::HighResolution};
  std::unique_ptr<QPrintDialog> printDialog_;
};

}  // namespace qg::shell
