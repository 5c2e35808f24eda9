#pragma once
// A file's new content written beside it and put in its place at once, so that a reader sees
// the old file or the new one and never half of one, and a writer that fails or is killed
// leaves the old file as it was. A symbolic link keeps being a link (its target gets the new
// content) and an existing file keeps its mode and, where the system lets us, its owner.
#include <filesystem>
#include <string>
#include <string_view>

namespace qg::platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Whatever was written and not committed is dropped.
  ~FileReplacement();

  // Opens the new content's file in the folder of `path`'s final target (links followed). An
  // unnamed file where the system has them, so that nothing is left behind if the program is
  // killed before the commit. False, with the reason naming `path`, when it cannot be made
  // there or `path` is something other than a file (a folder, a device).
  bool Begin(const std::filesystem::path& path, std::string& error);
  int Fd() const { return fd_; }
  // The file that the commit replaces: `path` with its links followed.
  const std::filesystem::path& Target() const { return target_; }

  // Writes all of `bytes` at the current position.
  bool Write(std::string_view bytes, std::string& error);
  // Flushes the new content to the disk and puts it in the target's place.
  bool Commit(std::string& error);

 private:
  void Discard();

  std::filesystem::path path_;    // as the caller named it, for messages
  std::filesystem::path target_;  // links followed
  std::filesystem::path named_;   // the temporary's name when it has one
  int fd_ = -1;
  bool keepMode_ = false;
  unsigned mode_ = 0;
  unsigned uid_ = 0, gid_ = 0;
};

// The whole new content of `path` in one go.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

// `path` with every symbolic link on its last component followed (a relative link from the
// link's own folder), whether or not the final target exists; false after 40 links (a loop).
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target);

}  // namespace qg::platform
