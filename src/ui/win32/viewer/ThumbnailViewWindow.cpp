// The thumbnail panel's window on Windows: an R10Thumbnails that shows the
// core's state and reports the user's clicks and scrolling.
#include <windows.h>

#include "ui/win32/viewer/ThumbnailStrip.h"
#include "ui/win32/viewer/ThumbnailView.h"

namespace r10::ui::viewer {
namespace {

ThumbnailStrip* StripOf(void* window) {
  return ThumbnailStrip::Of(static_cast<HWND>(window));
}

}  // namespace

void ThumbnailView::ReadWindowMetrics() const {
  // Without a window the last known metrics stay, or those given to SetClientSize.
  if (const ThumbnailStrip* strip = StripOf(window_)) metrics_ = strip->Layout().Metrics;
}

void* ThumbnailView::MakeWindow(void* parent, unsigned id) {
  HWND window = ThumbnailStrip::Create(static_cast<HWND>(parent), static_cast<int>(id), 0, 0,
                                       Width(), Height());
  // Must be set before SyncWindow, which finds the strip through it and then passes on the pages,
  // current page and scroll position.
  window_ = window;
  SyncWindow(Property::Items);
  return window;
}

void ThumbnailView::WindowGone() {
  window_ = nullptr;
}

void ThumbnailView::SyncWindow(Property what) {
  ThumbnailStrip* strip = StripOf(window_);
  if (strip == nullptr) return;
  if (what == Property::Items) {
    // Compares pointers, not contents: the same list means pages were appended, and the strip can
    // keep its pictures and position.
    if (strip->Pages() != pages_) {
      strip->SetPages(pages_);
    } else {
      strip->PagesChanged();
    }
  }
  if (what == Property::Appearance) strip->DropPictures();
  if (what == Property::Items || what == Property::Value) {
    // SetCurrent may scroll to show the page, so SetScroll follows to restore the exact position
    // held here. Neither notifies, so nothing echoes back.
    strip->SetCurrent(current_);
    strip->SetScroll(scrollY_);
  }
}

bool ThumbnailView::WindowNotified(const void* header, std::intptr_t&) {
  const auto& n = *static_cast<const ThumbnailNotify*>(header);
  if (n.Header.code == kThumbnailScrolled) {
    // Assigned without Changed, because the strip already shows this position.
    scrollY_ = n.ScrollY;
    return true;
  }
  if (n.Header.code != kThumbnailChosen) return false;
  scrollY_ = n.ScrollY;
  current_ = n.PageIndex;
  if (OnChoosePage) OnChoosePage(*this, n.PageIndex);
  return true;
}

}  // namespace r10::ui::viewer
