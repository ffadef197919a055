/*
 * Draws a scrolling column of page pictures in a child window and answers its messages. WindowProc
 * ties one ThumbnailStrip to each window through GWLP_USERDATA and hands messages on to Handle,
 * which lays out, scrolls, hit-tests or paints. New pages or a new size run Relayout, then
 * UpdateScrollBar, then an invalidation; the bar comes second because it reads the new layout and
 * the clamped scroll position. Painting takes the visible pages' pictures from the cache, with
 * MakePicture to draw them. The parent hears of clicks and of the user's scrolling through Notify,
 * while SetCurrent and SetScroll send nothing themselves.
 */
#include "ui/win32/viewer/ThumbnailStrip.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>

#include "platform/ApplicationWindow.h"
#include "report/GdiDevice.h"
#include "ui/win32/viewer/BackBuffer.h"
#include "ui/win32/viewer/BoxFilter.h"

namespace r10::ui::viewer {
namespace {

constexpr COLORREF kFrameColour = RGB(96, 96, 96);
// How many pixels of a drawing, each way, make one of a picture.
constexpr int kSupersample = 4;

// A 32-bit bitmap whose rows run top to bottom, its pixels at `bits`.
HBITMAP TopDownBitmap(HDC like, int width, int height, std::uint32_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // The negative height is what puts the top row first in memory; a positive one would store the
  // bottom row first.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // The pixels belong to the bitmap and are gone once it is deleted. Callers test the returned
  // handle for failure.
  bits = static_cast<std::uint32_t*>(pixels);
  return bitmap;
}

HFONT MakeFont(bool bold) {
  // A negative height asks for characters 11 pixels high; a positive one would count the cell with
  // its internal leading.
  return CreateFontW(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

RECT ToRect(const PixelRect& r) {
  return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

}  // namespace

bool ThumbnailStrip::Register() {
  const HINSTANCE module = static_cast<HINSTANCE>(platform::OwnModule());
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // A class registered earlier counts as success, so Create can call this for every window.
  if (GetClassInfoExW(module, kThumbnailClass, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ThumbnailStrip::WindowProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
  wc.lpszClassName = kThumbnailClass;
  return RegisterClassExW(&wc) != 0;
}

bool ThumbnailStrip::Unregister() {
  return UnregisterClassW(kThumbnailClass, static_cast<HINSTANCE>(platform::OwnModule())) != 0;
}

HWND ThumbnailStrip::Create(HWND parent, int id, int x, int y, int width, int height) {
  if (!Register()) return nullptr;
  // WM_NCCREATE and WM_CREATE arrive inside this call, so the strip exists and has its first
  // layout before the handle is returned. For a child window the menu argument carries the id,
  // which Notify reads back with GetDlgCtrlID.
  return CreateWindowExW(0, kThumbnailClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, x, y, width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         static_cast<HINSTANCE>(platform::OwnModule()), nullptr);
}

ThumbnailStrip* ThumbnailStrip::Of(HWND window) {
  wchar_t name[32] = {};
  // The class name is checked before the user data is cast, since another class may keep anything
  // there. A name too long for the buffer is cut to 31 characters, still longer than this class's
  // name, so it cannot match by accident.
  if (window == nullptr || GetClassNameW(window, name, 32) == 0) return nullptr;
  if (std::wcscmp(name, kThumbnailClass) != 0) return nullptr;
  return reinterpret_cast<ThumbnailStrip*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

ThumbnailStrip::ThumbnailStrip(HWND window)
    : window_(window), font_(MakeFont(false)), boldFont_(MakeFont(true)) {}

ThumbnailStrip::~ThumbnailStrip() {
  pictures_.Clear();
  if (font_ != nullptr) DeleteObject(font_);
  if (boldFont_ != nullptr) DeleteObject(boldFont_);
}

LRESULT CALLBACK ThumbnailStrip::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // The strip is made here, then the message goes on through Handle to DefWindowProcW, whose
  // result lets the creation continue.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new ThumbnailStrip(window)));
  }
  auto* strip = reinterpret_cast<ThumbnailStrip*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    // Cleared before the delete, so Of and any later message find null instead of a dangling
    // pointer. From here on only the local `window` may be used.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete strip;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (strip == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return strip->Handle(message, wParam, lParam);
}

LRESULT ThumbnailStrip::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Even without pages this stores the client size in the layout's metrics, where
      // ThumbnailView reads it.
      Relayout();
      UpdateScrollBar();
      return 0;
    case WM_SIZE:
      Relayout();
      UpdateScrollBar();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // Fine wheels send parts of a notch, so the remainder is carried over: three deltas of 40
      // make one notch of 120. Division and remainder both keep the sign: -150 gives -1 notch and
      // leaves -30.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ %= WHEEL_DELTA;
      // A notch moves a third of a picture: three notches, one page.
      MoveTo(scrollY_ - notches * layout_.LineStep(), true);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int index = layout_.HitTest(static_cast<short>(LOWORD(lParam)),
                                        static_cast<short>(HIWORD(lParam)), scrollY_);
      if (index >= 0) {
        // Comes before Notify so that the message carries the scroll position after the page was
        // brought into view. SetCurrent moves without telling, so the parent gets one message for
        // a click, not two.
        SetCurrent(index);
        Notify(kThumbnailChosen, index);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the back buffer paints every pixel
    case WM_PAINT:
      PaintBuffered(window_, [this](HDC dc, const RECT& client) { Paint(dc, client); });
      return 0;
    case WM_PRINTCLIENT: {
      // The caller supplies the device context, so this paints straight into it without the back
      // buffer.
      RECT client;
      GetClientRect(window_, &client);
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

int ThumbnailStrip::PageCount() const {
  return pages_ ? static_cast<int>(pages_->size()) : 0;
}

void ThumbnailStrip::Relayout() {
  RECT client;
  GetClientRect(window_, &client);
  ThumbnailMetrics metrics;
  metrics.ClientWidth = client.right;
  metrics.ClientHeight = client.bottom;
  const int count = PageCount();
  // Kept to compare the scales: a relayout at the same scale, such as after pages were appended,
  // leaves the cached pictures usable.
  const ThumbnailLayout before = layout_;
  layout_ =
      count > 0 ? LayoutThumbnails(PageSizes(*pages_), metrics) : LayoutThumbnails({}, metrics);
  // Pictures at another scale are of no use.
  if (before.PixelsPerMm != layout_.PixelsPerMm) pictures_.Clear();
  // The content may have become shorter than the old position. The parent is not told of this
  // correction.
  scrollY_ = ClampScroll(scrollY_, layout_.MaxScrollY);
}

void ThumbnailStrip::UpdateScrollBar() {
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  // SIF_DISABLENOSCROLL greys the bar when everything fits instead of hiding it. Hiding would
  // widen the client area and so bring another WM_SIZE and another layout.
  v.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  // The range is inclusive. For 1000 pixels of content in a window of 300, nMax is 999 and Windows
  // stops the thumb at 999 - 299 = 700, which is 1000 - 300.
  v.nMax = std::max(layout_.ContentHeight - 1, 0);
  v.nPage = static_cast<UINT>(std::max(layout_.Metrics.ClientHeight, 0));
  v.nPos = scrollY_;
  SetScrollInfo(window_, SB_VERT, &v, TRUE);
}

void ThumbnailStrip::SetPages(std::shared_ptr<const PageList> pages) {
  pages_ = std::move(pages);
  // Pictures are cached by page index, so those of the old list would otherwise appear for the new
  // one.
  pictures_.Clear();
  current_ = PageCount() > 0 ? 0 : -1;
  scrollY_ = 0;
  Relayout();
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbnailStrip::PagesChanged() {
  // The first pages to arrive in an empty list make page 0 current; otherwise the current page and
  // the scroll position stay, the latter within the new range.
  if (current_ < 0 && PageCount() > 0) current_ = 0;
  Relayout();
  UpdateScrollBar();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbnailStrip::DropPictures() {
  // No relayout is needed, since it is the contents of the pages that changed and not their number
  // or size.
  pictures_.Clear();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbnailStrip::SetCurrent(int index) {
  index = PageCount() > 0 ? std::clamp(index, 0, PageCount() - 1) : -1;
  if (index != current_) {
    current_ = index;
    InvalidateRect(window_, nullptr, FALSE);
  }
  // Runs even when the index is unchanged, so that a current page scrolled out of view comes back.
  MoveTo(layout_.ScrollToShow(index, scrollY_), false);
}

void ThumbnailStrip::SetScroll(int y) {
  MoveTo(y, false);
}

void ThumbnailStrip::MoveTo(int scrollY, bool tell) {
  const int to = ClampScroll(scrollY, layout_.MaxScrollY);
  // At either end of the range a further step changes nothing, and so neither repaints nor
  // notifies.
  if (to == scrollY_) return;
  scrollY_ = to;
  SetScrollPos(window_, SB_VERT, to, TRUE);
  InvalidateRect(window_, nullptr, FALSE);
  if (tell) Notify(kThumbnailScrolled, current_);
}

void ThumbnailStrip::OnScroll(int request) {
  const int line = layout_.LineStep();
  // A screen less one line, but never less than a line: a height of 400 with lines of 50 moves
  // 350, a height of 80 moves 50.
  const int screen = std::max(layout_.Metrics.ClientHeight - line, line);
  int to = scrollY_;
  switch (request) {
    case SB_LINEUP:
      to -= line;
      break;
    case SB_LINEDOWN:
      to += line;
      break;
    case SB_PAGEUP:
      to -= screen;
      break;
    case SB_PAGEDOWN:
      to += screen;
      break;
    case SB_TOP:
      to = 0;
      break;
    case SB_BOTTOM:
      to = layout_.MaxScrollY;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      // The thumb's position is asked for because the scroll message carries just 16 bits of it,
      // too few for a column beyond 65535 pixels.
      info.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(window_, SB_VERT, &info)) return;
      to = info.nTrackPos;
      break;
    }
    default:
      return;
  }
  MoveTo(to, true);
}

ThumbnailStrip::Picture ThumbnailStrip::MakePicture(HDC like, int index) const {
  // The index must be valid for both the layout and pages_; Paint takes it from Visible. A picture
  // of 100 by 141 is first drawn at 400 by 564.
  const auto [width, height] = layout_.Sizes[static_cast<std::size_t>(index)];
  // Drawn at a few times the size and shrunk by averaging: table rules and
  // small text become the greys of a page seen from afar, not black bars.
  const int wide = width * kSupersample;
  const int high = height * kSupersample;
  std::uint32_t* largeBits = nullptr;
  HBITMAP large = TopDownBitmap(like, wide, high, largeBits);
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = TopDownBitmap(like, width, height, bits);
  // Whichever bitmap was made is released, and the empty Picture makes Paint fill the page's place
  // with white.
  if (large == nullptr || bitmap == nullptr) {
    if (large != nullptr) DeleteObject(large);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return Picture(nullptr);
  }
  HDC dc = CreateCompatibleDC(like);
  if (dc != nullptr) {
    const HGDIOBJ old = SelectObject(dc, large);
    const report::Page& page = (*pages_)[static_cast<std::size_t>(index)];
    report::GdiViewport viewport;
    // Page sizes are in thousandths of a millimetre: 210000 is 210 mm, and 400 pixels across give
    // about 1.9 pixels per mm. Each axis takes its scale from the whole-pixel size, so the page
    // fills the bitmap exactly. The minimum of 1 prevents a division by zero.
    viewport.PixelsPerMmX = wide / (std::max<report::Micro>(page.Width, 1) / 1000.0);
    viewport.PixelsPerMmY = high / (std::max<report::Micro>(page.Height, 1) / 1000.0);
    report::PaintPage(dc, page, viewport);
    // GDI may still hold drawing calls in its batch; they must reach the bitmap before
    // ShrinkByBoxes reads its memory directly.
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    ShrinkByBoxes({largeBits, static_cast<std::size_t>(wide) * high}, width, height, kSupersample,
                  {bits, static_cast<std::size_t>(width) * height});
  }
  // Already deselected above, as a bitmap cannot be deleted while a device context holds it. The
  // returned Picture owns the small one.
  DeleteObject(large);
  return Picture(bitmap);
}

void ThumbnailStrip::Paint(HDC dc, const RECT& area) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const auto [first, last] = layout_.Visible(scrollY_);
  if (first >= last) return;
  HDC source = CreateCompatibleDC(dc);
  // Remembered because the loop selects the strip's own fonts, which must be out of the context
  // again before the destructor deletes them.
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  const int mark = layout_.Metrics.Mark;
  for (int index = first; index < last; ++index) {
    const RECT picture = ToRect(layout_.Picture(index, scrollY_));
    const bool current = index == current_;
    if (current) {
      RECT frame = picture;
      // The frame is a filled rectangle that the picture then covers, leaving the border: 4 pixels
      // on each side with a Mark of 3, against 1 for other pages.
      InflateRect(&frame, mark + 1, mark + 1);
      Fill(dc, frame, GetSysColor(COLOR_HIGHLIGHT));
    } else {
      RECT frame = picture;
      InflateRect(&frame, 1, 1);
      Fill(dc, frame, kFrameColour);
    }
    const Picture& made = pictures_.Take(index, [this, dc](int i) { return MakePicture(dc, i); });
    if (made.Bitmap() != nullptr && source != nullptr) {
      const HGDIOBJ old = SelectObject(source, made.Bitmap());
      BitBlt(dc, picture.left, picture.top, picture.right - picture.left,
             picture.bottom - picture.top, source, 0, 0, SRCCOPY);
      // A bitmap can be selected into one context at a time and not deleted while it is, so it is
      // released before the cache is used again.
      SelectObject(source, old);
    } else {
      Fill(dc, picture, RGB(255, 255, 255));
    }
    RECT label = ToRect(layout_.Label(index, scrollY_));
    // Top and bottom move down together by the width of the frame, which keeps the number clear of
    // it at its full height.
    label.top += current ? mark + 1 : 1;
    label.bottom += current ? mark + 1 : 1;
    SelectObject(dc, current ? boldFont_ : font_);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const std::wstring number = std::to_wstring(index + 1);
    DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &label,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  if (source != nullptr) DeleteDC(source);
}

void ThumbnailStrip::Notify(UINT code, int pageIndex) const {
  HWND parent = GetParent(window_);
  if (parent == nullptr) return;
  ThumbnailNotify n{};
  n.Header.hwndFrom = window_;
  n.Header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window_));
  n.Header.code = code;
  n.PageIndex = pageIndex;
  n.ScrollY = scrollY_;
  // SendMessageW returns after the parent has handled the message, so the structure can live on
  // the stack; the parent must copy what it wants to keep.
  SendMessageW(parent, WM_NOTIFY, n.Header.idFrom, reinterpret_cast<LPARAM>(&n));
}

}  // namespace r10::ui::viewer
