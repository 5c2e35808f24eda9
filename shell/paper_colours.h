#pragma once
// While one lives, a window printed as a picture wears paper colours: white around its chart,
// behind its status line and its channel panels. The colours the window had come back when it
// goes, exactly as they were (a panel marked by its window keeps its mark).
#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace qg::widgets {
class Chart;
}

namespace qg::shell {

class PaperColours {
 public:
  explicit PaperColours(QWidget& window);
  ~PaperColours();
  PaperColours(const PaperColours&) = delete;
  PaperColours& operator=(const PaperColours&) = delete;

  // The panels that turn white: the window's own ground, its status panel and channel panels.
  static std::vector<QWidget*> PaperPanels(QWidget& window);

 private:
  struct Saved {
    QPointer<QWidget> widget;
    QPalette palette;
    bool ownPalette = false;
    bool autoFill = false;
  };
  std::vector<Saved> saved_;
  QPointer<widgets::Chart> chart_;
  QColor chartBack_;
};

}  // namespace qg::shell
