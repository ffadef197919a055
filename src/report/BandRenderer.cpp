/*
 * Turns a band into a Strip by walking its elements and adding one or more drawing operations for
 * each that prints. Render and RenderFed fire the band's hook first, then lay out its sub-reports
 * before its own elements, because the sub-reports' heights decide how far the band and its
 * growing shapes stretch. RenderSubReport walks a child report in one go, while SubReportFeed does
 * the same walk a row at a time. Both move the child's own pipeline and keep sums inside its Calc
 * elements, so two walks over one child must not overlap.
 */
#include "report/BandRenderer.h"

#include <algorithm>
#include <optional>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "report/DisplayFormat.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace r10::report {
namespace {

// Goes into regions at any depth but passes over sub-reports: their sums belong to the child
// report, whose own walk resets and accumulates them.
template <typename F>
void ForEachCalc(std::vector<std::unique_ptr<Element>>& elements, F&& f) {
  for (auto& e : elements) {
    if (e->GetKind() == Element::Kind::Calc) f(static_cast<Calc&>(*e));
    if (e->GetKind() == Element::Kind::Region) ForEachCalc(static_cast<Region&>(*e).Children, f);
  }
}

// Any band may be absent. The casts add the bands that only a ChildReport or only a Report has, so
// one call serves both kinds of set.
template <typename F>
void ForEachOwnBand(BandSet& set, F&& f) {
  for (Band* b : {set.Title.get(), set.Detail.get(), set.Summary.get()})
    if (b) f(*b);
  if (auto* child = dynamic_cast<ChildReport*>(&set)) {
    for (Band* b : {child->ColumnHeader.get(), child->ColumnFooter.get()})
      if (b) f(*b);
  }
  if (auto* report = dynamic_cast<Report*>(&set)) {
    for (auto& g : report->Groups) {
      for (Band* b : {g->Header.get(), g->Footer.get()})
        if (b) f(*b);
    }
    for (Band* b : {report->PageHeader.get(), report->PageFooter.get()})
      if (b) f(*b);
  }
}

}  // namespace

namespace {

// Elements may share a pipeline, so one that is already open is left as it stands.
void OpenIfClosed(Pipeline* pipeline) {
  if (pipeline && !pipeline->IsOpen()) pipeline->Open();
}

// Recurses through regions, and through sub-reports by way of BandRenderer::OpenPipelines.
// Visibility is not looked at, so an element that a handler shows later has its source open too.
void OpenElementPipelines(std::vector<std::unique_ptr<Element>>& elements) {
  for (auto& e : elements) {
    switch (e->GetKind()) {
      case Element::Kind::DBText:
        OpenIfClosed(static_cast<DBText&>(*e).Source);
        break;
      case Element::Kind::Calc:
        OpenIfClosed(static_cast<Calc&>(*e).Source);
        break;
      case Element::Kind::Region:
        OpenElementPipelines(static_cast<Region&>(*e).Children);
        break;
      case Element::Kind::SubReport:
        BandRenderer::OpenPipelines(static_cast<SubReport&>(*e).Report());
        break;
      default:
        break;
    }
  }
}

}  // namespace

void BandRenderer::OpenPipelines(BandSet& set) {
  OpenIfClosed(set.Source);
  ForEachOwnBand(set, [](Band& b) { OpenElementPipelines(b.Elements); });
}

// A sub-report's walk calls this before its first band, so a child printed again for the next
// outer record starts its sums from 0.
void BandRenderer::ResetCalcs(BandSet& set) {
  ForEachOwnBand(set, [](Band& b) { ForEachCalc(b.Elements, [](Calc& c) { c.Total = 0; }); });
}

// Adds whatever record each Calc's own Source stands on, so it must run once per record and before
// Next. Hidden bands and elements are summed as well.
void BandRenderer::AccumulateCalcs(BandSet& set) {
  ForEachOwnBand(set, [](Band& b) {
    ForEachCalc(b.Elements, [](Calc& c) {
      if (!c.Source || c.Field.empty() || !c.Source->IsOpen() || c.Source->IsEmpty()) return;
      const Value v = c.Source->FieldValue(c.Field);
      // Nulls, texts and dates leave the sum as it was.
      if (v.GetKind() == Value::Kind::Number) c.Total += v.AsNumber();
    });
  });
}

// Sets pageCountPending when the text holds kPageCountMark in place of the number of pages, which
// is not known yet. On page 3, with the words "Page" and "of", PageNofM gives "Page 3 of "
// followed by the mark.
std::string BandRenderer::TextOf(Element& element, bool& pageCountPending) const {
  pageCountPending = false;
  switch (element.GetKind()) {
    case Element::Kind::Label:
      return static_cast<Label&>(element).Caption;
    case Element::Kind::DBText: {
      auto& t = static_cast<DBText&>(element);
      // A source without records prints nothing, as a blank field.
      if (!t.Source || !t.Source->IsOpen() || t.Source->IsEmpty()) return {};
      return FormatValue(t.Source->FieldValue(t.Field), t.DisplayFormat, t.BlankWhenZero,
                         options_.Settings);
    }
    case Element::Kind::Calc: {
      auto& c = static_cast<Calc&>(element);
      return FormatValue(Value::Number(c.Total), c.DisplayFormat, c.BlankWhenZero,
                         options_.Settings);
    }
    case Element::Kind::SystemVariable: {
      auto& v = static_cast<SystemVariable&>(element);
      const std::string page = std::to_string(page_);
      const std::string count(1, kPageCountMark);
      switch (v.What) {
        case SystemVariable::Variable::PrintDate:
          return platform::FormatDateTime(
              v.DisplayFormat.empty() ? options_.Settings.ShortDateFormat : v.DisplayFormat,
              options_.Now, options_.Settings);
        case SystemVariable::Variable::PrintDateTime:
          return platform::FormatDateTime(v.DisplayFormat.empty()
                                              ? options_.Settings.ShortDateFormat + " hh:nn:ss"
                                              : v.DisplayFormat,
                                          options_.Now, options_.Settings);
        case SystemVariable::Variable::PageNumber:
          return page;
        case SystemVariable::Variable::PageDescription:
          return options_.PageWord + " " + page;
        case SystemVariable::Variable::PageNofM:
          pageCountPending = true;
          return options_.PageWord + " " + page + " " + options_.OfWord + " " + count;
        case SystemVariable::Variable::PageCount:
          pageCountPending = true;
          return count;
      }
      return {};
    }
    default:
      return {};
  }
}

// `left` is the band's left edge, while vertical positions count from the band's top. `growth` is
// how much taller the band came out than its own Height.
void BandRenderer::RenderElement(Element& element, Micro left, Micro growth, Strip& strip) {
  if (!element.Visible) return;
  const Micro x = left + element.Left;
  switch (element.GetKind()) {
    case Element::Kind::Label:
    case Element::Kind::DBText:
    case Element::Kind::Calc:
    case Element::Kind::SystemVariable: {
      auto& t = static_cast<TextElement&>(element);
      bool pending = false;
      std::string text = TextOf(element, pending);
      const FontKey font = KeyOf(t.TextFont);
      Micro boxLeft = x, boxWidth = t.Width;
      const Micro width = TextWidth(font, text);
      // With a pending page count the final width is unknown, so the box stays as designed.
      // Otherwise a right-aligned text keeps its right edge: with Width 30000 and a text 20000
      // wide, the box starts at x + 10000 and still ends at x + 30000.
      if (t.AutoSize && !pending) {
        boxWidth = width;
        if (t.Alignment == Align::Right) boxLeft = x + t.Width - width;
      }
      // The background is added before the text so that it precedes it in the strip. It is added
      // even when there is no text to place.
      if (!t.Transparent) {
        RectOp back;
        back.X = boxLeft;
        back.Y = t.Top;
        back.W = boxWidth;
        back.H = t.Height;
        back.Filled = true;
        back.Brush = t.BackColor;
        strip.Add(back, 0);
      }
      // Aligns one line in the box by the width known now: centred in a box 30000 wide, a line of
      // 20000 starts 5000 in. The box and alignment go along in the operation because a text with
      // a pending count gets its final width later.
      auto place = [&](std::string line, Micro lineWidth, Micro baseline) {
        TextOp op;
        op.Font = font;
        op.Color = t.TextFont.Color;
        op.Baseline = baseline;
        op.Width = lineWidth;
        op.BoxLeft = boxLeft;
        op.BoxWidth = boxWidth;
        op.BoxAlign = t.Alignment;
        switch (t.Alignment) {
          case Align::Left:
            op.X = boxLeft;
            break;
          case Align::Right:
            op.X = boxLeft + boxWidth - op.Width;
            break;
          case Align::Centre:
            op.X = boxLeft + (boxWidth - op.Width) / 2;
            break;
        }
        op.Text = std::move(line);
        op.PageCountPending = pending;
        strip.Add(std::move(op), 0);
      };
      const Micro ascent = Ascent(font);
      // AutoSize wins over WordWrap: such a text stays on one line.
      if (t.WordWrap && !t.AutoSize) {
        const std::vector<std::string> lines = WrapText(font, text, t.Width);
        const Micro lineHeight = LineHeight(font);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const Micro baseline = t.Top + ascent + static_cast<Micro>(i) * lineHeight;
          // The first line prints even in a box too low for it. With Top 0, Height 10000, ascent
          // 3000 and line height 4000 the baselines are 3000, 7000 and 11000, so the third line is
          // dropped.
          if (i > 0 && baseline > t.Top + t.Height) break;
          // An empty line adds no operation but still takes its height, since the baseline comes
          // from the index.
          if (!lines[i].empty()) place(lines[i], TextWidth(font, lines[i]), baseline);
        }
      } else if (!text.empty()) {
        if (!t.AutoSize && !pending && width > t.Width) {
          // Cutting at both edges would show a wrong but plausible value (an
          // ID without its first and last digits): smaller, else visibly cut
          // at its end. The baseline stays the row's.
          FittedText fitted = FitText(font, text, t.Width);
          place(std::move(fitted.Text), fitted.Width, t.Top + ascent);
          // `place` filled in the element's own font, but the fitted width was measured with the
          // font FitText chose, so the two must go together.
          std::get<TextOp>(strip.Ops.back()).Font = fitted.Font;
        } else {
          const bool overflows = !t.AutoSize && width > t.Width;
          place(std::move(text), width, t.Top + ascent);
          if (overflows) {
            // Only a page count's text, whose final width comes later.
            auto& op = std::get<TextOp>(strip.Ops.back());
            op.Clipped = true;
            op.ClipX = boxLeft;
            op.ClipY = t.Top;
            op.ClipW = t.Width;
            op.ClipH = t.Height;
          }
        }
      }
      break;
    }
    case Element::Kind::Shape: {
      auto& s = static_cast<Shape&>(element);
      RectOp r;
      r.X = x;
      r.Y = s.Top;
      r.W = s.Width;
      // In a band of 5000 that came out at 12000, growth is 7000 and a growing shape of 4000
      // becomes 11000.
      r.H = s.Height + (s.GrowsWithBand ? growth : 0);
      r.Filled = s.Filled;
      r.Brush = s.BrushColor;
      r.PenWidth = s.PenWidth;
      r.Pen = s.PenColor;
      strip.Add(r, 0);
      break;
    }
    case Element::Kind::Line: {
      auto& l = static_cast<Line&>(element);
      LineOp op;
      op.Weight = l.Weight;
      op.Color = l.Color;
      const Micro height = l.Height + (l.GrowsWithBand ? growth : 0);
      // The rule is moved inwards by half its weight so that the stroke stays inside the box: with
      // Top 1000 and Weight 200 it runs at 1100 and covers 1000 to 1200.
      const Micro half = l.Weight / 2;
      switch (l.Edge) {
        case Line::Position::Top:
        case Line::Position::Bottom:
          op.X1 = x;
          op.X2 = x + l.Width;
          op.Y1 = op.Y2 = l.Edge == Line::Position::Top ? l.Top + half : l.Top + height - half;
          break;
        case Line::Position::Left:
        case Line::Position::Right:
          op.X1 = op.X2 = l.Edge == Line::Position::Left ? x + half : x + l.Width - half;
          op.Y1 = l.Top;
          op.Y2 = l.Top + height;
          break;
      }
      strip.Add(op, 0);
      break;
    }
    case Element::Kind::Image: {
      auto& i = static_cast<Image&>(element);
      // Besides skipping a missing picture, this keeps the divisions below from dividing by zero.
      if (!i.Bitmap || i.Bitmap->Width <= 0 || i.Bitmap->Height <= 0) break;
      // Largest size with the picture's aspect ratio that fits the box.
      const double sx = static_cast<double>(i.Width) / i.Bitmap->Width;
      const double sy = static_cast<double>(i.Height) / i.Bitmap->Height;
      // A picture of 200 x 100 in a box of 10000 x 10000 gives 50 and 100; the smaller makes it
      // 10000 x 5000, placed 2500 below the box's top. Adding 0.5 before the cast rounds to the
      // nearest unit.
      const double scale = std::min(sx, sy);
      ImageOp op;
      op.W = static_cast<Micro>(i.Bitmap->Width * scale + 0.5);
      op.H = static_cast<Micro>(i.Bitmap->Height * scale + 0.5);
      op.X = x + (i.Width - op.W) / 2;
      op.Y = i.Top + (i.Height - op.H) / 2;
      op.Image = i.Bitmap;
      strip.Add(std::move(op), 0);
      break;
    }
    case Element::Kind::Region: {
      // Children are placed relative to the band, so they get `left` and not the region's x. A
      // hidden region has already returned above, which hides them all. Sub-reports are left to
      // Lay, which embeds their strips itself.
      for (auto& child : static_cast<Region&>(element).Children)
        if (child->GetKind() != Element::Kind::SubReport)
          RenderElement(*child, left, growth, strip);
      break;
    }
    case Element::Kind::SubReport:
      break;  // laid out by Render
  }
}

// The hook runs before anything is read, since it may change Visible or any other property.
// `printed` lets a caller tell a hidden band from a visible one of no height.
Strip BandRenderer::Render(Band& band, Micro left, bool* printed) {
  if (band.BeforePrint) band.BeforePrint();
  if (printed) *printed = band.Visible;
  if (!band.Visible) return {};
  return Lay(band, left);
}

Strip BandRenderer::Lay(Band& band, Micro left) {
  Strip strip;

  // The visible sub-reports, those in visible regions included.
  std::vector<SubReport*> subReports;
  // A lambda cannot name itself, so it receives itself as `self` to go into nested regions.
  auto collect = [&subReports](auto& self,
                               std::vector<std::unique_ptr<Element>>& elements) -> void {
    for (auto& e : elements) {
      if (!e->Visible) continue;
      if (e->GetKind() == Element::Kind::SubReport)
        subReports.push_back(static_cast<SubReport*>(e.get()));
      if (e->GetKind() == Element::Kind::Region) self(self, static_cast<Region&>(*e).Children);
    }
  };
  collect(collect, band.Elements);
  std::vector<std::pair<SubReport*, Strip>> children;
  Micro height = band.Height;
  for (SubReport* sub : subReports) {
    Strip child = RenderSubReport(*sub, left + sub->Left);
    // A band of 5000 with a sub-report at Top 3000 that is 9000 high grows to 12000. The height
    // starts from the band's own, so growth is never negative. Without GrowsToFit the rows are
    // still embedded but the height stays.
    if (band.GrowsToFit) height = std::max(height, sub->Top + child.Height);
    children.emplace_back(sub, std::move(child));
  }
  strip.Height = height;
  const Micro growth = height - band.Height;
  strip.Ops.reserve(band.Elements.size());
  strip.Anchors.reserve(band.Elements.size());
  for (auto& e : band.Elements)
    RenderElement(*e, left, growth, strip);
  for (auto& [sub, child] : children) {
    // Both are read before the child strip is moved away, as the range to keep together needs them
    // afterwards.
    const Micro top = sub->Top, childHeight = child.Height;
    strip.Embed(std::move(child), top);
    if (sub->KeepTogether && childHeight > 0) strip.Keeps.emplace_back(top, top + childHeight);
  }
  return strip;
}

// Walks the child's source from its first record to the end and leaves it there. Offsets in the
// result count from the sub-report's top; the caller moves them to their place in the band.
Strip BandRenderer::RenderSubReport(SubReport& sub, Micro left) {
  ChildReport& child = sub.Report();
  Strip out;
  Pipeline* source = child.Source;
  if (!source) return out;
  if (!source->IsOpen()) source->Open();
  // The holding band's BeforePrint has already run, so whatever it did to the source holds for
  // this walk.
  source->First();
  if (source->Eof()) return out;  // no records: not even title and summary

  ResetCalcs(child);
  Micro y = 0;
  // Adds a band at the current offset and a possible page break below it. A band without height
  // adds no break, which would only repeat the one before.
  auto append = [&](Band* band) {
    if (!band) return;
    Strip s = Render(*band, left);
    const Micro h = s.Height;
    out.Embed(std::move(s), y);
    y += h;
    if (h > 0) out.Breaks.push_back(y);
  };
  append(child.Title.get());
  std::shared_ptr<const Strip> header;
  if (child.ColumnHeader) {
    Strip s = Render(*child.ColumnHeader, left);
    // The strip is copied for repetition because the original is moved into the output just below.
    // No break is recorded under the header, so none is offered between it and the first row.
    if (s.Height > 0) header = std::make_shared<const Strip>(s);
    const Micro h = s.Height;
    out.Embed(std::move(s), y);
    y += h;
  }
  const Micro rowsBegin = y;
  std::vector<Micro> columns = child.ColumnLefts;
  if (columns.empty()) columns.push_back(0);
  // Each round lays out one record per column, side by side, and the tallest sets the row's
  // height. Five records in two columns make rows of two, two and one.
  while (!source->Eof()) {
    Micro rowHeight = 0;
    std::vector<Strip> row;
    for (std::size_t c = 0; c < columns.size() && !source->Eof(); ++c) {
      // Summing comes before rendering, so a Calc in the detail includes the record being printed.
      // It happens without a Detail band too, for the sake of the summary.
      AccumulateCalcs(child);
      if (child.Detail) {
        row.push_back(Render(*child.Detail, left + columns[c]));
        rowHeight = std::max(rowHeight, row.back().Height);
      }
      source->Next();
    }
    for (Strip& s : row)
      out.Embed(std::move(s), y);
    y += rowHeight;
    if (rowHeight > 0) out.Breaks.push_back(y);
  }
  // The header's range covers the rows alone, not the column footer or summary.
  if (header && y > rowsBegin) out.Repeats.push_back({rowsBegin, y, header});
  append(child.ColumnFooter.get());
  append(child.Summary.get());
  out.Height = y;
  // A break at the very bottom would separate nothing, so it is dropped.
  if (!out.Breaks.empty() && out.Breaks.back() == y) out.Breaks.pop_back();
  return out;
}

namespace {

// Hidden sub-reports count too, because a handler may show one while the rows print.
bool HoldsSubReport(const std::vector<std::unique_ptr<Element>>& elements) {
  for (const auto& e : elements) {
    if (e->GetKind() == Element::Kind::SubReport) return true;
    if (e->GetKind() == Element::Kind::Region &&
        HoldsSubReport(static_cast<const Region&>(*e).Children)) {
      return true;
    }
  }
  return false;
}

// The band's one element, when it is a visible sub-report whose rows can be
// fed: its own bands hold no sub-report, so what they lay out comes in
// anchor order.
SubReport* FeedableSubReport(Band& band) {
  // Null makes RenderFed lay the band out whole. A band that does not grow has a fixed height, so
  // its rows are not fed.
  if (!band.GrowsToFit || band.Elements.size() != 1) return nullptr;
  Element& only = *band.Elements.front();
  if (!only.Visible || only.GetKind() != Element::Kind::SubReport) return nullptr;
  auto& sub = static_cast<SubReport&>(only);
  ChildReport& child = sub.Report();
  for (Band* b : {child.Title.get(), child.ColumnHeader.get(), child.Detail.get(),
                  child.ColumnFooter.get(), child.Summary.get()}) {
    if (b && HoldsSubReport(b->Elements)) return nullptr;
  }
  return &sub;
}

}  // namespace

// RenderSubReport's walk, one row per Extend, appending to the band's strip
// directly (the sub-report's top added to every offset). The break below
// the last row laid out waits for the next piece: the last break of the
// whole is dropped, and nobody may cut at one that might be it.
class BandRenderer::SubReportFeed : public StripFeed {
 public:
  SubReportFeed(BandRenderer& renderer, Band& band, SubReport& sub, Micro left)
      : renderer_(renderer),
        band_(band),
        sub_(sub),
        child_(sub.Report()),
        left_(left + sub.Left),
        top_(sub.Top),
        page_(renderer.PageNumber()) {}

  // Lays out what precedes the rows. False when the sub-report has no
  // records: the strip is then whole.
  bool Start(Strip& strip) {
    Pipeline* source = child_.Source;
    bool rows = source != nullptr;
    if (rows) {
      if (!source->IsOpen()) source->Open();
      source->First();
      rows = !source->Eof();
    }
    if (!rows) {
      // The same height Lay gives a growing band whose sub-report comes out empty.
      strip.Height = std::max(band_.Height, top_);
      return false;
    }
    ResetCalcs(child_);
    Append(strip, child_.Title.get());
    if (child_.ColumnHeader) {
      Strip s = renderer_.Render(*child_.ColumnHeader, left_);
      if (s.Height > 0) header_ = std::make_shared<const Strip>(s);
      const Micro h = s.Height;
      strip.Embed(std::move(s), top_ + y_);
      y_ += h;
    }
    rowsBegin_ = y_;
    columns_ = child_.ColumnLefts;
    if (columns_.empty()) columns_.push_back(0);
    // The band's own Height is left out until the last step, since rows may still follow.
    strip.Height = top_ + y_;
    return true;
  }

  // Returns whether more is to come, not whether something was added. With three records in one
  // column, three calls add a row each and return true; the fourth adds the footer and summary and
  // returns false.
  bool Extend(Strip& strip) override {
    if (done_) return false;
    const int page = renderer_.PageNumber();
    // The renderer is shared with the pages laid out between calls, so its page number is swapped
    // only for this step and put back even when a hook or the source throws.
    renderer_.SetPageNumber(page_);
    try {
      Step(strip);
    } catch (...) {
      renderer_.SetPageNumber(page);
      throw;
    }
    renderer_.SetPageNumber(page);
    return !done_;
  }

  // The top of a range to keep together whose end is not known yet, or -1. The last step records
  // the finished range in the strip's Keeps instead.
  Micro OpenKeep() const override { return !done_ && sub_.KeepTogether ? top_ : -1; }

 private:
  void Step(Strip& strip) {
    Pipeline& source = *child_.Source;
    if (!source.Eof()) {
      Micro rowHeight = 0;
      std::vector<Strip> row;
      for (std::size_t c = 0; c < columns_.size() && !source.Eof(); ++c) {
        AccumulateCalcs(child_);
        if (child_.Detail) {
          row.push_back(renderer_.Render(*child_.Detail, left_ + columns_[c]));
          rowHeight = std::max(rowHeight, row.back().Height);
        }
        source.Next();
      }
      for (Strip& s : row)
        strip.Embed(std::move(s), top_ + y_);
      y_ += rowHeight;
      if (rowHeight > 0) Break(strip);
      // One repeat entry is stretched row by row instead of adding one per row. Rows without
      // height do not start it.
      if (header_ && y_ > rowsBegin_) {
        if (!repeat_) {
          strip.Repeats.push_back({top_ + rowsBegin_, top_ + y_, header_});
          repeat_ = strip.Repeats.size();
        }
        strip.Repeats[repeat_ - 1].End = top_ + y_;
      }
      strip.Height = top_ + y_;
      return;
    }
    Append(strip, child_.ColumnFooter.get());
    Append(strip, child_.Summary.get());
    // The waiting break is kept only if something lies below it. With a title of 2000, a header of
    // 1000 and nothing of any height after them, it waits at 2000 while the end is 3000, so it is
    // added.
    if (pendingBreak_ && *pendingBreak_ != top_ + y_) strip.Breaks.push_back(*pendingBreak_);
    pendingBreak_.reset();
    strip.Height = std::max(band_.Height, top_ + y_);
    if (sub_.KeepTogether && y_ > 0) strip.Keeps.emplace_back(top_, top_ + y_);
    done_ = true;
  }

  void Append(Strip& strip, Band* band) {
    if (!band) return;
    Strip s = renderer_.Render(*band, left_);
    const Micro h = s.Height;
    strip.Embed(std::move(s), top_ + y_);
    y_ += h;
    if (h > 0) Break(strip);
  }

  // Each new break releases the one before it, so the strip never holds the latest.
  void Break(Strip& strip) {
    if (pendingBreak_) strip.Breaks.push_back(*pendingBreak_);
    pendingBreak_ = top_ + y_;
  }

  // The feed owns none of these four, so they must outlive it.
  BandRenderer& renderer_;
  Band& band_;
  SubReport& sub_;
  ChildReport& child_;
  const Micro left_;
  const Micro top_;
  const int page_;
  // Counts from the sub-report's top; every offset written to the strip adds top_.
  Micro y_ = 0;
  Micro rowsBegin_ = 0;
  std::vector<Micro> columns_;
  std::shared_ptr<const Strip> header_;
  // An index stays valid when the strip's vector reallocates, where a pointer would not.
  std::size_t repeat_ = 0;  // 1 + the index of the rows' repeat in the strip, 0: none yet
  std::optional<Micro> pendingBreak_;
  bool done_ = false;
};

BandStrip BandRenderer::RenderFed(Band& band, Micro left, bool* printed) {
  if (band.BeforePrint) band.BeforePrint();
  if (printed) *printed = band.Visible;
  BandStrip out;
  if (!band.Visible) return out;
  // Asked only after the hook, which may have changed the properties this depends on.
  SubReport* sub = FeedableSubReport(band);
  if (!sub) {
    out.Head = Lay(band, left);
    return out;
  }
  auto feed = std::make_unique<SubReportFeed>(*this, band, *sub, left);
  // Without records Start has already completed the strip, so Rest stays null and the feed is
  // discarded.
  if (feed->Start(out.Head)) out.Rest = std::move(feed);
  return out;
}

}  // namespace r10::report
