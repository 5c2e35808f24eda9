/*
 * Reads, edits and stores INI-style profile files. Parse converts Windows-1252 text to UTF-8 and
 * splits it into preamble lines and sections, whose entries keep every line that is not a key
 * verbatim; lookups match names without case and take the first match. Each edit is made in place
 * through Make and also appended to changes_, so that Save can read the file afresh, replay the
 * changes on it, replace the file, and then adopt the result.
 */
#include "platform/profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/cp1252.h"
#include "platform/file_replacement.h"

namespace qg::platform {
namespace {

// Settings and monitor files are small; anything larger is not one of ours.
constexpr std::uintmax_t kMaxProfileBytes = 16u << 20;

// Only spaces and tabs are trimmed; a line of blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Only ASCII letters are folded, so the bytes of a multibyte UTF-8 character must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// A value in matching single or double quotes loses them, as the profile functions do.
std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

ProfileFile ProfileFile::Parse(std::string_view cp1252Text) {
  ProfileFile p;
  const std::string text = Cp1252ToUtf8(cp1252Text);
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Lines end at CR, LF or CR LF; a CR LF pair is consumed as one end, so no empty line appears
    // between its two characters.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;

    const std::string_view t = Trim(line);
    // A line starting with [ opens a section even without a closing bracket, and text after ] is
    // dropped: "[ Ports ] x" names Ports. Duplicate sections are kept, and lookups find the first.
    if (!t.empty() && t.front() == '[') {
      const auto close = t.find(']');
      const std::string_view name =
          Trim(close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
      p.sections_.push_back(Section{std::string(name), {}});
      // Reset after every push_back, since growing sections_ may move the earlier sections.
      current = &p.sections_.back();
      continue;
    }
    const auto eq = t.find('=');
    if (current == nullptr) {
      // Lines before the first section are kept raw, even key=value ones, and are never looked up.
      p.preamble_.emplace_back(line);
    } else if (eq == std::string_view::npos || t.front() == ';' || Trim(t.substr(0, eq)).empty()) {
      current->entries.push_back(Entry{"", std::string(line)});
    } else {
      // key = "v" gives key "key" and value "\"v\"" with its quotes; Get removes them on reading.
      current->entries.push_back(
          Entry{std::string(Trim(t.substr(0, eq))), std::string(Trim(t.substr(eq + 1)))});
    }
  }
  return p;
}

bool ProfileFile::LoadFrom(const std::filesystem::path& path, std::string& error) {
  *this = ProfileFile();
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, loads as empty and succeeds.
  if (!std::filesystem::exists(path, ec)) return true;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path.string() + ": " + ec.message();
    return false;
  }
  if (size > kMaxProfileBytes) {
    error = path.string() + ": too large for a settings file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  *this = Parse(ss.str());
  return true;
}

ProfileFile ProfileFile::Load(const std::filesystem::path& path) {
  ProfileFile p;
  std::string error;
  // The error is dropped: an unreadable file gives the same empty profile as a missing one.
  p.LoadFrom(path, error);
  return p;
}

ProfileFile::Section* ProfileFile::FindSection(std::string_view name) {
  for (auto& s : sections_)
    if (EqualNoCase(s.name, name)) return &s;
  return nullptr;
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const {
  for (const auto& s : sections_)
    if (EqualNoCase(s.name, name)) return &s;
  return nullptr;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  for (const auto& e : s->entries)
    if (!e.key.empty() && EqualNoCase(e.key, key)) return Unquote(e.value);
  return std::nullopt;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  auto v = Get(section, key);
  return v ? *v : std::string(def);
}

long ProfileFile::GetInt(std::string_view section, std::string_view key, long def) const {
  const auto v = Get(section, key);
  if (!v) return def;
  std::size_t i = 0;
  bool negative = false;
  // "-12x" takes the sign and the digits 1 and 2, stops at x and gives -12; "abc" gives 0.
  if (i < v->size() && ((*v)[i] == '-' || (*v)[i] == '+')) negative = (*v)[i++] == '-';
  long result = 0;
  for (; i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9'; ++i) {
    // With "12345678901" the tenth digit makes 1234567890, this check then stops the loop, and the
    // last digit is left unread.
    if (result > 214748364L) break;  // stays within 32 bits, as the profile functions do
    result = result * 10 + ((*v)[i] - '0');
  }
  return negative ? -result : result;
}

// Applies one change to the sections held here; Save replays changes_ through it onto a fresh
// read, so it works on whatever the file holds by then.
void ProfileFile::Make(const Change& c) {
  switch (c.kind) {
    case Change::Set: {
      Section* s = FindSection(c.section);
      if (s == nullptr) {
        // A section that does not exist yet is appended at the end.
        sections_.push_back(Section{c.section, {}});
        s = &sections_.back();
      }
      // Only the first matching key is updated; later duplicates stay as they are.
      for (auto& e : s->entries) {
        if (!e.key.empty() && EqualNoCase(e.key, c.key)) {
          e.value = c.value;
          return;
        }
      }
      // New keys go after the last key of the section, ahead of the blank lines that part
      // sections.
      auto at = s->entries.end();
      // With entries {a=1, blank, blank} the new key goes to index 1, ahead of both blank lines; a
      // comment line stops the walk.
      while (at != s->entries.begin() && (at - 1)->key.empty() && Trim((at - 1)->value).empty())
        --at;
      s->entries.insert(at, Entry{c.key, c.value});
      return;
    }
    case Change::RemoveKey: {
      Section* s = FindSection(c.section);
      if (s == nullptr) return;
      for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        // Only the first match is removed, so a duplicate further down becomes the one that Get
        // finds.
        if (!it->key.empty() && EqualNoCase(it->key, c.key)) {
          s->entries.erase(it);
          return;
        }
      }
      return;
    }
    case Change::RemoveSection:
      for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (EqualNoCase(it->name, c.section)) {
          // Only the first section with this name goes; a duplicate of it stays.
          sections_.erase(it);
          return;
        }
      }
      return;
  }
}

void ProfileFile::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
  changes_.push_back(
      Change{Change::Set, std::string(section), std::string(key), std::string(value)});
  Make(changes_.back());
}

void ProfileFile::SetInt(std::string_view section, std::string_view key, long value) {
  SetString(section, key, std::to_string(value));
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
  changes_.push_back(Change{Change::RemoveKey, std::string(section), std::string(key), {}});
  Make(changes_.back());
}

void ProfileFile::RemoveSection(std::string_view section) {
  changes_.push_back(Change{Change::RemoveSection, std::string(section), {}, {}});
  Make(changes_.back());
}

bool ProfileFile::HasSection(std::string_view section) const {
  return FindSection(section) != nullptr;
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (!e.key.empty()) keys.push_back(e.key);
  return keys;
}

// Every line ends in CR LF, whatever the read file used, and section names are written trimmed, so
// "[ Ports ]" comes back as "[Ports]".
std::string ProfileFile::Serialize() const {
  std::string out;
  for (const auto& line : preamble_) out += line + "\r\n";
  for (const auto& s : sections_) {
    out += "[" + s.name + "]\r\n";
    for (const auto& e : s.entries)
      out += e.key.empty() ? e.value + "\r\n" : e.key + "=" + e.value + "\r\n";
  }
  return Utf8ToCp1252(out);
}

bool ProfileFile::Save(const std::filesystem::path& path, std::string& error) {
  // Following the link here too: the file read must be the file replaced.
  std::filesystem::path target;
  // FollowLinks fails only on too many links, hence ELOOP.
  if (!FollowLinks(path, target)) {
    error = path.string() + ": " + std::strerror(ELOOP);
    return false;
  }
  ProfileFile now;
  // The file as it is now, so keys added elsewhere since this profile was read survive; a read
  // failure returns before anything is written.
  if (!now.LoadFrom(target, error)) return false;
  for (const Change& c : changes_) now.Make(c);
  // The caller's path, not target, goes in, so that ReplaceFileContents follows the link itself
  // and the link stays a link.
  if (!ReplaceFileContents(path, now.Serialize(), error)) return false;
  *this = std::move(now);
  return true;
}

}  // namespace qg::platform
