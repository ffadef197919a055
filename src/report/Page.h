// The page model: what layout produces and devices walk. A page is a list of
// draw operations with integer geometry in micrometres, origin at the top-left
// corner of the paper, y downwards. Devices never look at the report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "report/FontMetrics.h"
#include "report/Units.h"

namespace r10::report {

// Pixels of a picture: 8-bit RGB, rows top to bottom, no padding.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;
};

enum class Align : std::uint8_t { Left, Right, Centre };

// A text run on one line. X is the left end of the text, Baseline its
// baseline. Text is UTF-8.
struct TextOp {
  Micro X = 0;
  Micro Baseline = 0;
  Micro Width = 0;  // advance width by the shared metrics
  FontKey Font;
  Colour Color = kBlack;
  std::string Text;
  // A text that shows the total page count carries kPageCountMark in Text
  // until ResolvePageCount replaces it; X is then recomputed from the box.
  bool PageCountPending = false;
  Micro BoxLeft = 0;
  Micro BoxWidth = 0;
  Align BoxAlign = Align::Left;
  // Cut at the box's edges: only a page-count text wider than its fixed box
  // (layout fits every other text to its box, see FitText).
  bool Clipped = false;
  Micro ClipX = 0, ClipY = 0, ClipW = 0, ClipH = 0;
};

inline constexpr char kPageCountMark = '\x01';

// A straight line of the given weight, centred on the segment.
struct LineOp {
  Micro X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  Micro Weight = 0;
  Colour Color = kBlack;
};

// A rectangle, filled first, then outlined inside nothing: the pen is
// centred on the edges.
struct RectOp {
  Micro X = 0, Y = 0, W = 0, H = 0;
  bool Filled = false;
  Colour Brush = kWhite;
  Micro PenWidth = 0;  // 0: no outline
  Colour Pen = kBlack;
};

struct ImageOp {
  Micro X = 0, Y = 0, W = 0, H = 0;
  std::shared_ptr<const Picture> Image;
};

using DrawOp = std::variant<TextOp, LineOp, RectOp, ImageOp>;

struct Page {
  int Number = 0;  // 1-based
  Micro Width = 0;
  Micro Height = 0;
  std::vector<DrawOp> Ops;
};

// Puts the total page count into the texts that wait for it.
void ResolvePageCount(Page& page, int pageCount);
void ResolvePageCount(TextOp& text, int pageCount);

}  // namespace r10::report
