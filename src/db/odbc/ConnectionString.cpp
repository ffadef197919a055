/*
 * Builds the text that opens an ODBC connection and checks a configured string for attributes it
 * may not carry. LoginConnectionString starts from the configured string, or from driver and
 * server when there is none, and appends the login last. Values it adds go through
 * AppendAttribute, which braces them where needed, while the configured string is copied as
 * written except for its trailing separators. HasAttribute walks that string by the same brace
 * rules, so a change to the quoting has to be made on both sides.
 */
#include "db/odbc/ConnectionString.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::odbc {

namespace {

// Some drivers (PostgreSQL's) keep the braces of a plain value as part of
// it, so only a value that needs them gets them.
bool NeedsBraces(std::string_view value) {
  // Answered first because front() and back() need at least one character.
  if (value.empty()) return false;
  if (value.front() == ' ' || value.back() == ' ') return true;
  return value.find_first_of(";{}=") != std::string_view::npos;
}

void AppendBraced(std::string& out, std::string_view value) {
  if (!NeedsBraces(value)) {
    out += value;
    return;
  }
  out += '{';
  for (const char c : value) {
    out += c;
    // For example, "a;b}c" becomes "{a;b}}c}".
    if (c == '}') out += '}';
  }
  out += '}';
}

void AppendAttribute(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  AppendBraced(out, value);
  out += ';';
}

}  // namespace

std::string BracedValue(std::string_view value) {
  std::string out;
  AppendBraced(out, value);
  return out;
}

bool HasAttribute(std::string_view connectionString, std::string_view key) {
  std::size_t i = 0;
  while (i < connectionString.size()) {
    const auto equals = connectionString.find('=', i);
    const auto semicolon = connectionString.find(';', i);
    // No "=" before the next ";" means this stretch has no key, like the empty one in "A=1;;B=2",
    // so the scan moves past it.
    if (equals == std::string_view::npos || semicolon < equals) {
      if (semicolon == std::string_view::npos) break;
      i = semicolon + 1;
      continue;
    }
    if (platform::SameText(platform::Trim(connectionString.substr(i, equals - i)), key)) {
      return true;
    }
    i = equals + 1;
    while (i < connectionString.size() && connectionString[i] == ' ')
      ++i;
    // Without this step the "PWD=" inside "DRIVER={x;PWD=y}" would be taken for a key.
    if (i < connectionString.size() && connectionString[i] == '{') {
      // Up to the closing brace; "}}" stands for one brace inside.
      for (++i; i < connectionString.size(); ++i) {
        if (connectionString[i] != '}') continue;
        if (i + 1 < connectionString.size() && connectionString[i + 1] == '}') {
          ++i;
          continue;
        }
        break;
      }
    }
    const auto end = connectionString.find(';', i);
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  return false;
}

std::string LoginConnectionString(const LoginParts& parts) {
  std::string text;
  // Twice the length covers a value made up of "}" alone; the 64 covers key names, signs and outer
  // braces, at most 31 characters.
  text.reserve(parts.ConnectionString.size() +
               2 * (parts.DriverName.size() + parts.Server.size() + parts.UserName.size() +
                    parts.Password.size()) +
               64);
  if (!parts.ConnectionString.empty()) {
    for (const std::string_view key : {"UID", "PWD"}) {
      if (HasAttribute(parts.ConnectionString, key)) {
        throw Error("A cadeia de conexão ODBC configurada não pode definir " + std::string(key) +
                    ": o usuário e a senha vêm da configuração da conexão.");
      }
    }
    text += parts.ConnectionString;
    while (!text.empty() && (text.back() == ';' || text.back() == ' '))
      text.pop_back();
    text += ';';
  } else if (!parts.DriverName.empty()) {
    AppendAttribute(text, "DRIVER", parts.DriverName);
    AppendAttribute(text, "DBQ", parts.Server);
  } else {
    throw Error("Nenhum driver ODBC foi configurado para a conexão.");
  }
  if (!parts.UserName.empty()) AppendAttribute(text, "UID", parts.UserName);
  if (!parts.Password.empty()) AppendAttribute(text, "PWD", parts.Password);
  return text;
}

}  // namespace r10::db::odbc
