/*
 * Turns a field value into its printed text by its kind, leaving numbers and dates to the
 * platform's formatters.
 */
#include "report/DisplayFormat.h"

#include "platform/DateTime.h"
#include "platform/NumberFormat.h"

namespace r10::report {

std::string FormatValue(const Value& value, std::string_view format, bool blankWhenZero,
                        const platform::FormatSettings& settings) {
  switch (value.GetKind()) {
    case Value::Kind::Null:
      return {};
    case Value::Kind::Text:
      return value.AsText();
    case Value::Kind::Number:
      // The value is tested, not its printed form: 0.001 is not blanked, even under a format with
      // two decimals.
      if (blankWhenZero && value.AsNumber() == 0) return {};
      return platform::FormatFloat(format, value.AsNumber(), settings);
    case Value::Kind::Date:
      return platform::FormatDateTime(format.empty() ? settings.ShortDateFormat : format,
                                      value.AsNumber(), settings);
  }
  return {};
}

}  // namespace r10::report
