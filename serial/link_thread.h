#pragma once
// The thread that owns a program's serial link: jobs run one after another in the order they
// were posted, so a window never waits on the line itself.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qg::serial {

class LinkThread {
 public:
  LinkThread();
  ~LinkThread();  // runs the jobs already posted, then ends
  LinkThread(const LinkThread&) = delete;
  LinkThread& operator=(const LinkThread&) = delete;

  void Post(std::function<void()> job);
  // Forgets the jobs that have not started (the one running ends as it would); their count.
  std::size_t DropPending();

 private:
  void Run();

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the queue exists
};

}  // namespace qg::serial
