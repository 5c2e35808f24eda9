#pragma once
// The lines of "HWTR.TRL": line n (from 0) replaces one fixed text of Harrowcfg's windows or one
// slot of its message table. This holds the window texts by line; the message table takes its
// own lines.
#include <array>
#include <string>

namespace qg::shell {
class LanguageFile;
}

namespace qg::configurator {

inline constexpr const char* kHwtrFileName = "HWTR.TRL";
inline constexpr int kLineCount = 288;  // lines 0..287

// Window texts the program names by line.
enum Line : int {
  kLineTabChannels = 0,  // 0..3: the four tabs
  kLineTitle = 4,
  kLineInputType = 5,
  kLineSelectChannel = 6,
  kLineChannel1 = 7,  // 7..14
  kLineInactive = 15,
  kLineRelay1 = 17,
  kLineRelay2 = 18,
  kLineRelayAlarm = 19,
  kLineRelayDigital = 20,
  kLineEngUnit = 21,
  kLineDecimal = 22,
  kLineScale = 23,
  kLineScaleLow = 24,
  kLineScaleHigh = 25,
  kLineMode = 26,
  kLineModeNormal = 27,
  kLineModeDifferential = 28,
  kLineAlarm1 = 29,
  kLineAlarm2 = 30,
  kLineAlarmLow = 31,
  kLineAlarmHigh = 32,
  kLineSetPoint = 33,
  kLineAlarmRelay1 = 34,
  kLineAlarmRelay2 = 35,
  kLineOk = 36,
  kLineCancel = 37,
  kLineApply = 38,
  kLineHelp = 39,
  kLineGroupStart = 40,
  kLineStartTime = 41,
  kLineStartEvent = 42,
  kLineStartRemote = 43,
  kLineStartRemoteButton = 44,
  kLineDay = 45,
  kLineMonth = 46,
  kLineYear = 47,
  kLineHours = 48,
  kLineMinutes = 49,
  kLineSeconds = 50,
  kLineGroupStop = 51,
  kLineStopTime = 52,
  kLineStopNbr = 53,
  kLineStopWrap = 54,
  kLineStopFull = 55,
  kLineStopEvent = 56,
  kLineStopRemoteButton = 57,
  kLineGroupInterval = 58,
  kLineTenths = 59,
  kLineGroupMult = 60,
  kLineDateTimeActual = 61,
  kLineMemAvail = 62,
  kLineProgLog = 63,
  kLineProgInterv = 64,
  kLineExpectedTime = 65,
  kLineStopNbrUnit = 66,
  kLineGroupHost = 67,
  kLineBaud = 68,
  kLinePort = 69,
  kLineConnect = 70,
  kLineGroupNetwork = 71,
  kLineAddress = 72,
  kLineModify = 73,
  kLineRead = 74,
  kLineGroupSearch = 75,
  kLineSearch = 76,
  kLineStatusField = 77,
  kLineLog = 78,
  kLineTag = 79,
  kLineValue = 80,
  kLineUnit = 81,
  kLineAlarm = 82,
  kLineChannelStatus = 83,
  kLineFilter = 84,
  kLineOffset = 85,
  kLineSerial = 86,
  kLineFirmware = 87,
  kLinePower = 88,
  kLineApplicationTitle = 90,
  kLineCaption = 91,
  kLineProgLogCaption = 231,
  kLineProgLogTotal = 232,
  kLineProgLogClose = 233,
  // Texts added after the system's table (its last line is 270), each keeping its number.
  kLineHelpCaption = 271,  // 271..276: the help window
  kLineHelpBack = 272,
  kLineHelpForward = 273,
  kLineHelpContents = 274,
  kLineHelpClose = 275,
  kLineHelpMissing = 276,
  kLinePortDenied = 277,  // 277, 278: a port refused for lack of permission
  kLinePortDeniedGroup = 278,
  kLinePorts = 279,  // 279..287: the serial port assignment
  kLinePortsCaption = 280,
  kLinePortsPort = 281,
  kLinePortsDevice = 282,
  kLinePortsStandard = 283,
  kLinePortsRefused = 284,
  kLinePortsNoDevices = 285,
  kLinePortsRefresh = 286,
  kLinePortsAbsent = 287,
};

inline constexpr int kLastSystemLine = 270;

class LineTable {
 public:
  LineTable();  // the built-in texts

  // The window text of line n; for a line that fills a message slot, that slot's built-in text
  // (the message table holds the one in use). Empty outside 0..270.
  const std::string& operator[](int line) const;

  // Every line the file has replaces its text, exactly as the line holds it.
  void Apply(const shell::LanguageFile& file);

  // The built-in text of line n as the line itself holds it.
  static std::string BuiltIn(int line);

 private:
  std::array<std::string, kLineCount> lines_{};
};

}  // namespace qg::configurator
