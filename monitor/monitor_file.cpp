/*
 * Reads and writes monitor files through the profile file, and moves their content into the
 * network model and the configuration dialog. ReadMonitorFile probes the path, loads it, cuts
 * every value to kMaxValueLength, and parses "Comm Config" and then "Graph 1" to "Graph 8" into a
 * MonitorFileContent. ApplyCommSection and FillFromSection later carry that content into the
 * network model and into a dialog. In the other direction, SectionOf turns a live window's
 * configuration into a MonitorSection. WriteMonitorFile then loads the existing file, drops the
 * comm and graph sections, writes them again from the network and the children, and saves.
 */
#include "monitor/monitor_file.h"

#include <fstream>

#include "history/history.h"
#include "monitor/conf_monitor.h"
#include "monitor/monitor_config.h"
#include "platform/convert.h"
#include "platform/profile.h"

namespace qg::monitor {
namespace {

// Sections are numbered from 1: g = 3 gives "Graph 3".
std::string GraphSection(int g) { return kGraphSectionPrefix + std::to_string(g); }

// Cuts by bytes; strings no longer than max come back unchanged.
std::string Cut(std::string s, std::size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

// An empty field would vanish when read back and shift the fields after it.
std::string Field(const std::string& s) { return s.empty() ? std::string(" ") : s; }

// Rows with no label, no device type, or an address that is empty or "0" are not written, so
// reading the file back leaves that Dev_n slot unset.
bool RowIsWritten(const devices::NetworkRow& r) {
  return !r.label.empty() && !r.address.empty() && r.address != "0" && !r.deviceType.empty();
}

}  // namespace

// Each pass takes the text from i up to the next bar and skips it when it is empty. For "a||b":
// i=0 gives "a", i=2 finds a bar at 2 and adds nothing, i=3 gives "b". A trailing bar adds no
// field, because the loop ends once i reaches the size.
std::vector<std::string> SplitFields(std::string_view value) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < value.size()) {
    const std::size_t bar = value.find('|', i);
    const std::size_t end = bar == std::string_view::npos ? value.size() : bar;
    if (end > i) fields.emplace_back(value.substr(i, end - i));
    i = end + 1;
  }
  return fields;
}

std::optional<MonitorFileContent> ReadMonitorFile(const std::filesystem::path& path,
                                                  std::string& error) {
  {
    // The probe gives a fixed message for an unopenable path or a directory before the profile
    // loader is tried.
    std::ifstream probe(path, std::ios::binary);
    std::error_code ec;
    if (!probe || std::filesystem::is_directory(path, ec)) {
      error = path.string() + ": não pode ser aberto.";
      return std::nullopt;
    }
  }
  platform::ProfileFile f;
  if (!f.LoadFrom(path, error)) return std::nullopt;
  const auto get = [&](const std::string& section,
                       const std::string& key) -> std::optional<std::string> {
    auto v = f.Get(section, key);
    // Every value read goes through this cap, so later Cut calls and SplitFields never see more
    // than kMaxValueLength bytes.
    if (v && v->size() > kMaxValueLength) v->resize(kMaxValueLength);
    return v;
  };
  MonitorFileContent c;
  c.port = f.GetInt(kCommSection, "Port", 0);
  // Baud and time-out stay as text here; ApplyCommSection checks them against the baud choices and
  // parses them as a number.
  c.baud = get(kCommSection, "Baud").value_or("9600");
  c.timeout = get(kCommSection, "Timeout").value_or("50");
  for (int n = 1; n <= devices::kNetworkRows; ++n) {
    const auto v = get(kCommSection, "Dev_" + std::to_string(n));
    if (!v) continue;
    const auto fields = SplitFields(*v);
    // Missing trailing fields become empty strings, so "5|X" gives a row whose third field is
    // empty.
    const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    c.rows[static_cast<std::size_t>(n - 1)] = devices::NetworkRow{field(0), field(1), field(2)};
  }
  for (int g = 1; g <= kMaxMonitors; ++g) {
    const std::string s = GraphSection(g);
    // A graph section that is absent leaves its slot unset. One that is present but has no keys
    // still yields a MonitorSection with its defaults.
    if (!f.HasSection(s)) continue;
    MonitorSection m;
    for (int k = 1; k <= kPens; ++k) {
      const auto v = get(s, "Pen" + std::to_string(k));
      if (!v) continue;
      const auto fields = SplitFields(*v);
      std::array<std::string, 5> p;
      // Only the first five fields are kept: extra fields are dropped and missing ones stay empty.
      for (std::size_t i = 0; i < p.size() && i < fields.size(); ++i) p[i] = fields[i];
      // Tag and unit are cut to the same lengths the dialog's edits allow (kTagMax, kUnitMax).
      p[2] = Cut(p[2], kTagMax);
      p[3] = Cut(p[3], kUnitMax);
      m.pens[static_cast<std::size_t>(k - 1)] = p;
    }
    m.title = Cut(get(s, "TitleGraph").value_or(""), kTitleMax);
    m.historyFileName = get(s, "HistoryFileName").value_or("");
    // Not range-checked here; FillFromSection clamps it to the dialog's interval range.
    m.scanToSave = f.GetInt(s, "ScanToSave", 1);
    c.graphs[static_cast<std::size_t>(g - 1)] = std::move(m);
  }
  return c;
}

// Tag and unit come from the window's labels, not from the pen's own Tag and Unit. A pen without a
// device leaves its slot unset, so the writer writes no PenN key for it.
MonitorSection SectionOf(const MonitorConfig& config, const std::array<std::string, kPens>& tags,
                         const std::array<std::string, kPens>& units, const std::string& none) {
  MonitorSection m;
  for (int k = 0; k < kPens; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const MonitorPen& p = config.Pens[i];
    if (p.DeviceName.empty() || p.DeviceName == none) continue;
    m.pens[i] = std::array<std::string, 5>{p.DeviceName, p.ParamName, tags[i], units[i],
                                           std::to_string(p.DecimalPoint)};
  }
  m.title = config.TitleGraph;
  // Without a recorder, historyFileName stays empty, so the writer leaves out the history keys.
  if (config.recorder) {
    m.historyFileName = history::GetFileName(*config.recorder);
    m.scanToSave = history::GetScanToSave(*config.recorder);
  }
  return m;
}

bool WriteMonitorFile(const std::filesystem::path& path, const devices::NetworkModel& network,
                      std::int32_t timeout, const MonitorChildren& children, std::string& error) {
  platform::ProfileFile f;
  if (!f.LoadFrom(path, error)) return false;  // an unreadable file is not overwritten blind
  // Every graph section is removed, including those of windows that are now closed; sections of
  // other names stay as they were.
  f.RemoveSection(kCommSection);
  for (int g = 1; g <= kMaxMonitors; ++g) f.RemoveSection(GraphSection(g));

  f.SetInt(kCommSection, "Port", network.portIndex);
  f.SetString(kCommSection, "Baud", network.baud);
  f.SetString(kCommSection, "Timeout", std::to_string(timeout));
  for (int n = 1; n <= devices::kNetworkRows; ++n) {
    const devices::NetworkRow& r = network.Row(n);
    if (RowIsWritten(r))
      f.SetString(kCommSection, "Dev_" + std::to_string(n),
                  r.address + "|" + r.deviceType + "|" + r.label);
  }
  // The section number is the child's position plus one, so a non-monitor child still uses up its
  // number.
  for (std::size_t j = 0; j < children.size(); ++j) {
    if (!children[j]) continue;
    const MonitorSection& m = *children[j];
    const std::string s = GraphSection(static_cast<int>(j) + 1);
    // A section this save writes is written whole, without keys of an older set-up.
    f.RemoveSection(s);
    for (int k = 0; k < kPens; ++k) {
      const auto& p = m.pens[static_cast<std::size_t>(k)];
      if (!p) continue;
      // Field puts a space in place of an empty value, so SplitFields still finds five fields when
      // the file is read back.
      f.SetString(s, "Pen" + std::to_string(k + 1),
                  Field((*p)[0]) + "|" + Field((*p)[1]) + "|" + Field((*p)[2]) + "|" +
                      Field((*p)[3]) + "|" + Field((*p)[4]));
    }
    f.SetString(s, "TitleGraph", m.title);
    // History keys are written only with a file name, and Mode is always written as 0.
    if (!m.historyFileName.empty()) {
      f.SetString(s, "HistoryFileName", m.historyFileName);
      f.SetInt(s, "ScanToSave", m.scanToSave);
      f.SetInt(s, "Mode", 0);
    }
  }
  return f.Save(path, error);
}

void ApplyCommSection(const MonitorFileContent& file, devices::NetworkModel& network,
                      std::int32_t& timeout) {
  network.SelectPort(file.port);
  const auto& bauds = devices::BaudChoices();
  // A baud that is not among BaudChoices becomes empty instead of being kept.
  network.baud = std::find(bauds.begin(), bauds.end(), file.baud) != bauds.end() ? file.baud : "";
  // A time-out that does not parse, such as "abc", leaves the caller's value unchanged.
  if (const auto t = platform::StrToInt(file.timeout)) timeout = static_cast<std::int32_t>(*t);
  for (int n = 1; n <= devices::kNetworkRows; ++n) {
    const auto& r = file.rows[static_cast<std::size_t>(n - 1)];
    // Rows absent from the file are reset to a default NetworkRow, so the file's table replaces
    // the old one completely.
    network.Row(n) = r ? *r : devices::NetworkRow{};
  }
}

// For each pen the device is chosen, then ParameterList(k) runs, and only then the parameter is
// selected, so the parameter is looked up after the list is rebuilt for that device. Pens absent
// from the section are set to the dialog's `none` text.
void FillFromSection(ConfMonitor& dialog, const MonitorSection& section) {
  for (int k = 0; k < kPens; ++k) {
    PenControls& p = dialog.Pen(k);
    const auto& pen = section.pens[static_cast<std::size_t>(k)];
    if (!pen) {
      p.SelectDevice(dialog.Texts().none);
      dialog.ParameterList(k);
      continue;
    }
    p.SelectDevice((*pen)[0]);
    dialog.ParameterList(k);
    p.SelectParam((*pen)[1]);
    p.tag = (*pen)[2];
    p.unit = (*pen)[3];
    p.dec = (*pen)[4];
  }
  dialog.title = section.title;
  if (!section.historyFileName.empty()) {
    dialog.SetHistory(true);
    dialog.fileName = section.historyFileName;
    // A ScanToSave outside the spin box's range, such as 0, is pulled to kMinSecToSave or
    // kMaxSecToSave.
    dialog.secToSave =
        static_cast<int>(std::clamp<long>(section.scanToSave, kMinSecToSave, kMaxSecToSave));
  } else {
    // With no history file, recording is switched off and the file name cleared; secToSave keeps
    // its previous value.
    dialog.SetHistory(false);
    dialog.fileName.clear();
  }
}

}  // namespace qg::monitor
