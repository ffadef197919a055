// The last few values read from texts (number masks, display patterns), kept
// for the next time the same text comes: a report formats every row with the
// same few. Shared by the library's threads under a lock. Not thread_local: a
// thread-exit destructor would keep MinGW's runtime from unloading the DLL.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace r10::platform {

template <class T, std::size_t N>
class KeptByText {
 public:
  // The value read from `text` before, else `read(text)`, kept in place of
  // the oldest; what `read` raises is raised and nothing is kept.
  template <class Read>
  std::shared_ptr<const T> Get(std::string_view text, Read read) {
    {
      const std::lock_guard lock(mutex_);
      for (const Entry& entry : entries_)
        if (entry.Value && entry.Text == text) return entry.Value;
    }
    std::shared_ptr<const T> value = read(text);
    const std::lock_guard lock(mutex_);
    entries_[next_] = {std::string(text), value};
    next_ = (next_ + 1) % N;
    return value;
  }

 private:
  struct Entry {
    std::string Text;
    std::shared_ptr<const T> Value;
  };
  std::mutex mutex_;
  std::array<Entry, N> entries_;
  std::size_t next_ = 0;
};

}  // namespace r10::platform
