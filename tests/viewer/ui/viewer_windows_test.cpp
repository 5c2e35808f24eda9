// The history viewer's windows inside the main window, offscreen, with scripted messages and
// file dialogs answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "../data_set_builder.h"
#include "collect/ui/form_collect.h"
#include "harrowmeter/config.h"
#include "harrowmeter/registers.h"
#include "history/history.h"
#include "shell/window_fixture.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_file.h"
#include "viewer/ui/form_list.h"
#include "viewer/ui/form_range.h"
#include "widgets/chart.h"
#include "widgets/workbook.h"

namespace qg::viewer {
namespace {

using testing::At;
using testing::DataSet;
using testing::kSecond;

// Joins the gtest fixture with the window fixture. That fixture supplies Start, the temporary
// directory, the scripted messages, mainWindow, program and the settings helpers used below.
class ViewerWindows : public ::testing::Test, public shell::testing::WindowFixture {
 protected:
  // Starts the main window with an optional command-line argument and takes over FileGraphs' title
  // and save-file dialogs. Title prompts are recorded and answered with a fixed title. Save
  // dialogs record the proposed name and return whatever saveAs holds. Calling it again rewires
  // the new window.
  shell::TFormMain& StartMain(const std::string& argument = {}) {
    shell::TFormMain& main = Start(argument);
    graphs = main.FileGraphs();
    graphs->askTitle = [this](const std::string& prompt) {
      prompts.push_back(prompt);
      return std::string("Título digitado");
    };
    graphs->chooseSaveFile = [this](const std::string&, const std::string&,
                                    const std::string& proposed) -> std::optional<std::string> {
      proposedNames.push_back(proposed);
      return saveAs;
    };
    return main;
  }
  // Saves d under the fixture's directory. A failed save is reported with its error text, but the
  // path is still returned, so the following open shows the failure too.
  std::string Write(const std::string& name, const devices::CDevice& d) {
    const std::string path = (dir.Path() / name).string();
    std::string error;
    EXPECT_TRUE(history::SaveGraph(path, d, &error)) << error;
    return path;
  }
  // Writes and opens in one step; a failed open yields nullptr after recording a test failure.
  TFormFile* Open(const std::string& name, const devices::CDevice& d) {
    TFormFile* f = graphs->OpenHistoryFile(Write(name, d));
    EXPECT_NE(f, nullptr);
    return f;
  }
  // The Item…Click commands act on whichever subwindow is active, so tests set it explicitly.
  void Activate(QWidget* form) { mainWindow->MdiArea()->setActiveSubWindow(graphs->FrameOf(form)); }

  FileGraphs* graphs = nullptr;
  std::vector<std::string> prompts;
  std::vector<std::string> proposedNames;
  std::optional<std::string> saveAs;
};

// Three channels, all below index 8, give the eight-pen layout.
TEST_F(ViewerWindows, FileGraphOfEightChannels) {
  StartMain();
  // Channel 2 all -9999, channels 1 and 3 at 5: the axis is 3 to 7.
  auto d = DataSet({0, 1, 2}, 50, At(2002, 3, 1, 10, 0, 0), 5.0,
                   [](int k, std::size_t) { return k == 1 ? -9999.0f : 5.0f; });
  TFormFile* f = Open("oito.hst", d);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(graphs->FileGraphCount(), 1);
  EXPECT_EQ(f->windowTitle().toStdString(), (dir.Path() / "oito.hst").string());
  EXPECT_TRUE(f->objectName().contains("FormFile"));
  EXPECT_FALSE(f->Show16());
  f->resize(800, 480);
  QCoreApplication::processEvents();
  // Each of the eight visible channel panels gets an equal share of the values column.
  const int column = f->PanelValues()->height();
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(f->PanelCh(k)->isVisibleTo(f), k < 8) << k;
    if (k < 8) {
      EXPECT_EQ(f->PanelCh(k)->height(), column / 8) << k;
    }
  }
  widgets::Chart* chart = f->ChartFile();
  // A line whose samples are all -9999 stays active but plots no points, while a channel absent
  // from the file is inactive and its box disabled.
  EXPECT_TRUE(chart->series(1).isActive());
  EXPECT_EQ(chart->series(1).count(), 0);
  EXPECT_EQ(chart->series(0).count(), 50);
  EXPECT_FALSE(chart->series(3).isActive());
  EXPECT_FALSE(f->CheckEnCh(3)->isEnabled());
  EXPECT_DOUBLE_EQ(chart->leftAxis().minimum(), 3.0);
  EXPECT_DOUBLE_EQ(chart->leftAxis().maximum(), 7.0);
  // The last acquisition is 49 × 5 s = 245 s = 4 min 5 s after 10:00.
  EXPECT_EQ(chart->foot().toStdString(),
            "1ª aq.: 01/03/2002 10:00:00   Última aq.: 01/03/2002 10:04:05");

  // The readout over the third sample, then channel 3 unchecked.
  const QPoint over = chart->positionOf(At(2002, 3, 1, 10, 0, 10, 500), 5.0).toPoint();
  // 10.5 s after the start falls at sample 2 (10 s), whose number and values fill the readout. The
  // all -9999 channel shows dashes.
  f->ChartFileMouseMove(over);
  EXPECT_EQ(f->LabelDateTimeAquisition()->text().toStdString(), "Data: 01/03/2002 10:00:10");
  EXPECT_EQ(f->LabelNumberAquisition()->text().toStdString(), "Nº Intervalo Base: 2");
  EXPECT_EQ(f->LabelValueCh(2)->text().toStdString(), "5");
  EXPECT_EQ(f->LabelValueCh(1)->text().toStdString(), "----");
  // Unchecking a line hides its series and blanks its readout while the other lines stay.
  f->CheckEnCh(2)->click();
  EXPECT_FALSE(chart->series(2).isActive());
  EXPECT_TRUE(chart->series(0).isActive());
  EXPECT_EQ(f->LabelValueCh(2)->text().toStdString(), "----");
}

TEST_F(ViewerWindows, SixteenChannelsAndFilesThatDoNotOpen) {
  StartMain();
  // Channel 15 among the channels makes the form switch to the sixteen-pen layout.
  TFormFile* f = Open("dezesseis.hst", DataSet({0, 9, 15}, 10, At(2002, 3, 1, 10, 0, 0)));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Show16());
  EXPECT_TRUE(f->PanelCh(15)->isVisibleTo(f));

  // A missing file and a file with bad content each give one message and no window, so the list of
  // files keeps only the first graph.
  EXPECT_EQ(graphs->OpenHistoryFile((dir.Path() / "nada.hst").string()), nullptr);
  shell::testing::WriteFile(dir.Path() / "curto.hst", "not a history file");
  EXPECT_EQ(graphs->OpenHistoryFile((dir.Path() / "curto.hst").string()), nullptr);
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_NE(messages.Texts()[0].find("No such file"), std::string::npos) << messages.Texts()[0];
  EXPECT_EQ(messages.Texts()[1], "Formato de Histórico inválido");
  EXPECT_EQ(graphs->Files().size(), 1u);
  EXPECT_EQ(graphs->FileGraphCount(), 1);
}

TEST_F(ViewerWindows, ZoomRangeOnAFileGraph) {
  StartMain();
  // 121 samples a minute apart span exactly 10:00 to 12:00.
  TFormFile* f = Open("horas.hst", DataSet({0}, 121, At(2002, 3, 1, 10, 0, 0), 60.0));
  ASSERT_NE(f, nullptr);
  TFormRange* range = mainWindow->FormRange();
  widgets::Chart* chart = f->ChartFile();
  range->Prepare(chart, kFileGraphDigits);
  // Fields 0 to 3 hold the bottom axis's minimum date and time, then its maximum date and time.
  // Fields 4 and 5 take the left axis's limits.
  EXPECT_EQ(range->Field(0)->text().toStdString(), "01/03/2002");
  EXPECT_EQ(range->Field(1)->text().toStdString(), "10:00:00");
  EXPECT_EQ(range->Field(2)->text().toStdString(), "01/03/2002");
  EXPECT_EQ(range->Field(3)->text().toStdString(), "12:00:00");
  range->Field(1)->setText("11:00:00");
  EXPECT_TRUE(range->ButtonOKClick());
  EXPECT_NEAR(chart->bottomAxis().minimum(), At(2002, 3, 1, 11, 0, 0), 1e-9);
  EXPECT_NEAR(chart->bottomAxis().maximum(), At(2002, 3, 1, 12, 0, 0), 1e-9);

  // Entirely after the current span: the maximum goes first, and it works.
  range->Prepare(chart, kFileGraphDigits);
  range->Field(1)->setText("13:00:00");
  range->Field(3)->setText("14:00:00");
  range->Field(4)->setText("-1");
  range->Field(5)->setText("500");
  // Both limits move past the old maximum, and the left axis maximum becomes 500.
  EXPECT_TRUE(range->ButtonOKClick());
  EXPECT_NEAR(chart->bottomAxis().minimum(), At(2002, 3, 1, 13, 0, 0), 1e-9);
  EXPECT_NEAR(chart->bottomAxis().maximum(), At(2002, 3, 1, 14, 0, 0), 1e-9);
  EXPECT_DOUBLE_EQ(chart->leftAxis().maximum(), 500.0);

  // Inverted: refused with its message, the chart as it was.
  range->Prepare(chart, kFileGraphDigits);
  range->Field(1)->setText("15:00:00");
  // A minimum of 15:00 after a maximum of 14:00 is refused with one message, and the axis keeps
  // 13:00 to 14:00.
  EXPECT_FALSE(range->ButtonOKClick());
  EXPECT_EQ(messages.Count(), 1u);
  EXPECT_NEAR(chart->bottomAxis().minimum(), At(2002, 3, 1, 13, 0, 0), 1e-9);

  // Spin buttons.
  range->Field(3)->setText("23:59:59");
  // Stepping the time past 23:59:59 wraps to midnight, and stepping the date back from 1 March
  // 2002 gives 28 February, since 2002 has no 29th.
  range->SpinUp(3)->click();
  EXPECT_EQ(range->Field(3)->text().toStdString(), "00:00:00");
  range->SpinDown(0)->click();
  EXPECT_EQ(range->Field(0)->text().toStdString(), "28/02/2002");

  // Zoom in and whole graph.
  f->ZoomIn();
  EXPECT_NEAR(chart->bottomAxis().minimum(), At(2002, 3, 1, 13, 6, 0), 1e-9);
  // The whole graph restores the data's own span, 10:00 to 12:00.
  f->WholeGraph();
  EXPECT_NEAR(chart->bottomAxis().minimum(), At(2002, 3, 1, 10, 0, 0), 1e-9);
  EXPECT_NEAR(chart->bottomAxis().maximum(), At(2002, 3, 1, 12, 0, 0), 1e-9);
}

TEST_F(ViewerWindows, ListWindow) {
  StartMain();
  // 20000 samples one second apart, all 25 except sample 3, which is -9999.
  auto d = DataSet({0, 1}, 20000, At(2002, 3, 1, 0, 0, 0), 1.0,
                   [](int, std::size_t i) { return i == 3 ? -9999.0f : 25.0f; });
  d.InputType[0] = 8;  // Pt100, one decimal: -200.0 to 530.0 in °C
  d.DecimalPoint[0] = 1;
  d.InputType[1] = 18;  // linear with raw limits 0 and 5000, two decimals
  d.DecimalPoint[1] = 2;
  d.HighLimit[1] = 5000;
  d.SourceType = "Harrowmeter";
  TFormFile* f = Open("lista.hst", d);
  ASSERT_NE(f, nullptr);
  Activate(f);
  graphs->ItemListClick();
  TFormList* list = graphs->List();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(graphs->ListActive());
  // Sheet rows start at 1 for sample 0, so row 20000 is sample 19999, at 05:33:19. Row 4 is sample
  // 3, the marker.
  widgets::Sheet& sheet = list->BookData()->sheet(0);
  EXPECT_EQ(list->BookData()->sheetName(0).toStdString(), "lista.hst");
  EXPECT_EQ(sheet.lastRow(), 20000);
  EXPECT_EQ(sheet.cellText(20000, 3).toStdString(), "05:33:19.0");
  EXPECT_EQ(sheet.cellText(4, 4).toStdString(), "????");
  // Pens sit three columns apart, starting at column 4. Pen 1 shows one decimal and pen 2 two, and
  // pen 3, absent, is empty. Column 1 is hidden with zero width.
  EXPECT_EQ(sheet.cellText(1, 4).toStdString(), "25.0");
  EXPECT_EQ(sheet.cellText(1, 7).toStdString(), "25.00");
  EXPECT_EQ(sheet.cellText(1, 10).toStdString(), "");
  EXPECT_EQ(sheet.columnHeading(4).toStdString(), "Pena 1");
  EXPECT_EQ(sheet.columnWidth(1), 0);
  const std::string info = list->MemoInfo()->toPlainText().toStdString();
  // The panel prints the Pt100 limits from its type table and the linear ones from raw 0 to 5000
  // with two decimals.
  EXPECT_NE(info.find("-200.0      530.0"), std::string::npos) << info;
  EXPECT_NE(info.find("0.00      50.00"), std::string::npos) << info;

  // The list's commands: show graph brings the graph back, list on the list does nothing.
  graphs->ItemGraphicClick();
  EXPECT_EQ(graphs->ActiveFile(), f);
  // Closing the only graph closes the list.
  graphs->FrameOf(f)->close();
  // The closed frame is deleted later, so the deferred deletions run before the list's removal is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(graphs->List(), nullptr);
  EXPECT_TRUE(mainWindow->MdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(graphs->FileGraphCount(), 0);
  // With no file graph left the list command only reports it.
  graphs->ItemListClick();
  EXPECT_EQ(messages.Texts().back(), "Não há gráficos de arquivo abertos!");
}

// A recording longer than the rows a cell reference can name is listed to its last sample: a
// list that stopped there would make its user believe the recording ended there.
TEST_F(ViewerWindows, AListLongerThanTheReferenceableRowsGoesToTheLastSample) {
  StartMain();
  // Three samples more than a row reference can name.
  constexpr std::size_t n = widgets::kMaxRow + 3;
  const double start = At(2002, 3, 1, 0, 0, 0);
  // The form and the list are built directly, without the file dialogs, and the list is given the
  // form to show.
  auto f = std::make_unique<TFormFile>(FileTexts{}, 1);
  f->setWindowTitle("longo.hst");
  f->Fill(std::make_unique<devices::CDevice>(DataSet(
              {0}, n, start, 1.0, [](int, std::size_t i) { return static_cast<float>(i % 1000); })),
          nullptr);
  TFormList list(*program, {f.get()}, "longo.hst");
  widgets::Sheet& sheet = list.BookData()->sheet(0);
  const int last = static_cast<int>(n);
  EXPECT_EQ(sheet.lastRow(), last);
  // Sample n - 1 is 1,048,578 s after the start: 12 days, 03:16:18.
  EXPECT_EQ(sheet.cellText(last, 2).toStdString(), "13/03/2002");
  EXPECT_EQ(sheet.cellText(last, 3).toStdString(), "03:16:18.0");
  EXPECT_EQ(sheet.cellText(last, 4).toStdString(), std::to_string((n - 1) % 1000));
  // The row after the last sample is empty.
  EXPECT_EQ(sheet.cellText(last + 1, 3).toStdString(), "");
}

TEST_F(ViewerWindows, ZoomedListingAndASecondGraph) {
  StartMain();
  // 40 samples a minute apart from 09:50 run to 10:29, and the zoom keeps 10:00 to 10:05.
  TFormFile* f = Open("minutos.hst", DataSet({0}, 40, At(2002, 3, 1, 9, 50, 0), 60.0));
  ASSERT_NE(f, nullptr);
  f->ChartFile()->bottomAxis().setRange(At(2002, 3, 1, 10, 0, 0), At(2002, 3, 1, 10, 5, 0));
  Activate(f);
  graphs->ItemListClick();
  ASSERT_NE(graphs->List(), nullptr);
  // The listing starts at the zoom minimum and says so in a message.
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Texts()[0], "Primeira Aquisição: 01/03/2002 10:00:00.0");
  widgets::Sheet& sheet = graphs->List()->BookData()->sheet(0);
  // Five rows, 10:00 to 10:04; the sample at exactly 10:05 is not listed.
  EXPECT_EQ(sheet.lastRow(), 5);
  EXPECT_EQ(sheet.cellText(1, 3).toStdString(), "10:00:00.0");
  EXPECT_EQ(sheet.cellText(5, 3).toStdString(), "10:04:00.0");

  // A graph opened later gets its sheet when it becomes active.
  TFormFile* g = Open("outro.hst", DataSet({0}, 3, At(2002, 3, 2, 9, 0, 0), 60.0));
  Activate(g);
  // Activating the second graph adds its sheet to the open list and selects it, and closing the
  // graph removes that sheet.
  EXPECT_EQ(graphs->List()->BookData()->sheetCount(), 2);
  EXPECT_EQ(graphs->List()->BookData()->currentIndex(), 1);
  graphs->FrameOf(g)->close();
  EXPECT_EQ(graphs->List()->BookData()->sheetCount(), 1);
}

TEST_F(ViewerWindows, OverlayAndJoin) {
  StartMain();
  // a has 2 lines of 60 samples and b 1 line of 100 samples the next day, both at 5 s.
  TFormFile* a = Open("a.hst", DataSet({0, 1}, 60, At(2002, 3, 1, 10, 0, 0), 5.0));
  TFormFile* b = Open("b.hst", DataSet({0}, 100, At(2002, 3, 2, 10, 0, 0), 5.0));
  ASSERT_TRUE(a && b);
  Activate(b);
  graphs->ItemMergeGraphicClick();
  ASSERT_EQ(graphs->Files().size(), 3u);
  // The overlay is added as a third file graph, named with a running number and titled by the
  // prompt's answer.
  TFormFile* overlay = graphs->Files().back();
  EXPECT_EQ(overlay->windowTitle().toStdString(), "Gráfico Sobreposição 1");
  EXPECT_EQ(overlay->Data()->Title, "Título digitado");
  EXPECT_EQ(prompts.back(), "Forneça o Título do Gráfico de Sobreposição:");
  EXPECT_EQ(overlay->Data()->Counts[0], 100u);
  EXPECT_EQ(overlay->ChartFile()->series(1).count(), 60);  // the shorter graph's line stops
  EXPECT_EQ(overlay->ChartFile()->series(0).count(), 100);

  // With the overlay open there are three file graphs, which is refused.
  graphs->ItemMergeGraphicClick();  // three graphs open now
  EXPECT_EQ(messages.Texts().back(),
            "Não é possível realizar a Sobreposição com mais de 2 gráficos de arquivo abertos! "
            "Deixe apenas 2 gráficos!");
  graphs->FrameOf(overlay)->close();

  // Join: the graph behind comes first.
  Activate(b);
  graphs->ItemJoinGraphicClick();
  ASSERT_EQ(graphs->Files().size(), 3u);
  TFormFile* join = graphs->Files().back();
  EXPECT_EQ(join->windowTitle().toStdString(), "Gráfico Junção 1");
  EXPECT_EQ(join->Data()->Counts[0], 160u);
  EXPECT_EQ(join->Data()->Values[0][59], 59.0f);  // a's first channel over its 60
  EXPECT_EQ(join->Data()->Values[2][60], 0.0f);   // b's after them
  graphs->FrameOf(join)->close();

  // Both overlays counted: the next one is the third.
  graphs->ItemMergeGraphicClick();
  TFormFile* second = graphs->Files().back();
  EXPECT_EQ(second->windowTitle().toStdString(), "Gráfico Sobreposição 2");
  graphs->FrameOf(second)->close();
  graphs->ItemMergeGraphicClick();
  EXPECT_EQ(graphs->Files().back()->windowTitle().toStdString(), "Gráfico Sobreposição 3");
}

TEST_F(ViewerWindows, OverlayRefusals) {
  StartMain();
  // Nine lines at 5 s and eight at 10 s.
  TFormFile* nine =
      Open("nove.hst", DataSet({0, 1, 2, 3, 4, 5, 6, 7, 8}, 10, At(2002, 3, 1, 9, 0, 0), 5.0));
  TFormFile* eight =
      Open("oito.hst", DataSet({0, 1, 2, 3, 4, 5, 6, 7}, 10, At(2002, 3, 1, 10, 0, 0), 10.0));
  ASSERT_TRUE(nine && eight);
  Activate(eight);
  // Too many lines (17) is reported before the differing intervals.
  graphs->ItemMergeGraphicClick();
  EXPECT_EQ(messages.Texts().back(),
            "Gráficos juntos somam mais de 16 Penas. Não é possível realizar a Sobreposição!");
  // Unchecking one line leaves 16, so the differing intervals are reported next.
  eight->CheckEnCh(0)->click();
  graphs->ItemMergeGraphicClick();
  EXPECT_EQ(messages.Texts().back(),
            "Os gráficos possuem intervalos de aquisição diferentes. Não é possível realizar a "
            "Sobreposição!");
  EXPECT_EQ(graphs->Files().size(), 2u);
  // The join accepts these different intervals, since the spans follow each other.
  graphs->ItemJoinGraphicClick();  // 9 + 7 lines, one after the other: allowed
  EXPECT_EQ(graphs->Files().size(), 3u);
}

TEST_F(ViewerWindows, SaveAndExport) {
  StartMain();
  auto d = DataSet({0, 3}, 25, At(2002, 3, 1, 10, 0, 0), 5.0);
  TFormFile* f = Open("salvar.hst", d);
  ASSERT_NE(f, nullptr);
  Activate(f);
  // A save name without extension gets ".hst" appended, and the dialog proposes the file's own
  // path.
  saveAs = (dir.Path() / "copia").string();
  EXPECT_TRUE(graphs->ItemSaveClick(false));
  EXPECT_EQ(proposedNames.back(), (dir.Path() / "salvar.hst").string());
  auto back = history::LoadGraph((dir.Path() / "copia.hst").string());
  ASSERT_TRUE(back.data);
  EXPECT_EQ(back.data->Counts[3], 25u);
  EXPECT_EQ(back.data->Values[3], d.Values[3]);
  // Lines sharing one time column on save still share one after loading.
  EXPECT_TRUE(back.data->Times[3].SharesWith(back.data->Times[0]));  // one column of times

  // Exporting proposes the same name with ".txt" and appends it to the chosen name.
  saveAs = (dir.Path() / "texto").string();
  graphs->ItemExportClick();
  EXPECT_EQ(proposedNames.back(), (dir.Path() / "salvar.txt").string());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "texto.txt"));
}

TEST_F(ViewerWindows, HistoryFileNamedOnTheCommandLine) {
  // The file named as the argument opens at start-up without any message.
  const std::string path = Write("inicio.hst", DataSet({0}, 5, At(2002, 3, 1, 10, 0, 0)));
  StartMain(path);
  ASSERT_EQ(graphs->Files().size(), 1u);
  EXPECT_EQ(graphs->Files().front()->windowTitle().toStdString(), path);
  EXPECT_EQ(messages.Count(), 0u);

  // A missing file named at start-up opens nothing and gives one message.
  StartMain((dir.Path() / "falta.hst").string());
  EXPECT_TRUE(graphs->Files().empty());
  EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(ViewerWindows, ZoomRangeWithTheListActiveChangesNothing) {
  StartMain();
  TFormFile* f = Open("lista.hst", DataSet({0}, 10, At(2002, 3, 1, 10, 0, 0), 60.0));
  ASSERT_NE(f, nullptr);
  Activate(f);
  graphs->ItemListClick();
  ASSERT_TRUE(graphs->ListActive());
  TFormRange* range = mainWindow->FormRange();
  // With the list active the range dialog is prepared without a chart. OK still succeeds, but no
  // chart changes.
  range->Prepare(nullptr, kFileGraphDigits);
  range->Field(1)->setText("10:03:00");
  const double before = f->ChartFile()->bottomAxis().minimum();
  EXPECT_TRUE(range->ButtonOKClick());
  EXPECT_EQ(f->ChartFile()->bottomAxis().minimum(), before);
  // Only one file graph is open, so the overlay reports that two are needed.
  graphs->ItemMergeGraphicClick();
  EXPECT_EQ(messages.Texts().back(),
            "Devem haver 2 gráficos de arquivo abertos para executar a Sobreposição!");
  // Saving needs a file or collection graph active, not the list.
  graphs->ItemSaveClick(false);
  EXPECT_EQ(messages.Texts().back(), "Selecione um gráfico de arquivo ou coleta!");
}

// A Harrowmeter of the simulator behind COM1, with a short continuous programme stored.
struct SimLine {
  // The simulated device at address 1 answers on a pseudo-terminal at 19200 baud. Its registers
  // are then written directly, each write expected to return 0.
  SimLine() : model(std::make_shared<sim::HarrowmeterModel>(1, At(2024, 6, 1, 12, 0, 0))) {
    std::string error;
    if (!slave.OpenPty(error)) ADD_FAILURE() << error;
    slave.SetBaud(19200);
    slave.AddDevice(1, model);
    slave.Start();
    namespace reg = harrowmeter::reg;
    const auto write = [this](std::uint16_t r, std::uint16_t v) {
      std::uint16_t echoed = 0;
      EXPECT_EQ(model->WriteRegister(r, v, echoed), 0) << r;
    };
    // Channels 0 and 1 get setup 0x0080 and the other six 0. Multipliers of 1 and 2 make channel 1
    // store every second tick.
    for (int ch = 0; ch < 8; ++ch) write(reg::ChannelSetup(ch), ch < 2 ? 0x0080 : 0);
    write(reg::Multiplier(0), 1);
    write(reg::Multiplier(1), 2);
    write(reg::kIntervalTenthsSec, harrowmeter::PackBytes(0, 1));
    write(reg::kIntervalMinHour, 0);
    write(reg::kLoggingMode, 0);
    write(reg::kAcquisitionCommand, harrowmeter::kCommandStart);
    // Thirty ticks of 1000 each, with readings n and 100 + n, fill the stored programme.
    for (int n = 0; n < 30; ++n) {
      model->SetReading(0, static_cast<std::int16_t>(n));
      model->SetReading(1, static_cast<std::int16_t>(100 + n));
      model->Advance(1000);
    }
  }
  // Stops the slave before the pseudo-terminal is released.
  ~SimLine() { slave.Stop(); }
  sim::RtuSlave slave;
  std::shared_ptr<sim::HarrowmeterModel> model;
};

TEST_F(ViewerWindows, CollectionOpenedSavedReopenedAndEqual) {
  // The line must exist first, because the settings map COM1 to its pseudo-terminal path.
  SimLine line;
  AddHarrowmeter();
  WriteSettings(
      "[Communication]\r\nPort=1\r\nBaud=19200\r\nTimeout=120\r\n"
      "Address1=1\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n[Ports]\r\nCOM1=" +
      line.slave.Path() + "\r\n");
  StartMain();
  collect::TFormCollect* dialog = mainWindow->FormCollect();
  // The device list holds a "Nenhum" entry before the one configured device.
  dialog->FillDevices();
  ASSERT_EQ(dialog->ComboDevName()->count(), 2);
  EXPECT_EQ(dialog->ComboDevName()->itemText(0).toStdString(), "Nenhum");
  dialog->ButtonCollectClick();  // "Nenhum" is no device
  EXPECT_EQ(messages.Texts().back(), "Este dispositivo não existe ou não é válido!");
  dialog->ComboDevName()->setCurrentIndex(1);
  EXPECT_EQ(dialog->PanelDev()->text().toStdString(), "Harrowmeter");
  dialog->ButtonCollectClick();
  ASSERT_EQ(graphs->Files().size(), 1u) << (messages.Count() ? messages.Texts().back() : "");
  TFormFile* f = graphs->Files().front();
  const std::string caption = f->windowTitle().toStdString();
  EXPECT_TRUE(caption == "Coleta 1" || caption == f->Data()->Title) << caption;
  const devices::CDevice& got = *f->Data();
  // At least 29 of the 30 ticks are expected; channel 1 is padded to the same count, with kNoValue
  // on the ticks it does not store.
  EXPECT_GE(got.Counts[0], 29u);
  EXPECT_EQ(got.Counts[1], got.Counts[0]);
  EXPECT_EQ(got.Values[1][1], devices::kNoValue);  // channel 2 stores every second tick

  Activate(f);
  saveAs = (dir.Path() / "coleta").string();
  // The collection is saved as coleta.hst and opened again as a file graph.
  EXPECT_TRUE(graphs->ItemSaveClick(true));
  TFormFile* again = graphs->OpenHistoryFile((dir.Path() / "coleta.hst").string());
  ASSERT_NE(again, nullptr);
  const devices::CDevice& back = *again->Data();
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(back.Counts[k], got.Counts[k]) << k;
    EXPECT_EQ(back.Values[k], got.Values[k]) << k;
    for (std::size_t i = 0; i < got.Counts[k]; ++i)
      EXPECT_NEAR(back.Times[k][i], got.Times[k][i], 0.5 / 86400000.0) << k << " " << i;
  }
  EXPECT_EQ(back.BaseInterval, got.BaseInterval);
}

}  // namespace
}  // namespace qg::viewer
