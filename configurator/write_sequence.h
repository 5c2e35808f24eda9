#pragma once
// A send: registers written one after the other through the checked write, each failure
// answered in the write-error box (Abort, Retry, Ignore).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_service.h"

namespace qg::configurator {

class MessageTable;

struct WriteStep {
  std::uint16_t reg = 0;
  std::uint16_t value = 0;
  // What failed, ready for the box: " (error text)" is appended when `withError`, else "!".
  std::string what;
  bool withError = true;
  int progress = 0;  // added to the wait dialog's bar once the step is over (written or passed)
  // Steps of one text share a group: Ignore passes over the rest of it. -1: no group.
  int group = -1;
};

enum class SequenceEnd { Completed, Aborted };

struct WriteSequenceIo {
  // The checked write; the link error code, 0 on success.
  std::function<std::uint8_t(std::uint16_t reg, std::uint16_t value)> write;
  // Shows the write-error box with this text and returns the answer.
  std::function<platform::Answer(const std::string& text)> askWriteError;
  // Moves the wait dialog's bar on.
  std::function<void(int)> step;
};

// The text of a failed step: "what (link error text)" or "what!".
std::string FailureText(const WriteStep& step, std::uint8_t code, const MessageTable& messages);

// Runs the steps in order. Retry repeats the failed register; Ignore goes on with the next
// step, or past the rest of the failed step's group; Abort (or a closed box) ends the send.
SequenceEnd RunWriteSequence(const std::vector<WriteStep>& steps, const MessageTable& messages,
                             const WriteSequenceIo& io);

}  // namespace qg::configurator
