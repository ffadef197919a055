// A report of eight tall pages (100 x 300 mm, 58 lines of 5 mm each, 450
// lines) for the preview's tests.
#pragma once

#include <string>

#include "report/MemoryPipeline.h"
#include "report/Report.h"

namespace r10::forms::testing {

class NumberedLines {
 public:
  static constexpr int kLines = 450;
  static constexpr int kPages = 8;

  NumberedLines() {
    for (int i = 1; i <= kLines; ++i)
      lines.AddRow({report::Value::Text("Linha " + std::to_string(i))});
    report.PaperWidth = 100000;
    report.PaperHeight = 300000;
    report.MarginLeft = report.MarginTop = report.MarginRight = report.MarginBottom = 5000;
    report.Source = &lines;
    auto& text = report.AddDetail(5000).Add<report::DBText>();
    text.Width = 40000;
    text.Height = 4000;
    text.Source = &lines;
    text.Field = "TEXTO";
  }

  report::MemoryPipeline lines{{"TEXTO"}};
  report::Report report;
};

}  // namespace r10::forms::testing
