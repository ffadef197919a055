// Where the page viewer puts a page: the scale of a zoom, the page's place
// in the window, the scroll ranges, and where each navigation key leads.
// Pure arithmetic in pixels, so it is tested without a window.
#pragma once

#include <functional>

#include "report/Units.h"

namespace r10::ui::viewer {

enum class ZoomMode { PageWidth, WholePage, Percent };

struct Zoom {
  ZoomMode Mode = ZoomMode::PageWidth;
  int Percent = 100;  // used by ZoomMode::Percent
};

// Bounds of every zoom, fitted ones included: below 1 % a page is a dot,
// above 1000 % a page of A4 is wider than most bitmaps a screen DC makes.
inline constexpr int kMinZoomPercent = 1;
inline constexpr int kMaxZoomPercent = 1000;

// The window the page is shown in.
struct ViewMetrics {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int PixelsPerInch = 96;
  int DeadSpace = 30;  // grey margin around the page
  int Shadow = 4;      // the page's shadow, right and below
  int LineStep = 20;   // one step of the arrows and of a scroll bar's arrow
};

struct Point {
  int X = 0;
  int Y = 0;
};

// One page laid out in the window. Content is the page with its dead space
// and shadow: what the scroll bars scroll over.
struct PageLayout {
  double PixelsPerMm = 1;
  int Percent = 100;  // the scale as a percentage of the paper's real size
  int PageWidth = 1;  // pixels
  int PageHeight = 1;
  int ContentWidth = 0;
  int ContentHeight = 0;
  int MaxScrollX = 0;
  int MaxScrollY = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int DeadSpace = 0;
  int Shadow = 0;

  // The page's top-left corner in window pixels at a scroll position. Along
  // an axis where the content fits, the page is centred and scrolling does
  // nothing.
  Point PageOrigin(int scrollX, int scrollY) const;
};

PageLayout LayoutPage(report::Micro pageWidth, report::Micro pageHeight, const Zoom& zoom,
                      const ViewMetrics& view);

int ClampScroll(int position, int maxScroll);

// The scroll position that keeps the same point of the page at the window's
// centre when the layout changes (zoom or window size).
Point KeepCentre(const PageLayout& before, Point scroll, const PageLayout& after);

// A rectangle in window pixels, right and bottom excluded.
struct PixelRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// A box of the page (micrometres from the paper's corner) in window pixels
// at a scroll position.
PixelRect PageBoxToWindow(const PageLayout& layout, Point scroll, report::Micro x, report::Micro y,
                          report::Micro width, report::Micro height);

// The scroll position nearest `scroll` that shows the page box whole with a
// margin around it; a box larger than the window shows its top-left corner.
Point ScrollToShow(const PageLayout& layout, Point scroll, report::Micro x, report::Micro y,
                   report::Micro width, report::Micro height);

// What the viewer shows: the page and the scroll position on it.
struct ViewPosition {
  int PageIndex = 0;
  int ScrollX = 0;
  int ScrollY = 0;
};

enum class ViewKey { PageUp, PageDown, Home, End, FirstPage, LastPage, Left, Right, Up, Down };

// Where a key leads. Page Down at the bottom of a page goes to the top of
// the next one, Page Up at the top to the bottom of the previous one; the
// first and last pages stop there. `layoutOf` lays out the page of an index.
ViewPosition Navigate(ViewKey key, const ViewPosition& at, int pageCount,
                      const std::function<PageLayout(int pageIndex)>& layoutOf,
                      const ViewMetrics& view);

}  // namespace r10::ui::viewer
