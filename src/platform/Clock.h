// The local clock as a service, so that nothing reads the real clock where a
// test needs a fixed one.
#pragma once

#include "platform/DateTime.h"

namespace r10::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time.
  virtual TDateTime Now() const = 0;
};

// The machine's local clock.
Clock& SystemClock();

}  // namespace r10::platform
