#include "Screens.h"

#include <memory>

#include "DemoForms.h"
#include "SampleReport.h"
#include "forms/PrintForm7.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/viewer/PageViewer.h"

namespace r10::tool {
namespace {

using ui::Application;
using ui::Form;
using ui::Win32Backend;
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
// The form screens: toolkit forms shown non-modally as real windows by the
// Win32 backend, on one application that lives as long as the tool.
struct FormHost {
  FormHost() {
    // The plant's regional settings, not the machine's: the same pictures
    // on every machine, whichever screens ran before.
    platform::LibraryFormatSettings() = platform::FormatSettings{};
  }
  Win32Backend Backend;
  Application App{Backend, Backend.NativeServices()};
};

FormHost& Host() {
  static FormHost host;
  return host;
}

HWND ShowForm(Form& form) {
  FormHost& host = Host();
  try {
    form.Show();
    host.App.ProcessMessages();
  } catch (...) {
    host.App.FreeForm(form);
    throw;
  }
  auto* window = static_cast<HWND>(host.Backend.WindowOf(form));
  if (window == nullptr) {
    const std::string name = form.Name();
    host.App.FreeForm(form);
    throw Error("O formulário " + name + " não ganhou janela.");
  }
  return window;
}

// The form goes through the application, so the backend forgets its windows.
void CloseForm(HWND window) {
  FormHost& host = Host();
  for (const auto& form : host.App.Forms()) {
    if (host.Backend.WindowOf(*form) == window) {
      host.App.FreeForm(*form);
      return;
    }
  }
  DestroyWindow(window);
}

HWND ShowPrintForm(std::string&) {
  return ShowForm(Host().App.CreateForm<forms::TCF_Print_Form7>("CF_Print_Form7"));
}

HWND ShowAllControls(std::string&) {
  return ShowForm(MakeEveryControlForm(Host().App));
}
// ---- End of the hook ---------------------------------------------------------

}  // namespace

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"page-viewer", "the first page of a generated plant day, page width", &ShowPageViewer},
      {"page-viewer-whole", "the last page of that report, whole page", &ShowPageViewerWhole},
      {"page-viewer-zoomed", "rows of its second page at 150 %, scrolled", &ShowPageViewerZoomed},
      {"print-form", "the base print form", &ShowPrintForm, &CloseForm},
      {"all-controls", "a form with every control of the toolkit", &ShowAllControls, &CloseForm},
  };
  return screens;
}

}  // namespace r10::tool
