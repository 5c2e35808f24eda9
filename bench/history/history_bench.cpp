// LoadGraph and the text export on a 1,000,000-record, 16-channel history (72 MB) made here,
// beside a plain read of the same file's bytes. Peak memory: run one benchmark at a time under
// /usr/bin/time -v (see the figures in the report).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>
#include <sstream>

#include "cli/commands.h"
#include "history/export.h"
#include "history/history.h"

namespace {

namespace h = qg::history;
// LoadGraph's result is checked against this count.
constexpr std::size_t kRecords = 1'000'000;

// Made once per run, removed at exit.
struct BenchFile {
  // The process id keeps concurrent runs on separate files; every output path below is this path
  // plus a suffix, so the destructor can remove them all.
  std::string path = "/tmp/qg_history_bench_" + std::to_string(::getpid()) + ".hst";
  // Layout: the encoded header, one channel block per channel, then kRecords records, in that
  // order.
  BenchFile() {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    h::HistoryHeader hd;
    hd.DeviceType = "Harrowmeter";
    hd.Title = "Bench";
    hd.Seconds = 1;
    const auto hb = h::EncodeHeader(hd);
    std::fwrite(hb.data(), 1, hb.size(), f);
    for (int k = 0; k < h::kChannels; ++k) {
      h::HistoryChannelBlock b;
      b.Present = 1;
      b.Tag = "Ch" + std::to_string(k + 1);
      // Decimal points cycle 0, 1, 2, 3 across the channels.
      b.DecimalPoint = static_cast<std::uint8_t>(k % 4);
      b.Multiplier = 1;
      const auto bb = h::EncodeChannelBlock(b);
      std::fwrite(bb.data(), 1, bb.size(), f);
    }
    std::vector<std::uint8_t> chunk;
    // Records are gathered in chunks of 10,000 and written when a chunk is full; the reserve keeps
    // the chunk from reallocating.
    chunk.reserve(10000 * h::kRecordSize);
    for (std::size_t i = 0; i < kRecords; ++i) {
      h::HistoryRecord r;
      // Time is in days, so adding i / 86400 puts records one second apart, matching Seconds = 1.
      r.Time = 45000.0 + static_cast<double>(i) / 86400.0;
      for (int k = 0; k < h::kChannels; ++k)
        r.Raw[k] = static_cast<std::int16_t>(
            i % 97 == 0 ? h::kNoValueRaw : static_cast<int>((i * 31 + k * 977) % 20000) - 10000);
      const auto rb = h::EncodeRecord(r);
      chunk.insert(chunk.end(), rb.begin(), rb.end());
      if (chunk.size() >= 10000 * h::kRecordSize) {
        std::fwrite(chunk.data(), 1, chunk.size(), f);
        chunk.clear();
      }
    }
    // Writes what is left after the last full chunk; 1,000,000 is a multiple of 10,000, so nothing
    // is left here.
    std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
  }
  ~BenchFile() {
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".txt");
    std::filesystem::remove(path + ".saved.hst");
    std::filesystem::remove(path + ".streamed.txt");
    std::filesystem::remove(path + ".csv");
    std::filesystem::remove(path + ".plain");
  }
};

// The file is built on the first call, by whichever benchmark runs first, before its timed loop,
// and removed when the static is destroyed at exit.
const BenchFile& File() {
  static const BenchFile file;
  return file;
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MB; it is the process's peak so
// far, which includes every earlier benchmark in the same run.
double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_ReadBytes(benchmark::State& state) {
  const auto& path = File().path;
  const auto size = std::filesystem::file_size(path);
  for (auto _ : state) {
    // The buffer is allocated inside the loop, so its allocation is part of the measured time.
    std::vector<std::uint8_t> bytes(size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t r = ::read(fd, bytes.data() + got, size - got);
      // A read that returns 0 or an error ends the loop, leaving the rest of the buffer unfilled.
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  // Bytes processed (iterations × file size) lets the report show throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_LoadGraph(benchmark::State& state) {
  const auto& path = File().path;
  const auto size = std::filesystem::file_size(path);
  for (auto _ : state) {
    auto r = h::LoadGraph(path);
    // Counts[15] is the last of the 16 channels, and the check requires it to hold one entry per
    // record.
    if (!r.data || r.data->Counts[15] != kRecords) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(r.data.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  // What the data set must hold: a float and a date-time per sample of every channel.
  state.counters["arrays_MB"] = 16.0 * kRecords * (sizeof(float) + sizeof(double)) / 1048576.0;
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_LoadGraph)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
  // The load happens once outside the timed loop, so only the export is measured; each iteration
  // overwrites the same output.
  const auto r = h::LoadGraph(File().path);
  const std::string out = File().path + ".txt";
  for (auto _ : state) {
    if (!h::ExportGraph(out, *r.data, h::TagHeaderLine(*r.data, true), h::DashLine(true)))
      state.SkipWithError("export failed");
  }
  // The size of the file left by the last iteration.
  state.counters["out_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1048576.0;
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

void BM_SaveGraph(benchmark::State& state) {
  const auto r = h::LoadGraph(File().path);
  const std::string out = File().path + ".saved.hst";
  for (auto _ : state)
    if (!h::SaveGraph(out, *r.data)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveGraph)->Unit(benchmark::kMillisecond);

// The floor of any conversion: the history's bytes read in large pieces and `outBytes` bytes
// written, through the same system calls a converter makes.
void PlainReadWrite(const std::string& path, std::uintmax_t outBytes) {
  // One 1 MiB buffer serves both directions; what it holds does not matter, only how many bytes
  // pass through it.
  std::vector<char> buf(1 << 20, 'x');
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (::read(in, buf.data(), buf.size()) > 0) benchmark::DoNotOptimize(buf.data());
  ::close(in);
  const std::string outPath = path + ".plain";
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Writes in 1 MiB pieces, the last one shorter; 2.5 MiB goes out as 1, 1 and 0.5 MiB, and a
  // failed write stops early.
  for (std::uintmax_t left = outBytes; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, buf.size()));
    if (::write(out, buf.data(), n) <= 0) break;
    left -= n;
  }
  ::fsync(out);
  ::close(out);
}

// quillgraph-cli export as it streams, and its floor of the same bytes in and out.
void BM_StreamedExport(benchmark::State& state) {
  const std::string out = File().path + ".streamed.txt";
  std::string error;
  for (auto _ : state)
    if (!h::ExportHistoryFile(File().path, out, true, {}, error))
      state.SkipWithError(error.c_str());
  // Input plus output bytes per iteration, counted the same way as in its floor benchmark so their
  // throughputs compare.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * (std::filesystem::file_size(File().path) +
                                                      std::filesystem::file_size(out))));
  state.counters["out_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1048576.0;
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_StreamedExport)->Unit(benchmark::kMillisecond);

void BM_PlainReadWriteOfTheExport(benchmark::State& state) {
  const std::string out = File().path + ".streamed.txt";
  std::string error;
  // Makes the export if no earlier benchmark in this run left it, so its size is known.
  if (!std::filesystem::exists(out)) h::ExportHistoryFile(File().path, out, true, {}, error);
  const auto outBytes = std::filesystem::file_size(out);
  for (auto _ : state) PlainReadWrite(File().path, outBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() * (std::filesystem::file_size(File().path) + outBytes)));
}
BENCHMARK(BM_PlainReadWriteOfTheExport)->Unit(benchmark::kMillisecond);

void BM_StreamedCsv(benchmark::State& state) {
  const std::string out = File().path + ".csv";
  for (auto _ : state) {
    std::ostringstream o, e;
    // The command's output and error streams are captured into strings; a nonzero exit skips the
    // run.
    if (qg::cli::RunCli({"csv", File().path, out}, o, e) != 0) state.SkipWithError("csv failed");
  }
  state.counters["out_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1048576.0;
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_StreamedCsv)->Unit(benchmark::kMillisecond);

void BM_PlainReadWriteOfTheCsv(benchmark::State& state) {
  const std::string out = File().path + ".csv";
  // Makes the CSV if no earlier benchmark in this run left it.
  if (!std::filesystem::exists(out)) {
    std::ostringstream o, e;
    qg::cli::RunCli({"csv", File().path, out}, o, e);
  }
  const auto outBytes = std::filesystem::file_size(out);
  for (auto _ : state) PlainReadWrite(File().path, outBytes);
}
BENCHMARK(BM_PlainReadWriteOfTheCsv)->Unit(benchmark::kMillisecond);

}  // namespace
