// How a field value prints under a display format.
#pragma once

#include <string>
#include <string_view>

#include "platform/FormatSettings.h"
#include "report/Value.h"

namespace r10::report {

// Null prints nothing; text as it is; numbers with platform::FormatFloat
// (nothing at all when blankWhenZero and the value is 0); dates with
// platform::FormatDateTime, the regional short date format when `format` is
// empty.
std::string FormatValue(const Value& value, std::string_view format, bool blankWhenZero,
                        const platform::FormatSettings& settings);

}  // namespace r10::report
