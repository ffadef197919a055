/*
 * Arranges page thumbnails in one column under a common scale and answers questions about it:
 * where a picture or label lies, which items are visible, what is under a point and how far to
 * scroll. LayoutThumbnails must run first; the other methods search its ascending list of item
 * tops, which has one extra entry for the end of the last item.
 */
#include "ui/win32/viewer/ThumbnailGeometry.h"

#include <algorithm>
#include <cmath>

namespace r10::ui::viewer {

std::vector<PageSize> PageSizes(const std::vector<report::Page>& pages) {
  std::vector<PageSize> sizes;
  sizes.reserve(pages.size());
  for (const report::Page& page : pages)
    sizes.push_back({page.Width, page.Height});
  return sizes;
}

ThumbnailLayout LayoutThumbnails(std::span<const PageSize> pages, const ThumbnailMetrics& metrics) {
  ThumbnailLayout l;
  l.Metrics = metrics;
  l.Count = static_cast<int>(pages.size());
  // Starts at 1 so that the scale never divides by zero.
  report::Micro widest = 1;
  for (const PageSize& page : pages)
    widest = std::max(widest, page.Width);
  const int column = std::max(metrics.ClientWidth - 2 * metrics.Margin, 8);
  // With a column of 100 pixels and a widest page of 210000 units (210 mm), an item 297 mm high
  // becomes 141 pixels.
  l.PixelsPerMm = column / (widest / 1000.0);
  l.Tops.reserve(pages.size() + 1);
  l.Sizes.reserve(pages.size());
  int top = 0;
  for (const PageSize& page : pages) {
    const auto scaled = [&l](report::Micro length) {
      return std::max(1, static_cast<int>(std::lround(std::max<report::Micro>(length, 1) / 1000.0 *
                                                      l.PixelsPerMm)));
    };
    const int width = std::min(scaled(page.Width), column);
    const int height = scaled(page.Height);
    l.Tops.push_back(top);
    l.Sizes.emplace_back(width, height);
    top += metrics.Gap + height + metrics.LabelHeight;
  }
  l.Tops.push_back(top);
  l.ContentHeight = top + metrics.Gap;
  l.MaxScrollY = std::max(0, l.ContentHeight - metrics.ClientHeight);
  return l;
}

// The index must be valid. The result is in window coordinates, so the top is negative once
// scrolled past.
PixelRect ThumbnailLayout::Picture(int index, int scrollY) const {
  const auto [width, height] = Sizes[static_cast<std::size_t>(index)];
  const int top =
      Tops[static_cast<std::size_t>(index)] + Metrics.Gap - ClampScroll(scrollY, MaxScrollY);
  const int left = (Metrics.ClientWidth - width) / 2;
  return {left, top, left + width, top + height};
}

PixelRect ThumbnailLayout::Label(int index, int scrollY) const {
  const PixelRect picture = Picture(index, scrollY);
  return {0, picture.Bottom, Metrics.ClientWidth, picture.Bottom + Metrics.LabelHeight};
}

// Gives a half-open range. With tops 0, 100, 200, 300, a scroll of 150 and a height of 100, it is
// {1, 3}: items 1 and 2.
std::pair<int, int> ThumbnailLayout::Visible(int scrollY) const {
  if (Count == 0 || Metrics.ClientHeight <= 0) return {0, 0};
  const int top = ClampScroll(scrollY, MaxScrollY);
  const int bottom = top + Metrics.ClientHeight;
  // The first item ending below the window's top, the first starting at or
  // below its bottom.
  const auto ends = Tops.begin() + 1;
  const int first = static_cast<int>(std::upper_bound(ends, Tops.end(), top) - ends);
  const int last =
      static_cast<int>(std::lower_bound(Tops.begin(), Tops.end() - 1, bottom) - Tops.begin());
  return {std::min(first, Count), std::clamp(last, 0, Count)};
}

int ThumbnailLayout::HitTest(int x, int y, int scrollY) const {
  if (x < 0 || x >= Metrics.ClientWidth || y < 0 || y >= Metrics.ClientHeight) return -1;
  const int at = y + ClampScroll(scrollY, MaxScrollY);
  // The last top at or before the point; past the last item this equals Count and is rejected
  // below.
  const int index =
      static_cast<int>(std::upper_bound(Tops.begin(), Tops.end(), at) - Tops.begin()) - 1;
  // The gap above a picture belongs to no page.
  if (index < 0 || index >= Count || at - Tops[static_cast<std::size_t>(index)] < Metrics.Gap)
    return -1;
  return index;
}

int ThumbnailLayout::ScrollToShow(int index, int scrollY) const {
  scrollY = ClampScroll(scrollY, MaxScrollY);
  if (index < 0 || index >= Count) return scrollY;
  const int top = Tops[static_cast<std::size_t>(index)];
  const int bottom = Tops[static_cast<std::size_t>(index) + 1] + Metrics.Gap;
  if (top < scrollY) return ClampScroll(top, MaxScrollY);
  if (bottom > scrollY + Metrics.ClientHeight) {
    // An item taller than the window shows its top, as the smaller value wins.
    return ClampScroll(std::min(top, bottom - Metrics.ClientHeight), MaxScrollY);
  }
  return scrollY;
}

int ThumbnailLayout::LineStep() const {
  // A third of the first item's height, at least one pixel.
  return Count > 0 ? std::max((Tops[1] - Tops[0]) / 3, 1) : 1;
}

}  // namespace r10::ui::viewer
