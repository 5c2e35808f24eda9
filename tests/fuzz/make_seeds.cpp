// Writes the seed corpora of the fuzz targets into FOLDER/NAME/, each made by our own code: the
// history file encoders, the simulated Harrowmeter's registers, memory and state file, and
// hand-written texts. The corpora in the tree came from here (`fuzz_make_seeds tests/fuzz/corpus`).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harrowmeter/config.h"
#include "harrowmeter/registers.h"
#include "history/history_file.h"
#include "platform/datetime.h"
#include "serial/link.h"
#include "sim/harrowmeter_model.h"
#include "sim/harrowmeter_state.h"

namespace {

namespace fs = std::filesystem;
namespace hm = qg::harrowmeter;
using Bytes = std::vector<std::uint8_t>;

// main sets this folder once, before any Put runs.
fs::path root;

// Each target gets its own subfolder, and a seed of the same name is overwritten.
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = root / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
void Put(const std::string& target, const std::string& name, const std::string& text) {
  Put(target, name, Bytes(text.begin(), text.end()));
}
void Append(Bytes& out, const auto& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
// Writes the high byte first, as Fields::Word reads it back: 0x1234 becomes 0x12 then 0x34.
void Be16(Bytes& out, std::uint16_t w) {
  out.push_back(static_cast<std::uint8_t>(w >> 8));
  out.push_back(static_cast<std::uint8_t>(w));
}
// Writes the high word first, as Fields::Long reads it back.
void Be32(Bytes& out, std::uint32_t v) {
  Be16(out, static_cast<std::uint16_t>(v >> 16));
  Be16(out, static_cast<std::uint16_t>(v));
}

// A fixed time makes the seeds come out the same on every run.
const qg::platform::DateTime kNow = *qg::platform::EncodeDateTime(2026, 5, 4, 10, 0, 0);

void HistoryFiles() {
  qg::history::HistoryHeader h;
  h.DeviceType = "Harrowmeter";
  h.Title = "Forno 2";
  h.FirmwareVersion = 105;
  h.SerialNumber = "00120345";
  h.Seconds = 5;
  // Every channel block is encoded, but only the first two are marked present.
  std::array<qg::history::HistoryChannelBlock, qg::history::kChannels> blocks{};
  for (int ch = 0; ch < 2; ++ch) {
    auto& b = blocks[ch];
    b.Present = 1;
    b.DeviceType = "Harrowmeter";
    b.DeviceName = "Forno";
    b.ParamName = "Canal " + std::to_string(ch + 1);
    b.Tag = "T" + std::to_string(ch + 1);
    b.Unit = "°C";
    b.DecimalPoint = static_cast<std::uint8_t>(ch);
    b.HighLimit = 1000;
    b.Multiplier = 1;
  }
  Bytes file;
  Append(file, qg::history::EncodeHeader(h));
  for (const auto& b : blocks) Append(file, qg::history::EncodeChannelBlock(b));
  // empty.hst, a header and blocks with no records, goes to both history targets.
  for (const auto& name : {"info", "load"}) Put(std::string("history_") + name, "empty.hst", file);
  for (int i = 0; i < 3; ++i) {
    qg::history::HistoryRecord r;
    // A day is 86400 seconds, so the records fall 5 s apart, the header's Seconds.
    r.Time = kNow + i * 5.0 / 86400;
    // Unused channels hold the no-value mark. Channel 1 steps 250 to 252 and channel 2 steps 0,
    // -12 and -24.
    r.Raw.fill(qg::history::kNoValueRaw);
    r.Raw[0] = static_cast<std::int16_t>(250 + i);
    r.Raw[1] = static_cast<std::int16_t>(-12 * i);
    Append(file, qg::history::EncodeRecord(r));
  }
  // three.hst is the same header and blocks with the three records appended.
  for (const auto& name : {"info", "load"}) Put(std::string("history_") + name, "three.hst", file);
}

// A logger that ran a programme: its 201 registers and stored words.
struct Logger {
  hm::ConfigBlock regs{};
  std::vector<std::uint16_t> memory;
  std::uint32_t total = 0;
};

// Sets the logging mode and the multiplier of the second channel, starts acquisition, and lets the
// model run. With `input`, the digital input is toggled off and on again. The first kBlockSize
// registers fill the image.
Logger Run(std::uint16_t loggingMode, std::uint16_t multiplier2, bool input) {
  qg::sim::HarrowmeterModel m(1, kNow, 120345, 48);
  std::uint16_t e;
  m.WriteRegister(hm::reg::kLoggingMode, loggingMode, e);
  m.WriteRegister(hm::reg::Multiplier(1), multiplier2, e);
  m.WriteRegister(hm::reg::kAcquisitionCommand, hm::kCommandStart, e);
  if (input) m.SetDigitalInput(true);
  m.Advance(4000);
  if (input) {
    m.SetDigitalInput(false);
    m.Advance(1000);
    m.SetDigitalInput(true);
    m.Advance(2000);
  }
  Logger l;
  std::vector<std::uint16_t> words;
  m.ReadRegisters(0, hm::kBlockSize, words);
  std::copy(words.begin(), words.end(), l.regs.begin());
  l.memory = m.Memory();
  l.total = static_cast<std::uint32_t>(m.TotalWritten());
  return l;
}

void Registers() {
  // The third run's mode is 2 << 3 = 16, and it toggles the digital input.
  const Logger runs[] = {Run(0, 1, false), Run(1, 3, false), Run(2 << 3, 2, true)};
  const char* names[] = {"continuous", "wrap_multiplier3", "digital_input"};
  for (int i = 0; i < 3; ++i) {
    Bytes image;
    // 201 registers at two bytes each give 402 bytes, the layout the configuration and image
    // targets read.
    for (auto w : runs[i].regs) Be16(image, w);
    Put("harrowmeter_config", names[i], image);
    Put("collect_image", names[i], image);
    Bytes samples = image;
    // The samples seed is the image, then the total as four bytes, then the memory words, in the
    // order the samples target takes them.
    Be32(samples, runs[i].total);
    for (auto w : runs[i].memory) Be16(samples, w);
    Put("collect_samples", names[i], samples);
  }
  const std::pair<std::uint32_t, std::uint32_t> plans[] = {
      {0, 32768}, {1000, 32768}, {32700, 32768}, {5000, 4194304}, {70000, 65536}};
  int n = 0;
  for (auto [stored, capacity] : plans) {
    Bytes b;
    Be32(b, stored);
    Be32(b, capacity);
    Put("collect_plan", "plan" + std::to_string(++n), b);
  }
}

void States() {
  qg::sim::HarrowmeterModel a(3, kNow, 120345, 40), b(9, kNow, 120346, 16);
  std::uint16_t e;
  a.WriteRegister(hm::reg::kLoggingMode, 1, e);
  a.WriteRegister(hm::reg::Multiplier(1), 3, e);
  a.WriteRegister(hm::reg::kAcquisitionCommand, hm::kCommandStart, e);
  a.SetReading(0, -7);
  a.Advance(12345);
  // Two models are formatted: b idle on its own, then a after its programme has run, together with
  // b.
  Put("sim_state", "one", qg::sim::FormatState({b.Snapshot(kNow)}));
  Put("sim_state", "two_running", qg::sim::FormatState({a.Snapshot(kNow), b.Snapshot(kNow)}));

  // Command scripts, one command per line.
  Put("sim_control", "programme",
      "write 1 25 1\nwrite 1 53 3\nwrite 1 49 15\nadvance 5000\nlist\nmemory 1 0 16\nsave\n");
  Put("sim_control", "input",
      "write 7 25 22\nwrite 7 49 15\ninput 7 on\nadvance 2000\ninput 7 off\nset 7 2 333\n"
      "auto 7 2\nread 7 0 20\nsave\n");
  Put("sim_control", "faults",
      "fault 1 memory on\nchstatus 1 8 4\ncapacity 7 100\nwrite 1 50 2304\nwrite 1 51 0\n"
      "clock 1\nspeed 0\nline off\nsave\nquit\n");
}

void Texts() {
  Put("profile", "settings.ini",
      "[Communication]\r\nPort=1\r\nBaud=9600\r\nTimeout=50\r\nDev_1=1|Harrowmeter|Forno\r\n\r\n"
      "[Ports]\r\nCOM1=/dev/ttyUSB0\r\n; a comment\r\n");
  // Covers text before any section, a padded section and key, a repeated key, a line with no '=',
  // an empty key and an unclosed section.
  Put("profile", "odd.ini",
      "preamble\n[ comm config ]\n port = 2 \nport=3\n[Graph 1]\nkey\n=v\n[\n");
  Put("monitor_file", "two.mon",
      "[Comm Config]\r\nPort=1\r\nBaud=9600\r\nTimeout=50\r\nDev_1=1|Harrowmeter|Forno\r\n"
      "Dev_2=2|Harrowmeter|Estufa\r\n\r\n[Graph 1]\r\nPen1=Forno|Canal 1|T1|°C|1\r\n"
      "Pen2=Estufa|Canal 2|T2|%|0\r\nTitleGraph=Fornos\r\nHistoryFileName=/tmp/a.hst\r\n"
      "ScanToSave=5\r\nMode=0\r\n\r\n[Graph 2]\r\nPen8=Forno||||\r\n");
  // Covers CRLF, a lone LF, a lone CR, an empty line and a last line with no break.
  Put("language_file", "lines.trl", "Arquivo\r\n&Abrir\r\n\r\nSair\nJanela\rAjuda\r\nfim");
  // The explicit length of 18 keeps the embedded NUL and ends after the final o, leaving off the
  // last line break. Two of the bytes lie above 0x7F.
  Put("language_file", "nul.trl", std::string("Arquivo\0resto\r\n\xe7\xe3o\r\n", 18));
  Put("hwtr_trl", "lines.trl", "Canais\r\nAlarmes\r\nAquisi\xe7\xe3o\r\nRede\r\nHarrowcfg\r\n");
}

// Link seeds follow the fuzz target's layout: program, baud, extra time-out, echo; then per
// transaction function, address, start, count, value and the answer's chunks.
void LinkReplies() {
  // The two extra bytes for index 3 (0x72) supply the high part of the start and of the count,
  // which the target reads only for that function.
  const auto request = [](Bytes& b, std::uint8_t function, std::uint8_t count) {
    b.push_back(function);  // index into 3, 5, 6, 0x72
    b.push_back(1);         // address
    Be16(b, 0);             // start
    if (function == 3) b.push_back(0);
    b.push_back(count);
    if (function == 3) b.push_back(0);
    Be16(b, 15);  // value
  };
  // Bytes in the order Answer reads them: chunk count, start, gap, length, the bytes, then the CRC
  // flag.
  const auto chunk = [](Bytes& b, const Bytes& reply, bool crc) {
    b.push_back(1);  // one chunk
    Be16(b, 500);    // 2 ms after the request
    b.push_back(0);  // bytes a character apart
    b.push_back(static_cast<std::uint8_t>(reply.size()));
    Append(b, reply);
    b.push_back(crc ? 1 : 0);
  };
  // Flag 0 selects Quillgraph. Baud index 3 gives 9600, the time-out 12 * 4 = 48, and echo is off.
  Bytes read = {0, 3, 12, 0};
  request(read, 0, 2);
  chunk(read, {1, 3, 4, 0, 7, 0xFF, 0xF0}, true);
  Put("link_reply", "read_two", read);

  // Harrowcfg with echo on, and index 2 gives function 6. The write flag is read only for
  // Harrowcfg, so the Quillgraph seeds carry no such byte.
  Bytes write = {1, 3, 12, 1};
  request(write, 2, 1);
  write.push_back(1);  // through the write entry
  chunk(write, {1, 6, 0, 0, 0, 15}, true);
  Put("link_reply", "write_echoing_line", write);

  Bytes memory = {0, 3, 12, 0};
  request(memory, 3, 2);
  chunk(memory, {1, 0x72, 0, 4, 0x12, 0x34, 0x56, 0x78}, true);
  Put("link_reply", "memory", memory);

  Bytes exception = {0, 3, 12, 0};
  request(exception, 0, 1);
  // The reply carries the read function with its top bit set, followed by one byte.
  chunk(exception, {1, 0x83, 2}, true);
  Put("link_reply", "exception", exception);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is taken, the output folder. Any other count exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds FOLDER\n");
    return 2;
  }
  root = argv[1];
  HistoryFiles();
  Registers();
  States();
  Texts();
  LinkReplies();
  return 0;
}
