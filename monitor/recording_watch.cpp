#include "monitor/recording_watch.h"

#include "history/history.h"

namespace qg::monitor {

bool RecordingWatch::Failed(const history::CHistory& recorder,
                            const history::WriteFailure& failure) {
  // Where the failed write was meant to go: the recorder writes there again next time.
  offset_ = recorder.NextOffset();
  if (failing_) return false;
  failing_ = true;
  errnum_ = failure.errnum;
  fileName_ = failure.fileName;
  return true;
}

bool RecordingWatch::Resumed(const history::CHistory& recorder) {
  if (!failing_ || recorder.NextOffset() == offset_) return false;
  failing_ = false;
  return true;
}

}  // namespace qg::monitor
