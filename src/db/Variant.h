// A tagged value as the host platform's variant carries it: the kind codes are
// the platform's own (2 = 16-bit integer, 256 = 8-bit string, ...), because
// callers choose behaviour by them (the scratch-table insert picks its column
// from the code).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/DateTime.h"

namespace r10::db {

enum VarType : std::uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varOleStr = 8,
  varBoolean = 11,
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,
  varUInt64 = 21,
  varString = 256,
  varUString = 258,
  varArray = 0x2000,
  varByRef = 0x4000,
};

using Bytes = std::vector<std::uint8_t>;

class Variant {
 public:
  Variant() = default;  // empty
  static Variant Null();
  static Variant Smallint(std::int16_t value);
  static Variant Integer(std::int32_t value);
  static Variant ShortInt(std::int8_t value);
  static Variant Byte(std::uint8_t value);
  static Variant Word(std::uint16_t value);
  static Variant LongWord(std::uint32_t value);
  static Variant Int64(std::int64_t value);
  static Variant UInt64(std::uint64_t value);
  static Variant Single(float value);
  static Variant Double(double value);
  static Variant Currency(double value);
  static Variant Date(platform::TDateTime value);
  static Variant Boolean(bool value);
  static Variant String(std::string utf8);   // 8-bit string kind
  static Variant UString(std::string utf8);  // 16-bit string kind, kept as UTF-8
  static Variant OleStr(std::string utf8);
  static Variant ByteArray(Bytes bytes);  // varArray | varByte

  using Payload = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

  // Raw construction, for kinds the factories do not cover (references).
  Variant(std::uint16_t type, Payload payload) : type_(type), payload_(std::move(payload)) {}
  // What the value holds, as stored.
  const Payload& Raw() const { return payload_; }
  // The payload to overwrite in place, under kind `type` (a text written into
  // a text keeps its room).
  Payload& RawForUpdate(std::uint16_t type) {
    type_ = type;
    return payload_;
  }
  // A text of kind `type` in place: over a text, in that text's room.
  void AssignText(std::uint16_t type, std::string_view text) {
    type_ = type;
    if (auto* held = std::get_if<std::string>(&payload_)) {
      held->assign(text);
    } else {
      payload_ = std::string(text);
    }
  }

  std::uint16_t VarType() const { return type_; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
  bool IsNumeric() const;
  // An integer kind, the Boolean included (what binds as a whole number).
  bool IsWholeNumber() const;
  bool IsText() const;
  bool IsBlob() const { return type_ == (varArray | varByte); }

  // Conversions as the platform makes them; a value that cannot convert
  // (text that is no number, null to a number) raises r10::Error.
  double AsFloat() const;
  std::int64_t AsInt64() const;
  std::int32_t AsInteger() const;
  platform::TDateTime AsDateTime() const;
  // Numbers use the library's decimal separator; dates its short date format.
  std::string AsString() const;
  const Bytes& AsBytes() const;

  bool operator==(const Variant& other) const = default;

 private:
  std::uint16_t type_ = varEmpty;
  Payload payload_;
};

}  // namespace r10::db
