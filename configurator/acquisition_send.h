#pragma once
// The acquisition half of the configuration as it is sent: its validation, then the stop, the
// instrument's clock from the computer's, the programme and the enable.
#include <optional>
#include <string>
#include <vector>

#include "configurator/write_sequence.h"
#include "harrowmeter/config.h"
#include "platform/clock.h"

namespace qg::configurator {

class MessageTable;

inline constexpr int kAcquisitionSendSteps = 19;

struct AcquisitionRuleFailure {
  std::string text;                        // for the "Atenção" box
  std::optional<std::int64_t> stopNbrMax;  // the count edit takes this number and the focus
};

// The first rule the programme breaks; dates are compared with `now` to the second.
std::optional<AcquisitionRuleFailure> ValidateAcquisition(const harrowmeter::HarrowmeterConfig& cfg,
                                                          platform::DateTime now,
                                                          const MessageTable& messages);

// Logging mode word, start and stop dates, count, interval, multipliers and the enable: every
// write after the clock.
std::vector<WriteStep> ProgrammeWriteSteps(const harrowmeter::HarrowmeterConfig& cfg,
                                           const MessageTable& messages);

// Stop, clock (Retry sets the whole clock again from a fresh reading), then the programme.
SequenceEnd SendAcquisition(const harrowmeter::HarrowmeterConfig& cfg, const MessageTable& messages,
                            const platform::Clock& clock, const WriteSequenceIo& io);

}  // namespace qg::configurator
