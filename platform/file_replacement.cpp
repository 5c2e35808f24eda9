#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace qg::platform {
namespace {

namespace fs = std::filesystem;

std::string Why(const fs::path& path, int errnum) {
  return path.string() + ": " + std::strerror(errnum);
}

// A name beside the target that nobody else uses, hidden like the editors' own.
fs::path TemporaryName(const fs::path& target) {
  std::random_device device;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%ld.%08x", static_cast<long>(::getpid()),
                static_cast<unsigned>(device()));
  return target.parent_path() / ("." + target.filename().string() + suffix);
}

}  // namespace

bool FollowLinks(const fs::path& path, fs::path& target) {
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      target = p;
      return true;
    }
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return false;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return false;
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
}

bool FileReplacement::Begin(const fs::path& path, std::string& error) {
  Discard();
  path_ = path;
  if (!FollowLinks(path, target_)) {
    error = Why(path, ELOOP);
    return false;
  }
  struct stat st {};
  keepMode_ = false;
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = path.string() + ": not a regular file";
      return false;
    }
    keepMode_ = true;
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  } else if (errno != ENOENT) {
    error = Why(path, errno);
    return false;
  }
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  // 0666 less the umask, as any new file of the user's.
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = Why(path, errno);
    return false;
  }
  // A file system without unnamed files: a hidden name beside the target.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name = TemporaryName(target_);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      named_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = Why(path, errno);
  return false;
}

bool FileReplacement::Write(std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Why(path_, n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FileReplacement::Commit(std::string& error) {
  if (fd_ < 0) {
    error = Why(path_, EBADF);
    return false;
  }
  if (keepMode_) {
    // The owner first: a change of owner may clear the set-id bits that the mode then restores.
    // Only the superuser may give a file away; anyone else keeps what the system allows.
    [[maybe_unused]] const int owned = ::fchown(fd_, uid_, gid_);
    ::fchmod(fd_, mode_);
  }
  if (::fsync(fd_) != 0) {
    error = Why(path_, errno);
    Discard();
    return false;
  }
  if (named_.empty()) {
    // An unnamed file gets a name beside the target first: a link cannot replace a file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100 && named_.empty(); ++attempt) {
      const fs::path name = TemporaryName(target_);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        named_ = name;
      else if (errno != EEXIST)
        break;
    }
    if (named_.empty()) {
      error = Why(path_, errno);
      Discard();
      return false;
    }
  }
  if (::close(fd_) != 0) {
    fd_ = -1;
    error = Why(path_, errno);
    Discard();
    return false;
  }
  fd_ = -1;
  if (std::rename(named_.c_str(), target_.c_str()) != 0) {
    error = Why(path_, errno);
    Discard();
    return false;
  }
  named_.clear();
  // The rename itself reaches the disk with the folder.
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool ReplaceFileContents(const fs::path& path, std::string_view bytes, std::string& error) {
  FileReplacement file;
  return file.Begin(path, error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace qg::platform
