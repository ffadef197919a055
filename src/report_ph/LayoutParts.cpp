/*
 * Provides the makers that put one named, positioned element on a band and give it the document's
 * common look, and the search that finds an element again by name. The makers return the new
 * element by reference, so a caller can adjust it in the same statement. The search walks bands,
 * regions and nested sub-reports, with FindIn and FindAmong calling each other.
 */
#include "report_ph/LayoutParts.h"

#include "platform/Text.h"

namespace r10::report_ph::layout {

// Overwrites every text setting it knows, so special colours or fonts must be set after it.
// FontStyle is a set of bits: kBold | kItalic is 3 and turns on both.
void Style(report::TextElement& text, const Look& look) {
  text.TextFont.Name = "Arial";
  text.TextFont.Size = look.Size;
  text.TextFont.Bold = (look.FontStyle & kBold) != 0;
  text.TextFont.Italic = (look.FontStyle & kItalic) != 0;
  text.TextFont.Color = report::kBlack;
  text.Alignment = look.Alignment;
  text.AutoSize = look.AutoSize;
  // Lets the fill of a box underneath show through the text.
  text.Transparent = true;
}

report::Label& AddLabel(report::Band& band, std::string_view name, std::string_view caption,
                        const Box& box, const Look& look) {
  report::Label& label = Put(band.Add<report::Label>(), name, box);
  Style(label, look);
  label.Caption = std::string(caption);
  return label;
}

report::DBText& AddField(report::Band& band, std::string_view name, report::Pipeline& source,
                         std::string_view field, const Box& box, const Look& look) {
  report::DBText& text = Put(band.Add<report::DBText>(), name, box);
  Style(text, look);
  // Only the address is stored; the pipeline must outlive the element.
  text.Source = &source;
  text.Field = std::string(field);
  return text;
}

// The defaults suit a table cell; callers change the fill, or switch it off, on the returned
// shape.
report::Shape& AddBox(report::Band& band, std::string_view name, const Box& box) {
  report::Shape& shape = Put(band.Add<report::Shape>(), name, box);
  shape.Filled = true;
  shape.BrushColor = report::kWhite;
  shape.PenColor = report::kBlack;
  return shape;
}

report::Line& AddRule(report::Band& band, std::string_view name, const Box& box,
                      report::Line::Position edge) {
  report::Line& line = Put(band.Add<report::Line>(), name, box);
  line.Edge = edge;
  line.Weight = report::PointsToMicro(0.75);
  line.Color = report::kBlack;
  return line;
}

report::Calc& AddSum(report::Band& band, std::string_view name, report::Pipeline& source,
                     std::string_view field, const Box& box, const Look& look) {
  report::Calc& calc = Put(band.Add<report::Calc>(), name, box);
  Style(calc, look);
  calc.Source = &source;
  calc.Field = std::string(field);
  return calc;
}

report::SubReport& AddSubReport(report::Band& band, std::string_view name, const Box& box,
                                report::Pipeline& source) {
  report::SubReport& sub = Put(band.Add<report::SubReport>(), name, box);
  sub.Report().Source = &source;
  return sub;
}

namespace {

// Depth first: an element's own name is tested before its contents, and a region's children before
// the next sibling.
report::Element* FindAmong(std::vector<std::unique_ptr<report::Element>>& elements,
                           std::string_view name) {
  for (auto& e : elements) {
    if (platform::SameText(e->Name, name)) return e.get();
    if (e->GetKind() == report::Element::Kind::Region) {
      if (auto* found = FindAmong(static_cast<report::Region&>(*e).Children, name)) return found;
    }
    if (e->GetKind() == report::Element::Kind::SubReport) {
      if (auto* found = FindIn(static_cast<report::SubReport&>(*e).Report(), name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// With duplicate names the first in this band order wins: title, detail, summary, then the bands
// peculiar to a child report or to the main report.
report::Element* FindIn(report::BandSet& set, std::string_view name) {
  std::vector<report::Band*> bands{set.Title.get(), set.Detail.get(), set.Summary.get()};
  if (auto* child = dynamic_cast<report::ChildReport*>(&set)) {
    bands.push_back(child->ColumnHeader.get());
    bands.push_back(child->ColumnFooter.get());
  }
  if (auto* report = dynamic_cast<report::Report*>(&set)) {
    bands.push_back(report->PageHeader.get());
    bands.push_back(report->PageFooter.get());
    for (auto& group : report->Groups) {
      bands.push_back(group->Header.get());
      bands.push_back(group->Footer.get());
    }
  }
  for (report::Band* band : bands) {
    // Optional bands that were never created are in the list as null.
    if (!band) continue;
    if (auto* found = FindAmong(band->Elements, name)) return found;
  }
  return nullptr;
}

}  // namespace r10::report_ph::layout
