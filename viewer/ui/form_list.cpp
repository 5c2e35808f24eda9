/*
 * Builds the list window: a read-only monospaced information panel above a workbook, split
 * vertically, with one sheet per file graph that has data. The constructor fills the workbook's
 * own sheet 0 with the first such graph and appends a sheet for each further one, then selects the
 * sheet whose first cell matches `current` and writes its panel. Cells are not stored: each sheet
 * gets a lambda that formats a cell from the graph's data set when it is drawn. sheets_ keeps the
 * graph of each sheet at the same index as the workbook, so every add and remove touches both in
 * step.
 */
#include "viewer/ui/form_list.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "plugins/plugin_host.h"
#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "viewer/ui/form_file.h"
#include "widgets/chart.h"
#include "widgets/workbook.h"

namespace qg::viewer {
namespace {

using shell::Q;

// The result is written into row 1, column 1 of the graph's sheet; SheetOf and SheetChosen later
// compare against that stored text, not against the frame's present title.
std::string CaptionOf(const TFormFile* graph) {
  // The caption is the MDI frame's when the window sits in one.
  const QWidget* frame = graph->parentWidget() ? graph->parentWidget() : graph;
  return frame->windowTitle().toStdString();
}

}  // namespace

TFormList::TFormList(shell::Program& program, const std::vector<TFormFile*>& graphs,
                     const std::string& current, QWidget* parent)
    : QWidget(parent), program_(program), current_(current) {
  setObjectName("FormList");
  setAttribute(Qt::WA_DeleteOnClose);
  // Without a loaded language file, texts_ keeps its built-in defaults.
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("MemoInfo");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(13);
  memo_->setFont(courier);
  book_ = new widgets::Workbook(this);
  book_->setObjectName("BookData");
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName("Splitter1");
  splitter_->addWidget(memo_);
  splitter_->addWidget(book_);
  // Qt spreads these two sizes over the splitter's real height, so the panel starts at about
  // 65/465 of it.
  splitter_->setSizes({65, 400});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  shell::AddHelpShortcut(this, program_, kListHelpTopic);
  connect(book_, &widgets::Workbook::sheetChosen, this, &TFormList::SheetChosen);

  // reuseFirst stays true until a sheet has been filled, so a graph skipped for having no data
  // does not leave sheet 0 unused; the next graph takes it.
  for (TFormFile* g : graphs) AddSheet(g, sheets_.empty());
  // A caption with no matching sheet selects nothing and leaves the panel empty.
  const int current_sheet = SheetOf(current_);
  if (current_sheet >= 0) {
    book_->setCurrentSheet(current_sheet);
    WriteInfo(sheets_[static_cast<std::size_t>(current_sheet)]);
  }
  resize(760, 460);
}

// Reads the caption from the hidden column 1 of row 1; with duplicate captions the first sheet
// wins.
int TFormList::SheetOf(const std::string& caption) const {
  for (int i = 0; i < book_->sheetCount(); ++i)
    if (book_->sheet(i).cellText(1, 1).toStdString() == caption) return i;
  return -1;
}

TFormFile* TFormList::GraphOfSheet(int index) const {
  // sheets_ holds QPointers, so a graph window closed since gives null here as well as an
  // out-of-range index.
  if (index < 0 || static_cast<std::size_t>(index) >= sheets_.size()) return nullptr;
  return sheets_[static_cast<std::size_t>(index)];
}

void TFormList::AddSheet(TFormFile* graph, bool reuseFirst) {
  // A graph without a data set gets no sheet and no entry in sheets_.
  if (!graph || !graph->Data()) return;
  const std::string caption = CaptionOf(graph);
  const int index = reuseFirst ? 0 : book_->sheetCount();
  if (!reuseFirst) book_->appendSheet(Q(SheetNameOf(caption)));
  book_->setSheetName(index, Q(SheetNameOf(caption)));
  // Grows sheets_ to cover the new index so it stays aligned with the workbook's sheet order.
  sheets_.resize(static_cast<std::size_t>(index) + 1);
  sheets_[static_cast<std::size_t>(index)] = graph;

  const devices::CDevice* dataSet = graph->Data();
  std::optional<AxisView> axis;
  const widgets::Chart* chart = graph->ChartFile();
  // The listing receives the bottom axis's shown span and the data's span only when some active
  // series has x data; otherwise axis stays empty.
  if (chart->activeXRange()) {
    AxisView v;
    v.minimum = chart->bottomAxis().minimum();
    v.maximum = chart->bottomAxis().maximum();
    v.dataMinimum = chart->activeXRange()->lo;
    v.dataMaximum = chart->activeXRange()->hi;
    v.visibleActive = graph->VisibleActiveLines();
    axis = v;
  }
  const Listing listing = ListingOf(*dataSet, axis, texts_);
  // ListingOf may return a message for the user, shown before the sheet is filled.
  if (listing.message) program_.Messages().Message(*listing.message);
  const int ref = ReferenceChannel(*dataSet);
  const std::size_t first = listing.first;
  const QString qcaption = Q(caption);
  // Rows are formatted as they are shown, so a million samples list as fast as a hundred, and
  // every sample is listed, also past the rows a cell reference can name.
  widgets::Sheet& sheet = book_->sheet(index);
  // The lambda keeps a plain pointer to the data set, which is why RemoveGraph detaches it before
  // the sheet or window goes. Row r shows sample first + r - 1: with first = 10, row 3 reads
  // sample 12.
  sheet.setCellSource(
      [dataSet, ref, first, qcaption](int row, int column) -> QString {
        const std::size_t i = first + static_cast<std::size_t>(row - 1);
        if (column == 1) return row == 1 ? qcaption : QString();
        if (column == kDateColumn) return Q(DateCell(*dataSet, ref, i));
        if (column == kTimeColumn) return Q(TimeCell(*dataSet, ref, i));
        // Value cells sit every third column from 4: column 4 is channel 0, column 10 is channel
        // 2, column 49 is channel 15; the two columns after each (headed A1 and A2) come back
        // empty.
        const int k = (column - 4) / 3;
        if ((column - 4) % 3 != 0 || k >= 16) return {};
        return Q(ValueCell(*dataSet, k, i));
      },
      static_cast<int>(
          std::min<std::size_t>(std::max<std::size_t>(listing.count, 1), widgets::kMaxSourceRows)),
      kListColumns);
  LayOutSheet(index);
}

void TFormList::LayOutSheet(int index) {
  widgets::Sheet& sheet = book_->sheet(index);
  // Width 0 hides the caption column that SheetOf searches.
  sheet.setColumnWidth(1, 0);
  sheet.setColumnHeading(kDateColumn, Q(texts_.date));
  sheet.setColumnWidth(kDateColumn, 2560);
  sheet.setColumnHeading(kTimeColumn, Q(texts_.hour));
  sheet.setColumnWidth(kTimeColumn, 2560);
  for (int k = 0; k < 16; ++k) {
    // Headings run from the pen text plus " 1" to " 16", matching the 16 value channels the cell
    // source serves.
    sheet.setColumnHeading(ValueColumn(k), Q(texts_.pen + " " + std::to_string(k + 1)));
    sheet.setColumnWidth(ValueColumn(k), 1792);
    sheet.setColumnHeading(ValueColumn(k) + 1, "A1");
    sheet.setColumnWidth(ValueColumn(k) + 1, 512);
    sheet.setColumnHeading(ValueColumn(k) + 2, "A2");
    sheet.setColumnWidth(ValueColumn(k) + 2, 512);
  }
}

void TFormList::WriteInfo(TFormFile* graph) {
  if (!graph || !graph->Data()) return;
  const devices::CDevice& d = *graph->Data();
  plugins::PluginHost& host = program_.Host();
  const std::string source = d.SourceType;
  memo_->setPlainText(Q(InfoText(
      d, CaptionOf(graph),
      [&host, source](int type) {
        // A type the plugin host cannot name is shown as a single blank so the table's columns
        // stay in place.
        return plugins::InputTypeName(host, source, type).value_or(" ");
      },
      texts_)));
}

void TFormList::SetCurrentGraph(const std::string& caption, const std::vector<TFormFile*>& graphs) {
  // Only graphs not yet in sheets_ are added; one still without data is tried again on each call.
  for (TFormFile* g : graphs)
    if (std::find(sheets_.begin(), sheets_.end(), g) == sheets_.end()) AddSheet(g, false);
  current_ = caption;
  const int index = SheetOf(caption);
  if (index >= 0) book_->setCurrentSheet(index);
}

bool TFormList::RemoveGraph(TFormFile* graph) {
  const auto it = std::find(sheets_.begin(), sheets_.end(), graph);
  // A graph with no sheet changes nothing and counts as removed.
  if (it == sheets_.end()) return true;
  const int index = static_cast<int>(it - sheets_.begin());
  // With one sheet left the workbook keeps sheet 0, so its source is cleared instead and the
  // window closes; WA_DeleteOnClose then deletes it, and false tells the caller the window is
  // going.
  if (book_->sheetCount() <= 1) {
    // Its rows read the closing graph's data set: nothing may draw them any more.
    book_->sheet(0).setCellSource({}, 0, 0);
    sheets_.clear();
    close();
    return false;
  }
  // The source is cleared before removal, and sheets_ is erased afterwards so both lists lose the
  // same index.
  book_->sheet(index).setCellSource({}, 0, 0);
  book_->removeSheet(index);
  sheets_.erase(it);
  return true;
}

void TFormList::SheetChosen(int index) {
  TFormFile* graph = GraphOfSheet(index);
  if (!graph) return;
  // current_ takes the caption stored when the sheet was built, even if the graph's frame has been
  // retitled since.
  current_ = book_->sheet(index).cellText(1, 1).toStdString();
  WriteInfo(graph);
}

}  // namespace qg::viewer
