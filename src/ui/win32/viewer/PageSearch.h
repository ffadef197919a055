// Finding a text in the pages of a report as a Portuguese reader searches:
// without regard to case or accents. Each text run of a page is searched on
// its own, in reading order (top to bottom, then left to right), so a hit
// never spans two runs. Pure text and geometry: tested without a window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/Page.h"

namespace r10::ui::viewer {

// A text folded for comparison, and for each of its bytes the offset of the
// source character it came from; Source has one more entry, the source's
// length.
struct FoldedText {
  std::string Text;
  std::vector<std::size_t> Source;
};

FoldedText FoldForSearch(std::string_view utf8);

// One occurrence: the text run (the index of its operation on the page) and
// the bytes of its text that match.
struct TextHit {
  int PageIndex = -1;
  int OpIndex = -1;
  std::size_t Begin = 0;
  std::size_t End = 0;

  friend bool operator==(const TextHit&, const TextHit&) = default;
};

// Where a hit lies on its page, in micrometres from the paper's corner.
struct HitBox {
  report::Micro X = 0;
  report::Micro Y = 0;
  report::Micro Width = 0;
  report::Micro Height = 0;
};

// Found texts marked on one page of the viewer: every hit of the page, the
// one found last (an index of Boxes, or -1) more strongly.
struct PageMarks {
  int PageIndex = -1;
  std::vector<HitBox> Boxes;
  int Current = -1;
};

// Every hit of `needle` on the page, in reading order. An empty needle (or
// one that folds to nothing) finds nothing.
std::vector<TextHit> FindInPage(const report::Page& page, int pageIndex, std::string_view needle);

// The first hit on the page after `after` in reading order (any hit when
// `after` is on another page or absent).
std::optional<TextHit> FindOnPageAfter(const report::Page& page, int pageIndex,
                                       std::string_view needle, const TextHit* after);

HitBox BoxOf(const report::Page& page, const TextHit& hit);

}  // namespace r10::ui::viewer
