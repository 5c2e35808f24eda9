#pragma once
// A recorder's write failures as a monitor shows them: once per failure episode, not once per
// record. An episode ends when the recorder has written a whole record again (its next write
// position moved past where it stood when the failure came).
#include <cstdint>
#include <string>

namespace qg::history {
class CHistory;
struct WriteFailure;
}  // namespace qg::history

namespace qg::monitor {

class RecordingWatch {
 public:
  // A failure of `recorder`; true when it starts an episode (the one to report).
  bool Failed(const history::CHistory& recorder, const history::WriteFailure& failure);
  // True once, when the recorder has written again since the episode began.
  bool Resumed(const history::CHistory& recorder);
  // A new recorder starts without an episode.
  void Reset() { failing_ = false; }

  bool Failing() const { return failing_; }
  // The system error of the failure that began the episode.
  int Errnum() const { return errnum_; }
  const std::string& FileName() const { return fileName_; }

 private:
  bool failing_ = false;
  std::uint64_t offset_ = 0;
  int errnum_ = 0;
  std::string fileName_;
};

}  // namespace qg::monitor
