#include "db/odbc/OdbcApi.h"

#include "platform/Text.h"

namespace r10::db::odbc {

namespace {

template <typename Char>
void WipeUnits(std::basic_string<Char>& text) {
  volatile Char* unit = text.data();
  for (std::size_t i = 0; i < text.size(); ++i)
    unit[i] = Char{};
  text.clear();
}

}  // namespace

WideText ToWide(std::string_view utf8) {
  std::u16string units = platform::Utf8ToUtf16(utf8);
  WideText wide(units.begin(), units.end());
  // The text may be a login's: the intermediate copy goes as well.
  WipeUnits(units);
  return wide;
}

std::string FromWide(const SQLWCHAR* text, std::size_t units) {
  // Unit by unit: SQLWCHAR is wchar_t on Windows, an unsigned short here.
  return platform::Utf16ToUtf8(std::u16string(text, text + units));
}

void Wipe(std::string& text) {
  WipeUnits(text);
}

void Wipe(WideText& text) {
  WipeUnits(text);
}

}  // namespace r10::db::odbc
