#include "report/Strip.h"

#include <algorithm>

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
  for (const Micro b : child.Breaks)
    Breaks.push_back(b + dy);
  // Children usually come top to bottom: sort only when they did not.
  if (before > 0 && Breaks.size() > before && Breaks[before] <= Breaks[before - 1]) {
    std::sort(Breaks.begin(), Breaks.end());
    Breaks.erase(std::unique(Breaks.begin(), Breaks.end()), Breaks.end());
  }
  for (const auto& [begin, end] : child.Keeps)
    Keeps.emplace_back(begin + dy, end + dy);
  for (Repeat& r : child.Repeats)
    Repeats.push_back({r.Begin + dy, r.End + dy, std::move(r.Header)});
}

Micro ChooseBreak(const Strip& strip, Micro limit, Micro capacity, bool ignoreKeeps) {
  for (auto it = strip.Breaks.rbegin(); it != strip.Breaks.rend(); ++it) {
    const Micro b = *it;
    if (b > limit || b <= 0 || b >= strip.Height) continue;
    bool splitsKeep = false;
    if (!ignoreKeeps) {
      for (const auto& [begin, end] : strip.Keeps) {
        if (begin < b && b < end && end - begin <= capacity) {
          splitsKeep = true;
          break;
        }
      }
    }
    if (!splitsKeep) return b;
  }
  return 0;
}

namespace {

// Cuts a vertical extent [y, y + h) at `at`; returns true when it crosses.
bool Crosses(Micro y, Micro h, Micro at) {
  return y < at && at < y + h;
}

}  // namespace

Strip SplitStrip(Strip& strip, Micro at) {
  Strip top, rest;
  top.Height = at;
  rest.Height = strip.Height - at;
  for (std::size_t i = 0; i < strip.Ops.size(); ++i) {
    DrawOp& op = strip.Ops[i];
    const Micro anchor = strip.Anchors[i];
    if (auto* r = std::get_if<RectOp>(&op); r && Crosses(r->Y, r->H, at)) {
      RectOp lower = *r;
      lower.Y = 0;
      lower.H = r->Y + r->H - at;
      r->H = at - r->Y;
      top.Add(std::move(op), anchor);
      rest.Add(lower, 0);
      continue;
    }
    if (auto* l = std::get_if<LineOp>(&op); l && l->X1 == l->X2) {
      const Micro y1 = std::min(l->Y1, l->Y2), y2 = std::max(l->Y1, l->Y2);
      if (Crosses(y1, y2 - y1, at)) {
        LineOp lower = *l;
        lower.Y1 = 0;
        lower.Y2 = y2 - at;
        l->Y1 = y1;
        l->Y2 = at;
        top.Add(std::move(op), anchor);
        rest.Add(lower, 0);
        continue;
      }
    }
    if (anchor < at) {
      top.Add(std::move(op), anchor);
    } else {
      ShiftOp(op, -at);
      rest.Add(std::move(op), anchor - at);
    }
  }
  for (const Micro b : strip.Breaks)
    if (b > at) rest.Breaks.push_back(b - at);
  for (const auto& [begin, end] : strip.Keeps) {
    if (end > at) rest.Keeps.emplace_back(std::max<Micro>(0, begin - at), end - at);
  }
  std::vector<Strip::Repeat> crossing;
  for (Strip::Repeat& r : strip.Repeats) {
    if (r.Begin < at && at < r.End) {
      crossing.push_back(r);
    } else if (r.Begin >= at) {
      rest.Repeats.push_back({r.Begin - at, r.End - at, r.Header});
    }
  }
  if (!crossing.empty()) {
    std::sort(crossing.begin(), crossing.end(),
              [](const Strip::Repeat& a, const Strip::Repeat& b) { return a.Begin < b.Begin; });
    Strip headed;
    Micro y = 0;
    for (const Strip::Repeat& r : crossing) {
      Strip header = *r.Header;
      const Micro h = header.Height;
      headed.Embed(std::move(header), y);
      y += h;
    }
    for (const Strip::Repeat& r : crossing)
      headed.Repeats.push_back({y, r.End - at + y, r.Header});
    headed.Height = y;
    headed.Embed(std::move(rest), y);
    headed.Height = y + (strip.Height - at);
    rest = std::move(headed);
  }
  strip = std::move(rest);
  return top;
}

}  // namespace r10::report
