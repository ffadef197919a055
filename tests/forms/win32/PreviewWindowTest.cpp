// The preview window on real windows, driven by messages its modal loop
// takes: the page box, the keys, the wheel over the pages, Esc; the native
// viewer shows what the core holds, and the window goes without a trace.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "NumberedLines.h"
#include "forms/Preview7.h"
#include "ui/win32/Win32Fixture.h"
#include "ui/win32/viewer/PageViewer.h"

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

}  // namespace
}  // namespace r10::forms
