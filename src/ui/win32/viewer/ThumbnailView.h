// The panel of page thumbnails as a control of the toolkit: the pages (the
// same list the page view shows), the page marked as current and the scroll
// position, held here so forms drive it alike on every backend. On Windows
// its window is an R10Thumbnails (ThumbnailStrip.h), which draws only the
// pictures in view and keeps them; a click on one chooses its page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/Page.h"
#include "ui/HostedControl.h"
#include "ui/win32/viewer/ThumbnailGeometry.h"

namespace r10::ui::viewer {

using PageList = std::vector<report::Page>;

class ThumbnailView : public HostedControl {
 public:
  ThumbnailView(Component& owner, std::string name, WinControl* parent);
  ~ThumbnailView() override;

  // Pages may only be appended, each time followed by PagesAdded.
  void SetPages(std::shared_ptr<const PageList> pages);
  void PagesAdded();
  // The contents of pages already shown changed (their page count was
  // filled in): their pictures are made again.
  void PagesRedrawn();
  int PageCount() const;

  // 0-based; -1 without pages. Marked, and scrolled into view.
  int Current() const { return current_; }
  void SetCurrent(int index);

  int ScrollY() const { return scrollY_; }
  void SetScroll(int y);
  ThumbnailLayout Layout() const;
  // The pages whose pictures are in view: the only ones drawn.
  std::pair<int, int> VisiblePages() const { return Layout().Visible(scrollY_); }
  // For a panel without a window (the headless backend, tests).
  void SetClientSize(int width, int height);

  // A click of the user at a point of the panel: chooses the page there.
  void UserClickAt(int x, int y);

  // A page was chosen by a click on its picture.
  std::function<void(ThumbnailView& sender, int pageIndex)> OnChoosePage;

  // Counts PagesRedrawn, for the window to know its pictures are stale.
  unsigned PictureSerial() const { return pictureSerial_; }

  void* MakeWindow(void* parent, unsigned id) override;
  void WindowGone() override;
  void SyncWindow(Property what) override;
  bool WindowNotified(const void* header, std::intptr_t& result) override;

 private:
  void ReadWindowMetrics() const;

  std::shared_ptr<const PageList> pages_;
  int current_ = -1;
  int scrollY_ = 0;
  unsigned pictureSerial_ = 0;
  mutable ThumbnailMetrics metrics_;
  // The native strip while there is one; unused where there is no window system.
  [[maybe_unused]] void* window_ = nullptr;
};

}  // namespace r10::ui::viewer
