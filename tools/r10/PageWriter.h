// Pages drawn on a thread of their own while the next ones are laid out: the
// command line's use of a second core. A few pages wait at most; a failure of
// the drawing stops it and reaches the caller at its next call. The thread
// is joined on every path, the destructor included.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "report/Page.h"

namespace r10::tool {

class PageWriter {
 public:
  using Draw = std::function<void(const report::Page&)>;

  explicit PageWriter(Draw draw, std::size_t waiting = 4);
  ~PageWriter();
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // Hands a page over, waiting while `waiting` pages wait already; raises
  // what the drawing raised.
  void Add(report::Page page);
  // Returns once every page handed over is drawn; raises what the drawing
  // raised. Nothing may be added after it.
  void Finish();

  // Time spent drawing, and the caller's time waiting for room; read after
  // Finish.
  std::chrono::steady_clock::duration Drawing() const { return drawing_; }
  std::chrono::steady_clock::duration Waiting() const { return waiting_; }

 private:
  void Run();
  void Stop();

  Draw draw_;
  const std::size_t most_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<report::Page> pages_;
  bool closing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::chrono::steady_clock::duration drawing_{};
  std::chrono::steady_clock::duration waiting_{};
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace r10::tool
