/*
 * One worker thread takes jobs from a mutex-guarded queue in posting order. Post appends a job and
 * wakes the worker; the destructor sets stopping_, wakes it and joins.
 */
#include "serial/link_thread.h"

namespace qg::serial {

LinkThread::LinkThread() : thread_([this] { Run(); }) {}

LinkThread::~LinkThread() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void LinkThread::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mu_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::size_t LinkThread::DropPending() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mu_);
    dropped.swap(jobs_);
  }
  return dropped.size();  // destroyed here, outside the lock
}

void LinkThread::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mu_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Only an empty queue while stopping ends the loop, so jobs already posted still run.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs outside the lock, so Post and DropPending never wait for a job.
    job();
  }
}

}  // namespace qg::serial
