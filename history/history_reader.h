#pragma once
// Reads a history file from the top: its header and channel blocks at once, then its records in
// pieces, so that a reader holds a bounded part of a file of any size. The whole-file load and
// the streamed conversions both stand on it.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "history/history.h"
#include "history/history_file.h"
#include "history/texts.h"

namespace qg::history {

class HistoryReader {
 public:
  // The system's read(); tests put a failing one in its place.
  using ReadFn = std::function<ssize_t(int fd, void* buffer, std::size_t size)>;

  enum class Status {
    Ok,
    CannotOpen,  // the file cannot be opened (or read at all): Message() has the system error
    Invalid,     // not a history file: Message() has the invalid-format text
  };

  explicit HistoryReader(ReadFn read = {});
  HistoryReader(const HistoryReader&) = delete;
  HistoryReader& operator=(const HistoryReader&) = delete;
  ~HistoryReader();

  // Opens the file and reads its header and channel blocks; the number of records is taken now,
  // so records that a recorder adds later are not part of this reading. After an Invalid status
  // Header() holds what was read of the header.
  Status Open(const std::string& fileName, const HistoryTexts& texts = {});

  const HistoryHeader& Header() const { return header_; }
  const std::array<HistoryChannelBlock, kChannels>& Blocks() const { return blocks_; }
  std::uint64_t Records() const { return records_; }
  std::uint64_t FileSize() const { return fileSize_; }
  const std::string& Message() const { return message_; }

  // The next whole records, at most `max`, into `into` (max × 72 bytes); how many were read. 0
  // at the end, when the file shrank under us (Shrunk()), or after a read error (Failed()).
  std::size_t Next(std::uint8_t* into, std::size_t max);
  bool Failed() const { return failed_; }
  bool Shrunk() const { return shrunk_; }
  std::uint64_t Position() const { return next_; }

  // The time stamp of record `index` (< Records()), read without moving; nothing on failure.
  bool RecordTimeAt(std::uint64_t index, platform::DateTime& time);

 private:
  // Whole `size` bytes or fewer at the end; -1 on error, with message_ set.
  ssize_t ReadFull(std::uint8_t* into, std::size_t size);

  ReadFn read_;
  HistoryList list_;
  CHistory* file_ = nullptr;
  int fd_ = -1;
  std::string fileName_;
  HistoryHeader header_;
  std::array<HistoryChannelBlock, kChannels> blocks_{};
  std::uint64_t fileSize_ = 0;
  std::uint64_t records_ = 0;
  std::uint64_t next_ = 0;
  bool failed_ = false;
  bool shrunk_ = false;
  std::string message_;
};

// The text of a failed read of `fileName`.
std::string ReadErrorText(const std::string& fileName, int errnum);

}  // namespace qg::history
