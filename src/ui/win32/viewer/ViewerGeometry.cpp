/*
 * Works out where a page lies in the viewer's window and how scrolling, zooming and keys move it,
 * with no state of its own. LayoutPage turns a page size, a zoom and the window's metrics into a
 * PageLayout, which the other functions take as input. Scroll positions run from 0 to the layout's
 * maximum on each axis and pass through ClampScroll, so an outdated position is tolerated.
 * Navigate asks its caller for a layout per page, since pages may differ in size.
 */
#include "ui/win32/viewer/ViewerGeometry.h"

#include <algorithm>
#include <cmath>

namespace r10::ui::viewer {
namespace {

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

// Where the page starts along one axis: centred when the content fits.
int Origin(int client, int content, int page, int shadow, int deadSpace, int scroll) {
  // With a client of 800, a page of 600 and a shadow of 4, the page starts at 98. Scrolling plays
  // no part while the content fits.
  if (content <= client) return (client - page - shadow) / 2;
  return deadSpace - scroll;
}

}  // namespace

Point PageLayout::PageOrigin(int scrollX, int scrollY) const {
  return {Origin(ClientWidth, ContentWidth, PageWidth, Shadow, DeadSpace,
                 ClampScroll(scrollX, MaxScrollX)),
          Origin(ClientHeight, ContentHeight, PageHeight, Shadow, DeadSpace,
                 ClampScroll(scrollY, MaxScrollY))};
}

PageLayout LayoutPage(report::Micro pageWidth, report::Micro pageHeight, const Zoom& zoom,
                      const ViewMetrics& view) {
  // A page without size (no paper set) still gets a pixel, never a division by zero.
  const double widthMm = std::max<report::Micro>(pageWidth, 1) / 1000.0;
  const double heightMm = std::max<report::Micro>(pageHeight, 1) / 1000.0;
  const double realSize = std::max(view.PixelsPerInch, 1) / 25.4;  // pixels per mm at 100 %
  // Dead space on both sides and one shadow: 10 and 4 make 24, which leaves a page 776 of 800
  // pixels.
  const int margin = 2 * view.DeadSpace + view.Shadow;
  const double fitWidth = std::max(view.ClientWidth - margin, 1) / widthMm;
  const double fitHeight = std::max(view.ClientHeight - margin, 1) / heightMm;

  double pixelsPerMm = realSize;
  switch (zoom.Mode) {
    case ZoomMode::PageWidth:
      pixelsPerMm = fitWidth;
      break;
    case ZoomMode::WholePage:
      pixelsPerMm = std::min(fitWidth, fitHeight);
      break;
    case ZoomMode::Percent:
      pixelsPerMm = realSize * zoom.Percent / 100.0;
      break;
  }
  // The limits hold for the fitted modes too, so a very large or very small page may not fit its
  // window exactly.
  pixelsPerMm = std::clamp(pixelsPerMm, realSize * kMinZoomPercent / 100.0,
                           realSize * kMaxZoomPercent / 100.0);

  PageLayout l;
  l.PixelsPerMm = pixelsPerMm;
  // Worked back from the final scale, so it also gives the percentage that a fitted mode or the
  // limits led to.
  l.Percent = Round(pixelsPerMm / realSize * 100);
  // Truncated, not rounded: a fitted page must never be a pixel too big for
  // the room it was fitted to.
  l.PageWidth = std::max(1, static_cast<int>(widthMm * pixelsPerMm + 1e-6));
  l.PageHeight = std::max(1, static_cast<int>(heightMm * pixelsPerMm + 1e-6));
  l.ContentWidth = l.PageWidth + margin;
  l.ContentHeight = l.PageHeight + margin;
  l.MaxScrollX = std::max(0, l.ContentWidth - view.ClientWidth);
  l.MaxScrollY = std::max(0, l.ContentHeight - view.ClientHeight);
  l.ClientWidth = view.ClientWidth;
  l.ClientHeight = view.ClientHeight;
  l.DeadSpace = view.DeadSpace;
  l.Shadow = view.Shadow;
  return l;
}

PixelRect PageBoxToWindow(const PageLayout& layout, Point scroll, report::Micro x, report::Micro y,
                          report::Micro width, report::Micro height) {
  const Point origin = layout.PageOrigin(scroll.X, scroll.Y);
  // Positions are in thousandths of a millimetre, hence the division.
  const double scale = layout.PixelsPerMm / 1000.0;
  // Outwards: a box of a fraction of a pixel still covers one.
  return {origin.X + static_cast<int>(std::floor(x * scale)),
          origin.Y + static_cast<int>(std::floor(y * scale)),
          origin.X + static_cast<int>(std::ceil((x + width) * scale)),
          origin.Y + static_cast<int>(std::ceil((y + height) * scale))};
}

namespace {

// Along one axis: the scroll position that shows [from, to) of the window
// at `scroll` with `margin` pixels around it.
int ShowSpan(int scroll, int from, int to, int client, int margin, int maxScroll) {
  int next = scroll;
  // Moves just far enough to bring the end in: with a client of 500, a margin of 10 and a scroll
  // of 100, a span of 520 to 560 gives 170 and then ends at 490.
  if (to + margin > client) next = scroll + (to + margin - client);
  // The start wins when it is cut off or the span is too long. A span of 100 to 700 in a client of
  // 500 at scroll 0 would go to 210 for its end, but takes 90, which puts its start at the margin.
  if (from - margin < 0 || to - from + 2 * margin > client) {
    next = std::min(next, scroll + from - margin);
  }
  return ClampScroll(next, maxScroll);
}

}  // namespace

Point ScrollToShow(const PageLayout& layout, Point scroll, report::Micro x, report::Micro y,
                   report::Micro width, report::Micro height) {
  // The box below is measured at the clamped position, so the distances must be added to that same
  // position.
  scroll = {ClampScroll(scroll.X, layout.MaxScrollX), ClampScroll(scroll.Y, layout.MaxScrollY)};
  const PixelRect box = PageBoxToWindow(layout, scroll, x, y, width, height);
  const int margin = std::max(layout.DeadSpace, 1);
  return {ShowSpan(scroll.X, box.Left, box.Right, layout.ClientWidth, margin, layout.MaxScrollX),
          ShowSpan(scroll.Y, box.Top, box.Bottom, layout.ClientHeight, margin, layout.MaxScrollY)};
}

int ClampScroll(int position, int maxScroll) {
  // A negative maximum counts as 0, since std::clamp needs its upper bound to be no less than the
  // lower.
  return std::clamp(position, 0, std::max(maxScroll, 0));
}

Point KeepCentre(const PageLayout& before, Point scroll, const PageLayout& after) {
  // The page point (in mm) at the window's centre before, placed at the
  // centre after.
  const Point origin = before.PageOrigin(scroll.X, scroll.Y);
  const double mmX = (before.ClientWidth / 2.0 - origin.X) / before.PixelsPerMm;
  const double mmY = (before.ClientHeight / 2.0 - origin.Y) / before.PixelsPerMm;
  // The point's place in the new content less half the window: 10 of dead space plus 105 mm at 4
  // pixels, less 400, gives 30. If the new page fits, the maximum is 0 and PageOrigin centres it
  // instead.
  const int x = Round(after.DeadSpace + mmX * after.PixelsPerMm - after.ClientWidth / 2.0);
  const int y = Round(after.DeadSpace + mmY * after.PixelsPerMm - after.ClientHeight / 2.0);
  return {ClampScroll(x, after.MaxScrollX), ClampScroll(y, after.MaxScrollY)};
}

ViewPosition Navigate(ViewKey key, const ViewPosition& at, int pageCount,
                      const std::function<PageLayout(int pageIndex)>& layoutOf,
                      const ViewMetrics& view) {
  if (pageCount <= 0) return {};
  const int index = std::clamp(at.PageIndex, 0, pageCount - 1);
  ViewPosition to = at;
  to.PageIndex = index;
  const PageLayout here = layoutOf(index);
  const int line = std::max(view.LineStep, 1);
  // A screen less one line, so that a line of the last screen stays in view.
  const int screen = std::max(line, view.ClientHeight - line);
  // Steps start from the clamped position. With 900 held and a maximum of 700, a line up of 20
  // gives 680; from 900 it would stay at 700.
  const int y = ClampScroll(at.ScrollY, here.MaxScrollY);

  // Keeps the horizontal position as far as the target page's own width allows.
  auto toPage = [&](int target, bool bottom) {
    to.PageIndex = target;
    const PageLayout there = layoutOf(target);
    to.ScrollY = bottom ? there.MaxScrollY : 0;
    to.ScrollX = ClampScroll(at.ScrollX, there.MaxScrollX);
  };

  switch (key) {
    case ViewKey::PageDown:
      // The page turns only from its very bottom. With a maximum of 700 and a screen of 480, a
      // press at 400 stops at 700 and the next one goes to the top of the following page; the last
      // page stays put.
      if (y >= here.MaxScrollY && to.PageIndex + 1 < pageCount) {
        toPage(to.PageIndex + 1, false);
      } else {
        to.ScrollY = ClampScroll(y + screen, here.MaxScrollY);
      }
      break;
    case ViewKey::PageUp:
      if (y <= 0 && to.PageIndex > 0) {
        // Lands at the bottom of the previous page, so reading backwards goes on without a jump.
        toPage(to.PageIndex - 1, true);
      } else {
        to.ScrollY = ClampScroll(y - screen, here.MaxScrollY);
      }
      break;
    case ViewKey::Home:
      to.ScrollY = 0;
      break;
    case ViewKey::End:
      to.ScrollY = here.MaxScrollY;
      break;
    case ViewKey::FirstPage:
      toPage(0, false);
      break;
    case ViewKey::LastPage:
      toPage(pageCount - 1, false);
      break;
    case ViewKey::Up:
      to.ScrollY = ClampScroll(y - line, here.MaxScrollY);
      break;
    case ViewKey::Down:
      to.ScrollY = ClampScroll(y + line, here.MaxScrollY);
      break;
    case ViewKey::Left:
      to.ScrollX = ClampScroll(at.ScrollX - line, here.MaxScrollX);
      break;
    case ViewKey::Right:
      to.ScrollX = ClampScroll(at.ScrollX + line, here.MaxScrollX);
      break;
  }
  // The vertical keys have not checked the horizontal position yet. After a page change, toPage
  // has already clamped it to the other page's range, which `here` does not describe.
  if (to.PageIndex == index) to.ScrollX = ClampScroll(to.ScrollX, here.MaxScrollX);
  return to;
}

}  // namespace r10::ui::viewer
