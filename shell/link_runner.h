#pragma once
// Quillgraph's link on a thread of its own, so that no window waits on the line. The window
// thread hands it work in two ways: Post, whose result comes back later as a queued call (the
// scan); and Run, for a read the user waits for (the monitor configuration's reads, the
// collection), during which the window thread keeps processing timers and repaints but holds
// the user's input back, so that no other command starts before the read ends and effects and
// messages come in the order the user expects. Work runs on the line one piece after another,
// in the order it was handed over; only the work touches the link.
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

#include "serial/link_access.h"
#include "serial/link_thread.h"

namespace qg::shell {

class LinkRunner final : public QObject, public serial::LinkAccess {
 public:
  explicit LinkRunner(serial::Link& link);
  ~LinkRunner() override;  // work not yet started is dropped; the work on the line ends first

  void Run(const std::function<void(serial::Link&)>& work) override;
  // As Run, with the user's input flowing, for a read that a progress window can cancel: the
  // caller keeps every other command away meanwhile (an application-modal window).
  void RunWithInput(const std::function<void(serial::Link&)>& work);
  // Runs `work` on the link's thread; `done` then runs on the window thread, unless `context`
  // has been destroyed by then (a monitor closed while its device's poll was on the line).
  void Post(std::function<void(serial::Link&)> work, QObject* context, std::function<void()> done);

  // The port as the last finished work left it.
  bool PortOpen() const { return portOpen_; }
  // A Run or RunWithInput is waiting (possibly nested in another).
  bool Waiting() const { return waiting_ > 0; }
  // Asks the work that is waited for to stop at its next step (work that can stop looks at
  // CancelRequested); cleared when the next wait begins.
  void RequestCancel() { cancel_ = true; }
  bool CancelRequested() const { return cancel_; }

 private:
  void Wait(const std::function<void(serial::Link&)>& work, QEventLoop::ProcessEventsFlags flags);

  serial::Link& link_;
  std::atomic<bool> portOpen_;
  std::atomic<bool> cancel_{false};
  int waiting_ = 0;
  serial::LinkThread thread_;  // last: ends before the members its work uses
};

}  // namespace qg::shell
