// Pictures of pages made on demand and kept for the next paint: at most
// `capacity` of them, the one used longest ago going first. Dropping them
// all (the pages' contents changed) makes each again when next asked for.
#pragma once

#include <cstddef>
#include <list>
#include <utility>

namespace r10::ui::viewer {

template <class Picture>
class PictureCache {
 public:
  explicit PictureCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  // The picture of page `index`, made by `make(index)` when it is not kept.
  template <class Make>
  Picture& Take(int index, Make&& make) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->first == index) {
        kept_.splice(kept_.begin(), kept_, it);
        return kept_.front().second;
      }
    }
    if (kept_.size() >= capacity_) kept_.pop_back();
    kept_.emplace_front(index, make(index));
    ++made_;
    return kept_.front().second;
  }

  bool Holds(int index) const {
    for (const auto& entry : kept_) {
      if (entry.first == index) return true;
    }
    return false;
  }
  void Clear() { kept_.clear(); }
  std::size_t Size() const { return kept_.size(); }
  // How many pictures were made since the cache began.
  int Made() const { return made_; }

 private:
  std::size_t capacity_;
  std::list<std::pair<int, Picture>> kept_;
  int made_ = 0;
};

}  // namespace r10::ui::viewer
