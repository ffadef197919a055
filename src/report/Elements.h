// Printable elements of a band. Positions are micrometres relative to the
// top-left corner of the band (or of the sub-report) that holds the element.
// Band handlers may change any property while the report prints; layout reads
// them at the moment the band prints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/FontMetrics.h"
#include "report/Page.h"
#include "report/Units.h"

namespace r10::report {

class Pipeline;
class ChildReport;

class Element {
 public:
  enum class Kind { Label, DBText, SystemVariable, Calc, Shape, Line, Image, SubReport, Region };

  explicit Element(Kind kind) : kind_(kind) {}
  virtual ~Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  Kind GetKind() const { return kind_; }

  std::string Name;
  Micro Left = 0;
  Micro Top = 0;
  Micro Width = 0;
  Micro Height = 0;
  bool Visible = true;
  // Free for the code that owns the report (a handler's "done once" mark).
  int Tag = 0;

 private:
  Kind kind_;
};

// What every text element shares.
class TextElement : public Element {
 public:
  using Element::Element;

  Font TextFont;
  Align Alignment = Align::Left;
  // Fits the width to the text: a right-aligned element keeps its right edge
  // (Left + Width) and grows leftwards, any other grows rightwards.
  bool AutoSize = false;
  // Breaks the text into lines inside the box; lines whose baseline falls
  // below the box are not printed, so the band keeps its height.
  bool WordWrap = false;
  // An opaque text fills its box with BackColor first.
  bool Transparent = true;
  Colour BackColor = kWhite;
};

class Label : public TextElement {
 public:
  Label() : TextElement(Kind::Label) {}
  std::string Caption;
};

// Number and date formats as in platform::FormatFloat / FormatDateTime; an
// empty format prints numbers in their shortest form and dates with the
// regional short date format.
class DBText : public TextElement {
 public:
  DBText() : TextElement(Kind::DBText) {}
  Pipeline* Source = nullptr;
  std::string Field;
  std::string DisplayFormat;
  bool BlankWhenZero = false;
};

class SystemVariable : public TextElement {
 public:
  enum class Variable {
    PrintDate,        // the date the page is generated, DisplayFormat or short date
    PrintDateTime,    // the same with the time
    PageNumber,       // "3"
    PageDescription,  // "Page 3"
    PageNofM,         // "Page 3 of 12"
    PageCount,        // "12"
  };
  SystemVariable() : TextElement(Kind::SystemVariable) {}
  Variable What = Variable::PageDescription;
  std::string DisplayFormat;
};

// The sum of a field over the records of the report or sub-report whose band
// holds the element, from its start up to the record printed last.
class Calc : public TextElement {
 public:
  Calc() : TextElement(Kind::Calc) {}
  Pipeline* Source = nullptr;
  std::string Field;
  std::string DisplayFormat;
  bool BlankWhenZero = false;
  double Total = 0;  // kept by the engine
};

// A rectangle. PenWidth 0 draws no outline.
class Shape : public Element {
 public:
  Shape() : Element(Kind::Shape) {}
  Colour PenColor = kBlack;
  Micro PenWidth = 265;  // one pixel at 96 dpi
  bool Filled = true;
  Colour BrushColor = kWhite;
  // Grows by as much as its band grows beyond the band's own height.
  bool GrowsWithBand = false;
};

// A horizontal or vertical rule drawn along one edge of its box.
class Line : public Element {
 public:
  enum class Position { Top, Bottom, Left, Right };
  Line() : Element(Kind::Line) {}
  Position Edge = Position::Top;  // Top/Bottom: horizontal; Left/Right: vertical
  Micro Weight = PointsToMicro(0.75);
  Colour Color = kBlack;
  bool GrowsWithBand = false;
};

// A picture stretched into the box keeping its aspect ratio, centred.
class Image : public Element {
 public:
  Image() : Element(Kind::Image) {}
  std::shared_ptr<const Picture> Bitmap;
};

// Elements grouped so that one switch hides them all (sub-reports
// included). Their positions are relative to the band, like every other
// element's.
class Region : public Element {
 public:
  Region() : Element(Kind::Region) {}
  template <typename T>
  T& Add() {
    auto element = std::make_unique<T>();
    T& ref = *element;
    Children.push_back(std::move(element));
    return ref;
  }
  std::vector<std::unique_ptr<Element>> Children;
};

// A child report printed inline inside the band that holds it, growing that
// band by as much as its rows need. Width is its own width.
class SubReport : public Element {
 public:
  SubReport();
  ~SubReport() override;
  ChildReport& Report() { return *report_; }
  // Not split across pages when it fits on one: if it does not fit in the
  // space left, it starts on the next page.
  bool KeepTogether = false;

 private:
  std::unique_ptr<ChildReport> report_;
};

}  // namespace r10::report
