// Where the panel of page thumbnails puts each page: one column, a small
// picture of each page with its number below, scrolled up and down. Every
// picture has the same scale, the widest page filling the column, so a page
// of another size or orientation looks it. Pure arithmetic in pixels, tested
// without a window.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "report/Page.h"
#include "report/Units.h"
#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::ui::viewer {

struct ThumbnailMetrics {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int Margin = 12;       // around the widest picture, left and right
  int Gap = 10;          // above each picture
  int LabelHeight = 16;  // the page number below a picture
  int Mark = 3;          // the frame around the current page's picture
};

struct PageSize {
  report::Micro Width = 0;
  report::Micro Height = 0;
};

std::vector<PageSize> PageSizes(const std::vector<report::Page>& pages);

struct ThumbnailLayout {
  int Count = 0;
  double PixelsPerMm = 0;
  // Each item (gap, picture, number) from Tops[i] to Tops[i + 1], scrolled
  // to the top; Tops holds Count + 1 entries.
  std::vector<int> Tops;
  // Each picture's size in pixels.
  std::vector<std::pair<int, int>> Sizes;
  int ContentHeight = 0;
  int MaxScrollY = 0;
  ThumbnailMetrics Metrics;

  // The picture of page `index` in window pixels at a scroll position.
  PixelRect Picture(int index, int scrollY) const;
  // The page number's line below it.
  PixelRect Label(int index, int scrollY) const;
  // The pages any part of whose item shows: [first, last), empty when none.
  std::pair<int, int> Visible(int scrollY) const;
  // The page whose picture or number is at the point, or -1.
  int HitTest(int x, int y, int scrollY) const;
  // The scroll position nearest `scrollY` that shows page `index` whole.
  int ScrollToShow(int index, int scrollY) const;
  // One step of a scroll bar's arrow or of the wheel: a third of the first
  // item.
  int LineStep() const;
};

ThumbnailLayout LayoutThumbnails(std::span<const PageSize> pages, const ThumbnailMetrics& metrics);

}  // namespace r10::ui::viewer
