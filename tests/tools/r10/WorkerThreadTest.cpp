// The worker runs what is posted on its own thread, in order; closing drops
// what has not started, waits for what runs, and leaves no thread behind.
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "WorkerThread.h"

namespace r10::tool {
namespace {

// A gate a task waits at until the test opens it.
struct Gate {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Reached = false;
  bool Open = false;
  void Pass() {
    std::unique_lock lock(Mutex);
    Reached = true;
    Changed.notify_all();
    Changed.wait(lock, [&] { return Open; });
  }
  void AwaitReached() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return Reached; });
  }
  void Release() {
    const std::lock_guard lock(Mutex);
    Open = true;
    Changed.notify_all();
  }
};

TEST(WorkerThreadTest, TasksRunInTheirOrderOnTheWorkersThread) {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  {
    WorkerThread worker;
    for (int i = 0; i < 5; ++i) {
      worker.Post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
    Gate last;
    worker.Post([&] { last.Pass(); });
    last.AwaitReached();
    last.Release();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const std::thread::id id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(WorkerThreadTest, ClosingDropsWhatHasNotStartedAndWaitsForWhatRuns) {
  Gate running;
  bool finished = false;
  bool ran = false;
  WorkerThread worker;
  worker.Post([&] {
    running.Pass();
    finished = true;
  });
  // The waiting task lets the running one end once it is dropped.
  worker.Post([&, token = std::shared_ptr<void>(nullptr, [&](void*) { running.Release(); })] {
    ran = true;
  });
  running.AwaitReached();
  worker.Close();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(ran);
  worker.Post([&] { ran = true; });
  EXPECT_FALSE(ran) << "a task posted after closing never runs";
}

}  // namespace
}  // namespace r10::tool
