// Small building blocks for the layout tests: a small page and one-line
// helpers for the elements the cases use.
#pragma once

#include <string>

#include "platform/DateTime.h"
#include "report/Generator.h"
#include "report/Report.h"

namespace r10::report::testing {

// 100 x 80 mm paper with 5 mm margins: 70 mm of height between them.
inline void SmallPaper(Report& r) {
  r.PaperWidth = 100000;
  r.PaperHeight = 80000;
  r.MarginLeft = r.MarginTop = r.MarginRight = r.MarginBottom = 5000;
}

inline GenerateOptions FixedOptions() {
  GenerateOptions o;
  o.Now = platform::EncodeDateTime({2024, 5, 1, 10, 20, 30, 0});
  return o;
}

template <typename T>
T& Place(T& e, Micro left, Micro top, Micro width, Micro height) {
  e.Left = left;
  e.Top = top;
  e.Width = width;
  e.Height = height;
  return e;
}

inline Label& AddLabel(Band& band, const std::string& caption, Micro left, Micro top, Micro width,
                       Micro height = 3500, double size = 8) {
  Label& l = Place(band.Add<Label>(), left, top, width, height);
  l.Caption = caption;
  l.TextFont.Size = size;
  return l;
}

inline DBText& AddField(Band& band, Pipeline& source, const std::string& field, Micro left,
                        Micro top, Micro width, Micro height = 3500) {
  DBText& t = Place(band.Add<DBText>(), left, top, width, height);
  t.Source = &source;
  t.Field = field;
  t.TextFont.Size = 8;
  return t;
}

}  // namespace r10::report::testing
