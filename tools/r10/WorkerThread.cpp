#include "WorkerThread.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace r10::tool {

WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
  Close();
}

void WorkerThread::Post(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  if (closing_) return;
  tasks_.push_back(std::move(task));
  changed_.notify_one();
}

void WorkerThread::Close() {
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    dropped.swap(tasks_);
  }
  changed_.notify_all();
  // What the dropped tasks hold goes now, before the running one ends.
  dropped.clear();
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return closing_ || !tasks_.empty(); });
      if (closing_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // A task reports its own failures: one that raises ends nothing else.
    try {
      task();
    } catch (...) {
    }
#if defined(__GLIBC__)
    // What a task's rows took in this thread's heap goes back to the system
    // once the owner lets them go: otherwise each thread's heap stays at its
    // own highest, and the peaks add up.
    malloc_trim(0);
#endif
  }
}

}  // namespace r10::tool
