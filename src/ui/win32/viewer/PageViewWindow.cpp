// The page view's window on Windows: an R10PageViewer that shows the core's
// state and reports what the user did with its scroll bars, wheel and size.
#include <windows.h>

#include "ui/win32/viewer/PageView.h"
#include "ui/win32/viewer/PageViewer.h"

namespace r10::ui::viewer {
namespace {

PageViewer* ViewerOf(void* window) {
  return PageViewer::Of(static_cast<HWND>(window));
}

}  // namespace

void PageView::ReadWindowMetrics() const {
  if (const PageViewer* viewer = ViewerOf(window_)) metrics_ = viewer->Metrics();
}

void* PageView::MakeWindow(void* parent, unsigned id) {
  HWND window =
      PageViewer::Create(static_cast<HWND>(parent), static_cast<int>(id), 0, 0, Width(), Height());
  window_ = window;
  SyncWindow(Property::Items);
  return window;
}

void PageView::WindowGone() {
  window_ = nullptr;
}

void PageView::SyncWindow(Property what) {
  PageViewer* viewer = ViewerOf(window_);
  if (viewer == nullptr) return;
  if (what == Property::Items) {
    if (viewer->Pages() != pages_) {
      viewer->SetPages(pages_);
    } else {
      viewer->PagesChanged();
    }
  }
  if (what == Property::Items || what == Property::Appearance) viewer->SetMarks(marks_);
  if (what == Property::Items || what == Property::Value) {
    viewer->SetZoom(zoom_);
    if (position_.PageIndex >= 0 && viewer->PageIndex() != position_.PageIndex) {
      viewer->SetPageIndex(position_.PageIndex);
    }
    viewer->SetScroll(position_.ScrollX, position_.ScrollY);
  }
}

bool PageView::WindowNotified(const void* header, std::intptr_t&) {
  const auto& n = *static_cast<const PageViewerNotify*>(header);
  if (n.Header.code != kPageChanged && n.Header.code != kZoomChanged &&
      n.Header.code != kViewChanged) {
    return false;
  }
  // The user moved the view with the scroll bars or the wheel, or the
  // window changed size: the core follows the window.
  MoveTo({n.PageIndex, n.ScrollX, n.ScrollY});
  return true;
}

}  // namespace r10::ui::viewer
