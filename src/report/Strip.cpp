/*
 * Joins laid-out strips into one and hands a strip out in page-sized pieces. Embed moves a child's
 * ops, breaks, keeps and repeats into the parent's coordinates. For each page LookAhead can pull
 * enough from the feed, ChooseBreak then names a length, and Take cuts there; TakeAll ends the
 * strip. Between cuts, from_ is the strip position of the last cut, lead_ the height of the
 * headers repeated above it, and carry_ the ops owed to the next piece.
 */
#include "report/Strip.h"

#include <algorithm>
#include <optional>

namespace r10::report {

void ShiftOp(DrawOp& op, Micro dy) {
  struct Shifter {
    Micro dy;
    void operator()(TextOp& t) const {
      t.Baseline += dy;
      t.ClipY += dy;
    }
    void operator()(LineOp& l) const {
      l.Y1 += dy;
      l.Y2 += dy;
    }
    void operator()(RectOp& r) const { r.Y += dy; }
    void operator()(ImageOp& i) const { i.Y += dy; }
  };
  std::visit(Shifter{dy}, op);
}

void Strip::Embed(Strip&& child, Micro dy) {
  for (std::size_t i = 0; i < child.Ops.size(); ++i) {
    ShiftOp(child.Ops[i], dy);
    Add(std::move(child.Ops[i]), child.Anchors[i] + dy);
  }
  const std::size_t before = Breaks.size();
  // ChooseBreak searches Breaks by bisection, so the list must stay ascending after the child's
  // offsets are added.
  for (const Micro b : child.Breaks)
    Breaks.push_back(b + dy);
  // Children usually come top to bottom: sort only when they did not.
  if (before > 0 && Breaks.size() > before && Breaks[before] <= Breaks[before - 1]) {
    std::sort(Breaks.begin(), Breaks.end());
    Breaks.erase(std::unique(Breaks.begin(), Breaks.end()), Breaks.end());
  }
  for (const auto& [begin, end] : child.Keeps)
    Keeps.emplace_back(begin + dy, end + dy);
  // The header strip itself is not shifted: its ops stay relative to its own top until Take places
  // them above a cut.
  for (Repeat& r : child.Repeats)
    Repeats.push_back({r.Begin + dy, r.End + dy, std::move(r.Header)});
}

// Walks back from the last break within reach. With from_ 100, lead_ 20 and space 200 the limit is
// 280; of breaks 150, 250 and 300 it tries 250 and returns 170. If a keep of 240 to 260 fits the
// capacity, 250 is refused and 150 gives 70. A keep taller than the capacity blocks nothing, since
// it has to be split anyway.
Micro StripCursor::ChooseBreak(Micro space, Micro capacity, bool ignoreKeeps) const {
  const Micro limit = from_ + space - lead_;
  const auto& breaks = strip_.Breaks;
  for (auto it = std::upper_bound(breaks.begin(), breaks.end(), limit); it != breaks.begin();) {
    const Micro b = *--it;
    if (b <= from_) break;
    if (b >= strip_.Height) continue;
    bool splitsKeep = false;
    if (!ignoreKeeps) {
      for (const auto& [begin, end] : strip_.Keeps) {
        if (begin < b && b < end && end - begin <= capacity) {
          splitsKeep = true;
          break;
        }
      }
    }
    if (!splitsKeep) return b - from_ + lead_;
  }
  return 0;
}

namespace {

// Cuts a box or a vertical rule that crosses `at` into the part above, left
// in `op`, and the part below, returned. Anything else does not cross.
std::optional<DrawOp> CutAt(DrawOp& op, Micro at) {
  if (auto* r = std::get_if<RectOp>(&op); r && r->Y < at && at < r->Y + r->H) {
    RectOp lower = *r;
    lower.Y = at;
    // Worked out before r->H shrinks: a box at 10 of height 30 cut at 25 leaves 15 above and 15
    // below.
    lower.H = r->Y + r->H - at;
    r->H = at - r->Y;
    return lower;
  }
  if (auto* l = std::get_if<LineOp>(&op); l && l->X1 == l->X2) {
    // A rule may be drawn bottom to top, so its ends are put in order before it is split.
    const Micro y1 = std::min(l->Y1, l->Y2), y2 = std::max(l->Y1, l->Y2);
    if (y1 < at && at < y2) {
      LineOp lower = *l;
      lower.Y1 = at;
      lower.Y2 = y2;
      l->Y1 = y1;
      l->Y2 = at;
      return lower;
    }
  }
  return std::nullopt;
}

}  // namespace

// True means the feed was asked, not that more remains: its last call may still have appended ops,
// and only the call after that returns false.
bool StripCursor::Extend() {
  if (!feed_) return false;
  if (!feed_->Extend(strip_)) feed_.reset();
  return true;
}

void StripCursor::LookAhead(Micro space, Micro capacity) {
  while (feed_) {
    const Micro open = feed_->OpenKeep();
    // An unfinished keep could still forbid a break, unless the part laid out already exceeds the
    // capacity and so no longer counts for ChooseBreak.
    const bool keepKnown = open < 0 || strip_.Height - open > capacity;
    if (Remaining() > space && keepKnown) return;
    Extend();
  }
}

void StripCursor::Complete() {
  while (Extend()) {
  }
}

void StripCursor::Forget() {
  const auto handedOut = static_cast<std::ptrdiff_t>(next_);
  strip_.Ops.erase(strip_.Ops.begin(), strip_.Ops.begin() + handedOut);
  strip_.Anchors.erase(strip_.Anchors.begin(), strip_.Anchors.begin() + handedOut);
  // Ops and Anchors lost the same prefix, so they still match index by index and the next op is
  // again the first.
  next_ = 0;
}

void StripCursor::Take(Micro length, Micro y, std::vector<DrawOp>& out) {
  // The length includes the repeated headers, the strip position does not. With from_ 100, lead_
  // 20, length 170 and y 50, the cut is at 250 and delta is -30, so the headers' top at 80 lands
  // on 50.
  const Micro at = from_ + length - lead_;
  const Micro delta = y + lead_ - from_;
  if (!fed_ && order_.empty() && !strip_.Ops.empty()) {
    order_.resize(strip_.Ops.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
      order_[i] = i;
    // Stable, so ops with the same anchor keep their drawing order and later ones still paint over
    // earlier ones.
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
      return strip_.Anchors[a] < strip_.Anchors[b];
    });
  }
  std::vector<DrawOp> carry;
  auto handOut = [&](DrawOp& op) {
    // The cut comes before the shift because `at` is a strip position; the lower half stays in
    // strip positions for the next piece.
    if (std::optional<DrawOp> lower = CutAt(op, at)) carry.push_back(std::move(*lower));
    ShiftOp(op, delta);
    out.push_back(std::move(op));
  };
  for (DrawOp& op : carry_)
    handOut(op);
  if (fed_) {
    // Fed ops come in anchor order.
    for (; next_ < strip_.Ops.size() && strip_.Anchors[next_] < at; ++next_)
      handOut(strip_.Ops[next_]);
    Forget();
  } else {
    for (; next_ < order_.size() && strip_.Anchors[order_[next_]] < at; ++next_)
      handOut(strip_.Ops[order_[next_]]);
  }

  // The headers of the sub-reports the cut falls in, outer first, stacked
  // just above the cut.
  std::vector<const Strip::Repeat*> crossing;
  for (const Strip::Repeat& r : strip_.Repeats)
    if (r.Begin < at && at < r.End) crossing.push_back(&r);
  std::sort(crossing.begin(), crossing.end(),
            [](const Strip::Repeat* a, const Strip::Repeat* b) { return a->Begin < b->Begin; });
  Micro lead = 0;
  for (const Strip::Repeat* r : crossing)
    lead += r->Header->Height;
  // For a cut at 250 and headers of 10 and 20, the outer one goes to 220 and the inner one to 230.
  // The next piece starts at 250 with a lead of 30, which puts them at its top.
  Micro top = at - lead;
  for (const Strip::Repeat* r : crossing) {
    for (DrawOp op : r->Header->Ops) {
      ShiftOp(op, top);
      carry.push_back(std::move(op));
    }
    top += r->Header->Height;
  }
  carry_ = std::move(carry);
  from_ = at;
  lead_ = lead;
}

void StripCursor::TakeAll(Micro y, std::vector<DrawOp>& out) {
  Complete();
  const Micro delta = y + lead_ - from_;
  for (DrawOp& op : carry_) {
    ShiftOp(op, delta);
    out.push_back(std::move(op));
  }
  carry_.clear();
  // An empty order_ means no cut has sorted the ops, so they go out as they were added; otherwise
  // the rest follows the sorted order.
  if (fed_ || order_.empty()) {
    for (std::size_t i = next_; i < strip_.Ops.size(); ++i) {
      DrawOp& op = strip_.Ops[i];
      ShiftOp(op, delta);
      out.push_back(std::move(op));
    }
    strip_.Ops.clear();
    strip_.Anchors.clear();
    next_ = 0;
  } else {
    for (; next_ < order_.size(); ++next_) {
      DrawOp& op = strip_.Ops[order_[next_]];
      ShiftOp(op, delta);
      out.push_back(std::move(op));
    }
  }
  // Leaves Remaining at 0.
  from_ = strip_.Height;
  lead_ = 0;
}

}  // namespace r10::report
