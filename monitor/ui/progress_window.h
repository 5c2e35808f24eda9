#pragma once
// The program's progress window as the monitor configuration's instrument reads use it.
#include "monitor/monitor_target.h"

namespace qg::shell {
class TFormProgress;
}

namespace qg::monitor {

class ProgressWindow final : public ProgressView {
 public:
  explicit ProgressWindow(shell::TFormProgress& form) : form_(form) {}
  void Show(const std::string& caption, const std::string& label, int percent) override;
  void SetLabel(const std::string& label) override;
  void SetPercent(int percent) override;
  void Repaint() override;
  void Hide() override;

 private:
  shell::TFormProgress& form_;
};

}  // namespace qg::monitor
