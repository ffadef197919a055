// Building blocks of the pH register's layout: boxes in millimetres as the
// form gives them, one-line element makers and the element search.
#pragma once

#include <string_view>

#include "report/Report.h"

namespace r10::report_ph::layout {

// Millimetres to the engine's micrometres, rounded to the nearest.
constexpr report::Micro Mm(double mm) {
  return static_cast<report::Micro>(mm * 1000 + (mm < 0 ? -0.5 : 0.5));
}

// Width of the printable area of the landscape A4 page.
constexpr double kPageWidthMm = 284.30;
// Rules are drawn along one edge of their box; the box's depth does not show.
constexpr double kRuleHeightMm = 0.26;

constexpr report::Colour kSilver = 12632256;
constexpr report::Colour kLightGrey = 15658734;

// Left, top, width, height in millimetres.
struct Box {
  double Left, Top, Width, Height;
};

enum FontStyle : unsigned { kPlain = 0, kBold = 1, kItalic = 2 };
constexpr bool kAuto = true;
constexpr bool kFixed = false;

struct Look {
  double Size = 8;
  unsigned FontStyle = kPlain;
  report::Align Alignment = report::Align::Left;
  bool AutoSize = false;
};

template <typename T>
T& Named(T& item, std::string_view name) {
  item.Name = std::string(name);
  return item;
}

template <typename T>
T& Put(T& element, std::string_view name, const Box& box) {
  element.Name = std::string(name);
  element.Left = Mm(box.Left);
  element.Top = Mm(box.Top);
  element.Width = Mm(box.Width);
  element.Height = Mm(box.Height);
  return element;
}

void Style(report::TextElement& text, const Look& look);

report::Label& AddLabel(report::Band& band, std::string_view name, std::string_view caption,
                        const Box& box, const Look& look);
report::DBText& AddField(report::Band& band, std::string_view name, report::Pipeline& source,
                         std::string_view field, const Box& box, const Look& look);
// A rectangle with a thin black outline and a white fill.
report::Shape& AddBox(report::Band& band, std::string_view name, const Box& box);
// A 0.75 pt black rule along one edge of its box.
report::Line& AddRule(report::Band& band, std::string_view name, const Box& box,
                      report::Line::Position edge);
report::Calc& AddSum(report::Band& band, std::string_view name, report::Pipeline& source,
                     std::string_view field, const Box& box, const Look& look);
// A sub-report printed inline in `band`, walking `source`.
report::SubReport& AddSubReport(report::Band& band, std::string_view name, const Box& box,
                                report::Pipeline& source);

// The heading row of the measurement table, at the foot of the group header.
void AddMeasurementHeadings(report::Band& groupHeader);

report::Element* FindIn(report::BandSet& set, std::string_view name);

}  // namespace r10::report_ph::layout
