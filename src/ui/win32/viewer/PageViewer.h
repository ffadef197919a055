// The page viewer: a child window (class "R10PageViewer") that shows one
// page of a report at a time on a grey desk, with scroll bars, the mouse
// wheel and the navigation keys, painted through a back buffer. It tells
// its parent when the page or the zoom changes (WM_NOTIFY). Windows only.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <memory>
#include <vector>

#include "report/Page.h"
#include "ui/win32/viewer/PageSearch.h"
#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::ui::viewer {

inline constexpr const wchar_t* kPageViewerClass = L"R10PageViewer";

// WM_NOTIFY codes sent to the parent, with a PageViewerNotify.
inline constexpr UINT kPageChanged = 0x5210;
inline constexpr UINT kZoomChanged = 0x5211;
inline constexpr UINT kViewChanged = 0x5212;  // scrolled within the page

struct PageViewerNotify {
  NMHDR Header;
  int PageIndex;  // 0-based; -1 without pages
  int PageCount;
  int Percent;  // the scale shown, as a percentage of the paper's real size
  int ScrollX;
  int ScrollY;
};

using PageList = std::vector<report::Page>;

class PageViewer {
 public:
  // Registers the window class in the module that holds this code; repeated
  // calls do nothing. False when Windows refuses it.
  static bool Register();
  // For a DLL about to be unloaded: the class must not outlive its window
  // procedure. Fails while a viewer window still exists.
  static bool Unregister();
  // A viewer child window of `parent`, registering the class first.
  static HWND Create(HWND parent, int id, int x, int y, int width, int height);
  // The viewer behind a window of the class, or null.
  static PageViewer* Of(HWND window);

  // The pages are shared, not copied, and must not change while shown (a
  // changed report sets a new list). Shows the top of the first page.
  void SetPages(std::shared_ptr<const PageList> pages);
  // Pages were appended to the list shown: the first one appears, the
  // others wait; the scroll ranges and the picture are brought up to date.
  void PagesChanged();
  const std::shared_ptr<const PageList>& Pages() const { return pages_; }
  int PageCount() const;

  // 0-based; -1 without pages. Moving to another page shows its top.
  int PageIndex() const { return position_.PageIndex; }
  void SetPageIndex(int index);
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  // A 1-based page number as a person types it; numbers beyond the pages
  // show the nearest page, and the parent hears of it even when that is the
  // page already shown, so a page box can put the true number back.
  void GoToPage(int number);

  const Zoom& ZoomSetting() const { return zoom_; }
  void SetZoom(const Zoom& zoom);
  int ZoomPercent() const { return layout_.Percent; }

  int ScrollX() const { return position_.ScrollX; }
  int ScrollY() const { return position_.ScrollY; }
  void SetScroll(int x, int y);
  const PageLayout& Layout() const { return layout_; }
  const ViewMetrics& Metrics() const { return view_; }

  // Found texts, marked like a highlighter's stroke while their page shows.
  void SetMarks(PageMarks marks);
  const PageMarks& Marks() const { return marks_; }

  // What a key does (WM_KEYDOWN's virtual key; `ctrlOnly`: Ctrl is the one
  // modifier held, so Ctrl+Shift+End only scrolls); false for a key the
  // viewer does not use.
  bool HandleKey(UINT virtualKey, bool ctrlOnly);

 private:
  explicit PageViewer(HWND window);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  PageLayout LayoutOf(int index) const;
  void Relayout();
  void Refresh();
  void UpdateScrollBars();
  void MoveTo(const ViewPosition& to, bool notifyAlways = false);
  void OnScroll(int bar, int request);
  void OnWheel(int delta, bool horizontal);
  void Paint(HDC dc, const RECT& area) const;
  void PaintMarks(HDC dc) const;
  void Notify(UINT code) const;

  HWND window_;
  std::shared_ptr<const PageList> pages_;
  Zoom zoom_;
  ViewMetrics view_;
  PageLayout layout_;
  ViewPosition position_{-1, 0, 0};
  PageMarks marks_;
  int wheelRest_ = 0;
  bool updatingBars_ = false;
};

}  // namespace r10::ui::viewer

#endif
