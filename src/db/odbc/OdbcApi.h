// The ODBC 3.x interface as this driver uses it: the platform's headers,
// UTF-16 text in ODBC's wide character type, and handles freed on scope exit.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <utility>

namespace r10::db::odbc {

static_assert(sizeof(SQLWCHAR) == 2, "the wide calls take UTF-16");

using WideText = std::basic_string<SQLWCHAR>;

WideText ToWide(std::string_view utf8);
std::string FromWide(const SQLWCHAR* text, std::size_t units);

// Overwrites the text's characters before it is released: secrets must not
// linger in freed memory.
void Wipe(std::string& text);
void Wipe(WideText& text);

inline SQLPOINTER AttrValue(SQLULEN value) {
  return reinterpret_cast<SQLPOINTER>(value);
}

class Handle {
 public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept
      : type_(other.type_), handle_(std::exchange(other.handle_, SQLHANDLE{})) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      type_ = other.type_;
      handle_ = std::exchange(other.handle_, SQLHANDLE{});
    }
    return *this;
  }
  ~Handle() { Reset(); }

  SQLHANDLE Get() const { return handle_; }
  SQLSMALLINT Type() const { return type_; }
  void Reset() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
  }

 private:
  SQLSMALLINT type_ = SQL_HANDLE_ENV;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

}  // namespace r10::db::odbc
