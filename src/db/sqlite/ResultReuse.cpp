/*
 * Builds the key under which a result is kept, from the statement's text followed by each
 * parameter's upper-cased name, type and value in the order given, and tells from the text alone
 * whether a statement mentions the clock.
 */
#include "db/sqlite/ResultReuse.h"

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
    // The length goes first because the bytes may contain the separators themselves: without it
    // two different lists of values could give one key.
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

}  // namespace r10::db::sqlite
