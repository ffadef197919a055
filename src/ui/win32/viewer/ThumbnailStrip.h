// The panel of page thumbnails: a child window (class "R10Thumbnails") with
// a small picture of each page in one column, its number below, the current
// page framed. Pictures are made only for pages in view and kept for later
// paints. A click on a page, or a scroll, is told to the parent
// (WM_NOTIFY). Windows only.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <memory>
#include <vector>

#include "report/Page.h"
#include "ui/win32/viewer/PictureCache.h"
#include "ui/win32/viewer/ThumbnailGeometry.h"

namespace r10::ui::viewer {

inline constexpr const wchar_t* kThumbnailClass = L"R10Thumbnails";

// WM_NOTIFY codes sent to the parent, with a ThumbnailNotify.
inline constexpr UINT kThumbnailChosen = 0x5220;
inline constexpr UINT kThumbnailScrolled = 0x5221;

struct ThumbnailNotify {
  NMHDR Header;
  int PageIndex;  // the page clicked; the current one for a scroll
  int ScrollY;
};

using PageList = std::vector<report::Page>;

class ThumbnailStrip {
 public:
  static bool Register();
  // For a DLL about to be unloaded; fails while a window of the class exists.
  static bool Unregister();
  static HWND Create(HWND parent, int id, int x, int y, int width, int height);
  // The strip behind a window of the class, or null.
  static ThumbnailStrip* Of(HWND window);

  // Shared, not copied; pages may be appended, then PagesChanged.
  void SetPages(std::shared_ptr<const PageList> pages);
  void PagesChanged();
  const std::shared_ptr<const PageList>& Pages() const { return pages_; }
  // Pages already drawn changed: their pictures are made again.
  void DropPictures();
  int PageCount() const;

  int Current() const { return current_; }
  void SetCurrent(int index);
  int ScrollY() const { return scrollY_; }
  void SetScroll(int y);
  const ThumbnailLayout& Layout() const { return layout_; }

  // How many pictures of pages were made since the window was created.
  int PicturesMade() const { return pictures_.Made(); }
  bool HoldsPicture(int index) const { return pictures_.Holds(index); }

 private:
  // One picture of a page, compatible with the screen.
  class Picture {
   public:
    explicit Picture(HBITMAP bitmap) : bitmap_(bitmap) {}
    Picture(Picture&& other) noexcept : bitmap_(other.bitmap_) { other.bitmap_ = nullptr; }
    Picture& operator=(Picture&&) = delete;
    ~Picture() {
      if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    HBITMAP Bitmap() const { return bitmap_; }

   private:
    HBITMAP bitmap_;
  };

  explicit ThumbnailStrip(HWND window);
  ~ThumbnailStrip();
  ThumbnailStrip(const ThumbnailStrip&) = delete;
  ThumbnailStrip& operator=(const ThumbnailStrip&) = delete;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void Relayout();
  void UpdateScrollBar();
  void MoveTo(int scrollY, bool tell);
  void OnScroll(int request);
  void Paint(HDC dc, const RECT& area);
  Picture MakePicture(HDC like, int index) const;
  void Notify(UINT code, int pageIndex) const;

  HWND window_;
  std::shared_ptr<const PageList> pages_;
  ThumbnailLayout layout_;
  PictureCache<Picture> pictures_{64};
  int current_ = -1;
  int scrollY_ = 0;
  int wheelRest_ = 0;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
};

}  // namespace r10::ui::viewer

#endif
