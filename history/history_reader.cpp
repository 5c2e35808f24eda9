/*
 * Reads a history file through a replaceable read function. Open decodes the header and every
 * channel block from one buffer of kDataOffset bytes, then uses fstat to fix the file size and the
 * record count. Next streams whole records from the current position. RecordTimeAt fetches one
 * record's stamp with pread without moving that position. ReadFull serves both Open and Next; a
 * read error sets failed_ and message_, and Next returns 0 from then on, as it also does once a
 * short read has set shrunk_. The destructor closes the file through CloseHistory.
 */
#include "history/history_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qg::history {

std::string ReadErrorText(const std::string& fileName, int errnum) {
  return "Cannot read file \"" + fileName + "\". " + std::strerror(errnum);
}

HistoryReader::HistoryReader(ReadFn read) : read_(std::move(read)) {
  // With no function given, the reader falls back to the system read().
  if (!read_) read_ = [](int fd, void* p, std::size_t n) { return ::read(fd, p, n); };
}

HistoryReader::~HistoryReader() { CloseHistory(list_, file_); }

ssize_t HistoryReader::ReadFull(std::uint8_t* into, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = read_(fd_, into + got, size - got);
    if (r < 0) {
      // An interrupted read is retried rather than counted as a failure.
      if (errno == EINTR) continue;
      failed_ = true;
      message_ = ReadErrorText(fileName_, errno);
      return -1;
    }
    // End of file: the bytes read so far are returned, so the caller sees a count below `size`.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

HistoryReader::Status HistoryReader::Open(const std::string& fileName, const HistoryTexts& texts) {
  fileName_ = fileName;
  HIST_ID id;
  id.FileName = fileName;
  file_ = OpenHistory(list_, id, HistoryRead, &message_);
  if (!file_) return Status::CannotOpen;
  fd_ = file_->Fd();

  std::vector<std::uint8_t> head(kDataOffset);
  const ssize_t got = ReadFull(head.data(), head.size());
  if (got < 0) return Status::CannotOpen;
  const auto invalid = [&] {
    message_ = texts.invalidFormat;
    return Status::Invalid;
  };
  if (got < static_cast<ssize_t>(kHeaderSize)) return invalid();
  header_ = DecodeHeader(head.data());
  if (!HeaderIntervalValid(header_)) return invalid();
  // Channel blocks that are not all there: refused rather than read past the end.
  if (got < static_cast<ssize_t>(kDataOffset)) return invalid();
  for (int k = 0; k < kChannels; ++k)
    blocks_[k] = DecodeChannelBlock(head.data() + kHeaderSize + k * kChannelBlockSize);

  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    message_ = ReadErrorText(fileName, errno);
    return Status::CannotOpen;
  }
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
  records_ = RecordCount(fileSize_);
  return Status::Ok;
}

std::size_t HistoryReader::Next(std::uint8_t* into, std::size_t max) {
  if (failed_ || shrunk_ || fd_ < 0 || next_ >= records_) return 0;
  // The request is capped by the records left. For example, with records_ 10, next_ 8 and max 5,
  // want is 2.
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(max, records_ - next_));
  const ssize_t r = ReadFull(into, want * kRecordSize);
  if (r < 0) return 0;
  // A trailing partial record is dropped. With 72-byte records, asking for 3 and getting 150 bytes
  // gives 2 whole records and marks shrunk_.
  const std::size_t whole = static_cast<std::size_t>(r) / kRecordSize;
  if (whole < want) shrunk_ = true;  // the records after these are gone
  next_ += whole;
  return whole;
}

bool HistoryReader::RecordTimeAt(std::uint64_t index, platform::DateTime& time) {
  if (fd_ < 0 || index >= records_) return false;
  RecordBytes rec{};
  // pread reads at an absolute offset, so the position that Next reads from is left where it was.
  if (::pread(fd_, rec.data(), kRecordSize,
              static_cast<off_t>(kDataOffset + index * kRecordSize)) !=
      static_cast<ssize_t>(kRecordSize))
    return false;
  time = RecordTime(rec.data());
  return true;
}

}  // namespace qg::history
