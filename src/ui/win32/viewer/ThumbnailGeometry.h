// Where the panel of page thumbnails puts each page: one column, a small
// picture of each page with its number below, scrolled up and down. Pure
// arithmetic in pixels, tested without a window. Every page of a report has
// the first page's size.
#pragma once

#include <utility>

#include "report/Units.h"
#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::ui::viewer {

struct ThumbnailMetrics {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int Margin = 12;       // around each picture, left and right
  int Gap = 10;          // above each picture
  int LabelHeight = 16;  // the page number below a picture
  int Mark = 3;          // the frame around the current page's picture
};

struct ThumbnailLayout {
  int Count = 0;
  int PictureWidth = 0;
  int PictureHeight = 0;
  int ItemHeight = 0;  // picture, its number and the gap above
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
};

ThumbnailLayout LayoutThumbnails(report::Micro pageWidth, report::Micro pageHeight, int count,
                                 const ThumbnailMetrics& metrics);

}  // namespace r10::ui::viewer
