/*
 * Passes pages from the caller to one drawing thread through a bounded queue guarded by one mutex
 * and one condition variable. Add waits for room, while Run takes the oldest page and draws it
 * with the lock released, so both sides work at once. Finish lets the queue run empty, Stop
 * abandons what still waits, and both join the thread.
 */
#include "PageWriter.h"

#include <utility>

namespace r10::tool {

// A limit of 0 becomes 1, since Add waits for fewer pages than the limit and could never go on
// with 0.
PageWriter::PageWriter(Draw draw, std::size_t waiting)
    : draw_(std::move(draw)), most_(waiting == 0 ? 1 : waiting), thread_([this] { Run(); }) {}

PageWriter::~PageWriter() {
  Stop();
}

void PageWriter::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PageWriter::Add(report::Page page) {
  const auto started = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pages_.size() < most_ || failure_; });
  waiting_ += std::chrono::steady_clock::now() - started;
  if (failure_) std::rethrow_exception(failure_);
  pages_.push_back(std::move(page));
  lock.unlock();
  changed_.notify_all();
}

void PageWriter::Finish() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  if (failure_) std::rethrow_exception(failure_);
}

void PageWriter::Run() {
  for (;;) {
    report::Page page;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || closing_ || !pages_.empty(); });
      // stopping_ ends the thread even with pages waiting; closing_ alone ends it only once the
      // queue is empty.
      if (stopping_ || pages_.empty()) return;
      page = std::move(pages_.front());
      pages_.pop_front();
    }
    changed_.notify_all();
    const auto started = std::chrono::steady_clock::now();
    try {
      draw_(page);
    } catch (...) {
      {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
        pages_.clear();
      }
      changed_.notify_all();
      return;
    }
    drawing_ += std::chrono::steady_clock::now() - started;
  }
}

}  // namespace r10::tool
