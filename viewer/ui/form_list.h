#pragma once
// The list window: the samples of every open file graph as a workbook, one sheet per graph, and
// an information panel about the graph whose sheet is current.
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "viewer/list_sheet.h"
#include "viewer/viewer_texts.h"

class QPlainTextEdit;
class QSplitter;

namespace qg::shell {
class Program;
}
namespace qg::widgets {
class Workbook;
}

namespace qg::viewer {

class TFormFile;

inline constexpr const char* kListHelpTopic = "Leituras";

class TFormList : public QWidget {
  Q_OBJECT
 public:
  // `current` is the caption of the graph shown first; `graphs` the file graph windows in the
  // main window's order.
  TFormList(shell::Program& program, const std::vector<TFormFile*>& graphs,
            const std::string& current, QWidget* parent = nullptr);

  // The graph whose sheet is current: selects its sheet (adding sheets for graphs opened since)
  // without rewriting the panel.
  void SetCurrentGraph(const std::string& caption, const std::vector<TFormFile*>& graphs);
  const std::string& CurrentGraph() const { return current_; }
  // Removes the graph's sheet; false when it was the only one (the window then closes itself).
  bool RemoveGraph(TFormFile* graph);
  // The user chose another sheet: its graph becomes current and the panel is rewritten.
  void SheetChosen(int index);

  widgets::Workbook* BookData() const { return book_; }
  QPlainTextEdit* MemoInfo() const { return memo_; }
  // The window whose sheet is `index`, if it is still open.
  TFormFile* GraphOfSheet(int index) const;

 private:
  void AddSheet(TFormFile* graph, bool reuseFirst);
  void LayOutSheet(int index);
  void WriteInfo(TFormFile* graph);
  int SheetOf(const std::string& caption) const;

  shell::Program& program_;
  ListTexts texts_;
  QPlainTextEdit* memo_ = nullptr;
  QSplitter* splitter_ = nullptr;
  widgets::Workbook* book_ = nullptr;
  std::vector<QPointer<TFormFile>> sheets_;
  std::string current_;
};

}  // namespace qg::viewer
