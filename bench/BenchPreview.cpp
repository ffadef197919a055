// The demo plant's day (3,000 carcasses, 12 chambers) through the report
// form, as a user meets it. Natively, headless: from the click on "Visualiza"
// to page 1 made, to every page made, and printing every page to a PDF file
// through the print job. On Windows (under Wine), on real windows: from the
// click to page 1 painted and to every page made, and the repaint of a page
// at page width in a 1920 x 1080 window (page 1 and the page with the most
// drawing). Prints the median of RUNS runs of each (default 5), the fastest
// and slowest beside it.
//   bench_preview [RUNS]
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Preview7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/FormatSettings.h"
#include "report_ph/RMapaRegistroPHV10.h"
#include "session/GlobalLibrary.h"
#include "support/FixedClock.h"
#include "support/PlantConnection.h"
#include "support/PlantFile.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"
#ifdef _WIN32
#include "support/Dib.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/viewer/PageViewer.h"
#endif

namespace {

using namespace r10;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median with the fastest and slowest run: a shared machine spreads them.
std::string Spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms (%.1f to %.1f)", Median(values), values.front(),
                values.back());
  return text;
}

#ifdef _WIN32
// The page of `index` repainted at page width in a 1920 x 1080 window,
// `times` times: the median of a whole paint through the window (back
// buffer and copy to the screen), and of the drawing alone into a bitmap.
struct Repaint {
  double Window = 0;
  double Drawing = 0;
};

Repaint MeasureRepaint(std::shared_ptr<const ui::viewer::PageList> pages, int index, int times) {
  using ui::viewer::PageViewer;
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND window = PageViewer::Create(frame, 1, 0, 0, 1920, 1080);
  PageViewer* viewer = PageViewer::Of(window);
  viewer->SetPages(std::move(pages));
  viewer->SetZoom({ui::viewer::ZoomMode::PageWidth, 100});
  viewer->SetPageIndex(index);
  RECT client;
  GetClientRect(window, &client);
  test::Dib bitmap(client.right, client.bottom);
  std::vector<double> painted, drawn;
  for (int i = 0; i < times; ++i) {
    const Clock::time_point start = Clock::now();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    const Clock::time_point between = Clock::now();
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.Dc()), PRF_CLIENT);
    GdiFlush();
    const Clock::time_point end = Clock::now();
    painted.push_back(Ms(start, between));
    drawn.push_back(Ms(between, end));
  }
  DestroyWindow(frame);
  return {Median(painted), Median(drawn)};
}

// Work run from a window message: a re-posted message waits behind the
// messages already queued, where the application's posted work would run
// again at once.
std::function<void()> gScript;

LRESULT CALLBACK ScriptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
  // A copy: the work may replace itself.
  const std::function<void()> work = gScript;
  if (work) work();
  return 0;
}

HWND ScriptWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ScriptProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"R10BenchScript";
  RegisterClassW(&wc);
  return CreateWindowExW(0, L"R10BenchScript", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         wc.hInstance, nullptr);
}

// When the preview's first window is made and when it is first activated,
// from the thread's window hooks.
Clock::time_point gFirstWindow, gActivated;

LRESULT CALLBACK WatchWindows(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND && gFirstWindow == Clock::time_point{}) gFirstWindow = Clock::now();
  if (code == HCBT_ACTIVATE && gActivated == Clock::time_point{}) gActivated = Clock::now();
  return CallNextHookEx(nullptr, code, w, l);
}

int DensestPage(const ui::viewer::PageList& pages) {
  std::size_t most = 0;
  int index = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].Ops.size() > most) {
      most = pages[i].Ops.size();
      index = static_cast<int>(i);
    }
  }
  return index;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::fprintf(stderr, "bench_preview: generating the plant...\n");
  const test::PlantFile plant(3000, 12);
  const test::TempFolder folder;
  session::TGlobal_Library module;
  db::Connection& connection = module.DBXConnection;
  test::ConnectToPlant(connection, plant);

  test::FixedClock clock{45572 + 0.6};
#ifdef _WIN32
  ui::Win32Backend backend;
  ui::ScriptedMessageBoxes boxes;
  ui::Services services = backend.NativeServices();
  services.MessageBoxes = &boxes;
  ui::Application app{backend, services};
  auto& pesquisa = app.CreateForm<lookup::TF_PesquisaGlobal7Report>(connection);
  auto& form = app.CreateForm<report_ph::TF_RMapaRegistroPHV10>(connection, pesquisa, clock);
  form.Show();
  app.ProcessMessages();

  HWND script = ScriptWindow();
  std::vector<double> firstPage, allPages, looping, windowMade, activated;
  HHOOK watch = SetWindowsHookExW(WH_CBT, WatchWindows, nullptr, GetCurrentThreadId());
  Repaint first, densest;
  int pages = 0, densestIndex = 0;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point clicked, inLoop, painted, made;
    gFirstWindow = gActivated = Clock::time_point{};
    // Runs inside the preview's modal loop, as soon as it has page 1.
    gScript = [&] {
      forms::TCF_Preview7* preview = forms::CF_Preview7;
      if (preview != nullptr && inLoop == Clock::time_point{}) inLoop = Clock::now();
      if (preview == nullptr || preview->ppViewer1->PageCount() == 0) {
        PostMessageW(script, WM_APP, 0, 0);
        return;
      }
      gScript = nullptr;
      auto* viewer = static_cast<HWND>(backend.WindowOf(*preview->ppViewer1));
      RedrawWindow(viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      GdiFlush();
      painted = Clock::now();
      while (preview->ppViewer1->Generating())
        app.ProcessMessages();
      made = Clock::now();
      pages = preview->ppViewer1->PageCount();
      if (run == 0) {
        const auto list = preview->ppViewer1->Pages();
        densestIndex = DensestPage(*list);
        first = MeasureRepaint(list, 0, 30);
        densest = MeasureRepaint(list, densestIndex, 30);
      }
      preview->B_Sair->Click();
    };
    PostMessageW(script, WM_APP, 0, 0);
    clicked = Clock::now();
    form.B_Visualiza->Click();
    firstPage.push_back(Ms(clicked, painted));
    allPages.push_back(Ms(clicked, made));
    looping.push_back(Ms(clicked, inLoop));
    windowMade.push_back(Ms(clicked, gFirstWindow));
    activated.push_back(Ms(clicked, gActivated));
  }
  UnhookWindowsHookEx(watch);
  for (const auto& box : boxes.Shown())
    std::fprintf(stderr, "box: %s\n", box.Text.c_str());
  std::printf("pages: %d, runs: %d (medians), real windows\n", pages, runs);
  std::printf("click to page 1 painted: %s\n", Spread(firstPage).c_str());
  // Where that time goes: the click's work until the preview's first window
  // is made, its windows until it is activated, page 1 made before its loop
  // takes messages; the rest is the paint.
  std::printf("  to the preview's first window %s, activated %s, its loop %s\n",
              Spread(windowMade).c_str(), Spread(activated).c_str(), Spread(looping).c_str());
  std::printf("click to every page made: %s\n", Spread(allPages).c_str());
  std::printf("repaint at page width, 1920 x 1080, page 1: %.2f ms (drawing alone %.2f ms)\n",
              first.Window, first.Drawing);
  std::printf(
      "repaint at page width, 1920 x 1080, page %d (most drawing): %.2f ms "
      "(drawing alone %.2f ms)\n",
      densestIndex + 1, densest.Window, densest.Drawing);
  app.FreeForm(form);
  app.FreeForm(pesquisa);
  DestroyWindow(script);
  return 0;
#else
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  auto& pesquisa = app.CreateForm<lookup::TF_PesquisaGlobal7Report>(connection);
  auto& form = app.CreateForm<report_ph::TF_RMapaRegistroPHV10>(connection, pesquisa, clock);
  form.Show();
  app.ProcessMessages();

  std::vector<double> firstPage, allPages, printing;
  int pages = 0;
  for (int run = 0; run < runs; ++run) {
    const std::string file = (folder.Path() / ("run" + std::to_string(run) + ".pdf")).string();
    Clock::time_point clicked, shown, made, printed;
    backend.AnswerNextModal([&](ui::Form& shownForm) {
      shown = Clock::now();
      auto& preview = dynamic_cast<forms::TCF_Preview7&>(shownForm);
      while (preview.ppViewer1->Generating())
        app.ProcessMessages();
      made = Clock::now();
      pages = preview.ppViewer1->PageCount();
      backend.PrintDialogs.Answer([&](ui::PrintDialog& dialog) {
        dialog.PrintToFile = true;
        dialog.FileName = file;
        return true;
      });
      const Clock::time_point start = Clock::now();
      preview.B_Imprime->Click();
      printed = Clock::now();
      printing.push_back(Ms(start, printed));
      preview.B_Sair->Click();
    });
    clicked = Clock::now();
    form.B_Visualiza->Click();
    firstPage.push_back(Ms(clicked, shown));
    allPages.push_back(Ms(clicked, made));
  }
  for (const auto& box : backend.MessageBoxes.Shown())
    std::fprintf(stderr, "box: %s\n", box.Text.c_str());
  const auto last = folder.Path() / ("run" + std::to_string(runs - 1) + ".pdf");
  std::error_code error;
  std::printf("pages: %d, runs: %d (medians), the PDF: %ju bytes\n", pages, runs,
              static_cast<std::uintmax_t>(std::filesystem::file_size(last, error)));
  std::printf("click to page 1 made: %s\n", Spread(firstPage).c_str());
  std::printf("click to every page made: %s\n", Spread(allPages).c_str());
  std::printf("every page printed to a PDF file: %s\n", Spread(printing).c_str());
  return 0;
#endif
}
