// One function 3 read of 8 registers against the slave engine pacing its bytes at the line's
// rate: our link beside libmodbus, the same line, the same run. The wire time counts the
// request and the reply, ten bits a byte; the simulator's turnaround (its 3.5-character silence
// before it answers, plus its polling) is measured by our line statistics: the time from the
// end of the request to the last reply byte, less the reply's wire time.
#include <benchmark/benchmark.h>
#include <modbus.h>

#include <memory>

#include "platform/clock.h"
#include "serial/line_statistics.h"
#include "serial/link.h"
#include "sim/rtu_slave.h"

namespace {

constexpr double kRequestBytes = 8, kReplyBytes = 21;

double WireMs(double bytes, std::uint32_t baud) { return bytes * 10.0 * 1000.0 / baud; }

// A simulated line with one bank at address 1.
std::unique_ptr<qg::sim::RtuSlave> StartSlave(benchmark::State& state, std::uint32_t baud,
                                              bool echo) {
  auto slave = std::make_unique<qg::sim::RtuSlave>();
  std::string error;
  if (!slave->OpenPty(error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  slave->SetBaud(baud);
  slave->AddDevice(1, std::make_shared<qg::sim::RegisterBank>());
  slave->SetFaults({.echo = echo, .lineTiming = true});
  slave->Start();
  return slave;
}

void BM_OurLink(benchmark::State& state) {
  const auto baud = static_cast<std::uint32_t>(state.range(0));
  const bool echo = state.range(1) != 0;
  auto slave = StartSlave(state, baud, echo);
  if (!slave) return;
  qg::platform::PortMap ports;
  ports.Set(1, slave->Path());
  qg::platform::SystemClock clock;
  qg::serial::Link link(qg::serial::LinkVariant::Quillgraph, ports, clock);
  link.Par().timeout = 0;
  if (!link.DDM_OpenDriver(1, static_cast<std::uint16_t>(baud))) {
    state.SkipWithError(link.OpenError().c_str());
    return;
  }
  qg::serial::LineStatistics stats;
  link.SetStatistics(&stats);
  std::uint16_t data[8];
  auto& p = link.Par();
  p.address = 1, p.function = 3, p.start = 0, p.count = 8, p.data = data;
  for (auto _ : state) {
    if (link.ReadWords() != 0) {
      state.SkipWithError("transaction failed");
      break;
    }
  }
  // The simulator echoes only once it has the whole request, so an echo costs its wire time on
  // top of the request's.
  const double wire = WireMs(kRequestBytes + kReplyBytes + (echo ? kRequestBytes : 0), baud);
  const double turnaround = stats.For(1).TurnaroundMeanUs() / 1000.0;
  const double simTurnaround = turnaround - WireMs(kReplyBytes + (echo ? kRequestBytes : 0), baud);
  state.counters["wire_ms"] = wire;
  state.counters["sim_turnaround_ms"] = simTurnaround;
  state.counters["limit_ms"] = 1.15 * wire + simTurnaround;
  slave->Stop();
}

void BM_Libmodbus(benchmark::State& state) {
  const auto baud = static_cast<std::uint32_t>(state.range(0));
  auto slave = StartSlave(state, baud, false);
  if (!slave) return;
  modbus_t* ctx = modbus_new_rtu(slave->Path().c_str(), static_cast<int>(baud), 'N', 8, 1);
  if (ctx == nullptr || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
    state.SkipWithError("libmodbus cannot open the line");
    if (ctx != nullptr) modbus_free(ctx);
    return;
  }
  std::uint16_t data[8];
  for (auto _ : state) {
    if (modbus_read_registers(ctx, 0, 8, data) != 8) {
      state.SkipWithError(modbus_strerror(errno));
      break;
    }
  }
  state.counters["wire_ms"] = WireMs(kRequestBytes + kReplyBytes, baud);
  modbus_close(ctx);
  modbus_free(ctx);
  slave->Stop();
}

BENCHMARK(BM_OurLink)
    ->ArgNames({"baud", "echo"})
    ->Args({9600, 0})
    ->Args({9600, 1})
    ->Args({19200, 0})
    ->Args({19200, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// libmodbus has no way to skip an echo: it reads the echoed request as its reply.
BENCHMARK(BM_Libmodbus)
    ->ArgNames({"baud"})
    ->Arg(9600)
    ->Arg(19200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
