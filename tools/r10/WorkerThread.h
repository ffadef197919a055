// The command line's worker for the database's reads ahead: one thread that
// runs the tasks posted, in order. Closing drops the tasks not started, waits
// for the one running and joins the thread; the destructor closes, so the
// thread is joined on every path.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "db/Driver.h"

namespace r10::tool {

class WorkerThread : public db::Worker {
 public:
  WorkerThread();
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Dropped once closing.
  void Post(std::function<void()> task) override;
  void Close();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
  bool closing_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace r10::tool
