/*
 * Walks the text once with a single position, taking a quoted or a bare item, then the blanks and
 * at most one delimiter after it.
 */
#include "platform/DelimitedText.h"

namespace r10::platform {
namespace {

// The cast keeps UTF-8 bytes from 0x80 up from counting as blanks where char is signed.
bool IsBlank(char c) {
  return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter, char quote) {
  // Like the platform, a NUL ends the text.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::vector<std::string> items;
  std::size_t p = 0;
  const auto skipBlanks = [&] {
    while (p < text.size() && IsBlank(text[p]))
      ++p;
  };
  skipBlanks();
  while (p < text.size()) {
    std::string item;
    if (text[p] == quote) {
      ++p;
      while (p < text.size()) {
        if (text[p] == quote) {
          if (p + 1 < text.size() && text[p + 1] == quote) {
            item.push_back(quote);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item.push_back(text[p++]);
      }
    } else {
      // Standing on a delimiter, the loop takes nothing, which yields the empty item in "01,,08".
      const std::size_t start = p;
      while (p < text.size() && !IsBlank(text[p]) && text[p] != delimiter)
        ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (p < text.size() && text[p] == delimiter) {
      // The outer loop needs a character to start an item, so a delimiter in last place adds its
      // empty item here. In "01, " a blank follows, and none is added.
      if (p + 1 == text.size()) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

}  // namespace r10::platform
