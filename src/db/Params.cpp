/*
 * Finds the `:name` references in a statement and holds the values bound to them. One scanner
 * decides what counts as a reference, and both the name list and the rewriting to `?` run on it,
 * so the two agree. Each Param keeps a field type beside its variant, and the setters for actual
 * values change both together. Params rebuilds its list when the text changes and carries over
 * entries whose names remain.
 */
#include "db/Params.h"

#include <cmath>

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db {
namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 letter of several bytes stays whole
// without decoding. The cast matters where char is signed and such bytes are negative.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

// Index just past the quoted run that starts at `i` (quote doubled inside).
std::size_t SkipQuoted(std::string_view sql, std::size_t i, char quote) {
  for (++i; i < sql.size(); ++i) {
    if (sql[i] != quote) continue;
    // A doubled quote stands for one quote inside the run: in 'it''s' the quotes at 3 and 4 are
    // passed together and the result is 7.
    if (i + 1 < sql.size() && sql[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  // An unclosed quote takes the rest of the text, so nothing after it counts as a parameter.
  return sql.size();
}

// Calls `found(offset, length)` for every parameter reference of `sql`
// (offset of its ':' and length with it).
template <typename Found>
void ScanParams(std::string_view sql, Found found) {
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      i = SkipQuoted(sql, i, c);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const auto end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const auto end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      // A type cast of other dialects ("x::text"), never a parameter.
      i += 2;
    } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1]) &&
               (i == 0 || !IsNameChar(sql[i - 1]))) {
      // In "id = :id and" the colon is at 5 and the name stops at 8, so `found` gets offset 5 and
      // length 3.
      std::size_t end = i + 1;
      while (end < sql.size() && IsNameChar(sql[end]))
        ++end;
      found(i, end - i);
      i = end;
    } else if (IsNameChar(c)) {
      // A whole word, so "a:b" inside a name is no parameter.
      while (i < sql.size() && IsNameChar(sql[i]))
        ++i;
    } else {
      // A colon with no name after it, as in ":=", also passes here as plain text.
      ++i;
    }
  }
}

}  // namespace

std::vector<std::string> ParamNamesIn(std::string_view sql) {
  std::vector<std::string> names;
  ScanParams(sql, [&](std::size_t at, std::size_t length) {
    const std::string_view name = sql.substr(at + 1, length - 1);
    bool known = false;
    for (const auto& n : names)
      known = known || platform::SameText(n, name);
    if (!known) names.emplace_back(name);
  });
  return names;
}

// `copied` marks the end of the last reference, so each call appends only the text between two
// references. "a=:x+:x" becomes "a=?+?" with the markers x and x.
PositionalStatement WithPositionalMarkers(std::string_view sql) {
  PositionalStatement out;
  std::size_t copied = 0;
  ScanParams(sql, [&](std::size_t at, std::size_t length) {
    out.Text.append(sql.substr(copied, at - copied));
    out.Text += '?';
    out.Markers.emplace_back(sql.substr(at + 1, length - 1));
    copied = at + length;
  });
  out.Text.append(sql.substr(copied));
  return out;
}

void Param::SetAsFloat(double value) {
  dataType_ = FieldType::Float;
  value_ = Variant::Double(value);
}
void Param::SetAsSmallInt(std::int16_t value) {
  dataType_ = FieldType::Smallint;
  value_ = Variant::Smallint(value);
}
void Param::SetAsInteger(std::int32_t value) {
  dataType_ = FieldType::Integer;
  value_ = Variant::Integer(value);
}
void Param::SetAsDate(platform::TDateTime value) {
  dataType_ = FieldType::DateTime;
  // The whole part is the day and the fraction the time, so 45000.75 becomes 45000. Truncation
  // rather than floor also suits negative dates, whose fraction still counts forward within the
  // day.
  value_ = Variant::Date(std::trunc(value));
}
void Param::SetAsDateTime(platform::TDateTime value) {
  dataType_ = FieldType::DateTime;
  value_ = Variant::Date(value);
}
void Param::SetAsString(std::string utf8) {
  dataType_ = FieldType::String;
  // In place: a statement run once per row sets its texts again and again.
  value_.AssignText(varString, utf8);
}
void Param::SetAsWideString(std::string utf8) {
  dataType_ = FieldType::WideString;
  value_ = Variant::UString(std::move(utf8));
}

void Param::SetValue(const Variant& value) {
  // Unsigned kinds go to a type wide enough for their range: a byte fits Smallint, but a word
  // reaches 65535 and needs Integer, and a long word needs Largeint. Only the field type widens;
  // the variant is stored in its own kind.
  switch (value.VarType()) {
    case varEmpty:
    case varNull:
      Clear();
      return;
    case varSmallint:
    case varShortInt:
    case varByte:
      dataType_ = FieldType::Smallint;
      break;
    case varInteger:
    case varWord:
      dataType_ = FieldType::Integer;
      break;
    case varLongWord:
    case varInt64:
    case varUInt64:
      dataType_ = FieldType::Largeint;
      break;
    case varSingle:
    case varDouble:
    case varCurrency:
      dataType_ = FieldType::Float;
      break;
    case varBoolean:
      dataType_ = FieldType::Smallint;
      break;
    case varDate:
      dataType_ = FieldType::DateTime;
      break;
    case varString:
      dataType_ = FieldType::String;
      break;
    case varUString:
    case varOleStr:
      dataType_ = FieldType::WideString;
      break;
    default:
      if (!value.IsBlob()) {
        // Raised before anything is assigned, so the parameter keeps its former type and value.
        throw Error("Tipo de parâmetro não suportado (" + std::to_string(value.VarType()) +
                    "): " + name_);
      }
      dataType_ = FieldType::Blob;
  }
  value_ = value;
}

void Param::Clear() {
  value_ = Variant::Null();
}

void Params::ParseFrom(std::string_view sql) {
  std::vector<Param> next;
  for (auto& name : ParamNamesIn(sql)) {
    Param* old = FindParam(name);
    next.push_back(old ? *old : Param(name));
  }
  // Replaced only after the loop, since `old` points into the current list while entries are
  // copied.
  items_ = std::move(next);
}

// Returns null when no name matches. The pointer is good only until ParseFrom replaces the list.
Param* Params::FindParam(std::string_view name) {
  for (auto& p : items_) {
    if (platform::SameText(p.Name(), name)) return &p;
  }
  return nullptr;
}

Param& Params::ParamByName(std::string_view name) {
  if (Param* p = FindParam(name)) return *p;
  throw Error("Parameter '" + std::string(name) + "' not found");
}

}  // namespace r10::db
