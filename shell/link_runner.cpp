#include "shell/link_runner.h"

#include <QCoreApplication>
#include <memory>

#include "serial/link.h"

namespace qg::shell {

LinkRunner::LinkRunner(serial::Link& link) : link_(link), portOpen_(link.DDM_IfDriverExist()) {}

LinkRunner::~LinkRunner() { thread_.DropPending(); }

void LinkRunner::Run(const std::function<void(serial::Link&)>& work) {
  Wait(work, QEventLoop::ExcludeUserInputEvents);
}

void LinkRunner::RunWithInput(const std::function<void(serial::Link&)>& work) {
  Wait(work, QEventLoop::AllEvents);
}

void LinkRunner::Wait(const std::function<void(serial::Link&)>& work,
                      QEventLoop::ProcessEventsFlags flags) {
  if (waiting_ == 0) cancel_ = false;
  ++waiting_;
  auto done = std::make_shared<std::atomic<bool>>(false);
  thread_.Post([this, &work, done] {
    work(link_);
    portOpen_ = link_.DDM_IfDriverExist();
    done->store(true);
    // Wakes the window thread out of its wait for more events.
    QMetaObject::invokeMethod(
        this, [] {}, Qt::QueuedConnection);
  });
  // Nested waits (a timer's work handed over while another wait runs) end in any order: each
  // looks at its own flag.
  while (!done->load()) QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
  --waiting_;
}

void LinkRunner::Post(std::function<void(serial::Link&)> work, QObject* context,
                      std::function<void()> done) {
  QPointer<QObject> guard(context);
  thread_.Post([this, work = std::move(work), guard, done = std::move(done)] {
    work(link_);
    portOpen_ = link_.DDM_IfDriverExist();
    // The guard is looked at on the window thread, where the context is destroyed.
    QMetaObject::invokeMethod(
        this,
        [guard, done] {
          if (guard && done) done();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace qg::shell
