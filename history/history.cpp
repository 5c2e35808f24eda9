/*
 * Opens, records to, saves and loads history files. HistoryList owns each CHistory that Open
 * creates; a writer holds an exclusive flock and keeps its own write offset, and HistoryTick
 * counts down each writer's seconds and calls WriteRecord, which writes the header and channel
 * blocks once a pen's device is found, then one record per call. SaveGraph and SaveGraphTo write a
 * whole data set through WriteGraph, which sees only an append callback, so a CHistory or a bare
 * descriptor can take the bytes. LoadGraph reads a file through a HistoryReader in chunks into a
 * CDevice, scaling raw values by each channel's decimal position and sharing one time column.
 */
#include "history/history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "history/history_reader.h"
#include "platform/clock.h"

namespace qg::history {
namespace {

// The common text of every Open failure; `why` is either the system's strerror text or one of the
// fixed reasons given in Open.
std::string OpenErrorText(const std::string& file, const std::string& why) {
  return "Cannot open file \"" + file + "\". " + why;
}

// Whole bytes at `offset`, or false with errno.
bool WriteAll(int fd, std::uint64_t offset, const std::uint8_t* p, std::size_t n, int& errnum) {
  // pwrite at an explicit offset, so the descriptor's file position never matters. EINTR is
  // retried, a short write advances pointer, count and offset together, and a write of zero bytes
  // is taken as ENOSPC so the loop cannot spin forever.
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      errnum = errno;
      return false;
    }
    if (w == 0) {
      errnum = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    offset += static_cast<std::uint64_t>(w);
  }
  return true;
}

// Powers 0..3 come from the table; any other d, negative ones included, goes through std::pow (d =
// 5 gives 100000.0, d = -1 gives 0.1).
double Pow10(int d) {
  static constexpr double kP[] = {1.0, 10.0, 100.0, 1000.0};
  return d >= 0 && d <= 3 ? kP[d] : std::pow(10.0, d);
}

// NaN and infinities give 0. Anything else is held to the int16 range and then truncated by the
// cast: 40000.0 gives 32767, -12.7 gives -12. WriteGraph rounds before calling it.
std::int16_t Clamp16(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace

CHistory::~CHistory() {
  if (fd_ >= 0) ::close(fd_);  // also drops the writer's lock
}

// A reader, or a history whose descriptor is gone, gets EBADF without any write. next_ moves only
// after WriteAll wrote every byte.
bool CHistory::Append(const void* data, std::size_t size, int& errnum) {
  if (fd_ < 0 || mode_ == HistoryRead) {
    errnum = EBADF;
    return false;
  }
  if (!WriteAll(fd_, next_, static_cast<const std::uint8_t*>(data), size, errnum)) return false;
  next_ += size;
  return true;
}

// Without a handler the failure goes unreported; callers still see the false return.
void CHistory::ReportFailure(int errnum) const {
  if (onFailure_) onFailure_({FileName, errnum});
}

// `fail` closes the descriptor it is given and fills `error`. Once `h` exists, fd_ is set to -1
// before each fail so that the CHistory destructor, run when `h` goes out of scope, does not close
// the same descriptor a second time.
CHistory* HistoryList::Open(const HIST_ID& id, HistoryMode mode, std::string* error) {
  const auto fail = [&](const std::string& why, int fd) -> CHistory* {
    if (fd >= 0) ::close(fd);
    if (error) *error = OpenErrorText(id.FileName, why);
    return nullptr;
  };
  // Non-blocking so that a FIFO named as a history cannot hang the program; regular files only.
  int flags = O_CLOEXEC | O_NONBLOCK;
  // Append has no O_CREAT, so a missing file fails here with the system's "no such file" text
  // instead of being made.
  if (mode == HistoryRead)
    flags |= O_RDONLY;
  else if (mode == HistoryAppend)
    flags |= O_WRONLY;
  else
    flags |= O_WRONLY | O_CREAT;  // truncated below, once the lock is ours
  const int fd = ::open(id.FileName.c_str(), flags, 0666);
  if (fd < 0) return fail(std::strerror(errno), -1);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno), fd);
  // Checked on the opened descriptor, so the check covers the very file that will be written.
  if (!S_ISREG(st.st_mode)) return fail("Not a regular file.", fd);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  auto h = std::unique_ptr<CHistory>(new CHistory);
  h->mode_ = mode;
  h->fd_ = fd;
  h->DeviceNames = id.DeviceNames;
  h->ParamNames = id.ParamNames;
  h->Tags = id.Tags;
  h->Units = id.Units;
  h->FileName = id.FileName;
  // The same 1..36000 bounds as SetScanToSave. A Countdown of 1 makes the first HistoryTick write
  // at once.
  h->ScanToSave = std::clamp(id.ScanToSave, kMinScanToSave, kMaxScanToSave);
  h->Countdown = 1;
  if (mode != HistoryRead) {
    // flock locks are honoured by every program that asks for one; readers never ask.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      h->fd_ = -1;
      return fail(errno == EWOULDBLOCK ? "The file is being written by another program."
                                       : std::strerror(errno),
                  fd);
    }
    if (mode == HistoryAppend && st.st_size > 0 && st.st_size < static_cast<off_t>(kDataOffset)) {
      // Too short for its channel blocks, yet not empty: not a history file, and somebody's
      // data that continuing would destroy.
      h->fd_ = -1;
      return fail("The file is not a history file.", fd);
    }
    // HeaderWritten false makes the next WriteRecord put the header and channel blocks at offset 0
    // before any record.
    if (mode == HistoryCreate || st.st_size == 0) {
      // An empty file (a recorder that never found its device) has no record to keep.
      if (::ftruncate(fd, 0) != 0) {
        h->fd_ = -1;
        return fail(std::strerror(errno), fd);
      }
      h->HeaderWritten = false;
      h->next_ = 0;
    } else {
      // After the last whole record: a record cut by a crash is written over.
      h->HeaderWritten = true;
      h->next_ = kDataOffset + RecordCount(static_cast<std::uint64_t>(st.st_size)) * kRecordSize;
    }
  }
  // The returned pointer stays valid until Close: the vector holds unique_ptrs, so growing it
  // moves only the pointers.
  items_.push_back(std::move(h));
  return items_.back().get();
}

void HistoryList::Close(CHistory* history) {
  // Destroying the CHistory closes its descriptor and releases a writer's lock. A pointer not in
  // the list leaves it unchanged; the caller's pointer dangles afterwards.
  std::erase_if(items_, [&](const auto& h) { return h.get() == history; });
}

CHistory* OpenHistory(HistoryList& list, const HIST_ID& id, HistoryMode mode, std::string* error) {
  return list.Open(id, mode, error);
}

void CloseHistory(HistoryList& list, CHistory* history) {
  if (history) list.Close(history);
}

// Only device names, parameter names and file name count: a change of tags, units or ScanToSave
// alone reports false.
bool PensChanged(const CHistory& h, const HIST_ID& id) {
  return h.DeviceNames != id.DeviceNames || h.ParamNames != id.ParamNames ||
         h.FileName != id.FileName;
}

void SetScanToSave(CHistory& h, std::uint16_t seconds) {
  h.ScanToSave = std::clamp(seconds, kMinScanToSave, kMaxScanToSave);
}
std::uint16_t GetScanToSave(const CHistory& h) { return h.ScanToSave; }
const std::string& GetFileName(const CHistory& h) { return h.FileName; }

// Seconds carry into minutes and minutes into hours: 3725 gives 62 minutes 5 seconds, then 1 hour
// 2 minutes 5 seconds. The largest input, 65535, gives 18 h 12 min 15 s.
HistoryHeader IntervalOf(std::uint16_t seconds) {
  HistoryHeader h;
  h.Seconds = seconds;
  if (h.Seconds > 59) {
    h.Minutes = h.Seconds / 60;
    h.Seconds = h.Seconds % 60;
  }
  if (h.Minutes > 59) {
    h.Hours = h.Minutes / 60;
    h.Minutes = h.Minutes % 60;
  }
  return h;
}

// Readers are skipped. The countdown is reset before the write, so a failed write still waits a
// whole interval; the max guards a ScanToSave of 0 set through the public field.
void HistoryTick(HistoryList& list, const devices::DeviceList& devices,
                 const platform::Clock& clock) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    CHistory& h = *list.At(i);
    if (h.Mode() == HistoryRead) continue;
    if (h.Countdown > 0) --h.Countdown;
    if (h.Countdown == 0) {
      h.Countdown = std::max(h.ScanToSave, kMinScanToSave);
      WriteRecord(h, devices, clock);
    }
  }
}

// Example: 40000.7 truncates to 40000, whose 16 bits read back as -25536; 70000 is held at 32767
// and -40000 at -32768.
std::int16_t RawOf(float value) {
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  // A register read as unsigned still has its 16 bits; anything beyond is held at the ends.
  if (t >= -32768.0 && t <= 65535.0)
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::int32_t>(t) & 0xFFFF));
  return t < 0 ? std::int16_t{-32768} : std::int16_t{32767};
}

bool WriteRecord(CHistory& h, const devices::DeviceList& devices, const platform::Clock& clock) {
  int errnum = 0;
  if (!h.HeaderWritten) {
    const devices::CDevice* first = nullptr;
    // The first pen, in channel order, whose device is present gives the header its type, title,
    // firmware and serial.
    for (int k = 0; k < kChannels && !first; ++k) first = devices.Find(h.DeviceNames[k]);
    // Channel blocks without a header would shift every record: wait for a device instead.
    if (!first) return false;
    HistoryHeader header = IntervalOf(h.ScanToSave);
    header.DeviceType = first->DeviceType;
    header.Title = first->Title;
    header.FirmwareVersion = first->FirmwareVersion;
    header.SerialNumber = first->SerialNumber;
    // Header and all channel blocks go out in a single Append, so a failure leaves next_ at 0 and
    // the next attempt writes them again whole. A channel whose device is missing gets a default
    // block.
    std::vector<std::uint8_t> bytes(kDataOffset, 0);
    const auto hb = EncodeHeader(header);
    std::copy(hb.begin(), hb.end(), bytes.begin());
    for (int k = 0; k < kChannels; ++k) {
      HistoryChannelBlock b;
      if (const auto* d = devices.Find(h.DeviceNames[k])) {
        b.Present = 1;
        b.DeviceType = d->DeviceType;
        b.DeviceName = h.DeviceNames[k];
        b.ParamName = h.ParamNames[k];
        b.Tag = h.Tags[k];
        b.Unit = h.Units[k];
        b.DecimalPoint = d->DecimalPoint[k];
        b.InputType = d->InputType[k];
        b.LowLimit = d->LowLimit[k];
        b.HighLimit = d->HighLimit[k];
        b.Multiplier = d->Multiplier[k];
      }
      const auto bb = EncodeChannelBlock(b);
      std::copy(bb.begin(), bb.end(), bytes.begin() + kHeaderSize + k * kChannelBlockSize);
    }
    if (!h.Append(bytes.data(), bytes.size(), errnum)) {
      h.ReportFailure(errnum);
      return false;
    }
    h.HeaderWritten = true;
  }
  HistoryRecord r;
  // Record times are whole seconds.
  r.Time = platform::TruncateToSeconds(clock.Now());
  for (int k = 0; k < kChannels; ++k) {
    const auto* d = devices.Find(h.DeviceNames[k]);
    const int p = d ? d->ParameterIndex(h.ParamNames[k]) : -1;
    // A channel without a device, with an unknown parameter, or with no value keeps
    // HistoryRecord's default raw value; otherwise the first value of that parameter is stored.
    if (p < 0 || static_cast<std::size_t>(p) >= d->Values.size() || d->Values[p].empty()) continue;
    r.Raw[k] = RawOf(d->Values[p][0]);
  }
  const auto bytes = EncodeRecord(r);
  if (!h.Append(bytes.data(), bytes.size(), errnum)) {
    h.ReportFailure(errnum);
    return false;
  }
  return true;
}

namespace {

// The channel with the most samples; on a tie the lowest index wins. Its count sets the number of
// records and its times stamp them.
int ReferenceChannel(const devices::CDevice& data) {
  int ref = 0;
  for (int k = 1; k < kChannels; ++k)
    if (data.Counts[k] > data.Counts[ref]) ref = k;
  return ref;
}

}  // namespace

// Device and parameter names stay empty, and channels without samples get an empty tag and unit.
HIST_ID HistIdOfDataSet(const std::string& fileName, const devices::CDevice& data) {
  HIST_ID id;
  id.FileName = fileName;
  for (int k = 0; k < kChannels; ++k) {
    if (data.Counts[k] > 0) {
      id.Tags[k] = data.Tags[k];
      id.Units[k] = data.Units[k];
    }
  }
  return id;
}

namespace {

// Header, channel blocks and records of a whole data set, through `append` (false, with the
// system error, when a write failed).
bool WriteGraph(const devices::CDevice& data, const HIST_ID& id,
                const std::function<bool(const std::uint8_t*, std::size_t, int&)>& append,
                int& errnum) {
  // The header's interval fields are the hour, minute, second and millisecond parts of the base
  // interval.
  const auto t = SafeDecode(data.BaseInterval);
  HistoryHeader header;
  header.DeviceType = data.SourceType;
  header.Title = data.Title;
  header.FirmwareVersion = data.FirmwareVersion;
  header.SerialNumber = data.SerialNumber;
  header.Hours = static_cast<std::uint16_t>(t.hour);
  header.Minutes = static_cast<std::uint16_t>(t.minute);
  header.Seconds = static_cast<std::uint16_t>(t.second);
  header.Milliseconds = static_cast<std::uint16_t>(t.millisecond);
  std::vector<std::uint8_t> buf(kDataOffset, 0);
  const auto hb = EncodeHeader(header);
  std::copy(hb.begin(), hb.end(), buf.begin());
  for (int k = 0; k < kChannels; ++k) {
    HistoryChannelBlock b;
    b.Present = data.Counts[k] > 0 ? 1 : 0;
    b.DeviceType = data.SourceType;
    b.Tag = id.Tags[k];
    b.Unit = id.Units[k];
    b.DecimalPoint = data.DecimalPoint[k];
    b.InputType = data.InputType[k];
    b.LowLimit = data.LowLimit[k];
    b.HighLimit = data.HighLimit[k];
    b.Multiplier = data.Multiplier[k];
    const auto bb = EncodeChannelBlock(b);
    std::copy(bb.begin(), bb.end(), buf.begin() + kHeaderSize + k * kChannelBlockSize);
  }
  if (!append(buf.data(), buf.size(), errnum)) return false;

  // Records run to the reference channel's count; a shorter channel leaves the default raw value
  // in its later records (the skip below).
  const int ref = ReferenceChannel(data);
  const std::size_t n = data.Counts[ref];
  // The reference channel's times are used only when it has at least n of them; otherwise every
  // record is stamped 0.0.
  const bool refHasTimes =
      static_cast<std::size_t>(ref) < data.Times.size() && data.Times[ref].size() >= n;
  double scale[kChannels];
  const std::vector<float>* values[kChannels];
  for (int k = 0; k < kChannels; ++k) {
    scale[k] = Pow10(data.DecimalPoint[k]);
    values[k] = static_cast<std::size_t>(k) < data.Values.size() && !data.Values[k].empty()
                    ? &data.Values[k]
                    : nullptr;
  }
  // Records go out 4096 at a time, so the write buffer stays bounded whatever the sample count.
  constexpr std::size_t kBatch = 4096;
  buf.assign(kBatch * kRecordSize, 0);
  std::size_t inBuf = 0;
  for (std::size_t i = 0; i < n; ++i) {
    HistoryRecord r;
    r.Time = refHasTimes ? data.Times[ref][i] : 0.0;
    for (int k = 0; k < kChannels; ++k) {
      if (!values[k] || i >= values[k]->size()) continue;
      const float v = (*values[k])[i];
      // Example: 12.34 at one decimal scales to 123.4 and is stored as 123; 5000.0 at one decimal
      // gives 50000, held at 32767.
      r.Raw[k] = v == devices::kNoValue ? kNoValueRaw
                                        : Clamp16(std::round(static_cast<double>(v) * scale[k]));
    }
    const auto rb = EncodeRecord(r);
    std::copy(rb.begin(), rb.end(), buf.begin() + inBuf * kRecordSize);
    if (++inBuf == kBatch) {
      if (!append(buf.data(), inBuf * kRecordSize, errnum)) return false;
      inBuf = 0;
    }
  }
  // The last partial batch; with none left the result is true without a write.
  return inBuf == 0 || append(buf.data(), inBuf * kRecordSize, errnum);
}

std::string WriteErrorText(const std::string& fileName, int errnum) {
  return "Cannot write file \"" + fileName + "\". " + std::strerror(errnum);
}

}  // namespace

// HistoryCreate takes the writer's lock and truncates only after it. An open failure leaves the
// open text in `error`; a write failure replaces it with the write text. The file is closed on
// both paths.
bool SaveGraph(const std::string& fileName, const devices::CDevice& data, std::string* error) {
  const HIST_ID id = HistIdOfDataSet(fileName, data);
  HistoryList list;
  CHistory* h = OpenHistory(list, id, HistoryCreate, error);
  if (!h) return false;
  int errnum = 0;
  const bool ok = WriteGraph(
      data, id, [h](const std::uint8_t* p, std::size_t n, int& e) { return h->Append(p, n, e); },
      errnum);
  if (!ok && error) *error = WriteErrorText(fileName, errnum);
  CloseHistory(list, h);
  return ok;
}

// Bytes go from offset 0 through WriteAll; the descriptor is neither locked, truncated nor closed
// here.
bool SaveGraphTo(int fd, const std::string& fileName, const devices::CDevice& data,
                 std::string* error) {
  std::uint64_t offset = 0;
  int errnum = 0;
  const bool ok = WriteGraph(
      data, HistIdOfDataSet(fileName, data),
      [fd, &offset](const std::uint8_t* p, std::size_t n, int& e) {
        if (!WriteAll(fd, offset, p, n, e)) return false;
        offset += n;
        return true;
      },
      errnum);
  if (!ok && error) *error = WriteErrorText(fileName, errnum);
  return ok;
}

LoadResult LoadGraph(const std::string& fileName, const HistoryTexts& texts) {
  HistoryReader reader;
  return LoadGraph(reader, fileName, texts);
}

// CannotOpen gives no data set. Invalid gives a data set with only the header's identity and
// ErrorCode 1, keeping the reader's message.
LoadResult LoadGraph(HistoryReader& reader, const std::string& fileName,
                     const HistoryTexts& texts) {
  LoadResult result;
  const HistoryReader::Status status = reader.Open(fileName, texts);
  result.message = reader.Message();
  if (status == HistoryReader::Status::CannotOpen) return result;
  auto data = std::make_unique<devices::CDevice>();
  const HistoryHeader& header = reader.Header();
  data->SourceType = header.DeviceType;
  data->Title = header.Title;
  data->FirmwareVersion = header.FirmwareVersion;
  data->SerialNumber = header.SerialNumber;
  data->ErrorCode = 0;
  if (status == HistoryReader::Status::Invalid) {
    data->ErrorCode = 1;
    result.data = std::move(data);
    return result;
  }
  data->BaseInterval =
      *platform::EncodeTime(header.Hours, header.Minutes, header.Seconds, header.Milliseconds);

  data->ChannelCount = kChannels;
  std::array<bool, kChannels> present{};
  for (int k = 0; k < kChannels; ++k) {
    const HistoryChannelBlock& b = reader.Blocks()[k];
    present[k] = b.Present == 1;
    // Kept as the file has it, even beyond 3: values are scaled by it, shown with three
    // decimals at most, and a save writes the same position and raw values back.
    data->DecimalPoint[k] = b.DecimalPoint;
    data->Tags[k] = b.Tag;
    data->Units[k] = b.Unit;
    data->InputType[k] = b.InputType;
    data->LowLimit[k] = b.LowLimit;
    data->HighLimit[k] = b.HighLimit;
    data->Multiplier[k] = b.Multiplier;
  }

  // Capped at UINT32_MAX because Counts are 32-bit.
  const std::uint64_t n = std::min<std::uint64_t>(reader.Records(), UINT32_MAX);
  std::array<std::uint32_t, kChannels> counts{};
  // A channel whose block is not present gets a count of 0 and no columns.
  for (int k = 0; k < kChannels; ++k) counts[k] = present[k] ? static_cast<std::uint32_t>(n) : 0;
  // Running out of memory sizing the columns gives no data set and the out-of-memory message.
  try {
    data->Values.assign(kChannels, {});
    data->Times.assign(kChannels, {});
    // Every record stamps all its channels at once: one column of times serves them all
    // (shared below, once it is filled).
    bool timed = false;
    for (int k = 0; k < kChannels; ++k) {
      data->Counts[k] = counts[k];
      if (!counts[k]) continue;
      data->Values[k].resize(counts[k]);
      // Only the first counted channel gets a time column; the others receive copies of it after
      // reading.
      if (!timed) data->Times[k].resize(counts[k]);
      timed = true;
    }
  } catch (const std::bad_alloc&) {
    result.message = "Out of memory loading \"" + fileName + "\".";
    return result;
  }

  int used[kChannels];
  float scale[kChannels];
  double wideScale[kChannels];
  int nUsed = 0;
  for (int k = 0; k < kChannels; ++k) {
    if (!counts[k]) continue;
    used[nUsed++] = k;
    // Example: raw 1234 at position 2 reads as 1234 / 100.0f = 12.34; at position 5 it is 1234 /
    // 100000.0 in double, then 0.01234 as a float.
    scale[k] = static_cast<float>(Pow10(std::min<int>(data->DecimalPoint[k], 3)));
    wideScale[k] = Pow10(data->DecimalPoint[k]);
  }

  double* times = nUsed > 0 ? data->Times[used[0]].data() : nullptr;
  constexpr std::size_t kChunkRecords = 8192;
  std::vector<std::uint8_t> chunk(kChunkRecords * kRecordSize);
  std::uint64_t i = 0;
  // Chunks of at most 8192 records; Next returning 0 ends the loop whether the file ended or a
  // read failed.
  while (i < n) {
    // Never more than the columns were sized for, whatever the file holds beyond them.
    const std::size_t whole = reader.Next(
        chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kChunkRecords, n - i)));
    if (whole == 0) break;
    for (std::size_t j = 0; j < whole; ++j, ++i) {
      const std::uint8_t* rec = chunk.data() + j * kRecordSize;
      if (times) times[i] = RecordTime(rec);
      for (int u = 0; u < nUsed; ++u) {
        const int k = used[u];
        const std::int16_t raw = RecordRaw(rec, k);
        // Positions beyond 3 are divided in double precision: 10^d as a float runs out early.
        data->Values[k][i] = raw == kNoValueRaw           ? devices::kNoValue
                             : data->DecimalPoint[k] <= 3 ? static_cast<float>(raw) / scale[k]
                                                          : static_cast<float>(raw / wideScale[k]);
      }
    }
  }
  if (reader.Failed()) {
    // Half a file shown as the whole of it would be a lie about the data.
    result.message = reader.Message();
    return result;
  }
  if (i < n) {
    // The file shrank under us: keep the records that were read whole.
    for (int k = 0; k < kChannels; ++k) {
      if (!counts[k]) continue;
      data->Counts[k] = static_cast<std::uint32_t>(i);
      data->Values[k].resize(i);
    }
    if (nUsed > 0) data->Times[used[0]].resize(i);
  }
  // Copies, so each channel's times are independent of the others afterwards.
  for (int u = 1; u < nUsed; ++u) data->Times[used[u]] = data->Times[used[0]];

  // Only the first present channel is looked at; when it received no records the first and last
  // acquisition times stay unset.
  for (int k = 0; k < kChannels; ++k) {
    if (!present[k]) continue;
    if (data->Counts[k] > 0) {
      data->FirstAcquisition = data->Times[k].front();
      data->LastAcquisition = data->Times[k].back();
    }
    break;
  }
  // A good load ends with an empty message even if the reader had set one.
  result.message.clear();
  result.data = std::move(data);
  return result;
}

// Only Status Ok gives a description: an invalid file returns nothing, like one that cannot be
// opened. With no records, firstTime and lastTime stay 0.
std::optional<HistoryFileInfo> ReadHistoryInfo(const std::string& fileName, std::string& message,
                                               const HistoryTexts& texts) {
  HistoryReader reader;
  if (reader.Open(fileName, texts) != HistoryReader::Status::Ok) {
    message = reader.Message();
    return std::nullopt;
  }
  HistoryFileInfo info;
  info.header = reader.Header();
  info.blocks = reader.Blocks();
  info.fileSize = reader.FileSize();
  info.records = reader.Records();
  if (info.records > 0) {
    reader.RecordTimeAt(0, info.firstTime);
    reader.RecordTimeAt(info.records - 1, info.lastTime);
  }
  return info;
}

}  // namespace qg::history
