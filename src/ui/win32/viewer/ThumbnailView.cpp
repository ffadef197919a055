/*
 * Holds the panel's pages, current page and scroll position, and reports each kind of change
 * through Changed: Items for the list, Appearance for redrawn contents, Value for the current page
 * or the scrolling. The layout is not stored but worked out on each call from the pages and the
 * latest client size. The functions at the end stand in for the native window on other platforms.
 */
#include "ui/win32/viewer/ThumbnailView.h"

#include <algorithm>

namespace r10::ui::viewer {

ThumbnailView::ThumbnailView(Component& owner, std::string name, WinControl* parent)
    : HostedControl(owner, std::move(name), parent) {
  // Clicked, never tabbed into: the page box keeps the keyboard.
  SetTabStop(false);
  SetColor(clBtnFace);
}

ThumbnailView::~ThumbnailView() = default;

int ThumbnailView::PageCount() const {
  return pages_ ? static_cast<int>(pages_->size()) : 0;
}

ThumbnailLayout ThumbnailView::Layout() const {
  ReadWindowMetrics();
  if (PageCount() == 0) return LayoutThumbnails({}, metrics_);
  return LayoutThumbnails(PageSizes(*pages_), metrics_);
}

void ThumbnailView::SetPages(std::shared_ptr<const PageList> pages) {
  pages_ = std::move(pages);
  current_ = PageCount() > 0 ? 0 : -1;
  scrollY_ = 0;
  Changed(Property::Items);
}

void ThumbnailView::PagesAdded() {
  if (current_ < 0 && PageCount() > 0) current_ = 0;
  Changed(Property::Items);
}

void ThumbnailView::PagesRedrawn() {
  ++pictureSerial_;
  Changed(Property::Appearance);
}

void ThumbnailView::SetCurrent(int index) {
  index = PageCount() > 0 ? std::clamp(index, 0, PageCount() - 1) : -1;
  const int scroll = Layout().ScrollToShow(index, scrollY_);
  // Both must match, so choosing the current page again still scrolls it back into view.
  if (index == current_ && scroll == scrollY_) return;
  current_ = index;
  scrollY_ = scroll;
  Changed(Property::Value);
}

void ThumbnailView::SetScroll(int y) {
  const int scroll = ClampScroll(y, Layout().MaxScrollY);
  if (scroll == scrollY_) return;
  scrollY_ = scroll;
  Changed(Property::Value);
}

void ThumbnailView::SetClientSize(int width, int height) {
  metrics_.ClientWidth = width;
  metrics_.ClientHeight = height;
  // With a native window, Layout first replaces the size just set by the window's own.
  scrollY_ = ClampScroll(scrollY_, Layout().MaxScrollY);
}

void ThumbnailView::UserClickAt(int x, int y) {
  const int index = Layout().HitTest(x, y, scrollY_);
  if (index < 0) return;
  // The page and scroll position are settled before the handler runs, so it can read them.
  SetCurrent(index);
  if (OnChoosePage) OnChoosePage(*this, index);
}

#ifndef _WIN32
// No native window without Windows: the headless backend never asks.
void ThumbnailView::ReadWindowMetrics() const {}
void* ThumbnailView::MakeWindow(void*, unsigned) {
  return nullptr;
}
void ThumbnailView::WindowGone() {}
void ThumbnailView::SyncWindow(Property) {}
bool ThumbnailView::WindowNotified(const void*, std::intptr_t&) {
  return false;
}
#endif

}  // namespace r10::ui::viewer
