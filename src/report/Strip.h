// A laid-out band (with the sub-reports it holds) before it is put on a page:
// draw operations with y relative to the strip's top, the places where it may
// be split across pages, and the ranges that should stay on one page.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "report/Page.h"

namespace r10::report {

struct Strip {
  Micro Height = 0;
  std::vector<DrawOp> Ops;
  // For each op, the top of the band that produced it: an op goes with the
  // part of a split that holds its band's top.
  std::vector<Micro> Anchors;
  // Offsets where a page break may fall, ascending, excluding 0 and Height.
  std::vector<Micro> Breaks;
  // [begin, end) ranges kept on one page when they fit on one.
  std::vector<std::pair<Micro, Micro>> Keeps;
  // Rows of a sub-report whose column header prints again above the rows that
  // a page break moves to the next page.
  struct Repeat {
    Micro Begin = 0;
    Micro End = 0;
    std::shared_ptr<const Strip> Header;
  };
  std::vector<Repeat> Repeats;

  void Add(DrawOp op, Micro anchor) {
    Ops.push_back(std::move(op));
    Anchors.push_back(anchor);
  }
  // Appends `child` with its top at `dy`.
  void Embed(Strip&& child, Micro dy);
};

// Moves an op down by dy.
void ShiftOp(DrawOp& op, Micro dy);

// Hands a strip out page by page. Lengths given to and returned by the
// cursor are measured from the top of what is left, which starts with the
// column headers repeated above rows that a cut moved on.
class StripCursor {
 public:
  explicit StripCursor(Strip strip) : strip_(std::move(strip)) {}

  // The height of what is left.
  Micro Remaining() const { return lead_ + strip_.Height - from_; }

  // The longest length <= space at which what is left may be cut without
  // splitting a keep range no taller than `capacity` (any range, with
  // ignoreKeeps); 0 when there is none.
  Micro ChooseBreak(Micro space, Micro capacity, bool ignoreKeeps) const;

  // Appends the ops of the first `length` (a length ChooseBreak gave) to
  // `out`, their top at page position y. Boxes and rules crossing the cut
  // are cut in two; the rest waits for the next Take.
  void Take(Micro length, Micro y, std::vector<DrawOp>& out);

  // Appends everything left, its top at page position y.
  void TakeAll(Micro y, std::vector<DrawOp>& out);

 private:
  Strip strip_;
  std::vector<std::size_t> order_;  // ops by anchor, sorted at the first cut
  std::size_t next_ = 0;            // first op of order_ not handed out
  Micro from_ = 0;                  // strip position of what is left
  Micro lead_ = 0;                  // height of the headers repeated above it
  std::vector<DrawOp> carry_;       // cut-off halves and headers, strip positions
};

}  // namespace r10::report
