// The preview window on real windows, driven by messages its modal loop
// takes: the page box, the keys, the wheel over the pages, Esc, the
// thumbnails and finding a text; the native viewer shows what the core
// holds, and the window goes without a trace.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NumberedLines.h"
#include "forms/Preview7.h"
#include "support/Dib.h"
#include "ui/win32/Win32Fixture.h"
#include "ui/win32/viewer/PageViewer.h"
#include "ui/win32/viewer/ThumbnailStrip.h"

namespace r10::forms {
namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

class PreviewWindowTest : public ui::testing::Win32Fixture {
 protected:
  // Plays `script` inside the preview's modal loop once it is on screen.
  void OnceShown(TCF_Preview7& preview, std::function<void()> script) {
    const ui::NotifyEvent shown = preview.OnShow;
    preview.OnShow = [this, &preview, shown, script](ui::Component& sender) {
      const std::function<void()> play = script;
      const ui::NotifyEvent own = shown;
      PreviewWindowTest& fixture = *this;
      preview.OnShow = shown;
      own(sender);
      fixture.RunInLoop(play);
    };
  }
  void FinishPages(TCF_Preview7& preview) {
    for (int round = 0; round < 1000 && preview.ppViewer1->Generating(); ++round)
      Pump();
  }
  ui::viewer::PageViewer& Native(TCF_Preview7& preview) {
    return *ui::viewer::PageViewer::Of(Window(*preview.ppViewer1));
  }
  ui::viewer::ThumbnailStrip& Strip(TCF_Preview7& preview) {
    return *ui::viewer::ThumbnailStrip::Of(Window(*preview.Miniaturas));
  }
  // A key whose handling opens a modal dialog; `script` plays the user in
  // that dialog's loop.
  void PressOpening(UINT key, ui::ShiftState shift, std::function<void()> script) {
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE state[256];
    GetKeyboardState(state);
    if ((shift & ui::ssCtrl) != 0) state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    PostKey(GetFocus(), key, shift);
    RunInLoop([saved, script]() mutable {
      SetKeyboardState(saved);
      script();
    });
    Pump();
    SetKeyboardState(saved);
  }
  // The window's client area as it paints it.
  static std::unique_ptr<test::Dib> Picture(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    auto dib = std::make_unique<test::Dib>(client.right, client.bottom);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->Dc()), PRF_CLIENT);
    return dib;
  }

  testing::NumberedLines pages;
};

TEST_F(PreviewWindowTest, TheBoxTheKeysAndTheWheelMoveTheViewerTheUserSees) {
  auto& preview = app.CreateForm<TCF_Preview7>();
  std::vector<HWND> windows;
  std::string status;
  OnceShown(preview, [&] {
    FinishPages(preview);
    ui::viewer::PageViewer& viewer = Native(preview);
    EXPECT_EQ(viewer.PageCount(), testing::NumberedLines::kPages);
    EXPECT_EQ(GetFocus(), FocusWindow(*preview.NumEdit1));
    Press(VK_BACK);
    Type("3");
    Press(VK_RETURN);
    EXPECT_EQ(preview.ppViewer1->AbsolutePageNo(), 3);
    EXPECT_EQ(viewer.PageIndex(), 2) << "the window shows the core's page";
    Press(VK_END);
    Press(VK_NEXT);  // at the bottom: the next page's top
    EXPECT_EQ(viewer.PageIndex(), 3);
    EXPECT_EQ(viewer.ScrollY(), 0);
    EXPECT_EQ(preview.NumEdit1->Text(), "4");
    // The wheel over the pages scrolls the window, and the core follows.
    POINT centre{100, 100};
    ClientToScreen(Window(*preview.ppViewer1), &centre);
    SendMessageW(Window(*preview.ppViewer1), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                 MAKELPARAM(centre.x, centre.y));
    EXPECT_GT(viewer.ScrollY(), 0);
    EXPECT_EQ(preview.ppViewer1->ScrollY(), viewer.ScrollY());
    Press(VK_END, ui::ssCtrl);
    EXPECT_EQ(viewer.PageIndex(), 7);
    status = NativeText(Window(*preview.L_Status));
    windows.push_back(Window(preview));
    EnumChildWindows(Window(preview), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    Press(VK_ESCAPE);
  });
  preview.Execute(pages.report);
  EXPECT_EQ(status, "Página 8 de 8");
  EXPECT_FALSE(IsWindowVisible(Window(preview)));
  app.FreeForm(preview);
  Pump();
  ASSERT_GT(windows.size(), 15u);
  for (HWND window : windows)
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(PreviewWindowTest, EscWhilePagesAreMadeStopsAndTheWindowGoes) {
  auto& preview = app.CreateForm<TCF_Preview7>();
  int made = -1;
  OnceShown(preview, [&] {
    Press(VK_ESCAPE);
    made = preview.ppViewer1->PageCount();
  });
  preview.Execute(pages.report);
  for (int i = 0; i < 20; ++i)
    Pump();
  EXPECT_EQ(preview.ppViewer1->PageCount(), made);
  EXPECT_LT(made, testing::NumberedLines::kPages);
  app.FreeForm(preview);
}

TEST_F(PreviewWindowTest, ThumbnailsAreDrawnWhenInViewAndAClickShowsTheirPage) {
  auto& preview = app.CreateForm<TCF_Preview7>();
  OnceShown(preview, [&] {
    FinishPages(preview);
    HWND stripWindow = Window(*preview.Miniaturas);
    ui::viewer::ThumbnailStrip& strip = Strip(preview);
    RECT place;
    GetWindowRect(stripWindow, &place);
    EXPECT_EQ(place.right - place.left, kLarguraMiniaturas);
    EXPECT_EQ(strip.PageCount(), testing::NumberedLines::kPages);
    const auto [first, last] = strip.Layout().Visible(strip.ScrollY());
    ASSERT_LT(last, testing::NumberedLines::kPages) << "the column must scroll for this test";
    // Painted: the pictures in view are made and kept, no other; a second
    // paint makes none.
    Picture(stripWindow);
    for (int i = 0; i < testing::NumberedLines::kPages; ++i)
      EXPECT_EQ(strip.HoldsPicture(i), i >= first && i < last) << "page " << i + 1;
    const int before = strip.PicturesMade();
    Picture(stripWindow);
    EXPECT_EQ(strip.PicturesMade(), before);
    // The scroll bar's bottom: the core follows, and the pages now in view
    // are drawn.
    SendMessageW(stripWindow, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(preview.Miniaturas->ScrollY(), strip.Layout().MaxScrollY);
    const auto [bottomFirst, bottomLast] = strip.Layout().Visible(strip.ScrollY());
    const int beforeBottom = strip.PicturesMade();
    const std::unique_ptr<test::Dib> picture = Picture(stripWindow);
    EXPECT_EQ(strip.PicturesMade() - beforeBottom, bottomLast - std::max(bottomFirst, last));
    // A click on the last picture shows its page; its frame is the mark.
    const ui::viewer::PixelRect lastPicture =
        strip.Layout().Picture(testing::NumberedLines::kPages - 1, strip.ScrollY());
    Click(stripWindow, lastPicture.Left + 20, lastPicture.Top + 20);
    EXPECT_EQ(preview.ppViewer1->AbsolutePageNo(), testing::NumberedLines::kPages);
    EXPECT_EQ(Native(preview).PageIndex(), testing::NumberedLines::kPages - 1);
    EXPECT_EQ(preview.NumEdit1->Text(), "8");
    EXPECT_EQ(strip.Current(), testing::NumberedLines::kPages - 1);
    const std::unique_ptr<test::Dib> marked = Picture(stripWindow);
    const ui::viewer::PixelRect other =
        strip.Layout().Picture(testing::NumberedLines::kPages - 2, strip.ScrollY());
    const int y = lastPicture.Top + 40;
    EXPECT_EQ(marked->At(lastPicture.Left - 2, y), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(marked->At(lastPicture.Left + 60, y), RGB(255, 255, 255)) << "the paper";
    EXPECT_EQ(marked->At(other.Left - 2, other.Top + 40), GetSysColor(COLOR_BTNFACE));
    // Turning pages with the keys moves the mark and scrolls it into view.
    Press(VK_HOME, ui::ssCtrl);
    EXPECT_EQ(strip.Current(), 0);
    EXPECT_EQ(strip.ScrollY(), 0);
    Press(VK_ESCAPE);
  });
  preview.Execute(pages.report);
  app.FreeForm(preview);
}

TEST_F(PreviewWindowTest, CtrlFAsksForATextF3FindsTheNextAndTheHitIsPaintedMarked) {
  auto& preview = app.CreateForm<TCF_Preview7>();
  std::vector<std::string> captions;
  OnceShown(preview, [&] {
    FinishPages(preview);
    PressOpening('F', ui::ssCtrl, [&] {
      HWND dialog = GetActiveWindow();
      captions.push_back(NativeText(dialog));
      Type("linha 10");
      Press(VK_RETURN);
    });
    EXPECT_EQ(preview.ppViewer1->AbsolutePageNo(), 1);
    Press(VK_F3);
    ui::viewer::PageViewer& viewer = Native(preview);
    ASSERT_EQ(viewer.PageIndex(), 1) << "Linha 100 is on page 2";
    ASSERT_EQ(viewer.Marks().PageIndex, 1);
    ASSERT_EQ(viewer.Marks().Boxes.size(), 10u) << "Linha 100 to 109";
    EXPECT_EQ(viewer.Marks().Current, 0);
    // The hit found is orange under its black letters, the others yellow;
    // the paper beside them stays white. F3 once more: the mark moves on.
    auto count = [&](const ui::viewer::HitBox& box, COLORREF colour) {
      const std::unique_ptr<test::Dib> picture = Picture(Window(*preview.ppViewer1));
      const ui::viewer::PixelRect r =
          ui::viewer::PageBoxToWindow(viewer.Layout(), {viewer.ScrollX(), viewer.ScrollY()}, box.X,
                                      box.Y, box.Width, box.Height);
      RECT client;
      GetClientRect(Window(*preview.ppViewer1), &client);
      const bool inView =
          r.Left >= 0 && r.Top >= 0 && r.Right <= client.right && r.Bottom <= client.bottom;
      EXPECT_TRUE(inView) << "the hit is in view";
      int n = 0;
      if (!inView) return std::make_pair(n, 1);
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          n += picture->At(x, y) == colour ? 1 : 0;
      EXPECT_EQ(picture->At(std::min<int>(r.Right + 30, client.right - 1), (r.Top + r.Bottom) / 2),
                RGB(255, 255, 255))
          << "the paper beside it";
      return std::make_pair(n, (r.Right - r.Left) * (r.Bottom - r.Top));
    };
    constexpr COLORREF kOrange = RGB(255, 150, 0);
    constexpr COLORREF kYellow = RGB(255, 255, 0);
    const auto [orange, area] = count(viewer.Marks().Boxes[0], kOrange);
    EXPECT_GT(orange, area / 2);
    EXPECT_LT(orange, area) << "the letters stay black";
    Press(VK_F3);
    EXPECT_EQ(viewer.Marks().Current, 1);
    EXPECT_GT(count(viewer.Marks().Boxes[1], kOrange).first, area / 2);
    EXPECT_GT(count(viewer.Marks().Boxes[0], kYellow).first, area / 2);
    // A text not in the report: the message, and the page stays.
    PressOpening('F', ui::ssCtrl, [&] {
      Type("xyz");
      Press(VK_RETURN);
    });
    EXPECT_EQ(viewer.PageIndex(), 1);
    EXPECT_TRUE(viewer.Marks().Boxes.empty());
    Press(VK_ESCAPE);
  });
  preview.Execute(pages.report);
  EXPECT_EQ(captions, (std::vector<std::string>{"Localizar"}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Text, "O texto \"xyz\" não foi encontrado.");
  app.FreeForm(preview);
  EXPECT_EQ(app.Forms().size(), 0u);
}

}  // namespace
}  // namespace r10::forms
