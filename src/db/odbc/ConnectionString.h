// ODBC connection strings: KEY=value pairs separated by ";", a value that
// holds separators enclosed in braces.
#pragma once

#include <string>
#include <string_view>

namespace r10::db::odbc {

// `value` as one attribute value: when it holds a separator, a brace or
// outer blanks, in braces with a "}" inside written twice, so no character
// of it can end the value or start another attribute; else as it is.
std::string BracedValue(std::string_view value);

// Whether the string sets `key` (compared without regard to case).
bool HasAttribute(std::string_view connectionString, std::string_view key);

struct LoginParts {
  std::string_view DriverName;        // used when ConnectionString is empty
  std::string_view ConnectionString;  // whole, but for the login
  std::string_view Server;            // the connect identifier, with DriverName
  std::string_view UserName;
  std::string_view Password;
};

// The string SQLDriverConnect receives: the configured driver and the
// server as Oracle's driver names them (DRIVER, DBQ), or the configured
// string; then the login (UID, PWD). Made in one buffer that never grows,
// so the password leaves no copy behind but the result (wipe it after use).
// Raises r10::Error when the configured string sets the login itself or
// nothing names a driver.
std::string LoginConnectionString(const LoginParts& parts);

}  // namespace r10::db::odbc
