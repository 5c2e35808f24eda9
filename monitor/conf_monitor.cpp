/*
 * Keeps the state of the monitor configuration dialog in PenControls rows and public fields, and
 * turns it into a monitor window's configuration. Serve binds a window and Load copies its
 * configuration into the controls. Device choices refill the parameter lists through
 * ParameterList, and Apply writes pens, title, recorder, timer, use counts and port back to the
 * owner, hiding the dialog unless it stops early. Instrument reads (ReadInputTypes, ReadOnePenTag,
 * ReadTitle) each open the port through EnsurePort first, then run every transfer through OnLink
 * on the shared link. portDenied_ carries the last port refusal into PortMessage.
 */
#include "monitor/conf_monitor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "devices/device.h"
#include "devices/info_reads.h"
#include "devices/network.h"
#include "history/history.h"
#include "monitor/pen_value.h"
#include "platform/convert.h"
#include "platform/message_service.h"
#include "plugins/plugin_host.h"
#include "serial/link.h"
#include "serial/link_access.h"

namespace qg::monitor {
namespace {

// An instrument's text as a pen shows it: up to its first zero byte, without trailing blanks.
std::string InstrumentText(std::string text, std::size_t max) {
  // The text is cut at its first zero byte, then trailing blanks and tabs are stripped, and only
  // then is it cut to `max`. For example, "Temp  \0xx" becomes "Temp".
  if (const auto z = text.find('\0'); z != std::string::npos) text.resize(z);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  if (text.size() > max) text.resize(max);
  return text;
}

// Integer division: k 3 gives 42, and k 7 gives 100.
int Percent(int k) { return k * 100 / 7; }  // pen k counted from 0

bool FileExists(const std::string& name) {
  std::error_code ec;
  // The error_code overload makes a filesystem error count as "absent" instead of throwing; an
  // empty name is absent without a lookup.
  return !name.empty() && std::filesystem::exists(std::filesystem::path(name), ec);
}

}  // namespace

// An index of -1 or one past the list gives the empty text, which FindDevice treats as no device.
std::string PenControls::DeviceText() const {
  return deviceIndex >= 0 && deviceIndex < static_cast<int>(deviceItems.size())
             ? deviceItems[static_cast<std::size_t>(deviceIndex)]
             : std::string();
}

std::string PenControls::ParamText() const {
  return paramIndex >= 0 && paramIndex < static_cast<int>(paramItems.size())
             ? paramItems[static_cast<std::size_t>(paramIndex)]
             : std::string();
}

// Unlike SelectParam, a miss here clears the selection.
bool PenControls::SelectDevice(const std::string& text) {
  for (std::size_t i = 0; i < deviceItems.size(); ++i)
    if (deviceItems[i] == text) {
      deviceIndex = static_cast<int>(i);
      return true;
    }
  deviceIndex = -1;
  return false;
}

bool PenControls::SelectParam(const std::string& text) {
  for (std::size_t i = 0; i < paramItems.size(); ++i)
    if (paramItems[i] == text) {
      paramIndex = static_cast<int>(i);
      return true;
    }
  // A miss leaves paramIndex as it was, so callers that need a fallback set it themselves.
  return false;
}

std::string HistoryFileNameOf(const std::string& typed) {
  // The test is "contains", not "ends with". "run" becomes "run.hst", while "run.hst.bak" stays as
  // typed.
  return typed.find(".hst") == std::string::npos ? typed + ".hst" : typed;
}

ConfMonitor::ConfMonitor(MonitorServices services, ConfMonitorTexts texts)
    : s_(services), texts_(std::move(texts)) {
  caption = texts_.caption;
  // Until RefillDeviceLists runs, each pen offers only the none entry.
  for (PenControls& p : pens_) p.deviceItems = {texts_.none};
}

devices::CDevice* ConfMonitor::FindDevice(const std::string& name) const {
  // The dialog's none text, the devices' own no-device name and the empty text all resolve to no
  // device without searching the list.
  if (name.empty() || name == texts_.none || name == devices::kNoDevice) return nullptr;
  return s_.devices.Find(name);
}

std::vector<std::string> ConfMonitor::ParameterNames(const std::string& type) const {
  std::vector<std::string> names;
  const auto count = plugins::ParameterCountText(s_.host, type);
  if (!count) return names;
  // Parameters are numbered from 1 to the reported count; a missing name ends the list there, so
  // it may be shorter than the count.
  for (int32_t i = 1; i <= *count; ++i) {
    auto name = plugins::ParameterName(s_.host, type, i);
    if (!name) break;
    names.push_back(std::move(*name));
  }
  return names;
}

void ConfMonitor::Serve(MonitorTarget& window, const std::string& captionText) {
  owner_ = &window;
  caption = captionText + " - " + window.Caption();
  Load();
}

void ConfMonitor::Forget(MonitorTarget& window) {
  if (owner_ == &window) owner_ = nullptr;
}

void ConfMonitor::Hide() {
  for (PenControls& p : pens_) {
    p.typePanel.clear();
    p.paramItems.clear();
    p.paramIndex = -1;
    p.tag.clear();
    p.unit.clear();
  }
  title.clear();
  // onHide fires only on a shown-to-hidden change, so hiding twice calls it once.
  const bool was = shown_;
  shown_ = false;
  if (was && onHide) onHide();
}

void ConfMonitor::RefillDeviceLists() {
  for (PenControls& p : pens_) {
    auto choices = devices::RefillPenDeviceList(p.DeviceText(), s_.network.acceptedLabels);
    // Entry 0 is overwritten with the dialog's none text, so the refilled list must hold at least
    // one item.
    choices.items[0] = texts_.none;
    p.deviceItems = std::move(choices.items);
    p.deviceIndex = choices.selected;
  }
}

void ConfMonitor::ParameterList(int k) {
  PenControls& p = Pen(k);
  // The old parameter text is taken before the list is cleared, so choosing the same device again
  // keeps it. Otherwise the first parameter is selected, or none when the list is empty.
  const std::string remembered = p.ParamText();
  p.paramItems.clear();
  p.paramIndex = -1;
  const std::string name = p.DeviceText();
  if (const devices::CDevice* d = FindDevice(name)) {
    p.paramItems = ParameterNames(d->DeviceType);
    if (!p.SelectParam(remembered)) p.paramIndex = p.paramItems.empty() ? -1 : 0;
  }
  // The type panel comes from the first network row whose label matches. It stays empty when no
  // row matches, and the tag and title reads then do nothing.
  p.typePanel.clear();
  for (int n = 1; n <= devices::kNetworkRows; ++n)
    if (s_.network.Row(n).label == name) {
      p.typePanel = s_.network.Row(n).deviceType;
      break;
    }
}

void ConfMonitor::DeviceChosen(int k, int index) {
  PenControls& p = Pen(k);
  // An index outside the list leaves the pen with no device selected.
  p.deviceIndex = index >= 0 && index < static_cast<int>(p.deviceItems.size()) ? index : -1;
  ParameterList(k);
  if (k != 0) return;
  const devices::CDevice* d = FindDevice(p.DeviceText());
  // The offer is made only for the first pen with a Harrowmeter, when not continuing a file, and
  // when every other pen's type panel is empty.
  if (!d || d->DeviceType != kHarrowmeterType || continuing) return;
  for (int j = 1; j < kPens; ++j)
    if (!Pen(j).typePanel.empty()) return;
  if (s_.messages.Confirm(texts_.fillAll, platform::Buttons::YesNo) == platform::Answer::Yes)
    FillAll();
}

void ConfMonitor::SetHistory(bool checked) {
  history = checked;
  if (!checked) secToSave = kDefaultSecToSave;
}

void ConfMonitor::Load() {
  if (!owner_) return;
  MonitorConfig& c = owner_->Config();
  for (int k = 0; k < kPens; ++k) {
    MonitorPen& pen = c.Pens[static_cast<std::size_t>(k)];
    PenControls& p = Pen(k);
    // Empty names are written back into the owner's configuration as the none text before being
    // selected.
    if (pen.DeviceName.empty()) pen.DeviceName = texts_.none;
    if (pen.ParamName.empty()) pen.ParamName = texts_.none;
    p.SelectDevice(pen.DeviceName);
    ParameterList(k);
    p.SelectParam(pen.ParamName);
    p.tag = owner_->TagText(k);
    p.unit = owner_->UnitText(k);
    // A stored 0 shows as an empty edit, which DecimalEdits reads back as 0.
    p.dec = pen.DecimalPoint == 0 ? std::string() : std::to_string(pen.DecimalPoint);
  }
  title = c.TitleGraph;
  if (c.recorder) {
    history = true;
    fileName = history::GetFileName(*c.recorder);
    secToSave = history::GetScanToSave(*c.recorder);
  } else {
    history = false;
    fileName.clear();
    secToSave = kDefaultSecToSave;
  }
}

bool ConfMonitor::EnsurePort() {
  // The baud rate comes from the network's text, and 9600 is used when it is not a number.
  const long baud = platform::StrToInt(s_.network.baud).value_or(9600);
  bool open = false;
  s_.link.Run([&](serial::Link& link) {
    // The driver is opened only when none exists yet. On success portDenied_ is cleared; on
    // failure it keeps the link's refusal for PortMessage.
    open = link.DDM_IfDriverExist() ||
           link.DDM_OpenDriver(static_cast<std::uint8_t>(s_.network.portIndex),
                               static_cast<std::uint16_t>(baud));
    portDenied_ = open ? std::nullopt : link.OpenDenied();
  });
  return open;
}

std::string ConfMonitor::PortMessage(const std::string& usual) const {
  return portDenied_ ? texts_.portDenied.Text(s_.network.portIndex, *portDenied_) : usual;
}

int ConfMonitor::OnLink(const std::function<int(serial::Link&)>& read) {
  int result = 0;
  s_.link.Run([&](serial::Link& link) { result = read(link); });
  return result;
}

void ConfMonitor::DecimalRule(int k, int inputType, int channelDecimals) {
  // Input types 8 and 17 force the edit to "1". Types 18 and above take the channel's decimals
  // when nonzero. Any other type leaves the edit as it is.
  if (inputType == 8 || inputType == 17)
    Pen(k).dec = "1";
  else if (inputType >= 18 && channelDecimals != 0)
    Pen(k).dec = std::to_string(channelDecimals);
}

std::optional<std::array<int, kPens>> ConfMonitor::DecimalEdits() const {
  std::array<int, kPens> decimals{};
  for (int k = 0; k < kPens; ++k) {
    const std::string& t = Pen(k).dec;
    if (t.empty()) continue;
    const auto v = platform::StrToInt(t);
    // One bad edit rejects them all. For example, "5" or "x" gives nothing, so the apply stops
    // with the range message.
    if (!v || *v < 0 || *v > kMaxDecimalPoint) return std::nullopt;
    decimals[static_cast<std::size_t>(k)] = static_cast<int>(*v);
  }
  return decimals;
}

ApplyOutcome ConfMonitor::Apply() {
  // Every Stopped return leaves the dialog shown so the user can correct it. Only the end of step
  // 9 hides it.
  if (!owner_) return ApplyOutcome::Stopped;
  MonitorTarget& w = *owner_;
  MonitorConfig& c = w.Config();

  // 1. Decimal positions.
  if (!DecimalEdits()) {
    s_.messages.Message(texts_.decimalRange);
    return ApplyOutcome::Stopped;
  }

  // 2. The history file.
  if (history) {
    if (fileName.empty()) {
      s_.messages.Message(texts_.noFileName);
      return ApplyOutcome::Stopped;
    }
    // The recorder writes the name with ".hst" added when it has none: that file is the one a
    // new recording would wipe, so it is asked about too, unless it is this window's own
    // recording (whose pens decide below).
    const std::string written = HistoryFileNameOf(fileName);
    const bool ownRecording = c.recorder && history::GetFileName(*c.recorder) == written;
    // With "run" typed, both "run" and "run.hst" are checked, unless "run.hst" is the file this
    // window already records to.
    if (FileExists(fileName) || (!ownRecording && FileExists(written))) {
      // Yes continues the file. No closes the current recorder so that step 6 creates a new one.
      // Cancel stops the apply.
      if (!continuing) {
        const auto a = s_.messages.Confirm(texts_.fileExists, platform::Buttons::YesNoCancel);
        if (a == platform::Answer::Yes) {
          continuing = true;
        } else if (a == platform::Answer::No) {
          history::CloseHistory(s_.histories, c.recorder);
          c.recorder = nullptr;
          w.RecorderChanged();
        } else {
          return ApplyOutcome::Stopped;
        }
      }
    } else {
      // Without an existing file there is nothing to continue, so the input types are read and a
      // new file is created.
      continuing = false;
    }
  }

  // 3. What the Harrowmeters measure, unless a file is being continued.
  if (!continuing) ReadInputTypes();

  // 4. The pens, with the decimals as the instrument reads may have set them.
  const std::array<int, kPens> decimals = *DecimalEdits();
  bool anyDevice = false;
  for (int k = 0; k < kPens; ++k) {
    PenControls& p = Pen(k);
    MonitorPen& pen = c.Pens[static_cast<std::size_t>(k)];
    devices::CDevice* d = FindDevice(p.DeviceText());
    // The pen follows the device found now, also when the input type reads were skipped.
    pen.Device = d;
    if (d) {
      d->Title = title;
      w.SetSeriesActive(k, true);
      d->Scanning = true;
      pen.PenEnabled = true;
      // Each device gets every pen's decimals, not only those of the pens that use it.
      for (int i = 0; i < kPens; ++i)
        d->DecimalPoint[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(decimals[static_cast<std::size_t>(i)]);
      anyDevice = true;
    } else {
      w.SetValueText(k, kNoPenText);
      p.tag.clear();
      p.unit.clear();
      w.SetSeriesActive(k, false);
      pen.PenEnabled = false;
      // A named device that is no longer found is reported; the none case only reselects the none
      // entry.
      if (p.DeviceText() != texts_.none)
        s_.messages.Message(texts_.deviceNotFound);
      else
        p.SelectDevice(texts_.none);
    }
    // An empty tag falls back to the parameter's name before it is stored and shown.
    if (p.tag.empty()) p.tag = p.ParamText();
    pen.DeviceName = p.DeviceText();
    pen.ParamName = p.ParamText();
    pen.Tag = p.tag;
    pen.Unit = p.unit;
    w.SetPenLabels(k, p.tag, p.unit);
    pen.DecimalPoint = static_cast<std::uint8_t>(decimals[static_cast<std::size_t>(k)]);
  }

  // 5. The title.
  w.SetChartTitle(title);
  c.TitleGraph = title;
  c.AutoscaleTicks = 0;

  // 6. The recorder.
  if (history) {
    history::HIST_ID id;
    // Recorder channels beyond the pens are recorded as having no device.
    for (int k = 0; k < history::kChannels; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (k < kPens) {
        id.DeviceNames[i] = Pen(k).DeviceText();
        id.ParamNames[i] = Pen(k).ParamText();
        id.Tags[i] = Pen(k).tag;
        id.Units[i] = Pen(k).unit;
      } else {
        id.DeviceNames[i] = texts_.none;
      }
    }
    id.FileName = HistoryFileNameOf(fileName);
    // The interval is clamped, so 0 becomes 1 and 50000 becomes 36000.
    id.ScanToSave = static_cast<std::uint16_t>(std::clamp(secToSave, kMinSecToSave, kMaxSecToSave));
    const auto open = [&](history::HistoryMode mode) {
      std::string error;
      c.recorder = history::OpenHistory(s_.histories, id, mode, &error);
      // The window is told about the new recorder even when opening failed and the recorder is
      // null.
      w.RecorderChanged();
      if (!c.recorder) {
        // No recorder is made; the dialog stays open so that another name can be given.
        s_.messages.Warning(error);
        return false;
      }
      w.SetCaption(fileName + texts_.monitoringSuffix);
      return true;
    };
    // No recorder: append when continuing, create otherwise. If the pens are unchanged, the
    // current recorder is kept. If they changed, a continued file is refused and continuing is
    // cleared; otherwise a new file is created only after a Yes.
    if (!c.recorder) {
      if (!open(continuing ? history::HistoryAppend : history::HistoryCreate))
        return ApplyOutcome::Stopped;
    } else if (history::PensChanged(*c.recorder, id)) {
      if (continuing) {
        s_.messages.Warning(texts_.pensChanged, texts_.attention);
        continuing = false;
        return ApplyOutcome::Stopped;
      }
      if (s_.messages.Confirm(texts_.createNew, platform::Buttons::YesNo) != platform::Answer::Yes)
        return ApplyOutcome::Stopped;
      history::CloseHistory(s_.histories, c.recorder);
      c.recorder = nullptr;
      if (!open(history::HistoryCreate)) return ApplyOutcome::Stopped;
    }
    // Reached only with a recorder in place, so the clamped interval is applied to both kept and
    // new recorders.
    history::SetScanToSave(*c.recorder, id.ScanToSave);
  }

  // 7. The refresh timer.
  w.SetTimerRunning(anyDevice);

  // 8. Use counts.
  std::array<bool, kPens> active{};
  // Use counts follow what the window reports as active after the pen loop, not the dialog's
  // selections.
  for (int k = 0; k < kPens; ++k) active[static_cast<std::size_t>(k)] = w.SeriesActive(k);
  CountUses(c, active);

  // 9. The port.
  if (!EnsurePort()) {
    // The port is tried last, so on failure the configuration is already applied and the dialog is
    // still hidden.
    s_.messages.Message(PortMessage(texts_.portPrefix + std::to_string(s_.network.portIndex) + " " +
                                    texts_.portSuffix));
    Hide();
    return ApplyOutcome::PortFailed;
  }
  Hide();
  return ApplyOutcome::Applied;
}

// Every pen's device is stored into the configuration, including pens with no device. A port
// failure ends the reads for the remaining pens.
void ConfMonitor::ReadInputTypes() {
  if (!owner_) return;
  MonitorConfig& c = owner_->Config();
  s_.progress.Show(texts_.wait, texts_.readingInputTypes + " 1", 0);
  for (int k = 0; k < kPens; ++k) {
    s_.progress.SetLabel(texts_.readingInputTypes + " " + std::to_string(k + 1));
    s_.progress.SetPercent(Percent(k));
    s_.progress.Repaint();
    PenControls& p = Pen(k);
    devices::CDevice* d = FindDevice(p.DeviceText());
    c.Pens[static_cast<std::size_t>(k)].Device = d;
    if (!d) continue;
    if (!EnsurePort()) {
      s_.messages.Message(PortMessage(texts_.portBusy));
      s_.progress.Hide();
      return;
    }
    // Non-Harrowmeter devices get the port check but no reads.
    if (d->DeviceType != kHarrowmeterType) continue;
    const int channel = p.paramIndex;
    // The input type is stored under the pen's index, while the reads address the chosen
    // parameter's index as the channel.
    auto& inputType = d->InputType[static_cast<std::size_t>(k)];
    int code = 0;
    if (OnLink([&](serial::Link& link) {
          return devices::ReadChannelInputType(*d, channel, link, s_.host, code);
        }) == 0) {
      inputType = static_cast<std::uint16_t>(code);
      // The instrument's description fills the row only when tag, unit and decimals were all left
      // empty, so the user's edits are kept.
      if (p.tag.empty() && p.unit.empty() && p.dec.empty()) {
        devices::ChannelDescription desc;
        if (OnLink([&](serial::Link& link) {
              return devices::ReadChannelDescription(*d, channel, link, s_.host, desc);
            }) == 0) {
          p.tag = InstrumentText(desc.tag, kTagMax);
          p.unit = InstrumentText(desc.unit, kUnitMax);
          DecimalRule(k, code, desc.decimalPosition);
        }
      }
    } else {
      int type = 0;
      const bool typeRead = OnLink([&](serial::Link& link) {
                              return devices::ReadTypeRegister(*d, link, s_.host, type);
                            }) == 0;
      if (typeRead) inputType = static_cast<std::uint16_t>(type);
      int places = 0;
      if (OnLink([&](serial::Link& link) {
            // When the type register could not be read, 0 is passed as the type.
            return devices::ReadDecimalPosition(*d, channel, typeRead ? type : 0, link, s_.host,
                                                places);
          }) == 0 &&
          places != 0)
        p.dec = std::to_string(places);
    }
  }
  s_.progress.Hide();
}

void ConfMonitor::FillAll() {
  s_.progress.Show(texts_.wait, texts_.readingTags, 0);
  // Every other pen takes the first pen's device index; ParameterList then rebuilds its parameters
  // before the index is set.
  const int device = Pen(0).deviceIndex;
  for (int k = 1; k < kPens; ++k) {
    Pen(k).deviceIndex = device;
    ParameterList(k);
    PenControls& p = Pen(k);
    // Pen k + 1 follows entry k: with pen 1 on the first channel, the pens follow channels 1..8.
    p.paramIndex = k < static_cast<int>(p.paramItems.size()) ? k : -1;
  }
  // A failed pen shows its message, and the loop still goes on to the next pens and the title.
  for (int k = 0; k < kPens; ++k) {
    ReadOnePenTag(k);
    s_.progress.SetPercent(Percent(k));
  }
  ReadTitle();
  s_.progress.Hide();
}

bool ConfMonitor::ReadOnePenTag(int k) {
  PenControls& p = Pen(k);
  // An empty type panel means no network row matched, and the pen is skipped without a message.
  if (p.typePanel.empty()) return false;
  const devices::CDevice* d = FindDevice(p.DeviceText());
  if (!d) {
    s_.messages.Message(texts_.invalidDevice);
    return false;
  }
  if (d->DeviceType != kHarrowmeterType) {
    s_.messages.Message(texts_.noTags);
    return false;
  }
  if (!EnsurePort()) {
    s_.messages.Message(PortMessage(texts_.portBusy));
    return false;
  }
  s_.progress.SetLabel(texts_.readingPenTags + " " + std::to_string(k + 1));
  s_.progress.Repaint();
  int code = 0;
  // The input type is read first because its code picks the decimal rule applied to the
  // description.
  if (OnLink([&](serial::Link& link) {
        return devices::ReadChannelInputType(*d, p.paramIndex, link, s_.host, code);
      }) != 0) {
    s_.messages.Message(texts_.inputTypesError);
    return false;
  }
  devices::ChannelDescription desc;
  if (OnLink([&](serial::Link& link) {
        return devices::ReadChannelDescription(*d, p.paramIndex, link, s_.host, desc);
      }) != 0) {
    s_.messages.Message(texts_.tagsError);
    return false;
  }
  p.tag = InstrumentText(desc.tag, kTagMax);
  p.unit = InstrumentText(desc.unit, kUnitMax);
  DecimalRule(k, code, desc.decimalPosition);
  return true;
}

void ConfMonitor::ReadTitle() {
  // The title is read only from the first pen's device, and only when that device is a Harrowmeter
  // with a type panel.
  if (Pen(0).typePanel.empty()) return;
  const devices::CDevice* d = FindDevice(Pen(0).DeviceText());
  if (!d || d->DeviceType != kHarrowmeterType) return;
  if (!EnsurePort()) {
    s_.messages.Message(PortMessage(texts_.portBusy));
    return;
  }
  std::string t;
  if (OnLink([&](serial::Link& link) { return devices::ReadTitle(*d, link, s_.host, t); }) != 0) {
    s_.messages.Message(texts_.titleError);
    return;
  }
  title = InstrumentText(t, kTitleMax);
}

void ConfMonitor::PanelClick(int k) {
  // A single pen read shows the bar at 50 percent, with no label until ReadOnePenTag sets one.
  s_.progress.Show(texts_.wait, {}, 50);
  ReadOnePenTag(k);
  s_.progress.Hide();
}

void ConfMonitor::CloseClick() {
  bool allEmpty = true;
  // This is worked out before Hide, which empties every type panel, and the owner is kept so the
  // window can be closed after hiding.
  for (const PenControls& p : pens_) allEmpty = allEmpty && p.typePanel.empty();
  MonitorTarget* owner = owner_;
  Hide();
  if (allEmpty && owner) owner->CloseWindow();
}

}  // namespace qg::monitor
