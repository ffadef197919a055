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

// The largest break <= limit that splits no keep range no taller than
// `capacity`; 0 when there is none. With ignoreKeeps, keep ranges count for
// nothing.
Micro ChooseBreak(const Strip& strip, Micro limit, Micro capacity, bool ignoreKeeps);

// Splits at `at`: returns the part above, leaves the rest (moved up) in
// `strip`. Boxes and rules crossing the cut are cut in two; the rest starts
// with the column headers of the sub-reports the cut falls in, outer first.
Strip SplitStrip(Strip& strip, Micro at);

}  // namespace r10::report
