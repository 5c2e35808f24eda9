/*
 * Connects the main window's file commands to the file graph windows and to the single list window
 * inside an MDI area. Graph windows come from history files, from a device collection, or from an
 * overlay or join of two open graphs. Each is created through NewWindow, filled, counted in
 * fileGraphCount_ and announced to the list through Shown. Only windows that already hold data
 * count as file graphs, so a window still collecting is invisible to the commands. Commands that
 * find no active file graph return false so that Bind can hand them on through monitorCommand.
 */
#include "viewer/ui/file_graphs.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

#include "collect/collect.h"
#include "history/export.h"
#include "history/history.h"
#include "plugins/plugin_host.h"
#include "shell/form_progress.h"
#include "shell/form_tit.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/texts.h"
#include "viewer/ui/form_file.h"
#include "viewer/ui/form_list.h"
#include "viewer/ui/form_range.h"
#include "widgets/chart.h"

#include <QLineEdit>

namespace qg::viewer {
namespace {

using shell::Q;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// "Description (*.ext)|*.ext" as the toolkit's dialogs take it: the description.
QString QtFilter(const std::string& filter) { return Q(filter.substr(0, filter.find('|'))); }

}  // namespace

FileGraphs::FileGraphs(shell::Program& program, QMdiArea& mdi, const shell::MainTexts& texts,
                       shell::TFormProgress& progress, shell::TFormTit& tit, TFormRange& range,
                       QObject* parent)
    : QObject(parent),
      program_(program),
      mdi_(mdi),
      texts_(texts),
      progress_(progress),
      tit_(tit),
      range_(range) {
  // Texts are replaced only when a language file is loaded; otherwise the defaults of the text
  // structures stay.
  if (program.Language().Loaded()) {
    fileTexts_.Apply(program.Language());
    shell::ApplyHistoryTexts(program.Language(), historyTexts_);
    program.Language().Apply(294, importTitle_);
  }
  chooseOpenFile = [this](const std::string& title, const std::vector<std::string>& filters)
      -> std::optional<std::pair<std::string, int>> {
    QStringList list;
    for (const auto& f : filters) list << QtFilter(f);
    QFileDialog dialog(mdi_.window(), Q(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(list);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The second value is the position of the chosen filter in the list given, so ItemOpenClick
    // reads 1 as the monitor filter.
    return std::make_pair(dialog.selectedFiles().front().toStdString(),
                          static_cast<int>(list.indexOf(dialog.selectedNameFilter())));
  };
  chooseSaveFile = [this](const std::string& title, const std::string& filter,
                          const std::string& proposed) -> std::optional<std::string> {
    // The dialog does not ask before overwriting an existing file.
    const QString name =
        QFileDialog::getSaveFileName(mdi_.window(), Q(title), Q(proposed), QtFilter(filter),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
  };
  askTitle = [this](const std::string& prompt) {
    // The title dialog is modal, and its edit's text is returned whichever way the dialog was
    // closed.
    tit_.LabelTit()->setText(Q(prompt));
    tit_.exec();
    return tit_.EditTit()->text().toStdString();
  };
  // Each activation of a file graph tells the list which graph is current.
  connect(&mdi_, &QMdiArea::subWindowActivated, this, &FileGraphs::SubWindowActivated);
}

FileGraphs::~FileGraphs() {
  // The windows outlive this object only while the main window is torn down: they must not call
  // back into it.
  for (TFormFile* f : Files()) f->closing = nullptr;
}

void FileGraphs::Bind(const std::function<QAction*(const std::string&)>& action) {
  // Each action the lookup finds is connected and enabled; a name it does not find is skipped.
  const auto on = [&](const char* name, auto slot) {
    if (QAction* a = action(name)) {
      connect(a, &QAction::triggered, this, slot);
      a->setEnabled(true);
    }
  };
  on("ItemOpen", [this] { ItemOpenClick(); });
  on("ItemSave", [this] {
    // A false result means no file graph was active, so the same command is offered to the monitor
    // side.
    if (!ItemSaveClick(false) && monitorCommand) monitorCommand("ItemSave");
  });
  on("ItemSaveAs", [this] {
    if (!ItemSaveClick(true) && monitorCommand) monitorCommand("ItemSaveAs");
  });
  on("ItemExport", [this] { ItemExportClick(); });
  on("ItemGraphic", [this] { ItemGraphicClick(); });
  on("ItemList", [this] { ItemListClick(); });
  on("ItemMergeGraphic", [this] { ItemMergeGraphicClick(); });
  on("ItemJoinGraphic", [this] { ItemJoinGraphicClick(); });
  on("ItemZoomRange", [this] { ItemZoomRangeClick(); });
  on("ItemZoomIn", [this] {
    if (!ItemZoomInClick() && monitorCommand) monitorCommand("ItemZoomIn");
  });
  on("ItemZoomOut", [this] {
    if (!ItemZoomOutClick() && monitorCommand) monitorCommand("ItemZoomOut");
  });
  on("Item100percent", [this] {
    if (!Item100percentClick() && monitorCommand) monitorCommand("Item100percent");
  });
  // Import stays disabled, as the menu has it; its command is here for when it is enabled.
  if (QAction* a = action("ItemImport"))
    connect(a, &QAction::triggered, this, [this] { ItemImportClick(); });
}

void FileGraphs::Message(const std::string& text) { program_.Messages().Message(text); }

QMdiSubWindow* FileGraphs::FrameOf(QWidget* form) const {
  for (QMdiSubWindow* sub : mdi_.subWindowList())
    if (sub->widget() == form) return sub;
  return nullptr;
}

std::vector<TFormFile*> FileGraphs::Files() const {
  std::vector<TFormFile*> out;
  for (QMdiSubWindow* sub : mdi_.subWindowList())
    if (auto* f = qobject_cast<TFormFile*>(sub->widget()); f && f->Data()) out.push_back(f);
  return out;
}

TFormFile* FileGraphs::ActiveFile() const {
  QMdiSubWindow* sub = mdi_.activeSubWindow();
  auto* f = sub ? qobject_cast<TFormFile*>(sub->widget()) : nullptr;
  return f && f->Data() ? f : nullptr;
}

TFormList* FileGraphs::List() const { return list_; }

bool FileGraphs::ListActive() const {
  QMdiSubWindow* sub = mdi_.activeSubWindow();
  return list_ && sub && sub->widget() == list_;
}

TFormFile* FileGraphs::NewWindow(const std::string& caption) {
  // The window number grows with every window opened and is never reused.
  auto* form = new TFormFile(fileTexts_, ++windowNumber_);
  form->setWindowTitle(Q(caption));
  // The closing callback keeps the graph count and the list in step when a window closes.
  form->closing = [this](TFormFile* f) { GraphClosing(f); };
  QMdiSubWindow* sub = mdi_.addSubWindow(form);
  sub->setObjectName(form->objectName());
  form->show();
  return form;
}

TFormFile* FileGraphs::OpenHistoryFile(const std::string& path) {
  history::LoadResult loaded = history::LoadGraph(path, historyTexts_);
  if (!loaded.data || loaded.data->ErrorCode != 0) {
    // Nothing to show: the reason, and no empty window left behind.
    Message(loaded.message.empty() ? historyTexts_.invalidFormat : loaded.message);
    return nullptr;
  }
  TFormFile* form = NewWindow(path);
  form->Fill(std::move(loaded.data), &progress_);
  // The window is counted only after it is filled, to match GraphClosing, which uncounts only
  // windows with data.
  ++fileGraphCount_;
  Shown(form);
  return form;
}

TFormFile* FileGraphs::OpenIncorp(const INCORP_GRAPH& request) {
  // There is no check here: Incorp calls this only after CheckIncorp returns Ok.
  auto data = std::make_unique<devices::CDevice>(BuildIncorp(request));
  TFormFile* form = NewWindow(request.name);
  form->Fill(std::move(data), &progress_);
  ++fileGraphCount_;
  Shown(form);
  return form;
}

TFormFile* FileGraphs::OpenCollection(const devices::CDevice& device) {
  // The window exists under the collecting caption while the collection runs, and guard turns null
  // if the window is destroyed meanwhile.
  TFormFile* form = NewWindow(fileTexts_.collecting);
  QPointer<TFormFile> guard(form);
  collect::CollectTexts texts;
  texts.caption = texts_.texts[45];
  texts.readingPart1 = texts_.texts[46];
  texts.readingPart2 = texts_.texts[47];
  texts.collecting = texts_.texts[48];
  if (program_.Language().Loaded()) shell::ApplyCollectTexts(program_.Language(), texts);
  const std::int32_t function = program_.Host().DV_GetCommandType(device.DeviceType, 0);
  // A command type outside 1 to 127 falls back to 3.
  const collect::CollectRequest request = collect::RequestFor(
      device, static_cast<std::uint16_t>(function >= 1 && function <= 127 ? function : 3));

  // The collection runs where the link lives; the progress window is modal meanwhile, so its
  // "&Cancelar" is the only command the user can give, and it stops the collection after the
  // request on the line.
  shell::LinkRunner& runner = program_.Runner();
  progress_.setWindowModality(Qt::ApplicationModal);
  QPointer<shell::TFormProgress> progress(&progress_);
  // The progress dialog is held through a QPointer, so a queued update that arrives after the
  // dialog is gone does nothing.
  const auto show = [progress](const collect::ProgressState& s) {
    if (!progress) return;
    progress->setWindowTitle(Q(s.caption));
    progress->LabelColl()->setText(Q(s.label));
    progress->ProgressBarColl()->setValue(s.bar);
    progress->setVisible(s.visible);
  };
  // Both the cancel button and closing the dialog only raise the runner's cancel flag, which the
  // collection polls through CancelRequested.
  const QMetaObject::Connection cancelClick = connect(
      progress_.ButtonCancel(), &QPushButton::clicked, this, [&runner] { runner.RequestCancel(); });
  const QMetaObject::Connection cancelClose =
      connect(&progress_, &QDialog::rejected, this, [&runner] { runner.RequestCancel(); });
  collect::CollectOutcome outcome;
  runner.RunWithInput([&](serial::Link& link) {
    outcome = collect::Collect(
        request, link, program_.Clock(),
        [this, show](const collect::ProgressState& s) {
          // Progress is posted to this object's thread instead of touching the widgets from inside
          // the collection.
          QMetaObject::invokeMethod(
              this, [show, s] { show(s); }, Qt::QueuedConnection);
        },
        texts, [&runner] { return runner.CancelRequested(); });
  });
  // The connections are dropped after the run, so the dialog's cancel no longer reaches the
  // runner.
  disconnect(cancelClick);
  disconnect(cancelClose);
  // Queued progress updates are delivered before the dialog is hidden, so none of them can make it
  // visible again afterwards.
  QCoreApplication::sendPostedEvents(this);
  progress_.hide();
  progress_.setWindowModality(Qt::NonModal);

  if (outcome.result != collect::kCollectOk) {
    // A damaged configuration's text names the channel and the multiplier; the line's error
    // follows only when the line failed (not after a cancel or a damaged configuration).
    std::string message = collect::CollectMessage(outcome, texts);
    if (outcome.result != collect::kCollectCancelled && outcome.data.ErrorCode != 0)
      message +=
          "\n" + fileTexts_.error + ": " + program_.Shared().LinkError(outcome.data.ErrorCode);
    Message(message);
    // The unfilled window is closed so that no empty graph remains.
    if (guard) {
      if (QMdiSubWindow* sub = FrameOf(guard)) sub->close();
    }
    return nullptr;
  }
  if (!guard) return nullptr;
  // The count plus one, taken before the count is raised, numbers this collection.
  guard->setWindowTitle(Q(CollectionCaption(outcome.data.Title, fileGraphCount_ + 1, fileTexts_)));
  guard->Fill(std::make_unique<devices::CDevice>(std::move(outcome.data)), &progress_);
  ++fileGraphCount_;
  Shown(guard);
  // More stored than fits: shown, and said how much was left out.
  if (outcome.wordsLeftOut > 0) Message(collect::CollectMessage(outcome, texts));
  return guard;
}

void FileGraphs::GraphClosing(TFormFile* form) {
  // Only windows with data were counted, so closing an empty collecting window leaves the count
  // alone.
  if (form->Data() && fileGraphCount_ > 0) --fileGraphCount_;
  // When RemoveGraph returns false, the list window is closed; list_ is cleared first so that
  // nothing reaches the closing list through it.
  if (list_ && !list_->RemoveGraph(form)) {
    TFormList* list = list_;
    list_ = nullptr;
    if (QMdiSubWindow* sub = FrameOf(list)) sub->close();
  }
}

void FileGraphs::Shown(TFormFile* form) {
  // The window became active while it was still empty: the list learns of it now.
  if (mdi_.activeSubWindow() == FrameOf(form)) SubWindowActivated(FrameOf(form));
}

void FileGraphs::SubWindowActivated(QMdiSubWindow* sub) {
  auto* f = sub ? qobject_cast<TFormFile*>(sub->widget()) : nullptr;
  // Only file graphs with data update the list, which receives the caption and the whole current
  // set of graphs.
  if (f && f->Data() && list_) list_->SetCurrentGraph(f->windowTitle().toStdString(), Files());
}

void FileGraphs::ItemOpenClick() {
  const auto chosen = chooseOpenFile(
      texts_.texts[shell::kTextOpenFile],
      {texts_.texts[shell::kTextHistoryFilter], texts_.texts[shell::kTextMonitorFilter]});
  if (!chosen) return;
  // Index 1 is the monitor filter, and those files go to openMonitorFile.
  if (chosen->second == 1) {
    if (openMonitorFile) openMonitorFile(chosen->first);
    return;
  }
  if (!Files().empty() && ListActive()) mdi_.setActiveSubWindow(FrameOf(Files().front()));
  OpenHistoryFile(chosen->first);
}

bool FileGraphs::ItemSaveClick(bool saveAs) {
  if (ListActive()) {
    Message(texts_.texts[4]);
    // The command is handled with a message, so it is not passed to the monitor.
    return true;
  }
  TFormFile* f = ActiveFile();
  if (!f) return false;
  std::string proposed = f->windowTitle().toStdString();
  // The extension is added only when ".hst" appears nowhere in the name, so "a.hst.bak" is kept as
  // it stands.
  if (!Contains(proposed, ".hst")) proposed += ".hst";
  const auto chosen = chooseSaveFile(texts_.texts[saveAs ? 42 : 41],
                                     texts_.texts[shell::kTextHistoryFilter], proposed);
  // A cancelled dialog still counts as handled.
  if (!chosen) return true;
  std::string name = *chosen;
  if (!Contains(name, ".hst")) name += ".hst";
  std::string error;
  if (!history::SaveGraph(name, *f->Data(), &error)) Message(error);
  return true;
}

void FileGraphs::ItemExportClick() {
  if (ListActive()) {
    Message(texts_.texts[4]);
    return;
  }
  TFormFile* f = ActiveFile();
  if (!f) return;
  const devices::CDevice& d = *f->Data();
  // The header and dash lines follow the window's Show16 setting.
  const std::string header = history::TagHeaderLine(d, f->Show16(), historyTexts_);
  const std::string dashes = history::DashLine(f->Show16(), historyTexts_);
  const auto chosen = chooseSaveFile(texts_.texts[43], texts_.texts[44],
                                     history::ExportFileNameFor(f->windowTitle().toStdString()));
  if (!chosen) return;
  std::string name = *chosen;
  if (!Contains(name, ".txt")) name += ".txt";
  std::string error;
  if (!history::ExportGraph(name, d, header, dashes, historyTexts_, &error)) Message(error);
}

void FileGraphs::ItemImportClick() {
  // Only a message follows the choice; nothing is read from the file.
  if (chooseOpenFile(importTitle_, {texts_.texts[44]})) Message(texts_.texts[5]);
}

void FileGraphs::ItemGraphicClick() {
  const auto files = Files();
  if (files.empty()) {
    Message(texts_.texts[10]);
    return;
  }
  // With the list active, the graph whose caption matches the list's current graph becomes active.
  if (!ListActive()) return;
  for (TFormFile* f : files)
    if (f->windowTitle().toStdString() == list_->CurrentGraph()) {
      mdi_.setActiveSubWindow(FrameOf(f));
      return;
    }
}

void FileGraphs::ItemListClick() {
  const auto files = Files();
  if (files.empty()) {
    Message(texts_.texts[10]);
    return;
  }
  if (ListActive()) return;
  TFormFile* f = ActiveFile();
  if (!f) {
    Message(texts_.texts[4]);
    return;
  }
  const std::string caption = f->windowTitle().toStdString();
  // One list window serves all graphs: an existing one is pointed at the active graph and brought
  // forward.
  if (list_) {
    list_->SetCurrentGraph(caption, files);
    mdi_.setActiveSubWindow(FrameOf(list_));
    return;
  }
  // A new list starts on the active graph's caption and receives every file graph.
  auto* list = new TFormList(program_, files, caption);
  list_ = list;
  QMdiSubWindow* sub = mdi_.addSubWindow(list);
  sub->setObjectName(list->objectName());
  list->show();
}

void FileGraphs::Incorp(std::int16_t kind) {
  const auto files = Files();
  TFormFile* active = ActiveFile();
  TFormFile* other = nullptr;
  // With two graphs, other is the one that is not active; CheckIncorp refuses any other number of
  // graphs.
  for (TFormFile* f : files)
    if (f != active) other = f;
  IncorpSource a, b;
  if (active && other) {
    // An overlay puts the active graph first, and a join puts it second.
    TFormFile* first = kind == kOverlay ? active : other;
    TFormFile* second = kind == kOverlay ? other : active;
    a = {first->Data(), first->CheckedLines()};
    b = {second->Data(), second->CheckedLines()};
  }
  // Without both windows the sources stay empty, and the check reports the window count, or the
  // inactive file graph, before it looks at any lines.
  const IncorpCheck check =
      CheckIncorp(kind, static_cast<int>(files.size()), active != nullptr, a, b);
  if (check != IncorpCheck::Ok) {
    Message(texts_.texts[static_cast<std::size_t>(IncorpMessageIndex(kind, check))]);
    return;
  }
  const bool overlay = kind == kOverlay;
  INCORP_GRAPH request;
  request.kind = kind;
  request.title = askTitle(texts_.texts[overlay ? 19 : 26]);
  // Each kind has its own counter, which is raised after its value names the new window.
  int& counter = overlay ? overlayNumber_ : joinNumber_;
  request.name = texts_.texts[overlay ? 20 : 27] + std::to_string(counter++);
  request.first = a;
  request.second = b;
  OpenIncorp(request);
}

void FileGraphs::ItemMergeGraphicClick() { Incorp(kOverlay); }
void FileGraphs::ItemJoinGraphicClick() { Incorp(kJoin); }

void FileGraphs::ItemZoomRangeClick() {
  if (TFormFile* f = ActiveFile()) {
    // The active file graph comes first; otherwise the monitor chart, if there is one, is used
    // with its own digits.
    range_.ShowFor(f->ChartFile(), kFileGraphDigits);
    return;
  }
  widgets::Chart* monitor = activeMonitorChart ? activeMonitorChart() : nullptr;
  // With neither a file graph nor a monitor chart, the range form receives a null chart.
  range_.ShowFor(monitor, monitor ? kMonitorDigits : kFileGraphDigits);
}

bool FileGraphs::ItemZoomInClick() {
  TFormFile* f = ActiveFile();
  if (f) f->ZoomIn();
  // The result tells Bind whether a file graph took the command.
  return f != nullptr;
}

bool FileGraphs::ItemZoomOutClick() {
  TFormFile* f = ActiveFile();
  if (f) f->ZoomOut();
  return f != nullptr;
}

bool FileGraphs::Item100percentClick() {
  TFormFile* f = ActiveFile();
  if (f) f->WholeGraph();
  return f != nullptr;
}

}  // namespace qg::viewer
