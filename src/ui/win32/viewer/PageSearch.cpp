#include "ui/win32/viewer/PageSearch.h"

#include <algorithm>
#include <tuple>

namespace r10::ui::viewer {
namespace {

// The next character of a UTF-8 text and its length in bytes; an invalid
// byte counts as one character of its own value.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t code = byte;
  if (byte >= 0xF0 && byte < 0xF8) {
    extra = 3;
    code = byte & 0x07;
  } else if (byte >= 0xE0) {
    extra = 2;
    code = byte & 0x0F;
  } else if (byte >= 0xC0) {
    extra = 1;
    code = byte & 0x1F;
  }
  if (extra == 0 || byte >= 0xF8 || at + static_cast<std::size_t>(extra) >= text.size()) {
    length = 1;
    return byte;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return byte;
    }
    code = (code << 6) | (next & 0x3F);
  }
  length = static_cast<std::size_t>(extra) + 1;
  return code;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Latin-1 letters U+00C0..U+00FF without their accents, lower case; '\0'
// where the letter folds to two (Æ, æ, ß) or is no letter (×, ÷).
constexpr char kLatin1Base[] =
    "aaaaaa\0ceeeeiiii"    // À..Ï
    "dnooooo\0ouuuuy\0\0"  // Ð..ß
    "aaaaaa\0ceeeeiiii"    // à..ï
    "dnooooo\0ouuuuy\0y";  // ð..ÿ

// Why accents and case both fold, both ways: the plant's users type without
// accents as often as with them ("nao conforme", "camara"), and a reader of
// Portuguese takes "Câmara" and "camara" for the same word, as the search of
// any browser does. A search for "ç" thus finds "Ç" and also "c".
std::string_view Fold(char32_t code, std::string& scratch) {
  scratch.clear();
  if (code >= 'A' && code <= 'Z') {
    scratch += static_cast<char>(code - 'A' + 'a');
  } else if (code == 0xA0) {
    scratch += ' ';  // a no-break space is a blank to the reader
  } else if (code == 0xC6 || code == 0xE6) {
    scratch = "ae";
  } else if (code == 0xDF) {
    scratch = "ss";
  } else if (code == 0x152 || code == 0x153) {
    scratch = "oe";
  } else if (code == 0x160 || code == 0x161) {
    scratch = "s";
  } else if (code == 0x17D || code == 0x17E) {
    scratch = "z";
  } else if (code == 0x178) {
    scratch = "y";
  } else if (code >= 0xC0 && code <= 0xFF && kLatin1Base[code - 0xC0] != '\0') {
    scratch += kLatin1Base[code - 0xC0];
  } else {
    AppendUtf8(scratch, code);
  }
  return scratch;
}

// The text runs of a page in reading order: by baseline, then from the left.
std::vector<int> ReadingOrder(const report::Page& page) {
  std::vector<int> order;
  for (std::size_t i = 0; i < page.Ops.size(); ++i) {
    if (std::holds_alternative<report::TextOp>(page.Ops[i])) order.push_back(static_cast<int>(i));
  }
  std::stable_sort(order.begin(), order.end(), [&page](int a, int b) {
    const auto& x = std::get<report::TextOp>(page.Ops[static_cast<std::size_t>(a)]);
    const auto& y = std::get<report::TextOp>(page.Ops[static_cast<std::size_t>(b)]);
    return std::tie(x.Baseline, x.X) < std::tie(y.Baseline, y.X);
  });
  return order;
}

}  // namespace

FoldedText FoldForSearch(std::string_view utf8) {
  FoldedText folded;
  folded.Text.reserve(utf8.size());
  folded.Source.reserve(utf8.size() + 1);
  std::string scratch;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 1;
    const char32_t code = Decode(utf8, at, length);
    const std::string_view piece = Fold(code, scratch);
    folded.Text += piece;
    folded.Source.insert(folded.Source.end(), piece.size(), at);
    at += length;
  }
  folded.Source.push_back(utf8.size());
  return folded;
}

std::vector<TextHit> FindInPage(const report::Page& page, int pageIndex, std::string_view needle) {
  std::vector<TextHit> hits;
  const std::string wanted = FoldForSearch(needle).Text;
  if (wanted.empty()) return hits;
  for (int index : ReadingOrder(page)) {
    const auto& text = std::get<report::TextOp>(page.Ops[static_cast<std::size_t>(index)]);
    const FoldedText folded = FoldForSearch(text.Text);
    for (std::size_t at = folded.Text.find(wanted); at != std::string::npos;
         at = folded.Text.find(wanted, at + wanted.size())) {
      const std::size_t last = at + wanted.size() - 1;
      // A hit ends where the source character of its last byte ends (the
      // last entry of Source is the text's length, so one is always found).
      std::size_t end = text.Text.size();
      for (std::size_t next = last + 1; next < folded.Source.size(); ++next) {
        if (folded.Source[next] != folded.Source[last]) {
          end = folded.Source[next];
          break;
        }
      }
      hits.push_back({pageIndex, index, folded.Source[at], end});
    }
  }
  return hits;
}

std::optional<TextHit> FindOnPageAfter(const report::Page& page, int pageIndex,
                                       std::string_view needle, const TextHit* after) {
  const std::vector<TextHit> hits = FindInPage(page, pageIndex, needle);
  if (hits.empty()) return std::nullopt;
  if (after == nullptr || after->PageIndex != pageIndex) return hits.front();
  // Ranks in reading order, so a hit of another needle still has its place.
  const std::vector<int> order = ReadingOrder(page);
  auto rank = [&order](int op) {
    return static_cast<int>(std::find(order.begin(), order.end(), op) - order.begin());
  };
  const auto key = std::make_pair(rank(after->OpIndex), after->Begin);
  for (const TextHit& hit : hits) {
    if (std::make_pair(rank(hit.OpIndex), hit.Begin) > key) return hit;
  }
  return std::nullopt;
}

HitBox BoxOf(const report::Page& page, const TextHit& hit) {
  const auto& text = std::get<report::TextOp>(page.Ops.at(static_cast<std::size_t>(hit.OpIndex)));
  const std::string_view all = text.Text;
  const report::Micro left = report::TextWidth(text.Font, all.substr(0, hit.Begin));
  const report::Micro width =
      report::TextWidth(text.Font, all.substr(hit.Begin, hit.End - hit.Begin));
  const report::Micro ascent = report::Ascent(text.Font);
  const report::Micro height = report::LineHeight(text.Font);
  return {text.X + left, text.Baseline - ascent, width, height};
}

}  // namespace r10::ui::viewer
