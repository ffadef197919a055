#include "report/BandRenderer.h"

#include <algorithm>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "report/DisplayFormat.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace r10::report {
namespace {

template <typename F>
void ForEachCalc(std::vector<std::unique_ptr<Element>>& elements, F&& f) {
  for (auto& e : elements) {
    if (e->GetKind() == Element::Kind::Calc) f(static_cast<Calc&>(*e));
    if (e->GetKind() == Element::Kind::Region) ForEachCalc(static_cast<Region&>(*e).Children, f);
  }
}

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

void OpenIfClosed(Pipeline* pipeline) {
  if (pipeline && !pipeline->IsOpen()) pipeline->Open();
}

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

void BandRenderer::ResetCalcs(BandSet& set) {
  ForEachOwnBand(set, [](Band& b) { ForEachCalc(b.Elements, [](Calc& c) { c.Total = 0; }); });
}

void BandRenderer::AccumulateCalcs(BandSet& set) {
  ForEachOwnBand(set, [](Band& b) {
    ForEachCalc(b.Elements, [](Calc& c) {
      if (!c.Source || c.Field.empty() || !c.Source->IsOpen() || c.Source->IsEmpty()) return;
      const Value v = c.Source->FieldValue(c.Field);
      if (v.GetKind() == Value::Kind::Number) c.Total += v.AsNumber();
    });
  });
}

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
      if (t.AutoSize && !pending) {
        boxWidth = width;
        if (t.Alignment == Align::Right) boxLeft = x + t.Width - width;
      }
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
      if (t.WordWrap && !t.AutoSize) {
        const std::vector<std::string> lines = WrapText(font, text, t.Width);
        const Micro lineHeight = LineHeight(font);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const Micro baseline = t.Top + ascent + static_cast<Micro>(i) * lineHeight;
          if (i > 0 && baseline > t.Top + t.Height) break;
          if (!lines[i].empty()) place(lines[i], TextWidth(font, lines[i]), baseline);
        }
      } else if (!text.empty()) {
        if (!t.AutoSize && !pending && width > t.Width) {
          // Cutting at both edges would show a wrong but plausible value (an
          // ID without its first and last digits): smaller, else visibly cut
          // at its end. The baseline stays the row's.
          FittedText fitted = FitText(font, text, t.Width);
          place(std::move(fitted.Text), fitted.Width, t.Top + ascent);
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
      if (!i.Bitmap || i.Bitmap->Width <= 0 || i.Bitmap->Height <= 0) break;
      // Largest size with the picture's aspect ratio that fits the box.
      const double sx = static_cast<double>(i.Width) / i.Bitmap->Width;
      const double sy = static_cast<double>(i.Height) / i.Bitmap->Height;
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
      for (auto& child : static_cast<Region&>(element).Children)
        if (child->GetKind() != Element::Kind::SubReport)
          RenderElement(*child, left, growth, strip);
      break;
    }
    case Element::Kind::SubReport:
      break;  // laid out by Render
  }
}

Strip BandRenderer::Render(Band& band, Micro left, bool* printed) {
  if (band.BeforePrint) band.BeforePrint();
  if (printed) *printed = band.Visible;
  Strip strip;
  if (!band.Visible) return strip;

  // The visible sub-reports, those in visible regions included.
  std::vector<SubReport*> subReports;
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
    const Micro top = sub->Top, childHeight = child.Height;
    strip.Embed(std::move(child), top);
    if (sub->KeepTogether && childHeight > 0) strip.Keeps.emplace_back(top, top + childHeight);
  }
  return strip;
}

Strip BandRenderer::RenderSubReport(SubReport& sub, Micro left) {
  ChildReport& child = sub.Report();
  Strip out;
  Pipeline* source = child.Source;
  if (!source) return out;
  if (!source->IsOpen()) source->Open();
  source->First();
  if (source->Eof()) return out;  // no records: not even title and summary

  ResetCalcs(child);
  Micro y = 0;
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
    if (s.Height > 0) header = std::make_shared<const Strip>(s);
    const Micro h = s.Height;
    out.Embed(std::move(s), y);
    y += h;
  }
  const Micro rowsBegin = y;
  std::vector<Micro> columns = child.ColumnLefts;
  if (columns.empty()) columns.push_back(0);
  while (!source->Eof()) {
    Micro rowHeight = 0;
    std::vector<Strip> row;
    for (std::size_t c = 0; c < columns.size() && !source->Eof(); ++c) {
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
  if (header && y > rowsBegin) out.Repeats.push_back({rowsBegin, y, header});
  append(child.ColumnFooter.get());
  append(child.Summary.get());
  out.Height = y;
  if (!out.Breaks.empty() && out.Breaks.back() == y) out.Breaks.pop_back();
  return out;
}

}  // namespace r10::report
