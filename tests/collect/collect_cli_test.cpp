// quillgraph-cli collect over a pty from the simulated Harrowmeter, and the collection dialog's
// checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "cli/commands.h"
#include "collect/collect.h"
#include "collect/dialog_checks.h"
#include "devices/device.h"
#include "devices/network.h"
#include "harrowmeter/config.h"
#include "history/history.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "plugins/plugin_host.h"
#include "serial/link.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"

namespace qg::collect {
namespace {

namespace hm = qg::harrowmeter;
namespace reg = qg::harrowmeter::reg;

// Owns one pty slave that answers at address 1 for a single simulated Harrowmeter, whose clock
// starts at a fixed encoded time. The model is built in the initialiser list, so the constructor
// body can hand it to the slave before the slave's thread starts.
struct Sim {
  Sim()
      : model(std::make_shared<sim::HarrowmeterModel>(
            1, *platform::EncodeDateTime(2024, 6, 1, 12, 0, 0))) {
    std::string error;
    // ADD_FAILURE does not stop the test. A pty that fails to open is reported here, and the test
    // then fails on its first request.
    if (!slave.OpenPty(error)) ADD_FAILURE() << error;
    slave.SetBaud(19200);
    // Address 1 is the one every command line and request in these tests asks for.
    slave.AddDevice(1, model);
    slave.Start();
  }
  // Stopped in the destructor body, so the slave's thread has ended before any member is
  // destroyed.
  ~Sim() { slave.Stop(); }
  // Writes go straight to the model and not over the serial line, so setting up a test needs no
  // link. An ASSERT here only returns from this helper; the test goes on running.
  void Write(std::uint16_t r, std::uint16_t v) {
    std::uint16_t echoed = 0;
    ASSERT_EQ(model->WriteRegister(r, v, echoed), 0);
  }
  sim::RtuSlave slave;
  std::shared_ptr<sim::HarrowmeterModel> model;
};

// The process id in the name keeps runs of the suite in parallel from sharing a file.
std::filesystem::path TempFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "_" + std::to_string(::getpid()) + ".hst");
}

TEST(CollectCli, WritesTheCollectionAndItLoadsBackEqual) {
  Sim sim;
  // The factory set-up: a J thermocouple, a Pt100, a linear input with one decimal and a K
  // thermocouple; channel 2 every third tick.
  sim.Write(reg::Multiplier(1), 3);
  // The start stores one tick at once. The 99 seconds of simulated time that follow make up the
  // 100 samples that channel 1 is checked for below.
  sim.Write(reg::kAcquisitionCommand, hm::kCommandStart);
  sim.model->Advance(99 * 1000);
  const auto file = TempFile("collect_cli");
  std::ostringstream out, err;
  ASSERT_EQ(cli::CmdCollect(
                {"--port", sim.slave.Path(), "--baud", "19200", "--address", "1", file.string()},
                out, err),
            0)
      << err.str();
  // Progress texts go to the error stream. Finding the collection label and "100%" there shows
  // that the memory stage ran to its end.
  EXPECT_NE(err.str().find("Coletando as aquisições"), std::string::npos);
  EXPECT_NE(err.str().find("100%"), std::string::npos);

  // The same memory collected here, through a link of our own.
  platform::PortMap ports;
  // Port index 1 is mapped to the pty, and DDM_OpenDriver opens it by that index.
  ports.Set(1, sim.slave.Path());
  platform::SystemClock clock;
  serial::Link link(serial::LinkVariant::Quillgraph, ports, clock);
  ASSERT_TRUE(link.DDM_OpenDriver(1, 19200));
  // The first collection leaves the logger's memory as it was, so this second read must find the
  // same 100 words.
  const CollectOutcome direct = Collect({"x", "Harrowmeter", 1, 3}, link, clock);
  ASSERT_EQ(direct.result, kCollectOk);
  EXPECT_EQ(direct.data.Counts[0], 100u);

  const history::LoadResult loaded = history::LoadGraph(file.string());
  ASSERT_TRUE(loaded.data) << loaded.message;
  ASSERT_EQ(loaded.data->ErrorCode, 0) << loaded.message;
  const devices::CDevice& a = direct.data;
  const devices::CDevice& b = *loaded.data;
  EXPECT_EQ(b.Title, a.Title);
  EXPECT_EQ(b.SerialNumber, a.SerialNumber);
  for (int ch = 0; ch < 8; ++ch) {
    ASSERT_EQ(b.Counts[ch], a.Counts[ch]) << "channel " << ch + 1;
    // Titles, serial number and counts are compared for every channel; only the per-channel texts
    // depend on having samples.
    if (a.Counts[ch] == 0) continue;  // a file keeps no texts for a channel without samples
    EXPECT_EQ(b.Tags[ch], a.Tags[ch]);
    EXPECT_EQ(b.Units[ch], a.Units[ch]);
    EXPECT_EQ(b.DecimalPoint[ch], a.DecimalPoint[ch]);
    for (std::uint32_t i = 0; i < a.Counts[ch]; ++i) {
      // Times are fractions of a day, so this tolerance is half a millisecond.
      EXPECT_NEAR(b.Times[ch][i], a.Times[ch][i], 0.5 / 86400000.0) << ch << " " << i;
      EXPECT_FLOAT_EQ(b.Values[ch][i], a.Values[ch][i]) << ch << " " << i;
    }
  }
  std::filesystem::remove(file);
}

TEST(CollectCli, FailureWritesNothing) {
  Sim sim;
  // A silent slave never answers. The first request then times out, and the message names
  // configuration part 1.
  sim::FaultModes f;
  f.silent = true;
  sim.slave.SetFaults(f);
  const auto file = TempFile("collect_cli_fail");
  // Removed first, so the check at the end proves that the failed command wrote nothing, and not
  // that an earlier run left nothing behind.
  std::filesystem::remove(file);
  std::ostringstream out, err;
  EXPECT_EQ(cli::CmdCollect({"--port", sim.slave.Path(), "--baud", "19200", "--address", "1",
                             "--timeout", "0", file.string()},
                            out, err),
            1);
  EXPECT_NE(err.str().find("Erro na leitura da 1ª parte da configuração!\nErro: Timeout"),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(file));

  // Nothing stored: its own text, and no file either.
  sim.slave.SetFaults({});
  std::ostringstream out2, err2;
  EXPECT_EQ(cli::CmdCollect(
                {"--port", sim.slave.Path(), "--baud", "19200", "--address", "1", file.string()},
                out2, err2),
            1);
  EXPECT_NE(err2.str().find("Não há aquisições para coletar!"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
  std::ostringstream out3, err3;
  // With only the port and the file given, the status is 2. This keeps it apart from the status 1
  // of collections that failed.
  EXPECT_EQ(cli::CmdCollect({"--port", sim.slave.Path(), file.string()}, out3, err3), 2);
}

// The output is made before the port is opened and takes its name only when it is whole: an
// output that cannot be written costs no collection, and a failed one keeps the older file.
TEST(CollectCli, TheOutputIsCheckedFirstAndReplacedOnlyWhenWhole) {
  std::ostringstream out, err;
  // Neither the port nor the output folder can exist. The error must name the output and never the
  // port, which shows that the output is checked before anything is opened.
  EXPECT_EQ(cli::CmdCollect(
                {"--port", "/dev/null/no-such-port", "--address", "1", "/no/such/folder/out.hst"},
                out, err),
            1);
  EXPECT_NE(err.str().find("cannot write /no/such/folder/out.hst"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("port"), std::string::npos) << "the port was opened first";

  const auto dir =
      std::filesystem::temp_directory_path() / ("collect_cli_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ostringstream out2, err2;
  // A directory given as the output is refused with its own text before the port is tried.
  EXPECT_EQ(cli::CmdCollect({"--port", "/dev/null/no-such-port", "--address", "1", dir.string()},
                            out2, err2),
            1);
  EXPECT_NE(err2.str().find("not a regular file"), std::string::npos) << err2.str();

  // A fresh simulator with nothing stored makes the collection fail after the port opens. The
  // older file must keep its bytes, and the directory must hold just that one entry, with no
  // temporary left beside it.
  Sim sim;
  const auto file = dir / "old.hst";
  { std::ofstream(file) << "older data"; }
  std::ostringstream out3, err3;
  EXPECT_EQ(cli::CmdCollect(
                {"--port", sim.slave.Path(), "--baud", "19200", "--address", "1", file.string()},
                out3, err3),
            1);  // nothing stored
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "a temporary left";

  // Collected: the new file takes the name.
  sim.Write(reg::kAcquisitionCommand, hm::kCommandStart);
  // Ten ticks in all, the start's tick and nine more.
  sim.model->Advance(9 * 1000);
  std::ostringstream out4, err4;
  ASSERT_EQ(cli::CmdCollect(
                {"--port", sim.slave.Path(), "--baud", "19200", "--address", "1", file.string()},
                out4, err4),
            0)
      << err4.str();
  EXPECT_EQ(std::filesystem::file_size(file), history::kDataOffset + 10 * history::kRecordSize);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// What does not fit is said, with the exit status, and a damaged multiplier stops the
// collection; with the English language file these system texts are English.
TEST(CollectCli, LeftOutWordsAndDamagedMultipliersAreSaidInTheLanguageOfTheFile) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("collect_lang_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "out.hst";
  Sim sim;
  sim.Write(reg::kAcquisitionCommand, hm::kCommandStart);  // four channels, every tick
  sim.model->Advance(99 * 1000);
  // 100 ticks of four channels make 400 words. --max-entries 200 is shared among the four
  // channels, so each keeps 50 ticks and 200 words are left out.
  std::ostringstream out, err;
  // 50 ticks of four channels fit; the other 50 × 4 words do not.
  EXPECT_EQ(cli::CmdCollect({"--port", sim.slave.Path(), "--baud", "19200", "--address", "1",
                             "--max-entries", "200", file.string()},
                            out, err),
            3);
  EXPECT_NE(err.str().find("Coleta incompleta! Palavras da memória deixadas de fora: 200/400"),
            std::string::npos)
      << err.str();
  // An incomplete collection returns 3, but the file is still written with the 50 ticks that fit.
  EXPECT_EQ(std::filesystem::file_size(file), history::kDataOffset + 50 * history::kRecordSize);

  const auto cwd = std::filesystem::current_path();
  // The language file is taken from the current directory. The test moves there, and the old
  // directory is restored before any check.
  std::filesystem::current_path(dir);
  std::filesystem::copy_file(QG_ENGLISH_LANGUAGE_FILE, dir / "LANGUAGE.TRL");
  // Channel 3, at index 2, gets 300, outside the 1 to 255 the collection accepts, so the command
  // stops with status 1.
  sim.model->SetRegisterRaw(reg::Multiplier(2), 300);
  std::ostringstream out2, err2;
  const int rc = cli::CmdCollect(
      {"--port", sim.slave.Path(), "--baud", "19200", "--address", "1", file.string()}, out2, err2);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(
      err2.str().find("Damaged configuration: multiplier outside 1 to 255 on channel 3 (300)"),
      std::string::npos)
      << err2.str();
  // The part 1 label in English shows that progress texts come from the language file too.
  EXPECT_NE(err2.str().find("Reading configuration part 1"), std::string::npos) << err2.str();
  std::filesystem::remove_all(dir);
}

TEST(CollectDialog, ChecksInOrder) {
  Sim sim;
  plugins::PluginHost host(std::filesystem::temp_directory_path());
  devices::DeviceList list;
  auto add = [&](const std::string& name, const std::string& type) -> devices::CDevice& {
    return list.Create({name, type, type, 1, 1, 19200}, host);
  };
  add("Forno", "Harrowmeter");
  add("Caldeira", "Outro");
  devices::CDevice& busy = add("Estufa", "Harrowmeter");
  devices::NetworkModel net;
  // Port index 2 maps to the nonexistent path set below, so a device that passes the device checks
  // still fails at the port.
  net.portIndex = 2;  // COM2: mapped to nothing that exists
  net.baud = "19200";
  net.acceptedLabels[1] = "Forno";
  net.Row(1).deviceType = "Harrowmeter";
  net.acceptedLabels[3] = "Caldeira";
  net.Row(3).deviceType = "Outro";
  net.acceptedLabels[4] = "Estufa";
  net.Row(4).deviceType = "Harrowmeter";
  // "Nenhum" comes first, then the accepted labels in row order; rows without a label add nothing.
  EXPECT_EQ(DeviceChoices(net),
            (std::vector<std::string>{"Nenhum", "Forno", "Caldeira", "Estufa"}));
  EXPECT_EQ(DeviceTypeShown(net, "Caldeira"), "Outro");
  EXPECT_EQ(DeviceTypeShown(net, "Nenhum"), "");

  platform::PortMap ports;
  ports.Set(1, sim.slave.Path());
  ports.Set(2, "/nonexistent/tty");
  platform::SystemClock clock;
  serial::Link serialLink(serial::LinkVariant::Quillgraph, ports, clock);
  serial::DirectLinkAccess link(serialLink);
  struct Case {
    std::string name;
    CollectCheck check;
    std::string message;
  } cases[] = {
      {"Nenhum", CollectCheck::UnknownDevice, "Este dispositivo não existe ou não é válido!"},
      {"Caldeira", CollectCheck::NotCollectable,
       "Este dispositivo não possui coleta de aquisições!"},
      {"Forno", CollectCheck::PortUnavailable,
       "A porta está em uso ou inexistente! Não foi possível realizar coleta!"},
  };
  for (const Case& c : cases) {
    const CheckOutcome o = CheckCollect(c.name, net, list, link);
    EXPECT_EQ(o.check, c.check) << c.name;
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.device, nullptr);
  }
  // Port 1 is the pty, so "Forno" passes every check. The returned pointer is the list's device,
  // and the port the check opened stays open afterwards.
  net.portIndex = 1;
  const CheckOutcome ok = CheckCollect("Forno", net, list, link);
  EXPECT_EQ(ok.check, CollectCheck::Ok);
  ASSERT_NE(ok.device, nullptr);
  EXPECT_EQ(ok.device->Name, "Forno");
  EXPECT_TRUE(serialLink.DDM_IfDriverExist());
  // A monitoring chart in use gives the chart text. Scanning alone gives InUse, checked by its
  // code only.
  busy.UseCount = 1;
  EXPECT_EQ(CheckCollect("Estufa", net, list, link).message,
            "Não é possível realizar coleta enquanto houver algum gráfico de monitoração!");
  busy.UseCount = 0;
  busy.Scanning = true;
  EXPECT_EQ(CheckCollect("Estufa", net, list, link).check, CollectCheck::InUse);
  // The port opened by the checks stays open.
  EXPECT_TRUE(serialLink.DDM_IfDriverExist());

  // A device that refuses this user for lack of permission is named with its group, in the
  // language file's words.
  serial::Link deniedLink(
      serial::LinkVariant::Quillgraph, ports, clock,
      [](const std::string& path, const platform::LineSettings&, platform::OpenFailure& failure) {
        // This opener never opens a line. It fills the failure with a reason and the group
        // "dialout", and returns an empty pointer, which the link treats as a refused open.
        failure.reason = path + ": permission denied";
        failure.deniedGroup = "dialout";
        return std::unique_ptr<platform::SerialLine>();
      });
  serial::DirectLinkAccess denied(deniedLink);
  DialogTexts texts;
  texts.portDenied.lead = "No permission to use the serial port ";
  texts.portDenied.groupLead = "; join the group: ";
  const CheckOutcome refused = CheckCollect("Forno", net, list, denied, texts);
  EXPECT_EQ(refused.check, CollectCheck::PortUnavailable);
  EXPECT_EQ(refused.message, "No permission to use the serial port COM1 (" + sim.slave.Path() +
                                 "); join the group: dialout");
}

}  // namespace
}  // namespace qg::collect
