/*
 * Builds tagged values and converts them on request. The factories fold the many kinds into a few
 * payload types: whole numbers and Booleans into a 64-bit integer, fractions and dates into a
 * double, texts into a string. The conversions therefore mostly look at the payload held, and turn
 * to the kind code only where one payload serves kinds that must behave differently. A conversion
 * that has no answer throws.
 */
#include "db/Variant.h"

#include <cmath>
#include <limits>

#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"
#include "platform/Text.h"

namespace r10::db {
namespace {

// The two overloads choose the payload type. Callers widen with std::int64_t{...} because a plain
// int would be ambiguous between them.
Variant Make(std::uint16_t type, std::int64_t value) {
  return Variant(type, value);
}
Variant Make(std::uint16_t type, double value) {
  return Variant(type, value);
}

// Being noreturn, it can stand as the last statement of a conversion that must return a value.
[[noreturn]] void CannotConvert(const Variant& value, const char* target) {
  throw Error("Could not convert variant of type (" + std::to_string(value.VarType()) +
              ") into type (" + target + ")");
}

}  // namespace

// Null and empty hold the same payload, so only the kind code tells them apart.
Variant Variant::Null() {
  return Variant(varNull, std::monostate{});
}
Variant Variant::Smallint(std::int16_t value) {
  return Make(varSmallint, std::int64_t{value});
}
Variant Variant::Integer(std::int32_t value) {
  return Make(varInteger, std::int64_t{value});
}
Variant Variant::ShortInt(std::int8_t value) {
  return Make(varShortInt, std::int64_t{value});
}
Variant Variant::Byte(std::uint8_t value) {
  return Make(varByte, std::int64_t{value});
}
Variant Variant::Word(std::uint16_t value) {
  return Make(varWord, std::int64_t{value});
}
Variant Variant::LongWord(std::uint32_t value) {
  return Make(varLongWord, std::int64_t{value});
}
Variant Variant::Int64(std::int64_t value) {
  return Make(varInt64, value);
}
Variant Variant::UInt64(std::uint64_t value) {
  return Make(varUInt64, static_cast<std::int64_t>(value));
}
Variant Variant::Single(float value) {
  return Make(varSingle, double{value});
}
Variant Variant::Double(double value) {
  return Make(varDouble, value);
}
// Rounds to four decimal places, halves away from zero: 1.23456 becomes 12345.6, then 12346, and
// is held as 1.2346.
Variant Variant::Currency(double value) {
  return Make(varCurrency, std::round(value * 10000.0) / 10000.0);
}
Variant Variant::Date(platform::TDateTime value) {
  return Make(varDate, value);
}
Variant Variant::Boolean(bool value) {
  return Make(varBoolean, std::int64_t{value ? 1 : 0});
}
Variant Variant::String(std::string utf8) {
  return Variant(varString, std::move(utf8));
}
Variant Variant::UString(std::string utf8) {
  return Variant(varUString, std::move(utf8));
}
Variant Variant::OleStr(std::string utf8) {
  return Variant(varOleStr, std::move(utf8));
}
Variant Variant::ByteArray(Bytes bytes) {
  return Variant(varArray | varByte, std::move(bytes));
}

// Dates are left out although they hold a double, which is why AsDateTime tests for varDate
// separately.
bool Variant::IsNumeric() const {
  switch (type_) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return true;
    default:
      return false;
  }
}

// Works by exclusion: a fractional kind added to IsNumeric must be excluded here too, or it would
// count as whole.
bool Variant::IsWholeNumber() const {
  return IsNumeric() && type_ != varSingle && type_ != varDouble && type_ != varCurrency;
}

bool Variant::IsText() const {
  return type_ == varString || type_ == varUString || type_ == varOleStr;
}

// Goes by payload, so a date gives its day number as well. Integers beyond 2^53 may lose their
// last digits in a double.
double Variant::AsFloat() const {
  if (const auto* i = std::get_if<std::int64_t>(&payload_)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&payload_)) return *d;
  if (IsText()) {
    double value = 0;
    if (platform::TextToFloat(std::get<std::string>(payload_), platform::LibraryFormatSettings(),
                              value)) {
      return value;
    }
    throw Error("'" + std::get<std::string>(payload_) + "' is not a valid floating point value");
  }
  CannotConvert(*this, "Double");
}

std::int64_t Variant::AsInt64() const {
  if (const auto* i = std::get_if<std::int64_t>(&payload_)) return *i;
  if (const auto* d = std::get_if<double>(&payload_)) {
    // Banker's rounding, as the platform converts a float variant to an integer.
    if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) CannotConvert(*this, "Int64");
    // With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The limit checked above lies just under 2^63, so the cast cannot overflow.
    return static_cast<std::int64_t>(std::nearbyint(*d));
  }
  if (IsText()) {
    std::int64_t value = 0;
    if (platform::TextToInt(std::get<std::string>(payload_), value)) return value;
    throw Error("'" + std::get<std::string>(payload_) + "' is not a valid integer value");
  }
  CannotConvert(*this, "Int64");
}

// The range is checked after rounding: 2147483647.4 still fits, while 2147483647.5 rounds up to
// 2147483648 and throws.
std::int32_t Variant::AsInteger() const {
  const std::int64_t value = AsInt64();
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    CannotConvert(*this, "Integer");
  }
  return static_cast<std::int32_t>(value);
}

// Text is refused here, not parsed as a date.
platform::TDateTime Variant::AsDateTime() const {
  if (IsNumeric() || type_ == varDate) return AsFloat();
  CannotConvert(*this, "Date");
}

std::string Variant::AsString() const {
  // An empty value reads as an empty string, but null throws, so callers that may meet null must
  // test for it first.
  if (type_ == varEmpty || type_ == varNull) {
    if (type_ == varNull) CannotConvert(*this, "String");
    return std::string();
  }
  if (const auto* s = std::get_if<std::string>(&payload_)) return *s;
  const auto& settings = platform::LibraryFormatSettings();
  // Dates and Booleans must be handled before the payload tests below, which would print them as a
  // bare number.
  if (type_ == varDate) return platform::DateTimeToStr(AsFloat(), settings);
  if (type_ == varBoolean) return AsInt64() != 0 ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&payload_)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&payload_)) return platform::FloatToStr(*d, settings);
  CannotConvert(*this, "String");
}

// Returns a reference into this value, not a copy; it must not be used after the value is changed
// or destroyed.
const Bytes& Variant::AsBytes() const {
  if (const auto* b = std::get_if<Bytes>(&payload_)) return *b;
  CannotConvert(*this, "Array of Byte");
}

}  // namespace r10::db
