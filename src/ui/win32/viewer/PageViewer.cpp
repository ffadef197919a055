/*
 * Runs the native viewer window: the window procedure turns scroll bar, wheel and key messages
 * into a wanted position, MoveTo clamps it, brings the bars and the picture up to date, and the
 * parent is then told through WM_NOTIFY. The layout is derived from the page shown, the zoom and
 * the client size, so it has to be recomputed whenever one of these changes and before a scroll
 * position is clamped against it. One viewer object belongs to each window, created with
 * WM_NCCREATE and deleted with WM_NCDESTROY. Painting only reads this state.
 */
#include "ui/win32/viewer/PageViewer.h"

#include <algorithm>
#include <cwchar>

#include "platform/ApplicationWindow.h"
#include "report/GdiDevice.h"
#include "ui/win32/viewer/BackBuffer.h"

namespace r10::ui::viewer {
namespace {

constexpr COLORREF kShadowColour = RGB(64, 64, 64);
// Found texts: every hit of the page in yellow, the one found last in orange.
constexpr COLORREF kMarkColour = RGB(255, 255, 0);
constexpr COLORREF kCurrentMarkColour = RGB(255, 150, 0);
// Destination AND brush: white paper takes the brush's colour and black
// text stays black, as under a highlighter.
constexpr DWORD kRopDestAndBrush = 0x00A000C9;

}  // namespace

bool PageViewer::Register() {
  const HINSTANCE module = static_cast<HINSTANCE>(platform::OwnModule());
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // The lookup uses the same module handle as the registration below and as Create; with another
  // handle the class would not be found.
  if (GetClassInfoExW(module, kPageViewerClass, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // Every size change repaints all: the page is centred on the window.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &PageViewer::WindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kPageViewerClass;
  return RegisterClassExW(&wc) != 0;
}

bool PageViewer::Unregister() {
  return UnregisterClassW(kPageViewerClass, static_cast<HINSTANCE>(platform::OwnModule())) != 0;
}

// Null when the class cannot be registered or the window cannot be created. For a child window the
// menu parameter carries the control id, which Notify reads back with GetDlgCtrlID.
HWND PageViewer::Create(HWND parent, int id, int x, int y, int width, int height) {
  if (!Register()) return nullptr;
  return CreateWindowExW(0, kPageViewerClass, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, x, y, width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         static_cast<HINSTANCE>(platform::OwnModule()), nullptr);
}

// The class name is compared before the user data is read, because a window of another class may
// keep anything in that slot. A name too long for the buffer arrives cut to 31 characters and
// cannot match.
PageViewer* PageViewer::Of(HWND window) {
  wchar_t name[32] = {};
  if (window == nullptr || GetClassNameW(window, name, 32) == 0) return nullptr;
  if (std::wcscmp(name, kPageViewerClass) != 0) return nullptr;
  return reinterpret_cast<PageViewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

PageViewer::PageViewer(HWND window) : window_(window) {
  HDC screen = GetDC(nullptr);
  // At least 1, so the resolution handed to the layout is never zero.
  view_.PixelsPerInch = std::max(GetDeviceCaps(screen, LOGPIXELSY), 1);
  ReleaseDC(nullptr, screen);
}

// The object's lifetime follows the window's. Messages that arrive while no object is attached go
// to the default procedure.
LRESULT CALLBACK PageViewer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new PageViewer(window)));
  }
  auto* viewer = reinterpret_cast<PageViewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    // Cleared before the delete, so that Of returns null from here on and not a dangling pointer.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete viewer;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (viewer == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return viewer->Handle(message, wParam, lParam);
}

LRESULT PageViewer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Quietly: the parent is still inside CreateWindowEx.
      Relayout();
      UpdateScrollBars();
      return 0;
    case WM_SIZE:
      // Showing or hiding a bar resizes the client area, which sends WM_SIZE from inside
      // SetScrollInfo. UpdateScrollBars measures the client itself after each round, so the nested
      // message is ignored.
      if (!updatingBars_) Refresh();
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam), (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEHWHEEL:
      // Tilting right scrolls right: the opposite sign of the vertical wheel.
      OnWheel(-GET_WHEEL_DELTA_WPARAM(wParam), true);
      return 0;
    case WM_KEYDOWN:
      if (HandleKey(static_cast<UINT>(wParam), GetKeyState(VK_CONTROL) < 0 &&
                                                   GetKeyState(VK_SHIFT) >= 0 &&
                                                   GetKeyState(VK_MENU) >= 0)) {
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      // In a dialog the arrow keys would otherwise move the focus to another control. Tab is not
      // asked for, so it still leaves the viewer.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      // Windows does not focus a child window on a click by itself; without this the keys would
      // keep going to another control.
      SetFocus(window_);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the back buffer paints every pixel
    case WM_PAINT:
      PaintBuffered(window_, [this](HDC dc, const RECT& client) { Paint(dc, client); });
      return 0;
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window_, &client);
      // The caller supplies the device context, so this paints straight into it, without the back
      // buffer.
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

int PageViewer::PageCount() const {
  return pages_ ? static_cast<int>(pages_->size()) : 0;
}

// An index outside the list gives the layout of an empty page with no scroll range, so callers
// need not treat "no page" separately.
PageLayout PageViewer::LayoutOf(int index) const {
  if (index < 0 || index >= PageCount()) {
    PageLayout none = LayoutPage(0, 0, zoom_, view_);
    none.MaxScrollX = none.MaxScrollY = 0;
    return none;
  }
  const report::Page& page = (*pages_)[static_cast<std::size_t>(index)];
  return LayoutPage(page.Width, page.Height, zoom_, view_);
}

// Order matters: the client size feeds the layout, and the layout gives the ranges that the scroll
// position is clamped to. Neither repaints nor notifies; callers do that.
void PageViewer::Relayout() {
  RECT client;
  GetClientRect(window_, &client);
  view_.ClientWidth = client.right;
  view_.ClientHeight = client.bottom;
  layout_ = LayoutOf(position_.PageIndex);
  position_.ScrollX = ClampScroll(position_.ScrollX, layout_.MaxScrollX);
  position_.ScrollY = ClampScroll(position_.ScrollY, layout_.MaxScrollY);
}

void PageViewer::Refresh() {
  // Kept from before Relayout overwrites it, to tell whether the scale changed: a fitted page
  // going from 80 to 95 percent is reported, one that stays at 80 is not.
  const int percent = layout_.Percent;
  Relayout();
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, FALSE);
  // A fitted zoom changes its scale with the window.
  if (layout_.Percent != percent) Notify(kZoomChanged);
}

// Writes ranges and positions to both bars, then checks whether that changed the client area. If
// it did, the page is laid out again and the bars are set once more. The flag keeps the WM_SIZE
// messages caused here, and nested calls, from starting the work again.
void PageViewer::UpdateScrollBars() {
  if (updatingBars_) return;
  updatingBars_ = true;
  // Showing or hiding the horizontal bar changes the client height, and so
  // the vertical range; a few rounds settle it. The vertical bar always
  // shows, so a fitted page width never makes its own bar come and go.
  for (int round = 0; round < 3; ++round) {
    SCROLLINFO v{};
    v.cbSize = sizeof v;
    v.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // The maximum is inclusive. Content of 1000 pixels in a window of 400 gives nMax 999 and nPage
    // 400, so the thumb stops at 999 - 399 = 600, which is the content less the window.
    v.nMax = std::max(layout_.ContentHeight - 1, 0);
    v.nPage = static_cast<UINT>(std::max(view_.ClientHeight, 0));
    v.nPos = position_.ScrollY;
    SetScrollInfo(window_, SB_VERT, &v, TRUE);
    SCROLLINFO h{};
    h.cbSize = sizeof h;
    // Without SIF_DISABLENOSCROLL Windows hides this bar when the content fits the width.
    h.fMask = SIF_ALL;
    h.nMax = std::max(layout_.ContentWidth - 1, 0);
    h.nPage = static_cast<UINT>(std::max(view_.ClientWidth, 0));
    h.nPos = position_.ScrollX;
    SetScrollInfo(window_, SB_HORZ, &h, TRUE);
    RECT client;
    GetClientRect(window_, &client);
    // The client area still has the size the layout was made for, so the bars and the layout
    // agree.
    if (client.right == view_.ClientWidth && client.bottom == view_.ClientHeight) break;
    Relayout();
  }
  updatingBars_ = false;
}

// Common path for paging, scrolling and keys. The page is switched first, because the wanted
// scroll position must be clamped to the new page's ranges. A call that changes nothing sends
// nothing unless notifyAlways is set, so a parent that answers a notice by setting the same
// position back does not start a loop. The notice goes out last, when the state is settled.
void PageViewer::MoveTo(const ViewPosition& to, bool notifyAlways) {
  const bool newPage = to.PageIndex != position_.PageIndex;
  if (newPage) {
    position_.PageIndex = to.PageIndex;
    // Since the layout is replaced here, Refresh compares the scale with that of the new page. A
    // page of another size under a fitted zoom is therefore reported as a page change, whose
    // notice also carries the percentage.
    layout_ = LayoutOf(to.PageIndex);
  }
  const int x = ClampScroll(to.ScrollX, layout_.MaxScrollX);
  const int y = ClampScroll(to.ScrollY, layout_.MaxScrollY);
  const bool moved = x != position_.ScrollX || y != position_.ScrollY;
  position_.ScrollX = x;
  position_.ScrollY = y;
  if (newPage) {
    // Another page may have another size, and so other ranges.
    Refresh();
  } else if (moved) {
    // The ranges stay the same within a page, so moving the thumbs is enough.
    SetScrollPos(window_, SB_HORZ, x, TRUE);
    SetScrollPos(window_, SB_VERT, y, TRUE);
    InvalidateRect(window_, nullptr, FALSE);
  }
  if (newPage || notifyAlways) {
    Notify(kPageChanged);
  } else if (moved) {
    Notify(kViewChanged);
  }
}

void PageViewer::PagesChanged() {
  // The list was empty until now: moving from -1 to page 0 also sends the page change. Otherwise
  // the page and, within its range, the scroll position stay.
  if (position_.PageIndex < 0 && PageCount() > 0) {
    MoveTo({0, 0, 0});
    return;
  }
  Refresh();
}

void PageViewer::SetPages(std::shared_ptr<const PageList> pages) {
  pages_ = std::move(pages);
  // Set before Refresh, which lays out the page this index names. The zoom setting carries over to
  // the new list.
  position_ = {PageCount() > 0 ? 0 : -1, 0, 0};
  Refresh();
  // Sent for an empty list too, with index -1, so the parent can clear what it shows.
  Notify(kPageChanged);
}

// Clamping makes PriorPage on the first page and NextPage on the last do nothing. The horizontal
// position is kept, while the vertical one returns to the top.
void PageViewer::SetPageIndex(int index) {
  // With no pages the upper limit below would be -1, under the lower one, which std::clamp does
  // not allow.
  if (PageCount() == 0) return;
  index = std::clamp(index, 0, PageCount() - 1);
  if (index != position_.PageIndex) MoveTo({index, position_.ScrollX, 0});
}

void PageViewer::FirstPage() {
  SetPageIndex(0);
}

void PageViewer::PriorPage() {
  SetPageIndex(position_.PageIndex - 1);
}

void PageViewer::NextPage() {
  SetPageIndex(position_.PageIndex + 1);
}

void PageViewer::LastPage() {
  SetPageIndex(PageCount() - 1);
}

// In a report of three pages, 9 becomes index 8 and is clamped to 2, the last page. Asking for the
// page already shown keeps its scroll position.
void PageViewer::GoToPage(int number) {
  if (PageCount() == 0) return;
  // Computed in 64 bits: the smallest int less one must not wrap around.
  const long long index = std::clamp<long long>(static_cast<long long>(number) - 1, 0,
                                                static_cast<long long>(PageCount()) - 1);
  const int target = static_cast<int>(index);
  MoveTo({target, position_.ScrollX, target == position_.PageIndex ? position_.ScrollY : 0}, true);
}

void PageViewer::SetZoom(const Zoom& zoom) {
  Zoom next = zoom;
  next.Percent = std::clamp(next.Percent, kMinZoomPercent, kMaxZoomPercent);
  // In a fitted mode the percentage is not used for the comparison, so setting the same mode again
  // with another number changes nothing.
  if (next.Mode == zoom_.Mode && (next.Mode != ZoomMode::Percent || next.Percent == zoom_.Percent))
    return;
  // Both copies must be taken before Relayout, which replaces the layout and clamps the scroll
  // position. KeepCentre needs the old pair to keep the same part of the page in the middle.
  const PageLayout before = layout_;
  const Point scroll{position_.ScrollX, position_.ScrollY};
  zoom_ = next;
  Relayout();
  const Point kept = KeepCentre(before, scroll, layout_);
  position_.ScrollX = kept.X;
  position_.ScrollY = kept.Y;
  // Only after the new position is stored, since the bars take their thumbs from it.
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, FALSE);
  Notify(kZoomChanged);
}

void PageViewer::SetScroll(int x, int y) {
  MoveTo({position_.PageIndex, x, y});
}

bool PageViewer::HandleKey(UINT virtualKey, bool ctrlOnly) {
  ViewKey key;
  switch (virtualKey) {
    case VK_PRIOR:
      key = ViewKey::PageUp;
      break;
    case VK_NEXT:
      key = ViewKey::PageDown;
      break;
    case VK_HOME:
      key = ctrlOnly ? ViewKey::FirstPage : ViewKey::Home;
      break;
    case VK_END:
      key = ctrlOnly ? ViewKey::LastPage : ViewKey::End;
      break;
    case VK_UP:
      key = ViewKey::Up;
      break;
    case VK_DOWN:
      key = ViewKey::Down;
      break;
    case VK_LEFT:
      key = ViewKey::Left;
      break;
    case VK_RIGHT:
      key = ViewKey::Right;
      break;
    default:
      return false;
  }
  // A navigation key counts as used even without pages, so it does not go on to the default
  // procedure.
  if (PageCount() == 0) return true;
  // The layout callback lets the navigation measure pages other than the one shown.
  MoveTo(Navigate(
      key, position_, PageCount(), [this](int i) { return LayoutOf(i); }, view_));
  return true;
}

// Turns a bar's request into a target that may lie outside the range; MoveTo clamps it.
void PageViewer::OnScroll(int bar, int request) {
  const bool vertical = bar == SB_VERT;
  const int at = vertical ? position_.ScrollY : position_.ScrollX;
  const int screen = vertical ? view_.ClientHeight : view_.ClientWidth;
  const int line = view_.LineStep;
  int to = at;
  switch (request) {
    case SB_LINEUP:
      to = at - line;
      break;
    case SB_LINEDOWN:
      to = at + line;
      break;
    case SB_PAGEUP:
      // A page step leaves one line of overlap: a window of 600 with a line of 40 moves 560. In a
      // window of 50 the difference would be 10, so the step is raised to one line.
      to = at - std::max(line, screen - line);
      break;
    case SB_PAGEDOWN:
      to = at + std::max(line, screen - line);
      break;
    case SB_TOP:
      to = 0;
      break;
    case SB_BOTTOM:
      to = vertical ? layout_.MaxScrollY : layout_.MaxScrollX;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit track position: the message's own is only 16 bits.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(window_, bar, &info)) return;
      to = info.nTrackPos;
      break;
    }
    default:
      // Other requests, such as the end of a scroll, move nothing.
      return;
  }
  if (vertical) {
    SetScroll(position_.ScrollX, to);
  } else {
    SetScroll(to, position_.ScrollY);
  }
}

void PageViewer::OnWheel(int delta, bool horizontal) {
  // Stays at three lines if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Fine-grained wheels send small deltas: keep the remainder for the next.
  wheelRest_ += delta;
  // WHEEL_DELTA is 120: two deltas of 80 add up to 160, which gives one notch and leaves 40.
  // Division and remainder both keep the sign, so turning back works the same way.
  const int notches = wheelRest_ / WHEEL_DELTA;
  wheelRest_ %= WHEEL_DELTA;
  if (notches == 0) return;
  const int screen = horizontal ? view_.ClientWidth : view_.ClientHeight;
  // The system setting may ask for a whole screen per notch, which then overlaps by one line as a
  // page step does. Line counts are capped at 100 to keep the product small.
  const int step = lines == WHEEL_PAGESCROLL
                       ? std::max(view_.LineStep, screen - view_.LineStep)
                       : static_cast<int>(std::min<UINT>(lines, 100)) * view_.LineStep;
  if (horizontal) {
    // A positive delta means the wheel was turned away from the user, which moves towards the
    // start, hence the minus.
    SetScroll(position_.ScrollX - notches * step, position_.ScrollY);
  } else {
    SetScroll(position_.ScrollX, position_.ScrollY - notches * step);
  }
}

// Drawn from back to front: the desk, the shadow, the page over it, so that only a strip at the
// right and bottom remains, and the marks last, because they combine with the pixels already
// there.
void PageViewer::Paint(HDC dc, const RECT& area) const {
  // A system brush, which must not be deleted, unlike the shadow brush created below.
  HBRUSH desk = GetSysColorBrush(COLOR_BTNSHADOW);
  FillRect(dc, &area, desk);
  if (position_.PageIndex < 0 || position_.PageIndex >= PageCount()) return;
  const Point origin = layout_.PageOrigin(position_.ScrollX, position_.ScrollY);
  const int shadow = layout_.Shadow;
  RECT shade{origin.X + shadow, origin.Y + shadow, origin.X + layout_.PageWidth + shadow,
             origin.Y + layout_.PageHeight + shadow};
  HBRUSH shadowBrush = CreateSolidBrush(kShadowColour);
  FillRect(dc, &shade, shadowBrush);
  DeleteObject(shadowBrush);
  report::GdiViewport viewport;
  viewport.Left = origin.X;
  viewport.Top = origin.Y;
  viewport.PixelsPerMmX = viewport.PixelsPerMmY = layout_.PixelsPerMm;
  report::PaintPage(dc, (*pages_)[static_cast<std::size_t>(position_.PageIndex)], viewport);
  PaintMarks(dc);
}

// The boxes are in page coordinates and are converted with the current layout and scroll position
// at each paint, so marks follow zooming and scrolling without being set again.
void PageViewer::PaintMarks(HDC dc) const {
  if (marks_.PageIndex != position_.PageIndex || marks_.Boxes.empty()) return;
  const Point scroll{position_.ScrollX, position_.ScrollY};
  HBRUSH plain = CreateSolidBrush(kMarkColour);
  HBRUSH current = CreateSolidBrush(kCurrentMarkColour);
  const HGDIOBJ old = SelectObject(dc, plain);
  for (std::size_t i = 0; i < marks_.Boxes.size(); ++i) {
    const HitBox& box = marks_.Boxes[i];
    const PixelRect r = PageBoxToWindow(layout_, scroll, box.X, box.Y, box.Width, box.Height);
    // When Current matches no box, all are drawn in the plain colour.
    SelectObject(dc, static_cast<int>(i) == marks_.Current ? current : plain);
    PatBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, kRopDestAndBrush);
  }
  // The brushes must be out of the device context before they are deleted.
  SelectObject(dc, old);
  DeleteObject(plain);
  DeleteObject(current);
}

void PageViewer::SetMarks(PageMarks marks) {
  marks_ = std::move(marks);
  InvalidateRect(window_, nullptr, FALSE);
}

// SendMessageW returns only after the parent has handled the notice, so the parent may call back
// into the viewer meanwhile. The structure lives on this stack frame, and a receiver that needs
// the values later has to copy them.
void PageViewer::Notify(UINT code) const {
  HWND parent = GetParent(window_);
  if (parent == nullptr) return;
  PageViewerNotify n{};
  n.Header.hwndFrom = window_;
  n.Header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window_));
  n.Header.code = code;
  n.PageIndex = position_.PageIndex;
  n.PageCount = PageCount();
  n.Percent = layout_.Percent;
  n.ScrollX = position_.ScrollX;
  n.ScrollY = position_.ScrollY;
  SendMessageW(parent, WM_NOTIFY, n.Header.idFrom, reinterpret_cast<LPARAM>(&n));
}

}  // namespace r10::ui::viewer
