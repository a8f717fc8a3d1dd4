#pragma once
// A small pool of worker threads for work that runs beside the frame (the mesh deformer's).
// A job is a plain function and its argument, owned by whoever submits it, so handing work to
// the pool allocates nothing; the submitter waits for it before touching what it works on.

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace platform {

class WorkerPool;

class WorkerJob {
 public:
  using Function = void (*)(void* argument);

  WorkerJob() = default;
  WorkerJob(Function function, void* argument) : function_(function), argument_(argument) {}
  WorkerJob(const WorkerJob&) = delete;
  WorkerJob& operator=(const WorkerJob&) = delete;

  void Set(Function function, void* argument) {
    function_ = function;
    argument_ = argument;
  }

 private:
  friend class WorkerPool;
  Function function_ = nullptr;
  void* argument_ = nullptr;
  WorkerJob* next_ = nullptr;
  bool pending_ = false;  // guarded by the pool's mutex
};

class WorkerPool {
 public:
  // The process's pool; its threads start on first use.
  static WorkerPool& Shared();

  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `job`. A job still pending is left as it is (it runs once).
  void Submit(WorkerJob& job);
  // Blocks until `job` has run; at once when it is not pending.
  void Wait(WorkerJob& job);
  bool Pending(const WorkerJob& job);

 private:
  void Run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any queued_;
  // Completion is signalled on the pool's own condition variable, never on the job: a waiter
  // may free its job the moment it sees it done.
  std::condition_variable_any finished_;
  WorkerJob* head_ = nullptr;
  WorkerJob* tail_ = nullptr;
  std::vector<std::jthread> threads_;
};

}  // namespace platform
