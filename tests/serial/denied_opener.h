// Opens lines as the program does, except the one at `deniedPath`, which refuses us for lack of
// permission as a device of group "dialout" does to a user outside it (which root, who runs the
// tests here, never is). The path is read at each open, so a test may set it at any time.
#pragma once

#include <memory>
#include <string>

#include "platform/serial_line.h"
#include "platform/serial_port.h"

namespace qg::testing {

inline platform::LineOpener OpenerDenying(const std::string& deniedPath) {
  return [&deniedPath](const std::string& path, const platform::LineSettings& settings,
                       platform::OpenFailure& failure) -> std::unique_ptr<platform::SerialLine> {
    if (path != deniedPath) return platform::OpenPosixLine(path, settings, failure);
    failure.reason = path + ": permission denied";
    failure.deniedGroup = "dialout";
    return nullptr;
  };
}

}  // namespace qg::testing
