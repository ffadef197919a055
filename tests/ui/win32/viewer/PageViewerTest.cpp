// The page viewer as a real window under Wine's headless driver: pages,
// keys, scroll bars, the wheel, zooms, the parent's notifications, and
// pixels painted into a DIB section.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/Dib.h"
#include "ui/win32/viewer/PageViewer.h"

namespace r10::ui::viewer {
namespace {

using test::Dib;

// Drives a viewer window through messages and direct calls, then reads back its state, what its
// parent was told and the pixels it painted. The fixture makes a parent and a 320 x 240 viewer for
// each test; the parent's procedure copies the viewer's notifications into heard_. Tests hand over
// pages first and then choose a zoom, because scroll ranges and page positions follow from both.
// SendMessageW returns only after the window has handled the message, so results can be checked on
// the next line.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhitePaper = RGB(255, 255, 255);

// 100 x 80 mm pages; the second has a red box over its top-left quarter.
std::shared_ptr<const PageList> ThreePages() {
  // Filled through a mutable pointer, then returned as a pointer to const, so the viewer and the
  // tests share a list neither can change.
  auto pages = std::make_shared<PageList>();
  for (int n = 1; n <= 3; ++n) {
    report::Page page;
    // Page numbers count from 1, while PageIndex counts from 0: page number 3 has index 2.
    page.Number = n;
    page.Width = 100000;
    page.Height = 80000;
    if (n == 2) {
      report::RectOp box;
      box.W = 50000;
      box.H = 40000;
      box.Filled = true;
      box.Brush = report::Rgb(255, 0, 0);
      page.Ops.push_back(box);
    }
    pages->push_back(page);
  }
  return pages;
}

// A copy of the notification's fields, since the structure behind lParam need not outlive the
// message.
struct Heard {
  UINT Code;
  int PageIndex;
  int PageCount;
  int Percent;
};

class PageViewerTest : public ::testing::Test {
 protected:
  static constexpr int kViewerId = 42;

  PageViewerTest() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"R10PageViewerTestParent";
    // Runs again for each test. Within one process the class stays registered, so a repeated call
    // fails and the window is made from the first registration.
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                              nullptr, nullptr, wc.hInstance, nullptr);
    // Set before the viewer is created, so that notifications sent during its creation are
    // recorded too. Messages the parent gets during its own creation still find null here, which
    // ParentProc checks for.
    SetWindowLongPtrW(parent_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&heard_));
    window_ = PageViewer::Create(parent_, kViewerId, 0, 0, 320, 240);
    viewer_ = PageViewer::Of(window_);
    ClearKeys();
  }
  ~PageViewerTest() override {
    // Destroying the parent destroys its child windows as well. It happens in the destructor's
    // body, while heard_ still exists, so a late notification has a valid vector to go to.
    DestroyWindow(parent_);
    ClearKeys();
  }

  static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
      auto* heard = reinterpret_cast<std::vector<Heard>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      const auto* n = reinterpret_cast<const PageViewerNotify*>(lParam);
      // Only the common header is read until the id matches; the fields after it exist only in the
      // viewer's own notifications.
      if (heard != nullptr && n->Header.idFrom == kViewerId) {
        heard->push_back({n->Header.code, n->PageIndex, n->PageCount, n->Percent});
      }
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // The keyboard table belongs to the thread and outlasts a test, so a key left down would change
  // what the next test's keys do.
  static void ClearKeys() {
    BYTE keys[256] = {};
    SetKeyboardState(keys);
  }
  // Replaces the whole table, so each call must list all the keys that are to be down. The high
  // bit, 0x80, marks a key as down. Modifiers are given both as the general key and as the left
  // one, as a real press sets them.
  static void Hold(std::initializer_list<int> held) {
    BYTE keys[256] = {};
    for (int key : held)
      keys[key] = 0x80;
    SetKeyboardState(keys);
  }

  // Sent straight to the window, past the message queue, so the keyboard table does not change:
  // modifiers have to be set with Hold first. The 1 is the repeat count.
  void Key(UINT virtualKey) { SendMessageW(window_, WM_KEYDOWN, virtualKey, 1); }

  RECT Client() const {
    RECT r;
    GetClientRect(window_, &r);
    return r;
  }

  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  // Not owned here. A test that replaces window_ must ask Of for the new viewer, as this pointer
  // still refers to the old one.
  PageViewer* viewer_ = nullptr;
  std::vector<Heard> heard_;
};

TEST_F(PageViewerTest, ShowsTheFirstPageOfTheSharedListAndTellsTheParent) {
  ASSERT_NE(window_, nullptr);
  ASSERT_NE(viewer_, nullptr);
  EXPECT_EQ(viewer_->PageIndex(), -1);
  const auto pages = ThreePages();
  viewer_->SetPages(pages);
  EXPECT_EQ(viewer_->Pages().get(), pages.get());  // shared, not copied
  EXPECT_EQ(viewer_->PageIndex(), 0);
  // Only the last notification is checked, which leaves room for others before it.
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.back().Code, kPageChanged);
  EXPECT_EQ(heard_.back().PageIndex, 0);
  EXPECT_EQ(heard_.back().PageCount, 3);
  // A window of another class is no viewer.
  EXPECT_EQ(PageViewer::Of(parent_), nullptr);
}

TEST_F(PageViewerTest, PageButtonsAndGoToPageStayWithinThePages) {
  viewer_->SetPages(ThreePages());
  viewer_->NextPage();
  EXPECT_EQ(viewer_->PageIndex(), 1);
  viewer_->LastPage();
  EXPECT_EQ(viewer_->PageIndex(), 2);
  viewer_->NextPage();
  EXPECT_EQ(viewer_->PageIndex(), 2);
  viewer_->PriorPage();
  EXPECT_EQ(viewer_->PageIndex(), 1);
  viewer_->FirstPage();
  EXPECT_EQ(viewer_->PageIndex(), 0);
  viewer_->PriorPage();
  EXPECT_EQ(viewer_->PageIndex(), 0);

  // Out-of-range numbers go to the nearest page: 99 gives index 2, and 0 gives index 0. INT_MIN is
  // there because taking 1 from it before limiting it would overflow.
  struct Case {
    int Number, Index;
  };
  for (const Case c :
       {Case{3, 2}, Case{99, 2}, Case{1, 0}, Case{0, 0}, Case{INT_MIN, 0}, Case{INT_MAX, 2}}) {
    SCOPED_TRACE(c.Number);
    heard_.clear();
    viewer_->GoToPage(c.Number);
    EXPECT_EQ(viewer_->PageIndex(), c.Index);
    // Heard even when the page stays, so a page box can show the true number.
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].Code, kPageChanged);
    EXPECT_EQ(heard_[0].PageIndex, c.Index);
  }
}

TEST_F(PageViewerTest, KeysScrollAndTurnPages) {
  viewer_->SetPages(ThreePages());
  // At 96 dpi a page is about 378 x 302 pixels, larger than the window both ways, so both
  // directions can scroll.
  viewer_->SetZoom({ZoomMode::Percent, 100});
  // Zooming in kept the page's centre in view.
  EXPECT_GT(viewer_->ScrollX(), 0);
  EXPECT_GT(viewer_->ScrollY(), 0);
  viewer_->SetScroll(0, 0);
  // The three pages are equal in size, so the limits read here hold after a page turn too.
  const PageLayout& l = viewer_->Layout();
  ASSERT_GT(l.MaxScrollY, 0);
  ASSERT_GT(l.MaxScrollX, 0);
  EXPECT_EQ(l.ClientHeight, Client().bottom);

  Key(VK_DOWN);
  EXPECT_EQ(viewer_->ScrollY(), 20);
  Key(VK_RIGHT);
  EXPECT_EQ(viewer_->ScrollX(), 20);
  Key(VK_END);
  EXPECT_EQ(viewer_->ScrollY(), l.MaxScrollY);
  EXPECT_EQ(GetScrollPos(window_, SB_VERT), l.MaxScrollY);  // the bar follows
  heard_.clear();
  Key(VK_NEXT);  // at the bottom: the top of the next page
  EXPECT_EQ(viewer_->PageIndex(), 1);
  EXPECT_EQ(viewer_->ScrollY(), 0);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].PageIndex, 1);
  Key(VK_PRIOR);  // at the top: the bottom of the previous page
  EXPECT_EQ(viewer_->PageIndex(), 0);
  EXPECT_EQ(viewer_->ScrollY(), l.MaxScrollY);
  Key(VK_HOME);
  EXPECT_EQ(viewer_->ScrollY(), 0);

  Hold({VK_CONTROL, VK_LCONTROL});
  Key(VK_END);
  EXPECT_EQ(viewer_->PageIndex(), 2);
  Key(VK_HOME);
  EXPECT_EQ(viewer_->PageIndex(), 0);
  // With Shift too, End only scrolls to the bottom of the page.
  Hold({VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT});
  Key(VK_END);
  EXPECT_EQ(viewer_->PageIndex(), 0);
  EXPECT_EQ(viewer_->ScrollY(), l.MaxScrollY);
  ClearKeys();
  // Keys the viewer has no use for go on to the default handling.
  EXPECT_FALSE(viewer_->HandleKey('A', false));
  // Without this flag a dialog would use the arrow keys to move the focus between controls.
  EXPECT_EQ(SendMessageW(window_, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(PageViewerTest, ScrollBarsAndTheWheelScrollWithinThePage) {
  viewer_->SetPages(ThreePages());
  viewer_->SetZoom({ZoomMode::Percent, 150});
  viewer_->SetScroll(0, 0);
  const PageLayout& l = viewer_->Layout();
  const int screen = Client().bottom;

  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(window_, SB_VERT, &v));
  // nMax is the last position, counted from 0, hence the 1. With nPage equal to the client height,
  // the bar's furthest position is ContentHeight - screen.
  EXPECT_EQ(v.nMax + 1, l.ContentHeight);
  EXPECT_EQ(static_cast<int>(v.nPage), screen);

  SendMessageW(window_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(viewer_->ScrollY(), 20);
  SendMessageW(window_, WM_VSCROLL, SB_PAGEDOWN, 0);
  // A page step is the client height less one line of 20, so a strip stays in view. From 20 with
  // 220 pixels of client it reaches 20 + 220 - 20 = 220, unless the limit comes first.
  EXPECT_EQ(viewer_->ScrollY(), std::min(20 + screen - 20, l.MaxScrollY));
  SendMessageW(window_, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(viewer_->ScrollY(), l.MaxScrollY);
  SendMessageW(window_, WM_VSCROLL, SB_PAGEDOWN, 0);  // the bar never turns the page
  EXPECT_EQ(viewer_->PageIndex(), 0);
  EXPECT_EQ(viewer_->ScrollY(), l.MaxScrollY);
  SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(viewer_->ScrollY(), 0);
  // SB_BOTTOM has the same value as SB_RIGHT, so on the horizontal bar it means the right end.
  SendMessageW(window_, WM_HSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(viewer_->ScrollX(), l.MaxScrollX);
  EXPECT_EQ(GetScrollPos(window_, SB_HORZ), l.MaxScrollX);

  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // WHEEL_PAGESCROLL stands for a whole screen per notch and is no line count, so the sum below
  // would be meaningless with it.
  ASSERT_NE(lines, WHEEL_PAGESCROLL);
  // With the usual 3 lines a notch is 3 x 20 = 60 pixels.
  const int notch = static_cast<int>(lines) * 20;
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);  // towards the user
  EXPECT_EQ(viewer_->ScrollY(), notch);
  // Half notches add up.
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
  // Half a notch alone moves nothing; it is kept until the second half completes a full
  // WHEEL_DELTA.
  EXPECT_EQ(viewer_->ScrollY(), notch);
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
  EXPECT_EQ(viewer_->ScrollY(), 2 * notch);
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, 10 * WHEEL_DELTA), 0);
  EXPECT_EQ(viewer_->ScrollY(), 0);

  viewer_->SetScroll(-5, 1 << 30);
  EXPECT_EQ(viewer_->ScrollX(), 0);
  EXPECT_EQ(viewer_->ScrollY(), l.MaxScrollY);
}

TEST_F(PageViewerTest, ZoomsFitTheWindowAndFollowItsSize) {
  viewer_->SetPages(ThreePages());
  // Drops what SetPages reported, so the count below covers the zoom alone.
  heard_.clear();
  viewer_->SetZoom({ZoomMode::WholePage, 0});
  EXPECT_EQ(viewer_->Layout().MaxScrollX, 0);
  EXPECT_EQ(viewer_->Layout().MaxScrollY, 0);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].Code, kZoomChanged);
  EXPECT_EQ(heard_[0].Percent, viewer_->ZoomPercent());
  // Setting the same zoom again changes nothing and says nothing.
  viewer_->SetZoom({ZoomMode::WholePage, 0});
  EXPECT_EQ(heard_.size(), 1u);

  viewer_->SetZoom({ZoomMode::PageWidth, 0});
  const int narrow = viewer_->ZoomPercent();
  EXPECT_EQ(viewer_->Layout().ContentWidth, Client().right);
  heard_.clear();
  // The size change is handled before MoveWindow returns, so the new layout can be read at once.
  // Client() is asked again because the width has changed.
  MoveWindow(window_, 0, 0, 640, 480, TRUE);
  EXPECT_GT(viewer_->ZoomPercent(), narrow);
  EXPECT_EQ(viewer_->Layout().ContentWidth, Client().right);
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.back().Code, kZoomChanged);

  viewer_->SetZoom({ZoomMode::Percent, 100000});
  EXPECT_EQ(viewer_->ZoomPercent(), kMaxZoomPercent);
  viewer_->SetZoom({ZoomMode::Percent, 0});
  EXPECT_EQ(viewer_->ZoomPercent(), kMinZoomPercent);
}

TEST_F(PageViewerTest, PaintsAWhitePageWithAShadowOnTheGreyDesk) {
  viewer_->SetPages(ThreePages());
  // With the whole page in view nothing is scrolled, so the origin at scroll 0, 0 is where the
  // page is painted and each spot below lies inside the client area.
  viewer_->SetZoom({ZoomMode::WholePage, 0});
  const RECT client = Client();
  const PageLayout& l = viewer_->Layout();
  const Point o = l.PageOrigin(0, 0);
  const COLORREF desk = GetSysColor(COLOR_BTNSHADOW);
  // On a white desk the checks could not tell the desk from the paper.
  ASSERT_NE(desk, kWhitePaper);

  struct Spot {
    const char* Name;
    int X, Y;
  };
  // Only the top left quarter differs between the pages tested, so its colour is passed in. The
  // page spots are the centres of their quarters, well away from edges.
  auto check = [&](const Dib& dib, COLORREF topLeftQuarter) {
    const struct {
      Spot Where;
      COLORREF Colour;
    } spots[] = {
        {{"desk, top left", 2, 2}, desk},
        {{"desk, left of the page", o.X - 3, o.Y + 10}, desk},
        {{"desk, bottom right", client.right - 2, client.bottom - 2}, desk},
        {{"page, top left quarter", o.X + l.PageWidth / 4, o.Y + l.PageHeight / 4}, topLeftQuarter},
        {{"page, bottom right quarter", o.X + 3 * l.PageWidth / 4, o.Y + 3 * l.PageHeight / 4},
         kWhitePaper},
        {{"shadow below the page", o.X + l.PageWidth / 2, o.Y + l.PageHeight + 2}, RGB(64, 64, 64)},
    };
    for (const auto& s : spots) {
      SCOPED_TRACE(s.Where.Name);
      EXPECT_EQ(dib.At(s.Where.X, s.Where.Y), s.Colour);
    }
  };

  Dib first(client.right, client.bottom);
  SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(first.Dc()), PRF_CLIENT);
  check(first, kWhitePaper);

  viewer_->NextPage();  // the page with the red box
  Dib second(client.right, client.bottom);
  SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(second.Dc()), PRF_CLIENT);
  check(second, kRed);

  // The same through PrintWindow, client area only, as a screenshot takes it.
  Dib printed(client.right, client.bottom);
  ASSERT_TRUE(PrintWindow(window_, printed.Dc(), PW_CLIENTONLY));
  check(printed, kRed);
}

TEST_F(PageViewerTest, AClickTakesTheFocusSoTheKeysComeHere) {
  ShowWindow(parent_, SW_SHOW);
  SetFocus(parent_);
  // If the viewer already had the focus, the last check would pass without the click doing
  // anything.
  ASSERT_NE(GetFocus(), window_);
  SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(GetFocus(), window_);
}

TEST_F(PageViewerTest, TheClassGoesAwayOnlyWithItsLastWindow) {
  // Windows refuses to unregister a class while a window of it exists.
  EXPECT_FALSE(PageViewer::Unregister());  // the fixture's viewer still lives
  DestroyWindow(window_);
  EXPECT_EQ(PageViewer::Of(window_), nullptr);
  EXPECT_TRUE(PageViewer::Unregister());
  // Registered again on the next creation.
  window_ = PageViewer::Create(parent_, kViewerId, 0, 0, 100, 100);
  EXPECT_NE(PageViewer::Of(window_), nullptr);
}

TEST_F(PageViewerTest, WithoutPagesOnlyTheDeskShows) {
  viewer_->SetPages(std::make_shared<PageList>());
  EXPECT_EQ(viewer_->PageIndex(), -1);
  // With no page to go to, none of these three may move the index from -1.
  viewer_->NextPage();
  viewer_->GoToPage(3);
  Key(VK_NEXT);
  EXPECT_EQ(viewer_->PageIndex(), -1);
  const RECT client = Client();
  Dib dib(client.right, client.bottom);
  SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.Dc()), PRF_CLIENT);
  EXPECT_EQ(dib.At(client.right / 2, client.bottom / 2), GetSysColor(COLOR_BTNSHADOW));
  // A real paint through the back buffer, on a shown window.
  ShowWindow(parent_, SW_SHOWNA);
  // UpdateWindow sends WM_PAINT only when some part of the window is invalid, so the whole client
  // area is marked first.
  InvalidateRect(window_, nullptr, FALSE);
  EXPECT_TRUE(UpdateWindow(window_));
}

}  // namespace
}  // namespace r10::ui::viewer
