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

// The rest of a strip, laid out piece by piece as the pages ask for it, so a
// band of thousands of rows never sits in memory whole. A feed appends only
// ops whose anchors do not go below those it appended before, and no op of
// its own band.
class StripFeed {
 public:
  virtual ~StripFeed() = default;
  // Appends the next piece to `strip` and raises its Height to what is laid
  // out so far. False once nothing is left: Height, Breaks and Keeps are
  // then final.
  virtual bool Extend(Strip& strip) = 0;
  // The start of a keep range whose end is not laid out yet (the strip's
  // Keeps hold it only once it is), or -1.
  virtual Micro OpenKeep() const = 0;
};

// Hands a strip out page by page. Lengths given to and returned by the
// cursor are measured from the top of what is left, which starts with the
// column headers repeated above rows that a cut moved on.
class StripCursor {
 public:
  explicit StripCursor(Strip strip) : strip_(std::move(strip)) {}
  // A strip whose rest `feed` lays out on demand.
  StripCursor(Strip strip, std::unique_ptr<StripFeed> feed)
      : strip_(std::move(strip)), feed_(std::move(feed)), fed_(feed_ != nullptr) {}

  // Lays out enough of a fed strip that Remaining and ChooseBreak answer for
  // `space` and `capacity` as they would on the whole strip: past both, or
  // to its end.
  void LookAhead(Micro space, Micro capacity);
  // Lays out the rest of a fed strip.
  void Complete();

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
  bool Extend();
  // Drops the ops of a fed strip already handed out.
  void Forget();

  Strip strip_;
  std::unique_ptr<StripFeed> feed_;  // null once the strip is whole
  bool fed_ = false;                 // ops come in anchor order, handed out from the front
  std::vector<std::size_t> order_;   // ops by anchor, sorted at the first cut
  std::size_t next_ = 0;             // first op of order_ not handed out
  Micro from_ = 0;                   // strip position of what is left
  Micro lead_ = 0;                   // height of the headers repeated above it
  std::vector<DrawOp> carry_;        // cut-off halves and headers, strip positions
};

}  // namespace r10::report
