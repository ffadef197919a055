// The page viewer's arithmetic: scales of each zoom, the page's place, the
// scroll ranges and the navigation keys, on an A4 page in an 800 x 600
// window at 96 pixels per inch.
#include <gtest/gtest.h>
#include <vector>

#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::ui::viewer {
namespace {

// Paper sizes count thousandths of a millimetre: 210000 is 210 mm.
constexpr report::Micro kA4Width = 210000;
constexpr report::Micro kA4Height = 297000;

// Sets the client size and leaves the other metrics at their defaults. The expected numbers below
// rest on those defaults: the 64 added to a page's pixels is the dead space on both sides plus the
// shadow, 2 * 30 + 4.
ViewMetrics Window(int width = 800, int height = 600) {
  ViewMetrics v;
  v.ClientWidth = width;
  v.ClientHeight = height;
  return v;  // 96 ppi, dead space 30, shadow 4, line step 20
}

// One zoom setting and the layout expected of it. A scroll range is the page plus 64 less the
// window, or 0 where that would be negative.
struct ZoomCase {
  const char* Name = nullptr;
  Zoom Setting;
  int PageWidth = 0, PageHeight = 0, Percent = 0, MaxScrollX = 0, MaxScrollY = 0;
};

// Page pixels are cut off, the percentage is rounded. At 100 % the width is 210 * 3.78 = 793.7, so
// 793. For the page width, 736 / 210 = 3.505 px/mm makes the height 1040.9, so 1040, while 3.505 /
// 3.780 = 92.7 % is reported as 93. Settings outside the range are held at 1 % and 1000 %.
TEST(ViewerGeometryTest, EachZoomGivesItsScaleAndScrollRanges) {
  const ZoomCase cases[] = {
      // 96 / 25.4 = 3.78 px/mm: the paper's real size.
      {"100 %", {ZoomMode::Percent, 100}, 793, 1122, 100, 793 + 64 - 800, 1122 + 64 - 600},
      {"50 %", {ZoomMode::Percent, 50}, 396, 561, 50, 0, 561 + 64 - 600},
      // (800 - 2 * 30 - 4) / 210 mm: the page and its margins fill the width.
      {"page width", {ZoomMode::PageWidth, 0}, 736, 1040, 93, 0, 1040 + 64 - 600},
      // (600 - 64) / 297 mm: the height decides for a portrait page.
      {"whole page", {ZoomMode::WholePage, 0}, 378, 536, 48, 0, 0},
      {"above the largest",
       {ZoomMode::Percent, 5000},
       7937,
       11225,
       1000,
       7937 + 64 - 800,
       11225 + 64 - 600},
      {"zero", {ZoomMode::Percent, 0}, 7, 11, 1, 0, 0},
      {"negative", {ZoomMode::Percent, -30}, 7, 11, 1, 0, 0},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const PageLayout l = LayoutPage(kA4Width, kA4Height, c.Setting, Window());
    EXPECT_EQ(l.PageWidth, c.PageWidth);
    EXPECT_EQ(l.PageHeight, c.PageHeight);
    EXPECT_EQ(l.Percent, c.Percent);
    EXPECT_EQ(l.MaxScrollX, c.MaxScrollX);
    EXPECT_EQ(l.MaxScrollY, c.MaxScrollY);
  }
}

// Checks a fitted zoom from both sides: no scroll range means that the page is not too large, and
// at most one spare pixel that it is not too small. The spare pixel comes from cutting sizes to
// whole pixels.
TEST(ViewerGeometryTest, FittedZoomsFitWhateverTheWindowAndPaper) {
  struct Paper {
    report::Micro Width, Height;
  };
  const Paper papers[] = {{kA4Width, kA4Height}, {kA4Height, kA4Width}, {100000, 80000}};
  // The narrow tall window and the wide flat one make a different axis decide: A4 upright is
  // limited by the width in 333 x 917 and by the height in 1917 x 203.
  const ViewMetrics windows[] = {Window(800, 600), Window(1280, 1024), Window(333, 917),
                                 Window(1917, 203)};
  for (const Paper& p : papers) {
    for (const ViewMetrics& w : windows) {
      SCOPED_TRACE(testing::Message() << p.Width << "x" << p.Height << " in " << w.ClientWidth
                                      << "x" << w.ClientHeight);
      const PageLayout whole = LayoutPage(p.Width, p.Height, {ZoomMode::WholePage, 0}, w);
      EXPECT_EQ(whole.MaxScrollX, 0);
      EXPECT_EQ(whole.MaxScrollY, 0);
      // Tight on one axis: the page could not be a pixel larger.
      EXPECT_TRUE(w.ClientWidth - whole.ContentWidth <= 1 ||
                  w.ClientHeight - whole.ContentHeight <= 1);
      // Here the height is left unchecked, since a page fitted to the width may still scroll down.
      const PageLayout width = LayoutPage(p.Width, p.Height, {ZoomMode::PageWidth, 0}, w);
      EXPECT_EQ(width.MaxScrollX, 0);
      EXPECT_LE(w.ClientWidth - width.ContentWidth, 1);
    }
  }
}

TEST(ViewerGeometryTest, ThePageIsCentredWhereItFitsAndScrollsWhereItDoesNot) {
  // 50 %: 396 px wide in 800 (centred), 561 + 64 high in 600 (scrolls 25).
  const PageLayout l = LayoutPage(kA4Width, kA4Height, {ZoomMode::Percent, 50}, Window());
  // The shadow is centred together with the page: 800 - 396 - 4 leaves 400, so 200 on the left.
  EXPECT_EQ(l.PageOrigin(0, 0).X, (800 - 396 - 4) / 2);
  EXPECT_EQ(l.PageOrigin(0, 0).Y, 30);
  EXPECT_EQ(l.PageOrigin(0, 25).Y, 5);
  // Scrolling past either end, or sideways where nothing scrolls, is held.
  EXPECT_EQ(l.PageOrigin(500, 999).X, (800 - 396 - 4) / 2);
  // The scroll is limited to 25 before it is taken from the margin of 30, which gives 5; a
  // negative one counts as 0 and gives 30.
  EXPECT_EQ(l.PageOrigin(0, 999).Y, 5);
  EXPECT_EQ(l.PageOrigin(0, -40).Y, 30);
}

// A paper of no size must not lead to a division by zero or an empty page. In a window of no size
// the room left for the page is negative, so the zoom falls to its lower limit, and the scroll
// range is the whole content because none of it is visible.
TEST(ViewerGeometryTest, APageOrWindowWithoutSizeStillLaysOut) {
  const PageLayout noPaper = LayoutPage(0, 0, {ZoomMode::WholePage, 0}, Window());
  EXPECT_GE(noPaper.PageWidth, 1);
  EXPECT_GE(noPaper.PageHeight, 1);
  const PageLayout noWindow =
      LayoutPage(kA4Width, kA4Height, {ZoomMode::PageWidth, 0}, Window(0, 0));
  EXPECT_EQ(noWindow.Percent, kMinZoomPercent);
  EXPECT_GE(noWindow.MaxScrollX, 0);
  EXPECT_EQ(noWindow.MaxScrollY, noWindow.ContentHeight);
}

// Down the page: scroll 200 puts the page's top at 30 - 200 = -170, so the window's centre at 300
// lies 470 px into the page, about 124 mm. At 200 % that spot is 940 px down, which takes a scroll
// of about 670. The tolerance of 0.3 mm is a little over one pixel at 100 %.
TEST(ViewerGeometryTest, ZoomingKeepsThePointAtTheCentre) {
  const ViewMetrics w = Window();
  const PageLayout small = LayoutPage(kA4Width, kA4Height, {ZoomMode::Percent, 100}, w);
  const PageLayout large = LayoutPage(kA4Width, kA4Height, {ZoomMode::Percent, 200}, w);
  const Point before{30, 200};
  const Point after = KeepCentre(small, before, large);
  const Point o1 = small.PageOrigin(before.X, before.Y);
  const Point o2 = large.PageOrigin(after.X, after.Y);
  // The same millimetre of paper under the window's centre, within a pixel.
  EXPECT_NEAR((400 - o1.X) / small.PixelsPerMm, (400 - o2.X) / large.PixelsPerMm, 0.3);
  EXPECT_NEAR((300 - o1.Y) / small.PixelsPerMm, (300 - o2.Y) / large.PixelsPerMm, 0.3);
  // Zooming out to a page that fits leaves nothing to scroll.
  const PageLayout whole = LayoutPage(kA4Width, kA4Height, {ZoomMode::WholePage, 0}, w);
  const Point fitted = KeepCentre(large, after, whole);
  EXPECT_EQ(fitted.X, 0);
  EXPECT_EQ(fitted.Y, 0);
}

// Runs Navigate over a list of papers that a test may change before it presses a key. The zoom
// stays at 100 %, so scroll ranges differ only through the paper.
class NavigateTest : public ::testing::Test {
 protected:
  // Three A4 pages at 100 %: each scrolls 586 px down and 57 across; a
  // screen step is 600 - 20.
  ViewPosition Press(ViewKey key, ViewPosition at) const {
    return Navigate(key, at, static_cast<int>(papers.size()), LayoutOf(), view);
  }
  // The callback reads papers and view when it is called, so later changes to them count, and it
  // must not outlive the fixture. It does not check the index: Navigate has to bring it into range
  // first.
  std::function<PageLayout(int)> LayoutOf() const {
    return [this](int i) {
      return LayoutPage(papers[i].first, papers[i].second, {ZoomMode::Percent, 100}, view);
    };
  }

  ViewMetrics view = Window();
  std::vector<std::pair<report::Micro, report::Micro>> papers{
      {kA4Width, kA4Height}, {kA4Width, kA4Height}, {kA4Width, kA4Height}};
};

// A page key that hits the end stops there, and the next press turns the page: from 0 the presses
// give 580, then 586 (not 1160), then the next page's top. Turning back lands at the previous
// page's bottom, 586, so that reading upwards goes on without a gap. The sideways scroll is kept
// when the page changes.
TEST_F(NavigateTest, PageKeysScrollThenTurnThePage) {
  struct Case {
    const char* Name = nullptr;
    ViewKey Key = ViewKey::Home;
    ViewPosition At, To;
  };
  const Case cases[] = {
      {"page down scrolls a screen less a line", ViewKey::PageDown, {0, 0, 0}, {0, 0, 580}},
      {"page down stops at the bottom", ViewKey::PageDown, {0, 0, 580}, {0, 0, 586}},
      {"page down at the bottom turns to the top", ViewKey::PageDown, {0, 10, 586}, {1, 10, 0}},
      {"page down on the last page's bottom stays", ViewKey::PageDown, {2, 0, 586}, {2, 0, 586}},
      {"page up scrolls a screen", ViewKey::PageUp, {1, 0, 586}, {1, 0, 6}},
      {"page up stops at the top", ViewKey::PageUp, {1, 0, 6}, {1, 0, 0}},
      {"page up at the top turns to the bottom", ViewKey::PageUp, {1, 0, 0}, {0, 0, 586}},
      {"page up on the first page's top stays", ViewKey::PageUp, {0, 0, 0}, {0, 0, 0}},
      {"home", ViewKey::Home, {1, 40, 300}, {1, 40, 0}},
      {"end", ViewKey::End, {1, 40, 300}, {1, 40, 586}},
      {"first page", ViewKey::FirstPage, {2, 40, 300}, {0, 40, 0}},
      {"last page", ViewKey::LastPage, {0, 40, 300}, {2, 40, 0}},
      {"down a line", ViewKey::Down, {0, 0, 100}, {0, 0, 120}},
      {"down past the bottom", ViewKey::Down, {0, 0, 580}, {0, 0, 586}},
      {"up past the top", ViewKey::Up, {0, 0, 5}, {0, 0, 0}},
      {"right", ViewKey::Right, {0, 0, 0}, {0, 20, 0}},
      {"right past the edge", ViewKey::Right, {0, 50, 0}, {0, 57, 0}},
      {"left past the edge", ViewKey::Left, {0, 10, 0}, {0, 0, 0}},
      {"a page index out of range is taken as the nearest", ViewKey::Home, {9, 0, 50}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewPosition to = Press(c.Key, c.At);
    EXPECT_EQ(to.PageIndex, c.To.PageIndex);
    EXPECT_EQ(to.ScrollX, c.To.ScrollX);
    EXPECT_EQ(to.ScrollY, c.To.ScrollY);
  }
}

// The target page's own ranges must apply after a turn, not those of the page left behind: 386
// across on the wide page becomes 57 on the upright one.
TEST_F(NavigateTest, TurningToAPageOfAnotherSizeKeepsInsideIt) {
  // A landscape page between portrait ones: wider (scrolls 1122 + 64 - 800
  // across) and shorter (793 + 64 - 600 down).
  papers[1] = {kA4Height, kA4Width};
  const ViewPosition onWide = Press(ViewKey::PageUp, {2, 0, 0});
  EXPECT_EQ(onWide.PageIndex, 1);
  EXPECT_EQ(onWide.ScrollY, 257);
  const ViewPosition scrolled{1, 386, 257};
  // Home comes first because page up leaves a page only from its top.
  const ViewPosition back = Press(ViewKey::PageUp, Press(ViewKey::Home, scrolled));
  EXPECT_EQ(back.PageIndex, 0);
  EXPECT_EQ(back.ScrollX, 57);  // the portrait page scrolls less across
  EXPECT_EQ(back.ScrollY, 586);
}

// The count of 0 decides although the callback could still lay out three papers: the position
// returns to zero, whatever it was before.
TEST_F(NavigateTest, NoPagesGoNowhere) {
  const ViewPosition to = Navigate(ViewKey::LastPage, {3, 10, 10}, 0, LayoutOf(), view);
  EXPECT_EQ(to.PageIndex, 0);
  EXPECT_EQ(to.ScrollX, 0);
  EXPECT_EQ(to.ScrollY, 0);
}

}  // namespace
}  // namespace r10::ui::viewer
