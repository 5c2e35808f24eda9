/*
 * Writes the steps' registers in order, turns a nonzero link code into a write-error question, and
 * moves the wait bar through io.step.
 */
#include "configurator/write_sequence.h"

#include "configurator/message_table.h"

namespace qg::configurator {

std::string FailureText(const WriteStep& step, std::uint8_t code, const MessageTable& messages) {
  // Without withError, the link code is left out of the text.
  if (!step.withError) return step.what + "!";
  return step.what + " (" + messages.LinkError(code) + ")";
}

SequenceEnd RunWriteSequence(const std::vector<WriteStep>& steps, const MessageTable& messages,
                             const WriteSequenceIo& io) {
  std::size_t i = 0;
  while (i < steps.size()) {
    const WriteStep& s = steps[i];
    const std::uint8_t code = io.write(s.reg, s.value);
    if (code != 0) {
      const platform::Answer answer = io.askWriteError(FailureText(s, code, messages));
      // i is left unchanged, so the same register is written again.
      if (answer == platform::Answer::Retry) continue;
      if (answer != platform::Answer::Ignore) return SequenceEnd::Aborted;
      if (s.group >= 0) {
        // The instrument reads a text up to its zero: the rest of a text is not worth a box each.
        int skipped = 0;
        while (i < steps.size() && steps[i].group == s.group) skipped += steps[i++].progress;
        if (io.step && skipped) io.step(skipped);
        continue;
      }
    }
    // If io.step is empty or the progress is zero, the bar does not move.
    if (io.step && s.progress) io.step(s.progress);
    ++i;
  }
  return SequenceEnd::Completed;
}

}  // namespace qg::configurator
