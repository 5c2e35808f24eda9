// A simulated Harrowmeter at address 1 whose memory is full, served on a pseudo-terminal that
// paces its replies like a real line, and a link open to it: what the collection benchmarks read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "harrowmeter/config.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/serial_port.h"
#include "serial/link.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"

namespace qg::bench {

class FullLogger {
 public:
  // Fills a memory of `words` words, four channels a tick, and opens the link at `baud` with
  // `timeout` extra milliseconds. Error() is empty when all of it worked.
  FullLogger(std::uint32_t words, std::uint16_t baud, std::int32_t timeout)
      : model_(std::make_shared<sim::HarrowmeterModel>(
            1, *platform::EncodeDateTime(2024, 6, 1, 12, 0, 0), 120345, words)) {
    namespace hm = qg::harrowmeter;
    std::uint16_t echoed = 0;
    model_->WriteRegister(hm::reg::kAcquisitionCommand, hm::kCommandStart, echoed);
    model_->Advance(std::uint64_t{words / 4} * 1000);
    if (!slave_.OpenPty(error_)) return;
    slave_.SetBaud(baud);
    slave_.AddDevice(1, model_);
    slave_.SetFaults({.lineTiming = true});
    slave_.Start();
    ports_.Set(1, slave_.Path());
    link_.Par().timeout = timeout;
    if (!link_.DDM_OpenDriver(1, baud)) error_ = link_.OpenError();
  }

  const std::string& Error() const { return error_; }
  serial::Link& Link() { return link_; }
  platform::Clock& Clock() { return clock_; }

 private:
  std::shared_ptr<sim::HarrowmeterModel> model_;
  sim::RtuSlave slave_;
  platform::PortMap ports_;
  platform::SystemClock clock_;
  serial::Link link_{serial::LinkVariant::Quillgraph, ports_, clock_};
  std::string error_;
};

}  // namespace qg::bench
