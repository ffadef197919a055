#include <windows.h>

#include <map>
#include <string>

#include "platform/Text.h"
#include "ui/win32/Realiser.h"

namespace r10::ui::win32 {
namespace {

int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  *reinterpret_cast<bool*>(data) = true;
  return 0;
}

}  // namespace

std::wstring Wide(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(const wchar_t* text, int length) {
  return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text),
                                                   static_cast<std::size_t>(length)));
}

int Utf16Index(const std::string& text, int index) {
  int units = 0;
  int chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < index; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    ++chars;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

int CharIndex(const std::string& text, int utf16Index) {
  int units = 0;
  int chars = 0;
  for (std::size_t i = 0; i < text.size() && units < utf16Index; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    ++chars;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return chars;
}

COLORREF ColorOf(Color color) {
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

HFONT MakeFont(const Font& font) {
  // The forms' bitmap font is missing on many systems: the closest the
  // system has stands in for it.
  static const wchar_t* const kStandIns[] = {L"Microsoft Sans Serif", L"Tahoma", L"Arial",
                                             L"DejaVu Sans"};
  LOGFONTW description{};
  description.lfHeight = font.Height;
  description.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = font.Ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  std::wstring face = Wide(font.Name);
  auto exists = [](const std::wstring& name) {
    LOGFONTW probe{};
    probe.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(probe.lfFaceName, name.c_str(), LF_FACESIZE);
    HDC dc = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExW(dc, &probe, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
  };
  static std::map<std::wstring, std::wstring> chosen;
  auto known = chosen.find(face);
  if (known == chosen.end()) {
    std::wstring pick = face;
    if (!exists(face)) {
      for (const wchar_t* standIn : kStandIns) {
        if (exists(standIn)) {
          pick = standIn;
          break;
        }
      }
    }
    known = chosen.emplace(face, pick).first;
  }
  face = known->second;
  lstrcpynW(description.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&description);
}

}  // namespace r10::ui::win32
