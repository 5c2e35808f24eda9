// Harrowcfg's window: start-up, settings, language file, pages, buttons and boxes.
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>

#include "configurator/ui/form_dlg_comm.h"
#include "harrowcfg_fixture.h"
#include "harrowmeter/registers.h"
#include "harrowmeter/status_texts.h"

namespace qg::configurator::testing {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;

bool TabVisible(TFormMain& f, int page) { return f.PageControl().isTabVisible(page); }

// Starting with an empty communication part gives no box, all four pages shown, the Channels page
// current and the progress dialog hidden at its end position. Escape hides the window, and OK with
// no edits sends no request. Each close rewrites the settings file with the Communication section.
TEST_F(HarrowcfgWindow, StartsOnTheInstrumentWithTheDefaultsAndWritesThemAtClose) {
  WriteSettings("");  // no [Communication] section: port 1, 9600 baud, address 1
  auto& f = Start();
  // Gtest evaluates the streamed message only when the check fails, so front() is never called on
  // an empty list.
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Texts().front();
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(TabVisible(f, p)) << p;
  EXPECT_EQ(f.PageControl().currentIndex(), TFormMain::kPageChannels);
  EXPECT_FALSE(f.DlgComm().isVisible());
  // 100 is where the progress dialog stands after the full read at start.
  EXPECT_EQ(f.DlgComm().Position(), 100);
  EXPECT_EQ(f.DlgComm().Text().toStdString(), "Lendo a Configuração...    Aguarde.");
  EXPECT_EQ(f.windowTitle().toStdString(), "Configurador Harrowmeter V1.22");
  EXPECT_EQ(Text("EditTitle"), "Harrowmeter 1");
  EXPECT_EQ(Text("EditAlm1SP"), "27");
  EXPECT_FALSE(Find<QWidget>("ButtonApply")->isEnabled());
  // The timer only runs on the Acquisitions and Diagnosis pages, as the timer test shows, so the
  // Channels page leaves it stopped.
  EXPECT_FALSE(f.Timer1().isActive());

  // Escape is Cancel.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key is sent straight to the form, and the form hides itself as it does on Cancel.
  QApplication::sendEvent(&f, &escape);
  EXPECT_FALSE(f.isVisible());
  WriteSettings("");  // the next close writes the section again
  // Showing the form again reuses the same object, so OK below acts on the values the start read.
  f.show();

  // OK with nothing changed writes nothing to the instrument and closes.
  const auto requests = slave.Requests().size();
  // Nothing was edited, so the request count taken just above must not grow.
  Click("ButtonOK");
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(slave.Requests().size(), requests);
  // The whole file is rewritten in CRLF lines: the [Ports] line is kept, then the section with the
  // values in use.
  EXPECT_EQ(ReadFile(SettingsFile()),
            "[Ports]\r\nCOM1=" + slave.Path() +
                "\r\n[Communication]\r\nPort=1\r\nBaud=9600\r\nAddress=1\r\n");
}

// Port 0 opens nothing: one plain box with the empty title and only the Communication page visible
// and current. The close still writes the values read back out.
TEST_F(HarrowcfgWindow, PortNoneShowsOnlyTheCommunicationPage) {
  WriteSettings("[Communication]\r\nPort=0\r\nBaud=19200\r\nAddress=5\r\n");
  auto& f = Start();
  // ASSERT, so the History()[0] reads below never index an empty list.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].kind, BoxKind::Message);
  EXPECT_EQ(boxes.History()[0].title, "");  // the application title
  EXPECT_EQ(boxes.History()[0].text,
            "Erro na tentativa de conexão da porta serial! Tente conectar outra porta");
  EXPECT_FALSE(TabVisible(f, TFormMain::kPageChannels));
  EXPECT_FALSE(TabVisible(f, TFormMain::kPageAcquisitions));
  EXPECT_TRUE(TabVisible(f, TFormMain::kPageCommunication));
  EXPECT_FALSE(TabVisible(f, TFormMain::kPageDiagnosis));
  EXPECT_EQ(f.PageControl().currentIndex(), TFormMain::kPageCommunication);
  // Not even the first read goes out.
  EXPECT_TRUE(slave.Requests().empty());
  f.close();
  // The non-default baud and address survive the round trip through the close.
  EXPECT_NE(ReadFile(SettingsFile()).find("Port=0\r\nBaud=19200\r\nAddress=5\r\n"),
            std::string::npos);
}

// The fixture's opener refuses deniedPath for lack of permission. The box names the COM name, the
// device path and the group, and leaves the window on the Communication page.
TEST_F(HarrowcfgWindow, APortRefusedForPermissionNamesTheGroup) {
  deniedPath = "/dev/ttyUSB7";
  // COM2 maps to the refused path, while Baud and Address fall to their defaults.
  WriteSettings("COM2=" + deniedPath + "\r\n[Communication]\r\nPort=2\r\n");
  auto& f = Start();
  const std::string denied =
      "Sem permissão para usar a porta serial COM2 (/dev/ttyUSB7); "
      "adicione o usuário ao grupo que a possui e entre novamente: dialout";
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].text, denied);
  EXPECT_EQ(f.PageControl().currentIndex(), TFormMain::kPageCommunication);

  // Conectar on the refused port says the same; on COM1 it connects.
  auto* port = Find<QComboBox>("ComboHostPort");
  port->setCurrentIndex(2);
  Click("ButtonConnectHost");
  // A second box with the same text, now titled Atenção instead of the empty title used at start.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.History()[1].title, "Atenção");
  EXPECT_EQ(boxes.History()[1].text, denied);
  port->setCurrentIndex(1);
  Click("ButtonConnectHost");
  // No new box, because the connect to COM1 succeeded.
  EXPECT_EQ(boxes.Count(), 2u);
  f.close();

  // The two parts come from the language file.
  boxes.Clear();
  // Refusing the simulator's own path makes COM1, the default port, the refused one.
  deniedPath = slave.Path();
  // The 277 empty lines put the two parts at line indexes 277 and 278, counting from 0. Each
  // newline ends its text, so the parts are "Denied: " and ", group ".
  WriteLanguage(std::string(277, '\n') + "Denied: \n, group \n");
  Start();
  ASSERT_EQ(boxes.Count(), 1u);
  // The message is built as part one, the COM name with the path in parentheses, part two, then
  // the group.
  EXPECT_EQ(boxes.History()[0].text, "Denied: COM1 (" + slave.Path() + "), group dialout");
}

// Address 9 has no device in the simulator, so the first read fails. The position stays 0, one box
// is shown, the Channels page is hidden and the progress dialog closes.
TEST_F(HarrowcfgWindow, ASilentInstrumentLeavesTheCommunicationPage) {
  WriteSettings("[Communication]\r\nAddress=9\r\n");  // nobody at address 9
  auto& f = Start();
  EXPECT_EQ(f.DlgComm().Position(), 0);  // the first request failed
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].text,
            "Erro na leitura da configuração! Execute a Busca Automática do Harrowmeter!");
  EXPECT_FALSE(TabVisible(f, TFormMain::kPageChannels));
  EXPECT_FALSE(f.DlgComm().isVisible());
}

// Line n of the file, counting from 0, replaces text n. Here 0 is the first tab, 36 the OK button,
// 90 the application title and 91 the window title, while the title slot in Messages() keeps its
// built-in text.
TEST_F(HarrowcfgWindow, LanguageFileRetitlesTheProgramButNotItsTitleSlot) {
  WriteSettings("");
  std::string file;
  // The file has 92 lines, so every line up to 91 exists; the empty ones set empty texts, as tab 1
  // shows.
  for (int n = 0; n < 92; ++n) {
    if (n == 0) file += "Channels";
    if (n == 36) file += "&Okay";
    if (n == 90) file += "Harrowmeter Setup";
    if (n == 91) file += "Harrowmeter Setup 1.22";
    // The CRLF endings leave no '\r' in the texts, as the exact matches below show.
    file += "\r\n";
  }
  WriteLanguage(file);
  auto& f = Start();
  EXPECT_EQ(f.windowTitle().toStdString(), "Harrowmeter Setup 1.22");
  EXPECT_EQ(cfg->ApplicationTitle(), "Harrowmeter Setup");
  EXPECT_EQ(cfg->Messages()[kSlotTitle], "Configurador Harrowmeter");
  EXPECT_EQ(f.PageControl().tabText(0).toStdString(), "Channels");
  EXPECT_EQ(f.PageControl().tabText(1).toStdString(), "");  // an empty line is an empty text
  EXPECT_EQ(Find<QAbstractButton>("ButtonOK")->text().toStdString(), "&Okay");
  // Lines the file lacks keep their texts.
  EXPECT_EQ(cfg->Lines()[kLineProgLogClose], "&Fechar");
  EXPECT_EQ(cfg->Messages()[kSlotChannel], "Canal");
}

TEST_F(HarrowcfgWindow, PagesDriveTheTimerAndTheMissingClockIsToldOnce) {
  // The fault is set before Start, so the instrument already reports it when the window reads.
  model->SetFault(harrowmeter::kStatusClockMissing, true);
  WriteSettings("");
  auto& f = Start();
  f.PageControl().setCurrentIndex(TFormMain::kPageAcquisitions);
  EXPECT_TRUE(f.Timer1().isActive());
  // The Acquisitions page runs the timer every 500 ms; the Diagnosis page below uses 1000 ms.
  EXPECT_EQ(f.Timer1().interval(), 500);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].title, "Atenção");
  EXPECT_EQ(boxes.History()[0].text, "Relógio não localizado!");
  f.PageControl().setCurrentIndex(TFormMain::kPageDiagnosis);
  EXPECT_EQ(f.Timer1().interval(), 1000);
  EXPECT_TRUE(f.Timer1().isActive());
  f.PageControl().setCurrentIndex(TFormMain::kPageAcquisitions);
  // Still one box: the missing clock is not reported again on a second visit.
  EXPECT_EQ(boxes.Count(), 1u);
  f.PageControl().setCurrentIndex(TFormMain::kPageChannels);
  // The Channels page stops the timer.
  EXPECT_FALSE(f.Timer1().isActive());
}

// Help opens in every case. With no file, the program's own help window shows where the file
// belongs. With the file, the browser opens at #Conteudo, and either a reported browser failure or
// a browser that cannot start falls back to the help window at that topic.
TEST_F(HarrowcfgWindow, HelpAlwaysOpens) {
  WriteSettings("");
  // One in the current folder does not count: the help belongs beside the program.
  WriteFile(current / "help" / "Hrwcfg.html", "<html></html>");
  // Line index 271 of the language file is the help window's caption. The missing-file note is not
  // in this file, so it keeps its built-in text.
  WriteLanguage(std::string(271, '\n') + "Help of the configurator\n");
  auto& f = Start();
  // No help file: the program's own window says where it belongs, in the file's language.
  f.ButtonHelpClick();
  // No browser call is made while the file is missing.
  EXPECT_TRUE(desktop.urls.empty());
  ASSERT_EQ(desktop.helpPages.size(), 1u);
  // The path named is the one beside the program, not the copy in the current folder.
  EXPECT_EQ(desktop.helpPages[0].file, HelpFile());
  EXPECT_EQ(desktop.helpPages[0].topic, "Conteudo");
  EXPECT_EQ(desktop.helpPages[0].texts.caption, "Help of the configurator");
  EXPECT_EQ(desktop.helpPages[0].texts.missing, "O arquivo de ajuda não foi encontrado:");

  // With the file, the browser at the topic; a browser that reports it could not show the page
  // leaves the help window at the same topic.
  WriteFile(HelpFile(), "<html></html>");
  f.ButtonHelpClick();
  ASSERT_EQ(desktop.urls.size(), 1u);
  EXPECT_EQ(desktop.urls[0], "file://" + HelpFile().string() + "#Conteudo");
  ASSERT_EQ(desktop.browserFailures.size(), 1u);
  // Runs the recorded failure callback, as a browser would after failing to show the page.
  desktop.browserFailures[0]();
  ASSERT_EQ(desktop.helpPages.size(), 2u);
  EXPECT_EQ(desktop.helpPages[1].file, HelpFile());
  EXPECT_EQ(desktop.helpPages[1].topic, "Conteudo");

  // No browser to start: the help window at once.
  desktop.browserStarts = false;
  f.ButtonHelpClick();
  ASSERT_EQ(desktop.helpPages.size(), 3u);
  EXPECT_EQ(desktop.helpPages[2].topic, "Conteudo");
}

// Apply checks the channels in order and stops at the first bad one, warning with that channel's
// number. It sends nothing, yet still clears the dirty flag and disables Apply.
TEST_F(HarrowcfgWindow, ValidationFailsWithTheFirstChannelAndWritesNothing) {
  WriteSettings("");
  Start();
  Click("RadioSelCh2");
  // The activated signal runs the form's own handler for type code 18, as a user's choice would.
  ChooseType(18);
  Type("EditLoScale", "100");
  // Equal low and high scales are enough to fail: the low scale must be strictly below the high
  // one.
  Type("EditHiScale", "100");
  Click("RadioSelCh3");
  Type("EditHiScale", "1");  // channel 3 fails too, but is never looked at
  EXPECT_TRUE(form->ChannelsDirty());
  Click("ButtonApply");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.History()[0].kind, BoxKind::Warning);
  EXPECT_EQ(boxes.History()[0].title, "Atenção");
  EXPECT_EQ(boxes.History()[0].text,
            "Canal 2: O limite inferior não pode ser maior ou igual ao limite superior!");
  // Not one function-6 write, because validation runs before any send.
  EXPECT_TRUE(Writes().empty());
  EXPECT_FALSE(form->ChannelsDirty());  // Apply clears the flag whatever the send reported
  EXPECT_FALSE(Find<QWidget>("ButtonApply")->isEnabled());
}

// A five-letter title still fills all eight title registers, 76 to 83, with zeros. Each register
// holds two characters, the first in the high byte.
TEST_F(HarrowcfgWindow, AShortTitleIsWrittenAsAllEightRegisters) {
  WriteSettings("");
  Start();
  Type("EditTitle", "Forno");
  Click("ButtonApply");
  EXPECT_EQ(boxes.Count(), 0u);
  // With five letters, the third register holds the last letter and a zero byte, and the rest are
  // zero.
  const std::uint16_t expected[8] = {0x466F, 0x726E, 0x6F00, 0, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(model->Register(harrowmeter::reg::kTitle + k), expected[k]) << k;
  std::vector<int> titleWrites;
  // Only the title registers are kept, since Apply also writes the channel registers.
  for (int r : Writes())
    if (r >= 76 && r <= 83) titleWrites.push_back(r);
  EXPECT_EQ(titleWrites, (std::vector<int>{76, 77, 78, 79, 80, 81, 82, 83}));
  // After a channel send the dialog stands at 114, keeps its sending text and is hidden.
  EXPECT_EQ(form->DlgComm().Position(), 114);
  EXPECT_EQ(form->DlgComm().Text().toStdString(),
            "Enviando a Configuração dos Canais...    Aguarde.");
  EXPECT_FALSE(form->DlgComm().isVisible());
}

TEST_F(HarrowcfgWindow, OkSendsTheChangesAndCloses) {
  WriteSettings("");
  auto& f = Start();
  Type("EditTag2", "Forno");
  Click("ButtonOK");
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(boxes.Count(), 0u);
  // Tag(1) is channel 2's tag, the EditTag2 field, packed two characters to a register.
  EXPECT_EQ(model->Register(harrowmeter::reg::Tag(1)), 'F' * 256 + 'o');
  // The fifth letter sits alone in the high byte of the third register.
  EXPECT_EQ(model->Register(harrowmeter::reg::Tag(1) + 2), 'o' * 256);
}

// Every write's echo is wrong. The scripted answers make the first box Retry (same write again),
// the second Ignore (move on to channel 2) and the third Abort, which ends the send.
TEST_F(HarrowcfgWindow, AFailedWriteIsRetriedThenIgnoredThenAborted) {
  WriteSettings("");
  Start();
  Type("EditTag1", "Zona 1");
  sim::FaultModes faults;
  faults.wrongEcho = 0x1234;  // every write comes back with another value
  slave.SetFaults(faults);
  // The answers are used in order, one per box.
  boxes.Script(Answer::Retry);
  boxes.Script(Answer::Ignore);
  boxes.Script(Answer::Abort);
  Click("ButtonApply");
  ASSERT_EQ(boxes.Count(), 3u);
  const std::string err = " (Valor retornado é diferente do valor forçado)";
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{"Canal 1: Erro na escrita da configuração" + err,
                                      "Canal 1: Erro na escrita da configuração" + err,
                                      "Canal 2: Erro na escrita da configuração" + err}));
  for (const auto& b : boxes.History()) {
    EXPECT_EQ(b.title, "Erro na escrita");
    EXPECT_EQ(b.buttons, Buttons::AbortRetryIgnore);
  }
  // Collapsing runs of the same register shows what was tried. Channel 1's write went to 17 twice
  // (try and retry), then channel 2's to 18 once before the Abort.
  std::vector<int> distinct;
  for (int r : Writes())
    if (distinct.empty() || distinct.back() != r) distinct.push_back(r);
  EXPECT_EQ(distinct, (std::vector<int>{17, 18}));
  EXPECT_FALSE(form->DlgComm().isVisible());

  // After the aborted send the flag is clear: the next Apply writes nothing until an edit.
  slave.SetFaults({});
  // The count is taken after the faults are cleared, so any write below would show.
  const auto writes = Writes().size();
  EXPECT_FALSE(Find<QWidget>("ButtonApply")->isEnabled());
  // Called directly, because clicking a disabled button does nothing.
  form->ButtonApplyClick();
  EXPECT_EQ(Writes().size(), writes);
  EXPECT_EQ(boxes.Count(), 3u);
}

}  // namespace
}  // namespace qg::configurator::testing
