/*
 * Builds and runs the main multiple-document frame. The constructor loads the language texts,
 * builds the menus and tool bar from static tables, closes the port, opens the settings and starts
 * three one-second timers. CreateDialogs must run before the window is shown, because it creates
 * the dialogs and the file-graph and monitor helpers that menu actions and FirstShown call.
 * Actions are kept in actions_ by control name, and each tool button mirrors its action's enabled
 * state. The device timer keeps at most one scan plan on the runner at a time, and ShutDown,
 * reached from closeEvent or the destructor, tears down windows, devices and port once.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "collect/ui/form_collect.h"
#include "devices/ui/form_advance.h"
#include "devices/ui/form_configure.h"
#include "monitor/ui/form_graph.h"
#include "monitor/ui/monitor_desk.h"
#include "plugins/ui/form_select_device.h"
#include "serial/link.h"
#include "shell/form_about.h"
#include "shell/form_cfg.h"
#include "shell/form_progress.h"
#include "shell/form_tit.h"
#include "shell/print_commands.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/splash_form.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_range.h"

namespace qg::shell {
namespace {

// The menu items, by control name and language line, in menu order; a null control is a
// separator. Items whose windows come with their own features start disabled.
struct Item {
  // Null marks a separator; otherwise it is the key under which BuildMenus stores the action in
  // actions_.
  const char* control;
  // Index into texts_.captions for the item's text.
  int line;
  // Only the initial state: CreateDialogs and CreateMonitorDesk enable some items once their
  // handlers exist.
  bool enabled;
};
const Item kArquivo[] = {{"ItemOpen", 1, false},
                         {"ItemSave", 2, false},
                         {"ItemSaveAs", 3, false},
                         {"ItemExport", 4, false},
                         {"ItemImport", 5, false},
                         {nullptr, 0, false},
                         {"ItemConfigPrinter", 6, false},
                         {"ItemPrint", 7, false},
                         {nullptr, 0, false},
                         {"ItemExit", 8, true}};
const Item kEditar[] = {{"ItemCopy", 10, false}};
const Item kVisualizar[] = {
    {"ItemGraphic", 12, false},      {"ItemList", 13, false},        {nullptr, 0, false},
    {"ItemMergeGraphic", 14, false}, {"ItemJoinGraphic", 15, false}, {nullptr, 0, false},
    {"ItemZoomRange", 16, false},    {"ItemZoomIn", 17, false},      {"ItemZoomOut", 18, false},
    {"Item100percent", 19, false}};
const Item kDispositivo[] = {{"ItemDeviceConfigure", 21, true},
                             {"ItemDeviceUpload", 22, false},
                             {"ItemDeviceMonitor", 23, false}};
const Item kJanela[] = {{"ItemCascade", 26, true},
                        {"ItemArrangeIcons", 27, true},
                        {"ItemVerticalTile", 28, true},
                        {"ItemHorizontalTile", 29, true},
                        {nullptr, 0, false},
                        {"ItemRestoreAll", 30, true},
                        {"ItemMinimizeAll", 31, true},
                        {nullptr, 0, false},
                        {"ItemCloseAll", 32, true}};
const Item kAjuda[] = {{"ItemContents", 34, true}, {"ItemAbout", 36, true}};

// Speed buttons, left to right: control, hint line, the menu item it runs, its icon. The icon
// is the desktop theme's where the theme has that name (the standard names fit most buttons),
// else our own drawing of the same name, so the bar looks at home on any desktop.
struct Button {
  const char* control;
  int hintLine;
  // Must name an action already in actions_ when BuildToolBar runs, or actions_.at throws.
  const char* item;
  // Theme icon name, and also the file name of the fallback under :/toolbar/.
  const char* icon;
};
const Button kButtons[] = {
    {"SpeedButtonOpen", 37, "ItemOpen", "document-open"},
    {"SpeedButtonSave", 38, "ItemSave", "document-save"},
    {"SpeedButtonExport", 39, "ItemExport", "document-export"},
    {"SpeedButtonImport", 40, "ItemImport", "document-import"},
    {"SpeedButtonPrint", 41, "ItemPrint", "document-print"},
    {"SpeedButtonCopy", 42, "ItemCopy", "edit-copy"},
    {"SpeedButtonGraphic", 43, "ItemGraphic", "quillgraph-graphic"},
    {"SpeedButtonList", 44, "ItemList", "quillgraph-list"},
    {"SpeedButtonMerge", 45, "ItemMergeGraphic", "quillgraph-merge"},
    {"SpeedButtonJoin", 46, "ItemJoinGraphic", "quillgraph-join"},
    {"SpeedButtonZoomRange", 47, "ItemZoomRange", "quillgraph-zoom-range"},
    {"SpeedButtonZoomIn", 48, "ItemZoomIn", "zoom-in"},
    {"SpeedButtonZoomOut", 49, "ItemZoomOut", "zoom-out"},
    {"SpeedButton100percent", 50, "Item100percent", "zoom-original"},
    {"SpeedButtonDeviceConfigure", 52, "ItemDeviceConfigure", "quillgraph-device-configure"},
    {"SpeedButtonDeviceUpload", 53, "ItemDeviceUpload", "quillgraph-device-upload"},
    {"SpeedButtonDeviceMonitor", 54, "ItemDeviceMonitor", "quillgraph-device-monitor"},
    {"SpeedButtonHelp", 55, "ItemContents", "help-contents"},
    {"SpeedButtonCfg", 51, "ItemConfiguradores", "quillgraph-configurators"},
};

// The toolkit draws the disabled look of either kind of icon from its normal one.
QIcon ToolBarIcon(const char* name) {
  // Falls back to ":/toolbar/<name>.svg" in the resources when the theme has no icon of that name;
  // for example, "zoom-in" looks for :/toolbar/zoom-in.svg.
  return QIcon::fromTheme(QString::fromLatin1(name),
                          QIcon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(name))));
}

}  // namespace

TFormMain::TFormMain(Program& program, std::string fileArgument, QWidget* parent)
    : QMainWindow(parent),
      program_(program),
      fileArgument_(std::move(fileArgument)),
      scanner_(devices::Scanner::Hooks{[this] {
                                         if (!timerHistory_.isActive()) timerHistory_.start();
                                       },
                                       [this] { timerHistory_.stop(); }, nullptr}) {
  setObjectName("FormMain");
  setWindowTitle("Quillgraph");
  // The texts first, then the language file over them.
  program_.LoadLanguage();
  // Without a loaded language file, texts_ keeps its built-in texts. This must come before
  // BuildMenus and BuildToolBar, which read the captions and hints only once.
  if (program_.Language().Loaded()) texts_.Apply(program_.Language());

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("MdiArea");
  mdi_->setBackground(QColor(128, 128, 128));
  setCentralWidget(mdi_);
  BuildMenus();
  BuildToolBar();
  status_ = new QLabel(this);
  status_->setObjectName("StatusBarText");
  QFont tahoma("Tahoma");
  status_->setFont(tahoma);
  status_->setStyleSheet("color: red;");
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(true);
  resize(900, 640);

  // The device list exists with the program; the port starts closed.
  program_.Runner().Run([](serial::Link& link) { link.DDM_CloseDriver(); });
  program_.OpenSettings();

  timerMain_.setObjectName("TimerMain");
  timerDDM_.setObjectName("TimerDDM");
  timerHistory_.setObjectName("TimerHistory");
  // All three timers tick once a second and start here, at construction.
  for (QTimer* t : {&timerMain_, &timerDDM_, &timerHistory_}) t->setInterval(1000);
  connect(&timerMain_, &QTimer::timeout, this, &TFormMain::TimerMainTimer);
  connect(&timerDDM_, &QTimer::timeout, this, &TFormMain::TimerDDMTimer);
  connect(&timerHistory_, &QTimer::timeout, this, &TFormMain::TimerHistoryTimer);
  timerMain_.start();
  timerDDM_.start();
  timerHistory_.start();

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { program_.OpenHelp(kMainHelpTopic); });
}

// ShutDown is guarded by shutDown_, so this call returns at once if closeEvent already ran it.
TFormMain::~TFormMain() { ShutDown(); }

void TFormMain::BuildMenus() {
  // Generic over the table so that each fixed-size array keeps its length; every non-null item is
  // recorded in actions_ under its control name.
  auto addMenu = [this](const char* control, int line, const auto& items) {
    QMenu* menu = menuBar()->addMenu(Q(texts_.captions[static_cast<std::size_t>(line)]));
    menu->setObjectName(control);
    for (const Item& item : items) {
      if (item.control == nullptr) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(Q(texts_.captions[static_cast<std::size_t>(item.line)]));
      a->setObjectName(item.control);
      a->setEnabled(item.enabled);
      actions_[item.control] = a;
    }
    return menu;
  };
  addMenu("Arquivo1", 0, kArquivo);
  addMenu("Editar1", 9, kEditar);
  addMenu("Visualizar1", 11, kVisualizar);
  addMenu("Dispositivo1", 20, kDispositivo);
  // The configurators entry is a bare action on the menu bar rather than a menu, placed between
  // the device and window menus. It is registered in actions_ so that the tool bar can reach it.
  QAction* cfg = menuBar()->addAction(Q(texts_.captions[24]));
  cfg->setObjectName("ItemConfiguradores");
  actions_["ItemConfiguradores"] = cfg;
  // Kept so that FillWindowMenu can append the open windows each time this menu is about to show.
  janela1_ = addMenu("Janela1", 25, kJanela);
  addMenu("Ajuda1", 33, kAjuda);
  actions_["ItemCascade"]->setStatusTip("Janelas em Cascata");
  actions_["ItemCascade"]->setToolTip("Janelas em Cascata");

  connect(actions_["ItemExit"], &QAction::triggered, this, &QWidget::close);
  // These handlers call dialogs made in CreateDialogs, so they rely on it having run before the
  // items are used.
  connect(actions_["ItemDeviceConfigure"], &QAction::triggered, this, [this] {
    formConfigure_->ShowModel();
    formConfigure_->exec();
  });
  connect(cfg, &QAction::triggered, this, [this] { formCfg_->exec(); });
  connect(actions_["ItemContents"], &QAction::triggered, this,
          [this] { program_.OpenHelp(kMainHelpTopic); });
  connect(actions_["ItemAbout"], &QAction::triggered, this, [this] { formAbout_->exec(); });
  connect(actions_["ItemCascade"], &QAction::triggered, this, &TFormMain::ItemCascadeClick);
  connect(actions_["ItemArrangeIcons"], &QAction::triggered, this,
          &TFormMain::ItemArrangeIconsClick);
  connect(actions_["ItemVerticalTile"], &QAction::triggered, this,
          &TFormMain::ItemVerticalTileClick);
  connect(actions_["ItemHorizontalTile"], &QAction::triggered, this,
          &TFormMain::ItemHorizontalTileClick);
  connect(actions_["ItemRestoreAll"], &QAction::triggered, this, &TFormMain::ItemRestoreAllClick);
  connect(actions_["ItemMinimizeAll"], &QAction::triggered, this, &TFormMain::ItemMinimizeAllClick);
  connect(actions_["ItemCloseAll"], &QAction::triggered, this, &TFormMain::ItemCloseAllClick);
  connect(janela1_, &QMenu::aboutToShow, this, &TFormMain::FillWindowMenu);
}

void TFormMain::BuildToolBar() {
  QToolBar* bar = addToolBar("SpeedBar");
  bar->setObjectName("SpeedBar");
  bar->setMovable(false);
  bar->setIconSize(QSize(24, 24));
  int group = 0;
  for (const Button& b : kButtons) {
    // at() throws for an item missing from actions_, so every kButtons entry must name an action
    // that BuildMenus created.
    QAction* item = actions_.at(b.item);
    auto* button = new QToolButton(bar);
    button->setObjectName(b.control);
    button->setIcon(ToolBarIcon(b.icon));
    button->setToolTip(Q(texts_.hints[static_cast<std::size_t>(b.hintLine - 37)]));
    button->setAutoRaise(true);
    // The button starts in its action's state and follows it through enabledChanged, so enabling a
    // menu item later also enables its button.
    button->setEnabled(item->isEnabled());
    connect(button, &QToolButton::clicked, item, &QAction::trigger);
    connect(item, &QAction::enabledChanged, button, &QWidget::setEnabled);
    // Gaps between the groups of the bar: files, view, zoom, devices, help.
    if (group != 0 && (std::string(b.control) == "SpeedButtonGraphic" ||
                       std::string(b.control) == "SpeedButtonZoomRange" ||
                       std::string(b.control) == "SpeedButtonDeviceConfigure" ||
                       std::string(b.control) == "SpeedButtonHelp"))
      bar->addSeparator();
    // group only tells the first button from the rest: from the second button on, a separator goes
    // before each of the four named buttons.
    ++group;
    bar->addWidget(button);
    buttons_[b.control] = button;
  }
}

// An unknown name gives nullptr instead of inserting an entry, unlike the operator[] used in
// BuildMenus.
QAction* TFormMain::Action(const std::string& control) const {
  const auto it = actions_.find(control);
  return it == actions_.end() ? nullptr : it->second;
}

QToolButton* TFormMain::SpeedButton(const std::string& control) const {
  const auto it = buttons_.find(control);
  return it == buttons_.end() ? nullptr : it->second;
}

void TFormMain::CreateDialogs() {
  // The splash lives until the end of this method; processEvents lets it paint before the
  // construction below.
  auto splash = std::make_unique<TSplashForm>(program_);
  splash->show();
  QApplication::processEvents();
  formAdvance_ = new devices::TFormAdvance(program_, this);
  formSelectDevice_ = new plugins::TFormSelectDevice(program_, this);
  // Order matters: the configure dialog takes references to the select-device and advance dialogs
  // made just before it, and FileGraphs below takes the progress, title and range dialogs.
  formConfigure_ = new devices::TFormConfigure(program_, *formSelectDevice_, *formAdvance_, this);
  formAbout_ = new TFormAbout(program_, this);
  formProgress_ = new TFormProgress(program_, this);
  formTit_ = new TFormTit(program_, this);
  formCfg_ = new TFormCfg(program_, this);
  formRange_ = new viewer::TFormRange(program_, this);
  formCollect_ = new collect::TFormCollect(program_, this);
  fileGraphs_ =
      new viewer::FileGraphs(program_, *mdi_, texts_, *formProgress_, *formTit_, *formRange_, this);
  // FileGraphs looks actions up by control name through this callback and gets nullptr for unknown
  // names.
  fileGraphs_->Bind([this](const std::string& control) { return Action(control); });
  formCollect_->collect = [this](const devices::CDevice& device) {
    fileGraphs_->OpenCollection(device);
  };
  // The upload item is enabled only now that its dialog exists.
  if (QAction* upload = Action("ItemDeviceUpload")) {
    connect(upload, &QAction::triggered, this, [this] { formCollect_->exec(); });
    upload->setEnabled(true);
  }
  openHistoryGraph = [this](const std::string& path) { fileGraphs_->OpenHistoryFile(path); };
  PrintTexts printTexts;
  // Print texts follow the same rule as the menu texts: built-in unless a language file was
  // loaded.
  if (program_.Language().Loaded()) printTexts.Apply(program_.Language());
  printing_ = new PrintCommands(program_, *mdi_, texts_, printTexts, this);
  const std::pair<const char*, void (PrintCommands::*)()> printItems[] = {
      {"ItemPrint", &PrintCommands::Print},
      {"ItemConfigPrinter", &PrintCommands::PrinterSetup},
      {"ItemCopy", &PrintCommands::Copy}};
  // Print, printer setup and copy are each wired to their PrintCommands slot and enabled; a
  // missing action is skipped.
  for (const auto& [control, command] : printItems)
    if (QAction* item = Action(control)) {
      connect(item, &QAction::triggered, printing_, command);
      item->setEnabled(true);
    }
  // Must come after fileGraphs_ and formProgress_ are created, because the monitor desk and its
  // callbacks use them.
  CreateMonitorDesk();
  splash.reset();
}

void TFormMain::CreateMonitorDesk() {
  // The desk is owned through unique_ptr, while the dialogs above are deleted along with this
  // window as their Qt parent.
  monitorDesk_ = std::make_unique<monitor::MonitorDesk>(program_, *mdi_, monitors_, *formProgress_,
                                                        texts_, this);
  monitorDesk_->networkReplaced = [this] { formConfigure_->ShowModel(); };
  // Unlike the FileGraphs opener below, this one reports nothing itself; FirstShown shows its own
  // message when it answers false.
  openMonitorFile = [this](const std::string& path) { return monitorDesk_->OpenMonitorFile(path); };
  fileGraphs_->openMonitorFile = [this](const std::string& path) {
    if (monitorDesk_->OpenMonitorFile(path)) return true;
    program_.Messages().Message(texts_.texts[kTextFileMissing]);
    return false;
  };
  fileGraphs_->activeMonitorChart = [this]() -> widgets::Chart* {
    monitor::TFormGraph* w = monitorDesk_->ActiveMonitor();
    return w ? w->Chart1() : nullptr;
  };
  // Answers false when no monitor window is active, or when the item is not save, save-as or one
  // of the three zoom commands.
  fileGraphs_->monitorCommand = [this](const std::string& item) {
    if (!monitorDesk_->ActiveMonitor()) return false;
    if (item == "ItemSave" || item == "ItemSaveAs") {
      monitorDesk_->SaveMonitorFileCommand(item == "ItemSaveAs");
      return true;
    }
    if (item == "ItemZoomIn") return monitorDesk_->ZoomIn();
    if (item == "ItemZoomOut") return monitorDesk_->ZoomOut();
    if (item == "Item100percent") return monitorDesk_->Zoom100();
    return false;
  };
  // Assumes the action exists; it is listed in kDispositivo.
  QAction* item = Action("ItemDeviceMonitor");
  connect(item, &QAction::triggered, this, [this] { monitorDesk_->ItemDeviceMonitorClick(); });
  item->setEnabled(true);
}

void TFormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent runs on every showing, for example after a restore from minimized; shown_ limits
  // FirstShown to the first.
  if (!shown_) {
    shown_ = true;
    FirstShown();
  }
}

void TFormMain::FirstShown() {
  const std::string& arg = fileArgument_;
  if (!arg.empty()) {
    // Matched as a substring anywhere, in exact lower case or all caps: "run.Mon" matches neither,
    // and a name containing both ".mon" and ".hst" is opened both ways.
    if (arg.find(".mon") != std::string::npos || arg.find(".MON") != std::string::npos) {
      // If the opener is unset because CreateDialogs has not run, the file is skipped silently; a
      // false answer shows the prefix, the name and the suffix.
      if (openMonitorFile && !openMonitorFile(arg))
        program_.Messages().Message(texts_.texts[kTextFilePrefix] + arg +
                                    texts_.texts[kTextFileMissingSuffix]);
    }
    if (arg.find(".hst") != std::string::npos || arg.find(".HST") != std::string::npos) {
      if (openHistoryGraph) openHistoryGraph(arg);
    }
  } else {
    // With no file argument, the device network comes from the settings, and the configure dialog
    // redisplays it if the dialog has been created.
    program_.ReadAndApplyNetwork();
    if (formConfigure_) formConfigure_->ShowModel();
  }
}

void TFormMain::TimerMainTimer() {
  // Built from the scan's code with this window's own (translatable) text.
  const int code = scanner_.LastErrorCode();
  // A nonzero code takes precedence over the scanner's text: code 5 shows the comm-error text
  // followed by "5".
  const std::string text =
      code != 0 ? texts_.texts[kTextCommError] + std::to_string(code) : scanner_.StatusText();
  status_->setText(Q(text));
}

void TFormMain::TimerDDMTimer() {
  // A tick that finds the last one still on the line (a dead line holds each poll for its
  // time-outs) is skipped, not queued: the line never runs behind with a burst of old ticks.
  // So is a tick during a read the user waits for: that read owns the line until it ends, and
  // its steps (an apply that marks devices scanning and then opens the port) see no tick
  // between them.
  if (scanInFlight_ || program_.Runner().Waiting()) {
    ++skippedTicks_;
    return;
  }
  // Shared so that the posted work and the completion hold the same plan; the completion clears
  // scanInFlight_ and lets the scanner fold the results into the device list.
  auto plan = std::make_shared<devices::TickPlan>(
      scanner_.Plan(program_.Devices(), program_.Runner().PortOpen(), program_.Host()));
  // With nothing to poll and no port to close, no work is posted and scanInFlight_ stays false, so
  // the next tick plans afresh.
  if (plan->polls.empty() && !plan->closePort) return;
  scanInFlight_ = true;
  program_.Runner().Post([plan](serial::Link& link) { devices::RunTick(*plan, link); }, this,
                         [this, plan] {
                           scanInFlight_ = false;
                           scanner_.Finish(*plan, program_.Devices());
                         });
}

void TFormMain::TimerHistoryTimer() { program_.HistoryTick(); }

QString TFormMain::StatusText() const { return status_->text(); }

void TFormMain::FillWindowMenu() {
  // Entries from the previous showing are found by the qgWindowEntry property and removed;
  // deleteLater defers their deletion to the event loop.
  for (QAction* a : janela1_->actions())
    if (a->property("qgWindowEntry").toBool()) {
      janela1_->removeAction(a);
      a->deleteLater();
    }
  const auto children = mdi_->subWindowList();
  // With no subwindows not even the separator is added, so the menu ends with its fixed items.
  if (children.isEmpty()) return;
  QAction* sep = janela1_->addSeparator();
  sep->setProperty("qgWindowEntry", true);
  int n = 1;
  for (QMdiSubWindow* w : children) {
    // Numbered from 1 with an & mnemonic, so the second window, titled "Log", shows as "&2 Log";
    // the active window's entry is checked.
    QAction* a = janela1_->addAction(QString("&%1 %2").arg(n++).arg(w->windowTitle()));
    a->setProperty("qgWindowEntry", true);
    a->setCheckable(true);
    a->setChecked(w == mdi_->activeSubWindow());
    connect(a, &QAction::triggered, mdi_, [this, w] { mdi_->setActiveSubWindow(w); });
  }
}

void TFormMain::ItemCascadeClick() { mdi_->cascadeSubWindows(); }

void TFormMain::ItemArrangeIconsClick() {
  // Minimized windows are laid left to right along the bottom of the viewport, so two windows 160
  // pixels wide go to x 0 and x 160; other windows stay where they are.
  int x = 0;
  const int bottom = mdi_->viewport()->height();
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (!w->isMinimized()) continue;
    w->move(x, bottom - w->height());
    x += w->width();
  }
}

// Side by side (vertical tiling) or one above the other (horizontal tiling).
void TFormMain::Tile(bool sideBySide) {
  // Hidden and minimized windows are left out of the division.
  QList<QMdiSubWindow*> tiles;
  for (QMdiSubWindow* w : mdi_->subWindowList())
    if (w->isVisible() && !w->isMinimized()) tiles << w;
  if (tiles.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(tiles.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = tiles[i];
    // A maximized window is returned to normal before its geometry is set.
    if (w->isMaximized()) w->showNormal();
    if (sideBySide) {
      // Edges come from integer division of the whole width, so rounding never accumulates: width
      // 1000 and n 3 give x 0, 333 and 666 and widths 333, 333 and 334, ending exactly at 1000.
      const int x0 = area.width() * i / n, x1 = area.width() * (i + 1) / n;
      w->setGeometry(x0, 0, x1 - x0, area.height());
    } else {
      const int y0 = area.height() * i / n, y1 = area.height() * (i + 1) / n;
      w->setGeometry(0, y0, area.width(), y1 - y0);
    }
  }
}

void TFormMain::ItemVerticalTileClick() { Tile(true); }
void TFormMain::ItemHorizontalTileClick() { Tile(false); }

void TFormMain::ItemRestoreAllClick() {
  for (int pass = 0; pass < 6; ++pass) {
    const auto children = mdi_->subWindowList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->showNormal();
  }
}

void TFormMain::ItemMinimizeAllClick() {
  const auto children = mdi_->subWindowList();
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->showMinimized();
}

void TFormMain::ItemCloseAllClick() {
  const auto children = mdi_->subWindowList();
  // Close rather than delete: each window receives its own close event.
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->close();
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // A read the user waits for is under way further down this thread's stack: it is asked to
  // stop, and the close comes back once it has unwound.
  if (program_.Runner().Waiting()) {
    // The window stays open, and the close is retried every 50 ms until the runner is no longer
    // waiting.
    program_.Runner().RequestCancel();
    event->ignore();
    QTimer::singleShot(50, this, &QWidget::close);
    return;
  }
  // The teardown runs here, while the window is still up; the destructor's later call then returns
  // at once.
  ShutDown();
  event->accept();
}

// Children first (a monitor closes its recorder), then the devices of the accepted labels,
// then the port.
void TFormMain::ShutDown() {
  // Guards both entry points, closeEvent and the destructor, so the teardown runs only once.
  if (shutDown_) return;
  shutDown_ = true;
  // The timers stop first, so that no tick posts a new scan or history step during the teardown.
  for (QTimer* t : {&timerMain_, &timerDDM_, &timerHistory_}) t->stop();
  const auto children = mdi_->subWindowList();
  // Windows are closed and deleted from last to first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    (*it)->close();
    delete *it;
  }
  auto& network = program_.Network();
  // Rows are numbered 1 to kNetworkRows, and index 0 of acceptedLabels is not read; an empty
  // label, or one for which no device is found, is skipped.
  for (int n = 1; n <= devices::kNetworkRows; ++n) {
    const std::string& label = network.acceptedLabels[static_cast<std::size_t>(n)];
    if (label.empty()) continue;
    if (const devices::CDevice* device = program_.Devices().Find(label))
      program_.Devices().Remove(device);
  }
  // The port is closed last, after the devices that use it have been removed.
  program_.Runner().Run([](serial::Link& link) { link.DDM_CloseDriver(); });
}

}  // namespace qg::shell
