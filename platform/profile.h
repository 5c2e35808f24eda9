#pragma once
// Profile (INI) files with the semantics of Windows private-profile files: section and key
// names compared without case, the first match wins, values trimmed, a missing key gives the
// default, writing keeps the other sections and keys in their order. A profile remembers the
// changes made to it, and storing it writes those changes into the file as it is at that
// moment: whatever else the file gained meanwhile (a key added by hand, another program's
// section) stays.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qg::platform {

class ProfileFile {
 public:
  ProfileFile() = default;
  // Reads a file; a missing file gives an empty profile. Texts are converted from
  // Windows-1252; `error` is set (and false returned) only when an existing file cannot be read.
  static ProfileFile Load(const std::filesystem::path& path);
  bool LoadFrom(const std::filesystem::path& path, std::string& error);
  static ProfileFile Parse(std::string_view cp1252Text);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  // The leading integer of the value (sign and digits), 0 when there is none; `def` when absent.
  long GetInt(std::string_view section, std::string_view key, long def) const;

  // Changes: made here at once, and remembered for the next Save.
  void SetString(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, long value);
  void RemoveKey(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);
  bool HasChanges() const { return !changes_.empty(); }
  bool HasSection(std::string_view section) const;
  std::vector<std::string> Keys(std::string_view section) const;

  // The text of the file in Windows-1252, CR LF line ends.
  std::string Serialize() const;
  // Reads `path` as it is now, makes the remembered changes in it and puts the result in its
  // place at once (a link stays a link, the mode stays); this profile then holds the file as
  // stored and no changes. False, with the reason naming the file, when the file cannot be
  // read (nothing is written then: what could not be read would be lost) or written.
  bool Save(const std::filesystem::path& path, std::string& error);

 private:
  struct Entry {
    std::string key;    // empty for a line kept as it was (comment or other text)
    std::string value;  // or the raw line
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  struct Change {
    enum Kind { Set, RemoveKey, RemoveSection } kind;
    std::string section, key, value;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  void Make(const Change& change);

  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  std::vector<Change> changes_;  // since the profile was read or last stored
};

}  // namespace qg::platform
