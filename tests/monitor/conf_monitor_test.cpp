/*
 * Tests the pen configuration dialog against a simulated instrument: choosing pens, applying them
 * to a monitor window, and the questions and messages that follow. Each test builds on the
 * harness, applies the two-instrument network in SetUp and serves the dialog to the harness
 * window. A test usually picks pens with Choose, sets the edits, calls Apply and then checks three
 * things: the outcome, the window's recorded labels and flags, and the scripted message history.
 * After an Apply the dialog is hidden and its lists cleared, so a test that applies again first
 * calls Load to refill them from the window.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "harrowmeter/registers.h"
#include "monitor/monitor_config.h"
#include "monitor_harness.h"

namespace qg::monitor::testing {
namespace {

using platform::Answer;
namespace reg = harrowmeter::reg;

class ConfMonitorTest : public MonitorHarness {
 protected:
  void SetUp() override {
    ApplyNetwork();
    conf.Serve(window, "Configuração de Penas");
    // Starts every test from a dialog that is not continuing a history file;
    // FillAllIsOfferedOnlyToAnEmptyMonitor shows that a true value suppresses the fill-all
    // question.
    conf.continuing = false;
  }
  // Uses the throwing overload of file_size, so asking for a file that does not exist aborts the
  // test with an exception instead of returning zero.
  std::uintmax_t Size(const std::string& p) const { return std::filesystem::file_size(p); }
  // Appends one record through the window's current recorder. Being an ASSERT inside a void
  // helper, a failure only leaves the helper and the calling test goes on.
  void Record() { ASSERT_TRUE(history::WriteRecord(*window.config.recorder, devices, clock)); }
};

TEST_F(ConfMonitorTest, ApplyResolvesPensStartsTheTimerAndOpensThePort) {
  // Parameter entry 2 is the third in the list, which the checks below expect to be "Canal 3".
  Choose(0, "Forno", 2);
  conf.title = "Linha 1";
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Applied);

  const MonitorPen& pen = window.config.Pens[0];
  devices::CDevice* forno = devices.Find("Forno");
  EXPECT_EQ(pen.Device, forno);
  EXPECT_EQ(pen.DeviceName, "Forno");
  EXPECT_EQ(pen.ParamName, "Canal 3");
  EXPECT_TRUE(pen.PenEnabled);
  EXPECT_TRUE(forno->Scanning);
  EXPECT_EQ(forno->UseCount, 1);
  EXPECT_EQ(forno->Title, "Linha 1");
  EXPECT_EQ(forno->DecimalPoint[0], 1);
  // Tag, unit and decimals read from the instrument, as the edits were empty.
  EXPECT_EQ(window.tags[0], "Canal 3");
  EXPECT_EQ(pen.DecimalPoint, 1);
  EXPECT_EQ(window.units[0], "%");
  EXPECT_EQ(window.chartTitle, "Linha 1");
  // The refresh timer runs only after a successful apply.
  EXPECT_TRUE(window.timer);
  EXPECT_TRUE(window.active[0]);
  EXPECT_FALSE(window.active[1]);
  // A pen left without a device shows the placeholder text instead of a value.
  EXPECT_EQ(window.values[1], "----");
  EXPECT_EQ(forno->InputType[0], 18);  // channel 3's type, at the pen's position
  // The apply opens the serial port on its own, with no separate connect step.
  EXPECT_TRUE(link.DDM_IfDriverExist());
  // The streamed text is evaluated only when the check fails, so Texts()[0] is indexed only when
  // at least one message exists.
  EXPECT_EQ(messages.Count(), 0u) << messages.Texts()[0];
}

// An empty edit counts as 0, and "4" and "9" stop the apply with a single message.
TEST_F(ConfMonitorTest, DecimalEditsOutsideZeroToThreeStopTheApply) {
  Choose(0, "Forno", 0);
  conf.Pen(0).tag = "T";  // no instrument read fills the edits
  struct Case {
    const char* text;
    bool accepted;
    int value;
  };
  // Each case starts again with Choose and the tag, because an applied case hides the dialog and
  // empties its lists and texts.
  for (const Case c : {Case{"", true, 0}, Case{"0", true, 0}, Case{"3", true, 3},
                       Case{"4", false, 0}, Case{"9", false, 0}}) {
    SCOPED_TRACE(c.text);
    messages.Clear();
    Choose(0, "Forno", 0);
    conf.Pen(0).tag = "T";
    conf.Pen(0).dec = c.text;
    const auto outcome = conf.Apply();
    if (c.accepted) {
      EXPECT_EQ(outcome, ApplyOutcome::Applied);
      EXPECT_EQ(window.config.Pens[0].DecimalPoint, c.value);
    } else {
      EXPECT_EQ(outcome, ApplyOutcome::Stopped);
      ASSERT_EQ(messages.Count(), 1u);
      EXPECT_EQ(messages.History()[0].text, "Posição do Ponto Decimal deve estar entre 0 e 3!");
    }
  }
}

// "Sumiu" is added to the list only, never to the device list, so resolving it by name fails. The
// apply still succeeds for the other pens.
TEST_F(ConfMonitorTest, AnUnknownInstrumentIsReportedAndItsPenDisabled) {
  conf.Pen(2).deviceItems.push_back("Sumiu");
  conf.Pen(2).SelectDevice("Sumiu");
  Choose(0, "Forno", 0);
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Applied);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].text, "Dispositivo não encontrado");
  EXPECT_FALSE(window.config.Pens[2].PenEnabled);
  EXPECT_EQ(window.values[2], "----");
}

// "a.hst.bak" is kept unchanged, while "b.HST" gets the suffix appended. As these cases show, the
// extension test is case-sensitive.
TEST_F(ConfMonitorTest, HistoryFileNames) {
  struct Case {
    const char* typed;
    const char* recorded;
  };
  for (const Case c : {Case{"linha", "linha.hst"}, Case{"linha.hst", "linha.hst"},
                       Case{"a.hst.bak", "a.hst.bak"}, Case{"b.HST", "b.HST.hst"}}) {
    EXPECT_EQ(HistoryFileNameOf(c.typed), c.recorded);
  }
  // The existence test is made on the name as typed: "linha" does not exist, so no question,
  // and the recorder writes linha.hst.
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  conf.fileName = Path("linha");
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Applied);
  ASSERT_NE(window.config.recorder, nullptr);
  EXPECT_EQ(window.config.recorder->FileName, Path("linha.hst"));
  // The caption is built from the name as typed, not from the name the recorder writes.
  EXPECT_EQ(window.Caption(), Path("linha") + " - Monitoração e Aquisição");
  EXPECT_EQ(messages.Count(), 0u);
}

// With history switched on and no file name, nothing is created and the apply stops with one
// message.
TEST_F(ConfMonitorTest, EmptyHistoryNameStops) {
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Stopped);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Informe o nome do arquivo de histórico!"});
  EXPECT_EQ(window.config.recorder, nullptr);
}

// Create, continue after Yes, then the pens-changed warning, and the question again.
TEST_F(ConfMonitorTest, RecorderIsCreatedThenContinuedThenRefusedWhenPensChange) {
  const std::string file = Path("forno.hst");
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  conf.fileName = file;
  conf.secToSave = 7;
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  ASSERT_NE(window.config.recorder, nullptr);
  EXPECT_EQ(window.config.recorder->Mode(), history::HistoryCreate);
  EXPECT_EQ(window.config.recorder->ScanToSave, 7);
  Record();
  Record();
  // Taken after two records, so it serves as the baseline for the append check below.
  const auto twoRecords = Size(file);
  // The window goes; another takes the same file and is asked.
  history::CloseHistory(histories, window.config.recorder);
  FakeWindow second("Monitoração 2");
  conf.Serve(second, "Configuração de Penas");
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  conf.fileName = file;
  // In the file-exists question that comes with YesNoCancel buttons, Yes means "continue in this
  // file", which is why the recorder comes back in append mode.
  messages.Script(Answer::Yes);
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].buttons, platform::Buttons::YesNoCancel);
  EXPECT_TRUE(conf.continuing);
  ASSERT_NE(second.config.recorder, nullptr);
  EXPECT_EQ(second.config.recorder->Mode(), history::HistoryAppend);
  ASSERT_TRUE(history::WriteRecord(*second.config.recorder, devices, clock));
  // The file grows by exactly one record, so the earlier two were kept instead of truncated.
  EXPECT_EQ(Size(file), twoRecords + history::kRecordSize);  // continued, not restarted

  // Second apply: no question; a pen moved to another channel cannot go on in this file.
  messages.Clear();
  // Refills the dialog from the second window's configuration, so only the channel changes below.
  // Pen 0 moves from entry 0 to entry 1.
  conf.Load();
  Choose(0, "Forno", 1);
  conf.SetHistory(true);
  conf.fileName = file;
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Stopped);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].kind, platform::BoxKind::Warning);
  EXPECT_EQ(messages.History()[0].title, "Atenção");
  EXPECT_EQ(messages.History()[0].text,
            "Houve mudança nas penas. O arquivo histórico não pode ser utilizado com esta "
            "alteração. Reinicie o histórico.");
  // The refused continuation also clears the flag, which is why the third apply asks the file
  // question again.
  EXPECT_FALSE(conf.continuing);

  // Third apply: the file question again; No restarts the file.
  messages.Clear();
  messages.Script(Answer::No);
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Applied);
  ASSERT_EQ(messages.Count(), 1u);
  // rfind with position 0 only matches at the start, so this is a starts-with test on the question
  // text.
  EXPECT_EQ(messages.History()[0].text.rfind("Arquivo já existe!", 0), 0u);
  ASSERT_NE(second.config.recorder, nullptr);
  EXPECT_EQ(second.config.recorder->Mode(), history::HistoryCreate);
  // No truncates the existing file to zero bytes and starts a new one in create mode.
  EXPECT_EQ(Size(file), 0u);
}

TEST_F(ConfMonitorTest, CancelToTheFileQuestionKeepsEverything) {
  const std::string file = Path("x.hst");
  { std::ofstream(file) << "data"; }
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  conf.fileName = file;
  // Cancel leaves everything as it was: no recorder is made, the timer stays off and the file's 4
  // bytes are untouched.
  messages.Script(Answer::Cancel);
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Stopped);
  EXPECT_EQ(window.config.recorder, nullptr);
  EXPECT_FALSE(window.timer);
  EXPECT_EQ(Size(file), 4u);
}

// Once a window is recording, a different pen device brings up a separate question about a new
// file. No keeps the same recorder object, and Yes replaces it.
TEST_F(ConfMonitorTest, ChangedPensOnARecordingWindowAskToRestart) {
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  conf.fileName = Path("r");
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  history::CHistory* first = window.config.recorder;
  conf.Load();
  Choose(0, "Estufa", 0);
  conf.SetHistory(true);
  conf.fileName = Path("r");  // "r" itself does not exist: no file question
  messages.Script(Answer::No);
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Stopped);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Criar novo arquivo histórico?"});
  EXPECT_EQ(window.config.recorder, first);
  messages.Clear();
  messages.Script(Answer::Yes);
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Applied);
  ASSERT_NE(window.config.recorder, nullptr);
  EXPECT_EQ(window.config.recorder->DeviceNames[0], "Estufa");
  // One history is still open after the replacement, which is how the test sees that the first
  // recorder was closed rather than leaked.
  EXPECT_EQ(histories.Size(), 1u);  // the old one was closed
}

// Three pens on Forno give 3. Moving pen 1 to Estufa gives 2 and 1, and an identical second apply
// leaves both counts alone.
TEST_F(ConfMonitorTest, UseCountsFollowThePens) {
  devices::CDevice* forno = devices.Find("Forno");
  devices::CDevice* estufa = devices.Find("Estufa");
  for (int k = 0; k < 3; ++k) Choose(k, "Forno", k);
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  EXPECT_EQ(forno->UseCount, 3);
  conf.Load();
  Choose(1, "Estufa", 0);
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  EXPECT_EQ(forno->UseCount, 2);
  EXPECT_EQ(estufa->UseCount, 1);
  // Applying again changes nothing.
  conf.Load();
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  EXPECT_EQ(forno->UseCount, 2);
  EXPECT_EQ(estufa->UseCount, 1);
  // Closing gives back one use per pen.
  EXPECT_TRUE(ReleaseUses(window.config, "Nenhum"));
  EXPECT_EQ(forno->UseCount, 0);
  EXPECT_EQ(estufa->UseCount, 0);
}

TEST_F(ConfMonitorTest, AStoppedApplyDoesNotUnbalanceTheCounts) {
  devices::CDevice* forno = devices.Find("Forno");
  devices::CDevice* estufa = devices.Find("Estufa");
  Choose(0, "Forno", 0);
  conf.SetHistory(true);
  conf.fileName = Path("r");
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  // The pen moves to Estufa, but the user keeps the old history file: the apply stops after
  // the pens were resolved and before they were counted.
  conf.Load();
  Choose(0, "Estufa", 0);
  conf.SetHistory(true);
  conf.fileName = Path("r");
  messages.Script(Answer::No);
  // Had the counts already moved at this point, Forno would be 0 and Estufa 1. The release
  // afterwards proves that the remaining counts match the pens actually applied.
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Stopped);
  EXPECT_EQ(forno->UseCount, 1);
  EXPECT_EQ(estufa->UseCount, 0);
  EXPECT_TRUE(ReleaseUses(window.config, "Nenhum"));
  EXPECT_EQ(forno->UseCount, 0);
  EXPECT_EQ(estufa->UseCount, 0);
}

TEST_F(ConfMonitorTest, FillAllFollowsEightChannelsWithTheInstrumentsTags) {
  for (int ch = 0; ch < 8; ++ch)
    PutText(*fornoModel, reg::Tag(ch), 4, "TC-" + std::to_string(ch + 1));
  // The title spans 8 registers, or 16 characters, and the dialog's title edit is filled from it.
  PutText(*fornoModel, reg::kTitle, 8, "Forno Norte");
  messages.Script(Answer::Yes);
  // Choosing an instrument for the first pen of an empty monitor triggers the fill-all question,
  // which the script answers with Yes.
  conf.DeviceChosen(0, 1);  // "Forno"
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.History()[0].text,
            "Preencher todos os parâmetros para o Harrowmeter? O Harrowmeter deverá estar "
            "conectado e energizado.");
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(conf.Pen(k).DeviceText(), "Forno");
    EXPECT_EQ(conf.Pen(k).ParamText(), "Canal " + std::to_string(k + 1));
    EXPECT_EQ(conf.Pen(k).tag, "TC-" + std::to_string(k + 1));
  }
  EXPECT_EQ(conf.Pen(0).unit, "°C");
  EXPECT_EQ(conf.Pen(2).unit, "%");
  // Decimal rule: the Pt100 of channel 2 gives 1, the linear channel 3 its own 1, the others
  // keep their edits.
  EXPECT_EQ(conf.Pen(0).dec, "");
  EXPECT_EQ(conf.Pen(1).dec, "1");
  EXPECT_EQ(conf.Pen(2).dec, "1");
  EXPECT_EQ(conf.title, "Forno Norte");
  // The progress view is hidden again once the fill has finished, and its last percentage is 100.
  EXPECT_FALSE(progress.shown);
  EXPECT_EQ(progress.percent, 100);
}

TEST_F(ConfMonitorTest, FillAllIsOfferedOnlyToAnEmptyMonitor) {
  // Pen 3 already has an instrument, so the monitor is not empty and no question is asked.
  Choose(3, "Estufa", 0);
  conf.DeviceChosen(0, 1);
  EXPECT_EQ(messages.Count(), 0u);
  conf.Pen(3).SelectDevice("Nenhum");
  // Refreshes pen 3's parameter list after it is cleared, so the dialog sees the monitor as empty
  // again.
  conf.ParameterList(3);
  conf.continuing = true;
  conf.DeviceChosen(0, 1);
  EXPECT_EQ(messages.Count(), 0u);
  conf.continuing = false;
  conf.DeviceChosen(0, 1);
  // With no scripted answer the question gets No, so pen 1 is left on "Nenhum".
  EXPECT_EQ(messages.Count(), 1u);  // answered No by the script's default
  EXPECT_EQ(conf.Pen(1).DeviceText(), "Nenhum");
}

// For each input type written to channel 0's set-up register, and each decimal-point register
// value, the decimal edit goes from "before" to "after". Types 17 and 8 turn the edit into "1"
// whatever it held, while type 18 keeps a non-empty edit and otherwise takes the register's value.
TEST_F(ConfMonitorTest, DecimalRuleOfTheInputTypes) {
  struct Case {
    std::uint16_t setup;  // type in the low five bits
    std::uint16_t decimals;
    const char* before;
    const char* after;
  };
  for (const Case c : {Case{17, 0, "", "1"}, Case{18, 0, "2", "2"}, Case{18, 2, "", "2"},
                       Case{3, 3, "0", "0"}, Case{8, 0, "3", "1"}}) {
    SCOPED_TRACE(c.setup);
    std::uint16_t echoed = 0;
    // Written through the model's register interface; a return value of 0 means the write was
    // accepted.
    ASSERT_EQ(fornoModel->WriteRegister(reg::ChannelSetup(0), c.setup, echoed), 0);
    fornoModel->SetRegisterRaw(reg::kDecimalPoints, c.decimals);
    Choose(0, "Forno", 0);
    conf.Pen(0).dec = c.before;
    ASSERT_TRUE(conf.ReadOnePenTag(0));
    EXPECT_EQ(conf.Pen(0).dec, c.after);
  }
}

TEST_F(ConfMonitorTest, InstrumentReadFailures) {
  Choose(0, "Forno", 0);
  // A silent slave makes the read time out, which the test treats as a failed instrument read.
  slave.SetFaults({.silent = true});
  EXPECT_FALSE(conf.ReadOnePenTag(0));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Erro na Leitura dos tipos de entrada"});
  // During an apply the same failure is silent and falls back.
  messages.Clear();
  // The same failure inside an apply falls back without a message, and the apply still succeeds.
  EXPECT_EQ(conf.Apply(), ApplyOutcome::Applied);
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ConfMonitorTest, APortThatWillNotOpenIsReportedAndTheDialogCloses) {
  // Port index 3 appears in the messages as COM3. The mapped path does not exist, so the open
  // fails.
  network.portIndex = 3;
  ports.Set(3, Path("no-such-tty"));
  Choose(0, "Forno", 0);
  // Shown so that the check below can see the dialog close itself after the port failure.
  conf.Show();
  EXPECT_EQ(conf.Apply(), ApplyOutcome::PortFailed);
  EXPECT_EQ(messages.Texts(),
            (std::vector<std::string>{
                "A porta está em uso ou inexistente! Não foi possível realizar leitura de tags "
                "internos!",
                "A Porta Serial COM3 está em uso ou é inexistente"}));
  EXPECT_FALSE(conf.Shown());
  EXPECT_TRUE(window.timer);  // what was applied stays
}

TEST_F(ConfMonitorTest, APortRefusedForPermissionNamesTheGroupInsteadOfInUse) {
  network.portIndex = 3;
  // The harness opener refuses this path for lack of permission. It is set after construction and
  // still takes effect when the port is opened.
  deniedPath = Path("ttyUSB0");
  ports.Set(3, deniedPath);
  Choose(0, "Forno", 0);
  conf.Show();
  EXPECT_EQ(conf.Apply(), ApplyOutcome::PortFailed);
  const std::string denied = "Sem permissão para usar a porta serial COM3 (" + deniedPath +
                             "); adicione o usuário ao grupo que a possui e entre novamente: "
                             "dialout";
  // Both places that report the port failure give the permission text instead of the in-use text.
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{denied, denied}));
  // Another failure afterwards is the usual one again.
  messages.Clear();
  ports.Set(3, Path("no-such-tty"));
  conf.Show();
  EXPECT_EQ(conf.Apply(), ApplyOutcome::PortFailed);
  EXPECT_EQ(messages.Texts().back(), "A Porta Serial COM3 está em uso ou é inexistente");
}

TEST_F(ConfMonitorTest, CloseWithoutInstrumentsClosesTheWindow) {
  // With no pen chosen, Close closes the window itself; with a pen chosen it does not.
  conf.CloseClick();
  EXPECT_TRUE(window.closed);
  FakeWindow other;
  conf.Serve(other, "Configuração de Penas");
  Choose(0, "Forno", 0);
  conf.CloseClick();
  EXPECT_FALSE(other.closed);
}

TEST_F(ConfMonitorTest, LoadingShowsTheWindowsConfiguration) {
  Choose(0, "Forno", 1);
  conf.Pen(0).dec = "2";
  conf.title = "Linha";
  conf.SetHistory(true);
  conf.fileName = Path("h");
  conf.secToSave = 30;
  ASSERT_EQ(conf.Apply(), ApplyOutcome::Applied);
  // Hidden at the end of the apply: the lists and texts are gone, the decimals stay.
  EXPECT_TRUE(conf.Pen(0).paramItems.empty());
  EXPECT_EQ(conf.title, "");
  EXPECT_EQ(conf.Pen(0).dec, "2");
  conf.Load();
  EXPECT_EQ(conf.Pen(0).DeviceText(), "Forno");
  EXPECT_EQ(conf.Pen(0).ParamText(), "Canal 2");
  EXPECT_EQ(conf.Pen(0).typePanel, "Harrowmeter");
  EXPECT_EQ(conf.Pen(0).tag, window.tags[0]);
  // A pen without a device comes back with an empty decimal edit.
  EXPECT_EQ(conf.Pen(1).dec, "");
  EXPECT_EQ(conf.title, "Linha");
  EXPECT_TRUE(conf.history);
  // Load shows the name the recorder uses, with the suffix, not the name that was typed.
  EXPECT_EQ(conf.fileName, Path("h.hst"));
  EXPECT_EQ(conf.secToSave, 30);
}

TEST_F(ConfMonitorTest, RefillKeepsSelectionsThatStillExist) {
  Choose(0, "Estufa", 0);
  Choose(1, "Forno", 0);
  // Emptying row 1 removes Forno from the network. The refill then drops it from every pen list.
  network.Row(1) = {};
  ASSERT_TRUE(
      devices::ApplyNetwork(network, devices, host, [this] { conf.RefillDeviceLists(); }).ok);
  EXPECT_EQ(conf.Pen(0).deviceItems, (std::vector<std::string>{"Nenhum", "Estufa"}));
  EXPECT_EQ(conf.Pen(0).DeviceText(), "Estufa");
  // Pen 1's Forno no longer exists, so it falls back to "Nenhum", while pen 0 keeps Estufa.
  EXPECT_EQ(conf.Pen(1).DeviceText(), "Nenhum");
}

}  // namespace
}  // namespace qg::monitor::testing
