/*
 * Reads the machine's local wall time through the platform's own call and passes its fields to
 * EncodeDateTime, so callers get a day count. SystemClock hands out one shared instance.
 */
#include "platform/Clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#include <sys/time.h>
#endif

namespace r10::platform {
namespace {

class LocalClock final : public Clock {
 public:
  TDateTime Now() const override {
#ifdef _WIN32
    SYSTEMTIME t;
    GetLocalTime(&t);
    return EncodeDateTime(
        {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
#else
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0. A leap second arrives as 60, which
    // EncodeDateTime would refuse.
    return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                           static_cast<int>(now.tv_usec / 1000)});
#endif
  }
};

}  // namespace

Clock& SystemClock() {
  static LocalClock clock;
  return clock;
}

}  // namespace r10::platform
