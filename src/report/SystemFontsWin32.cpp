// Installed fonts through GDI: the TrueType data of the font GDI selects for
// a family and style, read table by table (GetFontData) and put together as
// one font file, so a member of a font collection comes out whole too.
#include <windows.h>

#include <hb.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "report/SystemFonts.h"

namespace r10::report {
namespace {

// GDI objects released on every path.
struct FontDc {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
  ~FontDc() {
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    if (dc) DeleteDC(dc);
  }
  FontDc() = default;
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
};

// `size` bytes of a table (0: the font's own directory) from `offset`.
bool Read(HDC dc, DWORD table, DWORD offset, std::string& out, DWORD size) {
  out.resize(size);
  return size == 0 || GetFontData(dc, table, offset, out.data(), size) == size;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The font selected into `dc` as one font file, or empty.
std::string FontFile(HDC dc) {
  std::string directory;
  if (!Read(dc, 0, 0, directory, 12)) return {};
  const unsigned tables =
      static_cast<unsigned char>(directory[4]) << 8 | static_cast<unsigned char>(directory[5]);
  if (tables == 0 || !Read(dc, 0, 0, directory, 12 + 16 * tables)) return {};
  hb_face_t* builder = hb_face_builder_create();
  bool complete = true;
  for (unsigned i = 0; i < tables && complete; ++i) {
    const hb_tag_t tag = BigEndian32(directory, 12 + 16 * i);
    // GetFontData names a table by its four bytes read as a little-endian number.
    const DWORD name = (tag >> 24) | ((tag >> 8) & 0xFF00) | ((tag << 8) & 0xFF0000) | (tag << 24);
    const DWORD size = GetFontData(dc, name, 0, nullptr, 0);
    std::string data;
    complete = size != GDI_ERROR && Read(dc, name, 0, data, size);
    if (!complete) break;
    hb_blob_t* blob = hb_blob_create(data.data(), static_cast<unsigned>(data.size()),
                                     HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    hb_face_builder_add_table(builder, tag, blob);
    hb_blob_destroy(blob);
  }
  std::string file;
  if (complete) {
    hb_blob_t* blob = hb_face_reference_blob(builder);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (data) file.assign(data, length);
    hb_blob_destroy(blob);
  }
  hb_face_destroy(builder);
  return file;
}

}  // namespace

std::optional<InstalledFont> LoadSystemFont(std::string_view family, bool bold, bool italic) {
  FontDc selected;
  if (!selected.dc) return std::nullopt;
  const std::u16string name = platform::Utf8ToUtf16(family);
  LOGFONTW wanted{};
  wanted.lfHeight = -2048;
  wanted.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  wanted.lfItalic = italic ? TRUE : FALSE;
  wanted.lfCharSet = ANSI_CHARSET;
  wanted.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  wanted.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), wanted.lfFaceName);
  selected.font = CreateFontIndirectW(&wanted);
  if (!selected.font) return std::nullopt;
  selected.old = SelectObject(selected.dc, selected.font);
  // GDI substitutes another family for a missing one: that is not read.
  wchar_t face[LF_FACESIZE] = {};
  if (GetTextFaceW(selected.dc, LF_FACESIZE - 1, face) <= 0) return std::nullopt;
  const std::u16string_view chosen(reinterpret_cast<const char16_t*>(face),
                                   std::char_traits<wchar_t>::length(face));
  if (!platform::SameText(platform::Utf16ToUtf8(chosen), family)) return std::nullopt;
  InstalledFont font;
  font.Bytes = FontFile(selected.dc);
  if (font.Bytes.empty()) return std::nullopt;
  font.Origin =
      "GDI: " + std::string(family) + (bold ? " negrito" : "") + (italic ? " itálico" : "");
  return font;
}

}  // namespace r10::report
