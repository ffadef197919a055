#include "ui/win32/viewer/ThumbnailGeometry.h"

#include <algorithm>

namespace r10::ui::viewer {

ThumbnailLayout LayoutThumbnails(report::Micro pageWidth, report::Micro pageHeight, int count,
                                 const ThumbnailMetrics& metrics) {
  ThumbnailLayout l;
  l.Metrics = metrics;
  l.Count = std::max(count, 0);
  l.PictureWidth = std::max(metrics.ClientWidth - 2 * metrics.Margin, 8);
  const double aspect = std::max<report::Micro>(pageHeight, 1) /
                        static_cast<double>(std::max<report::Micro>(pageWidth, 1));
  l.PictureHeight = std::max(1, static_cast<int>(l.PictureWidth * aspect + 0.5));
  l.ItemHeight = metrics.Gap + l.PictureHeight + metrics.LabelHeight;
  l.ContentHeight = l.Count * l.ItemHeight + metrics.Gap;
  l.MaxScrollY = std::max(0, l.ContentHeight - metrics.ClientHeight);
  return l;
}

PixelRect ThumbnailLayout::Picture(int index, int scrollY) const {
  const int top = index * ItemHeight + Metrics.Gap - ClampScroll(scrollY, MaxScrollY);
  const int left = (Metrics.ClientWidth - PictureWidth) / 2;
  return {left, top, left + PictureWidth, top + PictureHeight};
}

PixelRect ThumbnailLayout::Label(int index, int scrollY) const {
  const PixelRect picture = Picture(index, scrollY);
  return {0, picture.Bottom, Metrics.ClientWidth, picture.Bottom + Metrics.LabelHeight};
}

std::pair<int, int> ThumbnailLayout::Visible(int scrollY) const {
  if (Count == 0 || ItemHeight <= 0 || Metrics.ClientHeight <= 0) return {0, 0};
  const int top = ClampScroll(scrollY, MaxScrollY);
  const int first = std::clamp(top / ItemHeight, 0, Count);
  const int last = std::clamp((top + Metrics.ClientHeight + ItemHeight - 1) / ItemHeight, 0, Count);
  return {first, last};
}

int ThumbnailLayout::HitTest(int x, int y, int scrollY) const {
  if (x < 0 || x >= Metrics.ClientWidth || y < 0 || y >= Metrics.ClientHeight) return -1;
  const int at = y + ClampScroll(scrollY, MaxScrollY);
  const int index = at / ItemHeight;
  // The gap above a picture belongs to no page.
  if (index >= Count || at - index * ItemHeight < Metrics.Gap) return -1;
  return index;
}

int ThumbnailLayout::ScrollToShow(int index, int scrollY) const {
  scrollY = ClampScroll(scrollY, MaxScrollY);
  if (index < 0 || index >= Count) return scrollY;
  const int top = index * ItemHeight;
  const int bottom = top + ItemHeight + Metrics.Gap;
  if (top < scrollY) return ClampScroll(top, MaxScrollY);
  if (bottom > scrollY + Metrics.ClientHeight) {
    return ClampScroll(std::min(top, bottom - Metrics.ClientHeight), MaxScrollY);
  }
  return scrollY;
}

}  // namespace r10::ui::viewer
