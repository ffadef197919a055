/*
 * Converts between UTF-8, UTF-16 and the narrow code pages, compares and changes case, and
 * prepares text for messages. The UTF-8 readers among the converters and case functions share
 * NextCodePoint, which replaces malformed input instead of failing, and AppendUtf8 writes the
 * results. Masking works differently: Fold builds a simplified upper-case copy with a byte offset
 * for each character, the search runs on that copy, and the offsets cut the original text, so
 * whatever isn't masked keeps its exact bytes. ServerNameForMessages shortens a name on the same
 * folded form and then masks it.
 */
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace r10::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of bytes 0x80..0x9F in Windows-1252.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Expects a code point up to 0x10FFFF. The lead byte carries the top bits and each following byte
// six more: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at `pos` and advances it. Overlong forms, surrogates
// and truncated sequences consume one byte and yield U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest value that needs this many bytes; anything below it is an overlong form.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte without a lead ends up here, so a broken sequence yields one replacement
    // for its lead and one for each continuation byte left over.
    ++pos;
    return kReplacement;
  }
  if (pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Covers ASCII and the Latin-1 letters, whose cases lie 0x20 apart; other scripts stay as they
// are. 0xD7 is the multiplication sign, not a letter.
char32_t FoldCase(char32_t cp) {
  if ((cp >= U'A' && cp <= U'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
  return cp;
}

// 0xDF and 0xFF stay unchanged because their capitals aren't 0x20 below; 0xF7 is the division
// sign.
char32_t RaiseCase(char32_t cp) {
  if ((cp >= U'a' && cp <= U'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
  return cp;
}

char32_t LowerCodePoint(char32_t cp) {
  if ((cp >= U'A' && cp <= U'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
  return cp;
}

// Maps every letter of the text through `map`; ASCII runs are copied on the
// fast path.
template <class Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  // Enough for well-formed text, since these case changes keep the byte count. A malformed byte
  // grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  std::size_t pos = 0;
  for (; pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80; ++pos) {
    out.push_back(static_cast<char>(map(static_cast<char32_t>(text[pos]))));
  }
  while (pos < text.size()) {
    AppendUtf8(out, map(NextCodePoint(text, pos)));
  }
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else if (byte < 0xA0) {
      AppendUtf8(out, kCp1252High[byte - 0x80]);
    } else {
      AppendUtf8(out, byte);
    }
  }
  return out;
}

// A character the code page lacks becomes '?', and so does the U+FFFD of malformed input.
std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = NextCodePoint(text, pos);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    char mapped = '?';
    // The position in the table gives the byte: 0x20AC is at index 0 and so becomes 0x80.
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
      if (kCp1252High[i] == cp) {
        mapped = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.push_back(mapped);
  }
  return out;
}

std::string AnsiToUtf8(std::string_view text) {
#ifdef _WIN32
  // MultiByteToWideChar treats a zero length as an error, so empty text must not reach it.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures; the second fills a buffer of exactly that size.
  const int wideSize = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(wideSize), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                      wideSize);
  return Utf16ToUtf8(wide);
#else
  return Cp1252ToUtf8(text);
#endif
}

std::string Utf8ToAnsi(std::string_view text) {
#ifdef _WIN32
  const std::u16string wide = Utf8ToUtf16(text);
  if (wide.empty()) return {};
  const auto* data = reinterpret_cast<const wchar_t*>(wide.data());
  const int size = static_cast<int>(wide.size());
  // With zero flags and no default character given, Windows picks the substitute for characters
  // the code page lacks.
  const int ansiSize = WideCharToMultiByte(CP_ACP, 0, data, size, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(ansiSize), '\0');
  WideCharToMultiByte(CP_ACP, 0, data, size, ansi.data(), ansiSize, nullptr, nullptr);
  return ansi;
#else
  return Utf8ToCp1252(text);
#endif
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = NextCodePoint(text, pos);
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // 0x1F600 leaves v = 0xF600, whose upper ten bits give D83D and lower ten DE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      // The low half has been used with the high one; without this step it would be read again as
      // a lone surrogate.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Half of a pair on its own has no valid UTF-8 form.
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // A name is most often looked up as it is written.
  if (a == b) return true;
  // Names of parameters and fields are ASCII: byte by byte until a byte
  // that starts a longer sequence, then code point by code point.
  std::size_t i = 0;
  const std::size_t common = std::min(a.size(), b.size());
  for (; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    // Either byte being beyond ASCII ends the fast path. Up to here both texts have advanced
    // alike, so one index serves both; afterwards sequences may differ in length and each needs
    // its own.
    if ((x | y) >= 0x80) break;
    if (x != y && FoldCase(x) != FoldCase(y)) return false;
  }
  std::size_t j = i;
  while (i < a.size() && j < b.size()) {
    if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
  }
  // Equal only if both ran out together, so a mere prefix doesn't match.
  return i == a.size() && j == b.size();
}

std::string UpperCase(std::string_view text) {
  return MapCase(text, RaiseCase);
}

std::string LowerCase(std::string_view text) {
  return MapCase(text, LowerCodePoint);
}

std::string_view Trim(std::string_view text) {
  // Takes control characters as well as the space. The unsigned cast matters: where char is
  // signed, bytes of UTF-8 sequences would be negative and get trimmed.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

namespace {

// The text as masking reads it, a character per entry with where its bytes
// begin: full-width ASCII forms as ASCII (ＰＡＳＳＷＯＲＤ＝), letters upper
// case, and the other blanks (no-break, ideographic, the typographic
// spaces) as a plain blank; anything else beyond ASCII as 0x7F.
struct Folded {
  std::string Chars;
  // Character k covers the bytes from Starts[k] to Starts[k + 1], so the extra entry lets the last
  // character and an end position be looked up alike.
  std::vector<std::size_t> Starts;  // one more: the end of the text
};

Folded Fold(std::string_view text) {
  Folded folded;
  std::size_t i = 0;
  while (i < text.size()) {
    folded.Starts.push_back(i);
    const auto byte = static_cast<unsigned char>(text[i]);
    char c = '\x7f';
    std::size_t length = 1;
    if (byte < 0x80) {
      c = static_cast<char>(byte);
    } else {
      length = (byte & 0xE0) == 0xC0   ? 2
               : (byte & 0xF0) == 0xE0 ? 3
               : (byte & 0xF8) == 0xF0 ? 4
                                       : 1;
      // A sequence cut off by the end of the text counts as a single byte, which keeps the offsets
      // within the text.
      if (i + length > text.size()) length = 1;
      std::uint32_t point = length == 2   ? byte & 0x1F
                            : length == 3 ? byte & 0x0F
                            : length == 4 ? byte & 0x07
                                          : 0;
      for (std::size_t k = 1; k < length; ++k)
        point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      if (point >= 0xFF01 && point <= 0xFF5E) {
        // The full-width forms follow ASCII order from '!': 0xFF1D becomes 0x3D, the equals sign.
        c = static_cast<char>(point - 0xFF01 + 0x21);
      } else if (point == 0xA0 || point == 0x3000 || point == 0x202F ||
                 (point >= 0x2000 && point <= 0x200A)) {
        c = ' ';
      }
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    folded.Chars += c;
    i += length;
  }
  folded.Starts.push_back(text.size());
  return folded;
}

// Whether character `k` is one byte of the text (not a folded one).
bool Single(const Folded& folded, std::size_t k) {
  return folded.Starts[k + 1] - folded.Starts[k] == 1;
}

// `at` may equal the length but not exceed it, or compare throws. A word running past the end
// simply doesn't match.
bool WordAt(const std::string& chars, std::size_t at, std::string_view word) {
  return chars.compare(at, word.size(), word) == 0;
}

}  // namespace

// Replaces the value after a keyword with "***". "User=a;Password=b;X=1" becomes
// "User=a;Password=***", as the rest of the line goes with it; "IDENTIFIED BY abc DEFAULT" becomes
// "IDENTIFIED BY *** DEFAULT".
std::string MaskSecrets(std::string_view text) {
  const Folded folded = Fold(text);
  const std::string& chars = folded.Chars;
  const auto skipBlanks = [&chars](std::size_t i) {
    while (i < chars.size() && (chars[i] == ' ' || chars[i] == '\t'))
      ++i;
    return i;
  };
  std::string out;
  std::size_t copied = 0;  // bytes of text before this are in out
  std::size_t i = 0;
  while (i < chars.size()) {
    std::size_t secret = std::string::npos, end = std::string::npos;
    std::size_t keyword = 0;
    for (const std::string_view word : {"PASSWORD", "PWD", "SENHA"}) {
      // Matches inside longer words too, so "DB_PASSWORD=" is found once the scan reaches its P.
      if (WordAt(chars, i, word)) keyword = word.size();
    }
    if (keyword != 0) {
      const std::size_t equals = skipBlanks(i + keyword);
      if (equals < chars.size() && (chars[equals] == '=' || chars[equals] == ':')) {
        secret = equals + 1;
        end = std::min(chars.find_first_of("\r\n", secret), chars.size());
      }
    } else if (WordAt(chars, i, "IDENTIFIED")) {
      // A statement's words are parted by ASCII blanks alone: any other
      // character belongs to the password.
      const auto skipAsciiBlanks = [&](std::size_t k) {
        while (k < chars.size() && (chars[k] == ' ' || chars[k] == '\t') && Single(folded, k))
          ++k;
        return k;
      };
      const std::size_t by = skipAsciiBlanks(i + 10);
      // At least one blank is required on both sides of BY; without them this isn't taken for the
      // clause.
      if (by > i + 10 && WordAt(chars, by, "BY") && skipAsciiBlanks(by + 2) > by + 2) {
        secret = skipAsciiBlanks(by + 2);
        end = secret;
        // Only a one-byte blank or control character ends the value. A no-break space folds to ' '
        // as well, but spans two bytes and so stays part of it.
        while (end < chars.size() &&
               !(Single(folded, end) && static_cast<unsigned char>(chars[end]) <= 0x20))
          ++end;
      }
    }
    if (secret == std::string::npos) {
      // Nothing is copied here; the bytes passed over go out in one piece at the next mask or at
      // the end.
      ++i;
      continue;
    }
    const std::size_t from = folded.Starts[secret];
    out.append(text.substr(copied, from - copied));
    out += "***";
    // `end` may be one past the last character, where Starts holds the text's length. The scan
    // resumes there, so the value itself isn't searched for keywords.
    copied = folded.Starts[end];
    i = end;
  }
  out.append(text.substr(copied));
  return out;
}

std::string ServerNameForMessages(std::string_view serverName) {
  // A name runs to its first blank, control character, ';' or '=' (what
  // follows may be the rest of a settings text run into it), and at most
  // 100 characters.
  const std::string_view trimmed = Trim(serverName);
  const Folded folded = Fold(trimmed);
  std::size_t count = 0;
  while (count < folded.Chars.size() && count < 100) {
    const auto c = static_cast<unsigned char>(folded.Chars[count]);
    // 0x7F stands both for the control character and for anything Fold couldn't map. One byte
    // means a control or stray byte, which ends the name; a longer sequence is an ordinary
    // character and stays.
    const bool control =
        c < 0x20 || (c == 0x7F && folded.Starts[count + 1] - folded.Starts[count] == 1);
    if (control || c == ' ' || c == ';' || c == '=') {
      break;
    }
    ++count;
  }
  // Counting in characters and cutting at Starts keeps a multi-byte character whole. "srv1;User=x"
  // gives "srv1…", but "srv1" followed by a line break gets no ellipsis.
  std::string name(trimmed.substr(0, folded.Starts[count]));
  // A name cut short says so; its first line is the whole of it.
  if (count < folded.Chars.size() && folded.Chars[count] != '\r' && folded.Chars[count] != '\n')
    name += "…";
  // Masking is still needed because ':' doesn't end a name: "PWD:x" becomes "PWD:***".
  return MaskSecrets(name);
}

}  // namespace r10::platform
