// Profile (INI) files on any bytes: read from disk, looked up, changed and written back; what is
// written reads back with the same values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/profile.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Sections and keys the programs read, and names the input itself may well contain.
constexpr const char* kSections[] = {"Communication", "Ports", "Comm Config", "Graph 1", ""};
constexpr const char* kKeys[] = {"Port", "Baud", "Timeout", "Dev_1", "COM1", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qg::fuzz::InputFile input("Quillgraph.ini");
  qg::platform::ProfileFile profile;
  std::string error;
  if (!profile.LoadFrom(input.Write(data, size), error)) return 0;
  for (const char* s : kSections) {
    profile.HasSection(s);
    for (const std::string& key : profile.Keys(s)) profile.GetString(s, key, "");
    for (const char* k : kKeys) profile.GetInt(s, k, -1);
  }
  profile.SetString("Comm Config", "Baud", "19200");
  profile.SetInt("Graph 9", "ScanToSave", 42);
  // Removes the first "Port" only, as Windows does: a second one may stay.
  profile.RemoveKey("Communication", "Port");

  const auto again = qg::platform::ProfileFile::Parse(profile.Serialize());
  if (again.GetString("Comm Config", "Baud", "") != "19200" ||
      again.GetInt("Graph 9", "ScanToSave", 0) != 42)
    qg::fuzz::Fail("the written profile does not read back as changed");
  if (again.Serialize() != profile.Serialize())
    qg::fuzz::Fail("a written profile reads back as another");
  return 0;
}
