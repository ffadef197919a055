#include "Screens.h"

#include <memory>

#include "SampleReport.h"
#include "platform/Error.h"
#include "ui/win32/viewer/PageViewer.h"

namespace r10::tool {
namespace {

using ui::viewer::PageList;
using ui::viewer::PageViewer;
using ui::viewer::Zoom;
using ui::viewer::ZoomMode;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr const wchar_t* kFrameClass = L"R10ScreenshotFrame";

// The sample report's pages, made once for every screen that shows them.
std::shared_ptr<const PageList> SamplePages() {
  static std::shared_ptr<const PageList> pages =
      std::make_shared<const PageList>(SamplePlantDayPages());
  return pages;
}

// A top-level window whose one child fills its client area.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    if (HWND child = GetWindow(window, GW_CHILD)) {
      MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND Frame(const wchar_t* caption) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFrameClass;
  RegisterClassW(&wc);  // a second registration fails harmlessly
  HWND frame = CreateWindowExW(0, kFrameClass, caption, WS_OVERLAPPEDWINDOW, 0, 0, kScreenWidth,
                               kScreenHeight, nullptr, nullptr, wc.hInstance, nullptr);
  if (frame == nullptr) throw Error("Não foi possível criar a janela da captura.");
  return frame;
}

// `scrollDown`: how far down the page to scroll, as a share of its range.
HWND ShowViewer(const Zoom& zoom, int pageIndex, double scrollDown = 0) {
  std::shared_ptr<const PageList> pages = SamplePages();
  HWND frame = Frame(L"Visualização");
  RECT client;
  GetClientRect(frame, &client);
  HWND window = PageViewer::Create(frame, 1, 0, 0, client.right, client.bottom);
  PageViewer* viewer = PageViewer::Of(window);
  if (viewer == nullptr) {
    DestroyWindow(frame);
    throw Error("Não foi possível criar o visualizador de páginas.");
  }
  viewer->SetPages(std::move(pages));
  viewer->SetZoom(zoom);
  viewer->SetPageIndex(pageIndex);
  viewer->SetScroll(0, static_cast<int>(viewer->Layout().MaxScrollY * scrollDown));
  ShowWindow(frame, SW_SHOW);
  SetFocus(window);
  return frame;
}

HWND ShowPageViewer(std::string&) {
  return ShowViewer({ZoomMode::PageWidth, 100}, 0);
}

HWND ShowPageViewerWhole(std::string&) {
  // The last page: the totals, the legends and the footer.
  return ShowViewer({ZoomMode::WholePage, 100}, static_cast<int>(SamplePages()->size()) - 1);
}

HWND ShowPageViewerZoomed(std::string&) {
  // Measurement rows of the second page, larger than the window both ways.
  return ShowViewer({ZoomMode::Percent, 150}, 1, 0.4);
}

// ---- Hook for the toolkit's Win32 backend (src/ui/win32) --------------------
// These two screens show forms of the toolkit as real windows, which only its
// Win32 backend can do. Until the backend is linked into this tool they say
// so instead of showing a stand-in. To wire one: build the form, show it
// non-modally through the backend, and return its top-level window.
HWND ShowPrintForm(std::string& why) {
  why = "needs the toolkit's Win32 backend (src/ui/win32), not yet linked into this tool";
  return nullptr;
}

HWND ShowAllControls(std::string& why) {
  why = "needs the toolkit's Win32 backend (src/ui/win32), not yet linked into this tool";
  return nullptr;
}
// ---- End of the hook ---------------------------------------------------------

}  // namespace

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"page-viewer", "the first page of a generated plant day, page width", &ShowPageViewer},
      {"page-viewer-whole", "the last page of that report, whole page", &ShowPageViewerWhole},
      {"page-viewer-zoomed", "rows of its second page at 150 %, scrolled", &ShowPageViewerZoomed},
      {"print-form", "the base print form", &ShowPrintForm},
      {"all-controls", "a form with every control of the toolkit", &ShowAllControls},
  };
  return screens;
}

}  // namespace r10::tool
