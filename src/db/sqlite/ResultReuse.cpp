#include "db/sqlite/ResultReuse.h"

#include "db/PackedRows.h"
#include "platform/Text.h"

namespace r10::db::sqlite {

namespace {

void AppendValue(std::string& key, const Variant& value) {
  key += std::to_string(value.VarType());
  key += '\x1e';
  if (value.IsNull() || value.IsEmpty()) return;
  if (value.IsNumeric() || value.VarType() == varDate) {
    const double number = value.AsFloat();
    key.append(reinterpret_cast<const char*>(&number), sizeof number);
  } else if (value.IsBlob()) {
    const Bytes& bytes = value.AsBytes();
    key += std::to_string(bytes.size());
    key += '\x1e';
    key.append(bytes.begin(), bytes.end());
  } else {
    const std::string text = value.AsString();
    key += std::to_string(text.size());
    key += '\x1e';
    key += text;
  }
}

}  // namespace

std::string ResultKey(std::string_view sql, const ParamValues& params) {
  std::string key(sql);
  for (const ParamValue& param : params) {
    key += '\x1f';
    key += platform::UpperCase(param.Name);
    key += '\x1e';
    AppendValue(key, param.Value);
  }
  return key;
}

bool ReadsTheClock(std::string_view sql) {
  return platform::UpperCase(sql).find("SYSDATE") != std::string::npos;
}

std::string PackRows(const std::vector<std::vector<Variant>>& rows) {
  std::string out = std::to_string(rows.size());
  out += ':';
  for (const auto& row : rows)
    AppendPackedRow(out, row);
  return out;
}

std::vector<std::vector<Variant>> UnpackRows(std::string_view packed) {
  const std::size_t colon = packed.find(':');
  std::size_t count = 0;
  for (const char c : packed.substr(0, colon))
    count = count * 10 + static_cast<std::size_t>(c - '0');
  std::vector<std::vector<Variant>> rows;
  rows.reserve(count);
  std::size_t at = colon + 1;
  for (std::size_t i = 0; i < count; ++i)
    rows.push_back(ReadPackedRow(packed, at));
  return rows;
}

}  // namespace r10::db::sqlite
