// Real fonts made into the cases the font tests need: the system's Liberation
// Sans with another family name (an "Arial" this machine lacks) or other
// embedding rights, by rewriting fields of its tables in place.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

#include "report/SystemFonts.h"

namespace r10::report::testing {

inline std::string LiberationSans(bool bold = false, bool italic = false) {
  const std::optional<InstalledFont> font = LoadSystemFont("Liberation Sans", bold, italic);
  if (!font) ADD_FAILURE() << "Liberation Sans is not installed (fonts-liberation)";
  return font ? font->Bytes : std::string();
}

inline std::uint16_t ReadU16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) << 8 |
                                    static_cast<unsigned char>(bytes.at(at + 1)));
}

inline void WriteU16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<char>(value >> 8);
  bytes.at(at + 1) = static_cast<char>(value & 0xFF);
}

// Where a table starts in a font file (not a collection); 0 when absent.
inline std::size_t TableOffset(const std::string& font, std::string_view tag) {
  const unsigned tables = ReadU16(font, 4);
  for (unsigned i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (font.compare(record, 4, tag) == 0)
      return static_cast<std::size_t>(ReadU16(font, record + 8)) << 16 | ReadU16(font, record + 10);
  }
  return 0;
}

inline std::string WithFsType(std::string font, std::uint16_t fsType) {
  WriteU16(font, TableOffset(font, "OS/2") + 8, fsType);
  return font;
}

// Every family name record (name ID 1) made `family`, which must be shorter
// than the font's own: the string is written over the old one.
inline std::string WithFamily(std::string font, std::string_view family) {
  const std::size_t table = TableOffset(font, "name");
  const unsigned count = ReadU16(font, table + 2);
  const std::size_t strings = table + ReadU16(font, table + 4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t record = table + 6 + 12 * static_cast<std::size_t>(i);
    if (ReadU16(font, record + 6) != 1) continue;
    const bool wide = ReadU16(font, record) != 1;  // Unicode and Windows: UTF-16BE
    const std::size_t at = strings + ReadU16(font, record + 10);
    for (std::size_t c = 0; c < family.size(); ++c) {
      if (wide) {
        WriteU16(font, at + 2 * c, static_cast<unsigned char>(family[c]));
      } else {
        font.at(at + c) = family[c];
      }
    }
    WriteU16(font, record + 8, static_cast<std::uint16_t>(family.size() * (wide ? 2 : 1)));
  }
  return font;
}

}  // namespace r10::report::testing
