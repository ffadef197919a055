// The thumbnail panel's arithmetic (pictures in a column, what is in view,
// which page a click is on, scrolling a page into view) and the cache that
// keeps the pictures drawn, on A4 landscape pages in a 150 x 500 panel.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ui/win32/viewer/PictureCache.h"
#include "ui/win32/viewer/ThumbnailGeometry.h"

namespace r10::ui::viewer {
namespace {

ThumbnailLayout Panel(int count, int height = 500) {
  ThumbnailMetrics metrics;
  metrics.ClientWidth = 150;
  metrics.ClientHeight = height;
  return LayoutThumbnails(std::vector<PageSize>(static_cast<std::size_t>(count), {297000, 210000}),
                          metrics);
}

TEST(ThumbnailGeometryTest, PicturesStandInAColumnWithTheirNumbersBelow) {
  const ThumbnailLayout l = Panel(247);
  // 150 - 2 x 12 = 126 wide; 126 x 210 / 297 = 89 high; 10 + 89 + 16 = 115.
  EXPECT_EQ(l.Sizes[0], (std::pair<int, int>(126, 89)));
  EXPECT_EQ(l.Tops[1] - l.Tops[0], 115);
  EXPECT_EQ(l.ContentHeight, 247 * 115 + 10);
  EXPECT_EQ(l.MaxScrollY, 247 * 115 + 10 - 500);
  const PixelRect second = l.Picture(1, 0);
  EXPECT_EQ(second.Left, 12);
  EXPECT_EQ(second.Top, 115 + 10);
  EXPECT_EQ(second.Bottom - second.Top, 89);
  EXPECT_EQ(l.Label(1, 0).Top, second.Bottom);
  EXPECT_EQ(l.Picture(1, 100).Top, 115 + 10 - 100);
}

TEST(ThumbnailGeometryTest, OnlyTheItemsInTheWindowAreVisible) {
  const ThumbnailLayout l = Panel(247);
  using Range = std::pair<int, int>;
  EXPECT_EQ(l.Visible(0), Range(0, 5));  // 500 / 115: four whole, a fifth in part
  EXPECT_EQ(l.Visible(115), Range(1, 6));
  EXPECT_EQ(l.Visible(114), Range(0, 6));
  EXPECT_EQ(l.Visible(1000000), Range(242, 247)) << "clamped to the last screen";
  EXPECT_EQ(Panel(3).Visible(0), Range(0, 3));
  EXPECT_EQ(Panel(0).Visible(0), Range(0, 0));
  EXPECT_EQ(Panel(5, 0).Visible(0), Range(0, 0)) << "a panel of no height shows nothing";
}

TEST(ThumbnailGeometryTest, AClickFindsThePageUnderIt) {
  const ThumbnailLayout l = Panel(10);
  EXPECT_EQ(l.HitTest(75, 10 + 40, 0), 0);
  EXPECT_EQ(l.HitTest(75, 115 + 10 + 89 + 5, 0), 1) << "on the number below the picture";
  EXPECT_EQ(l.HitTest(75, 115 + 5, 0), -1) << "in the gap above a picture";
  EXPECT_EQ(l.HitTest(75, 40, 2 * 115), 2);
  EXPECT_EQ(l.HitTest(-1, 40, 0), -1);
  EXPECT_EQ(l.HitTest(75, 500, 0), -1);
  EXPECT_EQ(Panel(2).HitTest(75, 400, 0), -1) << "below the last page";
}

TEST(ThumbnailGeometryTest, ThePageShownScrollsIntoTheColumnOnlyWhenOutOfIt) {
  const ThumbnailLayout l = Panel(247);
  EXPECT_EQ(l.ScrollToShow(2, 0), 0);
  // Page 10 below: its item's bottom, with the gap, at the window's bottom.
  EXPECT_EQ(l.ScrollToShow(9, 0), 10 * 115 + 10 - 500);
  // Page 3 above: its item's top at the window's top.
  EXPECT_EQ(l.ScrollToShow(2, 2000), 2 * 115);
  EXPECT_EQ(l.ScrollToShow(246, 0), l.MaxScrollY);
  EXPECT_EQ(l.ScrollToShow(-1, 300), 300);
}

// A report whose pages differ: each picture is its own page at the one
// scale of the widest, centred in the column; the items below it move down
// by its height, and what is in view, under a click or scrolled to follows.
TEST(ThumbnailGeometryTest, EachPictureHasItsOwnPagesSizeAtOneScale) {
  ThumbnailMetrics metrics;
  metrics.ClientWidth = 150;
  metrics.ClientHeight = 300;
  const std::vector<PageSize> pages = {
      {297000, 210000}, {210000, 297000}, {148500, 105000}, {297000, 210000}};
  const ThumbnailLayout l = LayoutThumbnails(pages, metrics);
  // 126 pixels for 297 mm: portrait A4 89 x 126, A6 landscape 63 x 45.
  using Size = std::pair<int, int>;
  EXPECT_EQ(l.Sizes, (std::vector<Size>{{126, 89}, {89, 126}, {63, 45}, {126, 89}}));
  EXPECT_EQ(l.Tops, (std::vector<int>{0, 115, 267, 338, 453}));
  EXPECT_EQ(l.ContentHeight, 463);
  const PixelRect portrait = l.Picture(1, 0);
  EXPECT_EQ(portrait.Left, (150 - 89) / 2);
  EXPECT_EQ(portrait.Top, 125);
  EXPECT_EQ(portrait.Bottom, 251);
  EXPECT_EQ(l.Label(1, 0).Top, 251);
  EXPECT_EQ(l.Picture(3, 100).Top, 338 + 10 - 100);
  using Range = std::pair<int, int>;
  EXPECT_EQ(l.Visible(0), Range(0, 3));
  EXPECT_EQ(l.Visible(115), Range(1, 4));
  EXPECT_EQ(l.Visible(267), Range(1, 4)) << "clamped to the last screen, 163";
  EXPECT_EQ(l.HitTest(75, 260, 0), 1) << "the portrait page's number";
  EXPECT_EQ(l.HitTest(75, 270, 0), -1) << "the gap above the small page";
  EXPECT_EQ(l.HitTest(75, 290, 0), 2);
  EXPECT_EQ(l.ScrollToShow(2, 0), 338 + 10 - 300);
  EXPECT_EQ(l.LineStep(), 115 / 3);
  // Without pages: an empty column.
  const ThumbnailLayout none = LayoutThumbnails({}, metrics);
  EXPECT_EQ(none.Visible(0), Range(0, 0));
  EXPECT_EQ(none.HitTest(75, 40, 0), -1);
  EXPECT_EQ(none.MaxScrollY, 0);
}

TEST(ThumbnailGeometryTest, TheCacheMakesEachPictureOnceAndForgetsTheOldest) {
  PictureCache<std::string> cache(3);
  std::vector<int> made;
  auto make = [&made](int index) {
    made.push_back(index);
    return "page " + std::to_string(index + 1);
  };
  EXPECT_EQ(cache.Take(0, make), "page 1");
  cache.Take(1, make);
  cache.Take(0, make);  // kept
  cache.Take(2, make);
  cache.Take(3, make);  // the fourth: page 2, used longest ago, goes
  EXPECT_EQ(made, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(cache.Holds(0));
  EXPECT_FALSE(cache.Holds(1));
  EXPECT_EQ(cache.Size(), 3u);
  cache.Take(1, make);
  EXPECT_EQ(cache.Made(), 5);
  cache.Clear();
  cache.Take(0, make);
  EXPECT_EQ(made.back(), 0) << "made again after the pages changed";
}

}  // namespace
}  // namespace r10::ui::viewer
