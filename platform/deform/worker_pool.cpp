/*
 * Runs submitted jobs on background threads, started in the order they were queued. Jobs are
 * linked through their own next_ field, Submit appending at the tail and Run taking from the head.
 * One mutex guards that list and each job's pending flag, and Wait sleeps until Run has cleared
 * the flag.
 */
#include "platform/deform/worker_pool.h"

#include <algorithm>

namespace platform {

WorkerPool& WorkerPool::Shared() {
  // Deformation is a short burst once a frame; two threads keep it off the frame without
  // crowding a machine that runs several games or builds.
  static WorkerPool pool(
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 3u) - 1));
  return pool;
}

WorkerPool::WorkerPool(int threads) {
  threads_.reserve(static_cast<size_t>(std::max(1, threads)));
  for (int i = 0; i < std::max(1, threads); ++i) {
    threads_.emplace_back([this](std::stop_token stop) { Run(stop); });
  }
}

WorkerPool::~WorkerPool() {
  for (auto& t : threads_) t.request_stop();
  queued_.notify_all();
  threads_.clear();  // joins
}

void WorkerPool::Submit(WorkerJob& job) {
  {
    std::lock_guard lock(mutex_);
    if (job.pending_) return;
    job.pending_ = true;
    job.next_ = nullptr;
    if (tail_) {
      tail_->next_ = &job;
    } else {
      head_ = &job;
    }
    tail_ = &job;
  }
  queued_.notify_one();
}

void WorkerPool::Wait(WorkerJob& job) {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&job] { return !job.pending_; });
}

bool WorkerPool::Pending(const WorkerJob& job) {
  std::lock_guard lock(mutex_);
  return job.pending_;
}

void WorkerPool::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // After a stop request this still returns true while jobs are queued, so the queue is drained
    // before the thread exits.
    if (!queued_.wait(lock, stop, [this] { return head_ != nullptr; })) return;
    WorkerJob* job = head_;
    head_ = job->next_;
    if (!head_) tail_ = nullptr;
    lock.unlock();
    // Called without the lock, so other threads can queue or take jobs meanwhile. pending_ is
    // still true here, so resubmitting the job from its own function does nothing.
    job->function_(job->argument_);
    lock.lock();
    job->pending_ = false;
    finished_.notify_all();
  }
}

}  // namespace platform
