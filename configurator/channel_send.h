#pragma once
// The channel half of the configuration as it is sent: the validation of the eight channels and
// the registers written, in their order.
#include <optional>
#include <string>
#include <vector>

#include "configurator/write_sequence.h"
#include "harrowmeter/config.h"

namespace qg::configurator {

class MessageTable;

inline constexpr int kChannelSendSteps = 114;

struct ChannelRuleFailure {
  int channel;  // 1..8
  int slot;     // the rule's text
};

// Channels 1 to 8, enabled or not; the first rule that fails.
std::optional<ChannelRuleFailure> ValidateChannels(const harrowmeter::HarrowmeterConfig& cfg);
// "Canal 3: O limite ...!"
std::string ValidationText(const ChannelRuleFailure& failure, const MessageTable& messages);

// Set-up words, scale limits of linear channels, set points of active alarms, title, tags,
// units, decimal points and the logging mode word; the progress adds up to 114.
std::vector<WriteStep> ChannelWriteSteps(const harrowmeter::HarrowmeterConfig& cfg,
                                         const MessageTable& messages);

}  // namespace qg::configurator
