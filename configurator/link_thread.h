#pragma once
// The thread that owns the serial link: jobs run one after another in the order they were
// posted, so the windows never wait on the line themselves.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qg::configurator {

class LinkThread {
 public:
  LinkThread();
  ~LinkThread();  // runs the jobs already posted, then ends
  LinkThread(const LinkThread&) = delete;
  LinkThread& operator=(const LinkThread&) = delete;

  void Post(std::function<void()> job);

 private:
  void Run();

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the queue exists
};

}  // namespace qg::configurator
