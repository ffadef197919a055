/*
 * Shows one page of a shared list at a time and keeps the page index, scroll offsets and zoom.
 * Page commands, keys and scrolling end in MoveTo, which clamps the offsets to the target page's
 * layout, reports a change and then calls the handlers. Layouts are worked out afresh from page
 * size, zoom and window metrics, so none can go stale. The status text is compared with the last
 * one, so its handler runs only on a real difference.
 */
#include "ui/win32/viewer/PageView.h"

#include <algorithm>

namespace r10::ui::viewer {

PageView::PageView(Component& owner, std::string name, WinControl* parent)
    : HostedControl(owner, std::move(name), parent) {
  SetTabStop(true);
  SetColor(clBtnShadow);
}

PageView::~PageView() = default;

int PageView::PageCount() const {
  return pages_ ? static_cast<int>(pages_->size()) : 0;
}

void PageView::SetPages(std::shared_ptr<const PageList> pages) {
  pages_ = std::move(pages);
  // An index of -1 stands for no page. The handler below runs even if the index stays 0, because
  // the page behind it is another.
  position_ = {PageCount() > 0 ? 0 : -1, 0, 0};
  Changed(Property::Items);
  if (OnPageChange) OnPageChange(*this);
  StatusMayHaveChanged();
}

void PageView::PagesAdded() {
  Changed(Property::Items);
  // Only a view without a page jumps to the first; pages added later leave the reader in place.
  if (position_.PageIndex < 0 && PageCount() > 0) {
    MoveTo({0, 0, 0}, true);
  }
  StatusMayHaveChanged();
}

PageLayout PageView::LayoutOf(int index) const {
  if (index < 0 || index >= PageCount()) {
    PageLayout none = LayoutPage(0, 0, zoom_, Metrics());
    // With no page there is nothing to scroll, whatever the layout of an empty page gives.
    none.MaxScrollX = none.MaxScrollY = 0;
    return none;
  }
  const report::Page& page = (*pages_)[static_cast<std::size_t>(index)];
  return LayoutPage(page.Width, page.Height, zoom_, Metrics());
}

const ViewMetrics& PageView::Metrics() const {
  // Refreshed before each use. Without Windows this does nothing, and the size given to
  // SetClientSize stands.
  ReadWindowMetrics();
  return metrics_;
}

PageLayout PageView::Layout() const {
  return LayoutOf(position_.PageIndex);
}

// The index must be valid for the list, as only the offsets are clamped. The position is complete
// before anything is notified, so a handler can read it. notifyAlways calls the page handler even
// when the page stays the same.
void PageView::MoveTo(const ViewPosition& to, bool notifyAlways) {
  const bool newPage = to.PageIndex != position_.PageIndex;
  position_.PageIndex = to.PageIndex;
  const PageLayout layout = LayoutOf(to.PageIndex);
  const int x = ClampScroll(to.ScrollX, layout.MaxScrollX);
  const int y = ClampScroll(to.ScrollY, layout.MaxScrollY);
  const bool moved = newPage || x != position_.ScrollX || y != position_.ScrollY;
  position_.ScrollX = x;
  position_.ScrollY = y;
  if (moved) Changed(Property::Value);
  if (newPage || notifyAlways) {
    if (OnPageChange) OnPageChange(*this);
    StatusMayHaveChanged();
  }
}

void PageView::FirstPage() {
  // Page changes keep the sideways scroll and start at the top.
  if (PageCount() > 0) MoveTo({0, position_.ScrollX, 0});
}

void PageView::PriorPage() {
  if (PageCount() > 0 && position_.PageIndex > 0) {
    MoveTo({position_.PageIndex - 1, position_.ScrollX, 0});
  }
}

void PageView::NextPage() {
  if (position_.PageIndex + 1 < PageCount())
    MoveTo({position_.PageIndex + 1, position_.ScrollX, 0});
}

void PageView::LastPage() {
  if (PageCount() > 0) MoveTo({PageCount() - 1, position_.ScrollX, 0});
}

void PageView::GotoPage(long long number) {
  if (PageCount() == 0) return;
  // Numbers count from 1 and are clamped before narrowing: with 5 pages, 0 gives index 0 and 99
  // gives index 4.
  const int target = static_cast<int>(std::clamp<long long>(number - 1, 0, PageCount() - 1));
  MoveTo({target, position_.ScrollX, target == position_.PageIndex ? position_.ScrollY : 0}, true);
}

void PageView::SetZoom(const Zoom& zoom) {
  Zoom next = zoom;
  next.Percent = std::clamp(next.Percent, kMinZoomPercent, kMaxZoomPercent);
  // The percentage matters only in Percent mode; between two equal fit modes a different one is no
  // change.
  if (next.Mode == zoom_.Mode && (next.Mode != ZoomMode::Percent || next.Percent == zoom_.Percent))
    return;
  // Must be taken before zoom_ changes: KeepCentre compares the old layout with the new one.
  const PageLayout before = Layout();
  zoom_ = next;
  const Point kept = KeepCentre(before, {position_.ScrollX, position_.ScrollY}, Layout());
  position_.ScrollX = kept.X;
  position_.ScrollY = kept.Y;
  Changed(Property::Value);
}

void PageView::SetScroll(int x, int y) {
  MoveTo({position_.PageIndex, x, y});
}

void PageView::SetMarks(PageMarks marks) {
  marks_ = std::move(marks);
  Changed(Property::Appearance);
}

void PageView::ShowBox(const HitBox& box) {
  // The box is measured against the current page, so go to its page first.
  const Point to = ScrollToShow(Layout(), {position_.ScrollX, position_.ScrollY}, box.X, box.Y,
                                box.Width, box.Height);
  MoveTo({position_.PageIndex, to.X, to.Y});
}

void PageView::SetClientSize(int width, int height) {
  if (width == metrics_.ClientWidth && height == metrics_.ClientHeight) return;
  metrics_.ClientWidth = width;
  metrics_.ClientHeight = height;
  // The same position again, to clamp it to the scroll range of the new size.
  MoveTo(position_);
}

void PageView::Navigate(ViewKey key) {
  if (PageCount() == 0) return;
  // The qualifier reaches the free function, which the member of the same name hides. It gets
  // layouts by index because a key can lead to another page with its own size.
  MoveTo(viewer::Navigate(
      key, position_, PageCount(), [this](int i) { return LayoutOf(i); }, Metrics()));
}

void PageView::HandleKeyDown(VirtualKey key, ShiftState shift) {
  // Ctrl must be the only modifier; Ctrl+Shift+Home acts as plain Home.
  const bool ctrlOnly = KeyModifiers(shift) == ssCtrl;
  switch (key) {
    case VkPageUp:
      return Navigate(ViewKey::PageUp);
    case VkPageDown:
      return Navigate(ViewKey::PageDown);
    case VkHome:
      return Navigate(ctrlOnly ? ViewKey::FirstPage : ViewKey::Home);
    case VkEnd:
      return Navigate(ctrlOnly ? ViewKey::LastPage : ViewKey::End);
    case VkUp:
      return Navigate(ViewKey::Up);
    case VkDown:
      return Navigate(ViewKey::Down);
    case VkLeft:
      return Navigate(ViewKey::Left);
    case VkRight:
      return Navigate(ViewKey::Right);
    default:
      return;
  }
}

void PageView::SetGenerating(bool generating) {
  generating_ = generating;
  StatusMayHaveChanged();
}

std::string PageView::StatusText() const {
  // Names the page being made: with 3 pages ready it says 4.
  if (generating_) return "Gerando página " + std::to_string(PageCount() + 1) + "…";
  if (PageCount() == 0) return "Nenhuma página";
  return "Página " + std::to_string(AbsolutePageNo()) + " de " + std::to_string(PageCount());
}

void PageView::StatusMayHaveChanged() {
  std::string status = StatusText();
  if (status == status_) return;
  // Stored before the call, so a handler that leads back here finds nothing new and the calls end.
  status_ = std::move(status);
  if (OnStatusChange) OnStatusChange(*this);
}

#ifndef _WIN32
// No native window without Windows: the headless backend never asks.
void PageView::ReadWindowMetrics() const {}
void* PageView::MakeWindow(void*, unsigned) {
  return nullptr;
}
void PageView::WindowGone() {}
void PageView::SyncWindow(Property) {}
bool PageView::WindowNotified(const void*, std::intptr_t&) {
  return false;
}
#endif

}  // namespace r10::ui::viewer
