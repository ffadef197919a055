// A clock that says what the test tells it.
#pragma once

#include "platform/Clock.h"

namespace r10::test {

class FixedClock final : public platform::Clock {
 public:
  explicit FixedClock(platform::TDateTime now = 0) : now_(now) {}
  platform::TDateTime Now() const override { return now_; }
  void Set(platform::TDateTime now) { now_ = now; }

 private:
  platform::TDateTime now_;
};

}  // namespace r10::test
