#pragma once
// Harrowcfg's window on a simulated Harrowmeter over a pseudo-terminal, with its own settings and
// start folders, scripted boxes, a recording desktop and a fake clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>
#include <string>

#include "configurator/configurator.h"
#include "configurator/settings.h"
#include "configurator/ui/form_main.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/message_service.h"
#include "shell/desktop.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"
#include "test_dir.h"
#include "tests/serial/denied_opener.h"

namespace qg::configurator::testing {

using shell::testing::ReadFile;
using shell::testing::TempDir;
using shell::testing::WriteFile;

inline QApplication& App() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "harrowcfg_window_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down during static destruction crashes in its own globals.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class HarrowcfgWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    std::string error;
    ASSERT_TRUE(slave.OpenPty(error)) << error;
    slave.AddDevice(1, model);
    slave.Start();
  }
  void TearDown() override {
    form.reset();
    cfg.reset();  // closes the port
    slave.Stop();
  }

  std::filesystem::path SettingsFile() const { return dir / "config" / kSettingsFileName; }
  // The simulator as COM1, and `communication` as the rest of the file.
  void WriteSettings(const std::string& communication) {
    WriteFile(SettingsFile(), "[Ports]\r\nCOM1=" + slave.Path() + "\r\n" + communication);
  }
  void WriteLanguage(const std::string& cp1252) { WriteFile(current / "HWTR.TRL", cp1252); }
  // Where the program finds its help in the build tree's layout: help/ beside the program.
  std::filesystem::path HelpFile() const { return dir / "bin" / "help" / "Hrwcfg.html"; }

  TFormMain& Start() {
    ConfiguratorPaths paths;
    paths.settingsFile = SettingsFile();
    paths.languageCandidates = {current / "HWTR.TRL"};
    paths.programDir = dir / "bin";
    paths.devRoot = dir / "dev";
    paths.sysRoot = dir / "sys";
    form.reset();
    cfg =
        std::make_unique<Configurator>(paths, boxes, clock, qg::testing::OpenerDenying(deniedPath));
    form = std::make_unique<TFormMain>(*cfg, desktop);
    form->show();
    form->FormCreate();
    return *form;
  }

  template <class W>
  W* Find(const char* name) const {
    W* w = form->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Typing a whole text and leaving the field.
  void Type(const char* edit, const std::string& text) {
    auto* e = Find<QLineEdit>(edit);
    e->setText(QString::fromStdString(text));
    emit e->textEdited(e->text());
    emit e->editingFinished();
  }
  std::string Text(const char* edit) const { return Find<QLineEdit>(edit)->text().toStdString(); }
  void Click(const char* button) { Find<QAbstractButton>(button)->click(); }
  void ChooseType(int code) { emit Find<QComboBox>("ComboInpType")->activated(code); }

  // Function 6 requests the simulator received, as register numbers.
  std::vector<int> Writes() const {
    std::vector<int> regs;
    for (const auto& r : slave.Requests())
      if (r.size() >= 4 && r[1] == 6) regs.push_back(r[2] * 256 + r[3]);
    return regs;
  }

  TempDir dir;
  TempDir current;
  // A device at this path refuses us for lack of permission.
  std::string deniedPath;
  std::shared_ptr<sim::HarrowmeterModel> model =
      std::make_shared<sim::HarrowmeterModel>(1, *platform::EncodeDateTime(2024, 3, 20, 14, 30, 9));
  sim::RtuSlave slave;
  platform::ScriptedMessageService boxes;
  shell::RecordingDesktop desktop;
  platform::FakeClock clock{45000.0};
  std::unique_ptr<Configurator> cfg;
  std::unique_ptr<TFormMain> form;
};

}  // namespace qg::configurator::testing
