/*
 * Lists the serial devices present and explains permission refusals. ListSerialDevices first takes
 * the by-id links in name order, recording the kernel node each one reaches, then scans devRoot
 * for numbered ttyUSB, ttyACM and ttyS nodes, skipping any node already reached and any ttyS port
 * the kernel reports as empty. DeviceGroup and PermissionRefusal report a device's owning group.
 */
#include "platform/serial_devices.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>

namespace qg::platform {
namespace {

namespace fs = std::filesystem;

// "ttyUSB10" after "ttyUSB9": the number part compared as a number.
std::size_t NumberOf(std::string_view name, std::string_view prefix) {
  std::size_t n = 0;
  // Called only on names IsNumbered accepted, so every character after the prefix is a digit and
  // there are at most six of them.
  for (const char c : name.substr(prefix.size())) n = n * 10 + static_cast<std::size_t>(c - '0');
  return n;
}

bool IsNumbered(std::string_view name, std::string_view prefix) {
  // One to six digits must follow the prefix: "ttyS" alone and "ttyUSB1234567" are both refused.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 6 ||
      name.substr(0, prefix.size()) != prefix)
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A UART the kernel probed and found nothing at has type 0; without the file, it cannot tell.
bool UartPresent(const fs::path& sysRoot, const std::string& name) {
  std::ifstream in(sysRoot / "class" / "tty" / name / "type");
  // A type file that cannot be opened counts as present, so the port is listed.
  if (!in) return true;
  std::string type;
  in >> type;
  return type != "0";
}

}  // namespace

std::vector<SerialDevice> ListSerialDevices(const fs::path& devRoot, const fs::path& sysRoot) {
  std::vector<SerialDevice> out;
  std::set<std::string> reached;
  std::error_code ec;

  std::vector<fs::path> stable;
  // A missing by-id folder sets ec and gives no stable names; an error partway through ends the
  // scan with what was found so far.
  for (fs::directory_iterator it(devRoot / "serial" / "by-id", ec), end; !ec && it != end;
       it.increment(ec))
    stable.push_back(it->path());
  // Sorted by full path, so the order does not depend on the order the folder is read in.
  std::sort(stable.begin(), stable.end());
  for (const auto& link : stable) {
    std::error_code lec;
    // Resolves the by-id link to its node, whose file name is the kernel name checked below.
    const fs::path target = fs::weakly_canonical(link, lec);
    if (lec || !fs::exists(target, lec)) continue;  // a link left by a device unplugged
    const std::string kernel = target.filename().string();
    reached.insert(kernel);
    out.push_back({link.string(), kernel});
  }

  for (const std::string_view prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
    std::vector<std::string> names;
    ec.clear();
    // devRoot is scanned once for each prefix.
    for (fs::directory_iterator it(devRoot, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (IsNumbered(name, prefix)) names.push_back(name);
    }
    // Numeric order: ttyUSB2 comes before ttyUSB10, which text order would reverse.
    std::sort(names.begin(), names.end(), [prefix](const std::string& a, const std::string& b) {
      return NumberOf(a, prefix) < NumberOf(b, prefix);
    });
    for (const auto& name : names) {
      if (reached.count(name) != 0) continue;
      if (prefix == "ttyS" && !UartPresent(sysRoot, name)) continue;
      out.push_back({(devRoot / name).string(), name});
    }
  }
  return out;
}

std::string DeviceGroup(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::vector<char> buffer(4096);
  struct group entry {};
  struct group* found = nullptr;
  // ERANGE means the buffer was short: it doubles from 4096 bytes up to 1 MiB, after which found
  // stays null and the number is returned.
  while (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found != nullptr && found->gr_name != nullptr) return found->gr_name;
  return std::to_string(st.st_gid);
}

std::string PermissionRefusal(const fs::path& path) {
  const std::string group = DeviceGroup(path);
  // When the device cannot be examined, only the plain refusal is given.
  if (group.empty()) return "permission denied";
  return "permission denied: only members of group '" + group +
         "' may use it (add your user to that group and log in again)";
}

}  // namespace qg::platform
