/*
 * Runs the configurator's register reads (function 3) and single-register writes (function 6).
 * Each one fills the link's shared parameter record, calls the transfer, then takes the result
 * code back from the same record. Every public operation goes through the retry loops of up to
 * three attempts. Writes that must take effect are followed by a pause and a read-back compared
 * with the value sent. Address and baud changes update the shared record in place, so later
 * requests use the new settings.
 */
#include "harrowmeter/operations.h"

#include <algorithm>

namespace qg::harrowmeter {

void RegisterOps::Pause() const {
  // This waits busily rather than sleeping. Unsigned subtraction keeps the elapsed time right
  // across a tick wrap.
  const std::uint64_t start = clock_.TickMs();
  while (clock_.TickMs() - start < kPauseMs) {
  }
}

std::uint8_t RegisterOps::ReadOnce(std::uint16_t start, std::uint16_t count, std::uint16_t* data) {
  // The request travels in the link's single record, and each call overwrites function, start,
  // count and data, so requests must not overlap.
  serial::DRVPAR& p = link_.Par();
  p.function = 3;
  p.start = start;
  p.count = count;
  p.data = data;
  link_.ReadWords();
  // The driver leaves its outcome in result, and only its low byte is returned.
  return static_cast<std::uint8_t>(p.result);
}

std::uint8_t RegisterOps::WriteOnce(std::uint16_t reg, std::uint16_t value) {
  serial::DRVPAR& p = link_.Par();
  p.function = 6;
  p.start = reg;
  p.value = value;
  link_.WriteWords();
  return static_cast<std::uint8_t>(p.result);
}

std::uint8_t RegisterOps::ReadWithRetries(std::uint16_t start, std::uint16_t count,
                                          std::uint16_t* data, bool pause) {
  std::uint8_t code = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // There is no pause before the first attempt. Later attempts pause only when asked, so the
    // configuration block is retried back to back.
    if (attempt > 0 && pause) Pause();
    code = ReadOnce(start, count, data);
    // When all three attempts fail, the last failing code is returned.
    if (code == serial::kErrNone) break;
  }
  return code;
}

std::uint8_t RegisterOps::WriteWithRetries(std::uint16_t reg, std::uint16_t value) {
  std::uint8_t code = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) Pause();
    code = WriteOnce(reg, value);
    if (code == serial::kErrNone) break;
  }
  return code;
}

std::uint8_t RegisterOps::ReadConfigBlock(ConfigBlock& words,
                                          const std::function<void(int)>& progress) {
  // The block is read in two requests of 125 and 76 registers. The second lands at offset 125, so
  // register n always ends up in words[n].
  std::uint8_t code = ReadWithRetries(0, kFirstPartCount, words.data(), false);
  if (code != serial::kErrNone) return code;
  if (progress) progress(60);
  code =
      ReadWithRetries(kSecondPartStart, kSecondPartCount, words.data() + kSecondPartStart, false);
  if (code != serial::kErrNone) return code;
  if (progress) progress(100);
  return code;
}

std::uint8_t RegisterOps::ReadRegister(std::uint16_t reg, std::uint16_t& word) {
  std::uint16_t w = 0;
  const std::uint8_t code = ReadWithRetries(reg, 1, &w, true);
  if (code == serial::kErrNone) word = w;
  return code;
}

std::uint8_t RegisterOps::ReadBack(std::uint16_t reg, std::uint16_t expected) {
  // The pause separates the write from the read-back.
  Pause();
  std::uint16_t got = 0;
  const std::uint8_t code = ReadRegister(reg, got);
  if (code != serial::kErrNone) return code;
  if (got != expected) {
    // The instrument took the write but holds another value: the write did not happen.
    link_.Par().result = serial::kErrValue;
    return serial::kErrValue;
  }
  return serial::kErrNone;
}

std::uint8_t RegisterOps::WriteRegisterChecked(std::uint16_t reg, std::uint16_t value) {
  const std::uint8_t code = WriteWithRetries(reg, value);
  if (code != serial::kErrNone) return code;
  return ReadBack(reg, value);
}

std::uint8_t RegisterOps::ReadLiveBlock(LiveBlock& words) {
  return ReadWithRetries(0, kLiveBlockCount, words.data(), true);
}

std::int64_t RegisterOps::ReadStoredCount(std::int32_t capacity) {
  std::array<std::uint16_t, kStoredCountBlock> w{};
  if (ReadWithRetries(reg::kStoredCountHigh, kStoredCountBlock, w.data(), true) != serial::kErrNone)
    return -1;
  // The high word is w[0] (register 182) and the low word w[13] (register 195), which is why 14
  // registers are read for two values.
  const std::int64_t stored = JoinCount32(w[0], w[reg::kStoredCountLow - reg::kStoredCountHigh]);
  // A stored count of 70000 with capacity 65536 returns 65536, and a negative capacity gives 0.
  return std::min<std::int64_t>(stored, std::max<std::int32_t>(capacity, 0));
}

std::uint8_t RegisterOps::StopAcquisitions() {
  return WriteRegisterChecked(reg::kAcquisitionCommand, kCommandStop);
}
std::uint8_t RegisterOps::StartAcquisitions() {
  return WriteRegisterChecked(reg::kAcquisitionCommand, kCommandStart);
}

std::uint8_t RegisterOps::SetClock(std::uint16_t* failedRegister) {
  if (failedRegister) *failedRegister = 0;
  // One reading of the clock is split into the three words, so the time and date words come from
  // the same moment.
  const auto regs = EncodePackedTime(PackedTimeOf(clock_.Now()));
  for (int k = 0; k < 3; ++k) {
    const auto r = static_cast<std::uint16_t>(reg::kClockSecMin + k);
    // The registers 14, 15 and 16 are kClockSecMin + k, and the loop stops at the first failure.
    const std::uint8_t code = WriteRegisterChecked(r, regs[k]);
    if (code != serial::kErrNone) {
      if (failedRegister) *failedRegister = r;
      return code;
    }
  }
  return serial::kErrNone;
}

std::uint8_t RegisterOps::ChangeAddress(std::uint8_t newAddress) {
  const std::uint8_t code = WriteWithRetries(reg::kNetworkAddress, newAddress);
  if (code != serial::kErrNone) return code;
  // The record switches to the new address before the read-back, because the instrument answers
  // there. After a failed write the record keeps the old address.
  link_.Par().address = newAddress;
  return ReadBack(reg::kNetworkAddress, newAddress);
}

std::uint8_t RegisterOps::ChangeBaud(std::uint16_t code) {
  // Only codes 0..4 have a rate. Others fail with code 4, also stored in the record, before
  // anything is sent.
  const auto baud = BaudOfCode(code);
  if (!baud) {
    link_.Par().result = serial::kErrValue;
    return serial::kErrValue;
  }
  const std::uint8_t w = WriteWithRetries(reg::kNetworkBaud, code);
  if (w != serial::kErrNone) return w;
  serial::DRVPAR& p = link_.Par();
  // The record's rate is changed before reopening, since OpenPort takes its settings from p.
  p.baud = static_cast<std::uint16_t>(*baud);
  link_.ClosePort();
  // A port that does not reopen shows up as the failed read-back ("Porta serial não conectada").
  link_.OpenPort(&p);
  return ReadBack(reg::kNetworkBaud, code);
}

}  // namespace qg::harrowmeter
