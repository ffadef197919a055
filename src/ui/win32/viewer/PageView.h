// The page viewer as a control of the toolkit: the pages of a report, the
// page shown, the zoom and the scroll position, all held here, so forms drive
// it the same way on every backend. On Windows its window is an
// R10PageViewer (PageViewer.h) that mirrors this state and reports what the
// user does with its scroll bars, wheel and size. A producer may append
// pages while they are shown; the status text says what is going on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/Page.h"
#include "ui/HostedControl.h"
#include "ui/win32/viewer/PageSearch.h"
#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::ui::viewer {

using PageList = std::vector<report::Page>;

class PageView : public HostedControl {
 public:
  PageView(Component& owner, std::string name, WinControl* parent);
  ~PageView() override;

  // The pages shown, shared with whoever makes them: pages may only be
  // appended, each time followed by PagesAdded. A new list shows its first
  // page.
  void SetPages(std::shared_ptr<const PageList> pages);
  void PagesAdded();
  const std::shared_ptr<const PageList>& Pages() const { return pages_; }
  int PageCount() const;

  // 0-based; -1 without pages.
  int PageIndex() const { return position_.PageIndex; }
  // 1-based; 0 without pages.
  int AbsolutePageNo() const { return position_.PageIndex + 1; }
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  // A 1-based number as typed: beyond the pages shows the nearest one, and
  // the page-change event runs even when that is the page already shown.
  void GotoPage(long long number);

  const Zoom& ZoomSetting() const { return zoom_; }
  void SetZoom(const Zoom& zoom);
  int ZoomPercent() const { return Layout().Percent; }

  int ScrollX() const { return position_.ScrollX; }
  int ScrollY() const { return position_.ScrollY; }
  void SetScroll(int x, int y);
  // The current page laid out in the view.
  PageLayout Layout() const;
  // The view's inner size and resolution: its window's where it has one.
  const ViewMetrics& Metrics() const;
  // For a view without a window (the headless backend, tests).
  void SetClientSize(int width, int height);

  // Found texts to mark; they show while their page is shown.
  void SetMarks(PageMarks marks);
  const PageMarks& Marks() const { return marks_; }
  // Scrolls the page shown so that the box is in view.
  void ShowBox(const HitBox& box);

  // What a navigation key does.
  void Navigate(ViewKey key);

  // While pages are still being made the status says which one; then
  // "Página N de M".
  bool Generating() const { return generating_; }
  void SetGenerating(bool generating);
  std::string StatusText() const;

  NotifyEvent OnPageChange;
  NotifyEvent OnStatusChange;

  void* MakeWindow(void* parent, unsigned id) override;
  void WindowGone() override;
  void SyncWindow(Property what) override;
  bool WindowNotified(const void* header, std::intptr_t& result) override;

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;

 private:
  PageLayout LayoutOf(int index) const;
  void MoveTo(const ViewPosition& to, bool notifyAlways = false);
  void StatusMayHaveChanged();
  // Takes the window's size and resolution, where there is a window.
  void ReadWindowMetrics() const;

  std::shared_ptr<const PageList> pages_;
  ViewPosition position_{-1, 0, 0};
  Zoom zoom_;
  mutable ViewMetrics metrics_;
  bool generating_ = false;
  std::string status_;
  PageMarks marks_;
  // The native viewer while there is one; unused where there is no window system.
  [[maybe_unused]] void* window_ = nullptr;
};

}  // namespace r10::ui::viewer
