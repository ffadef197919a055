#include "Screens.h"

#include <functional>
#include <memory>
#include <utility>

#include "DemoForms.h"
#include "SampleReport.h"
#include "forms/Preview7.h"
#include "forms/PrintForm7.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "report_ph/LookupStatements.h"
#include "report_ph/RMapaRegistroPHV10.h"
#include "report_ph/RegistroPH.h"
#include "support/WinePrinter.h"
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
// A dialog shown modally: the picture is taken from a message its loop
// takes once the dialog is on screen and `arrange` has put it in the state
// to show; then the dialog is cancelled and `open` returns.
Shot TakeDuringModal(ui::Form& dialog, const std::function<void()>& arrange,
                     const std::function<void()>& open) {
  static constexpr const wchar_t* kScriptClass = L"R10ScreenshotScript";
  struct Script {
    std::function<void()> Run;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
      auto* script = reinterpret_cast<Script*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (script != nullptr && script->Run) std::exchange(script->Run, nullptr)();
      return 0;
    }
  };
  WNDCLASSW wc{};
  wc.lpfnWndProc = &Script::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kScriptClass;
  RegisterClassW(&wc);  // a second registration fails harmlessly
  HWND messages = CreateWindowExW(0, kScriptClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
  Script script;
  SetWindowLongPtrW(messages, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&script));
  Shot shot;
  std::string failure;
  script.Run = [&] {
    try {
      Host().App.Dispatch(arrange);
      auto* window = static_cast<HWND>(Host().Backend.WindowOf(dialog));
      Settle(window);
      shot = CaptureWindow(window);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    dialog.SetModalResult(ui::ModalResult::Cancel);
  };
  // Posted once the dialog's own show handling is done.
  const ui::NotifyEvent shown = dialog.OnShow;
  dialog.OnShow = [&dialog, shown, messages](ui::Component& sender) {
    const ui::NotifyEvent own = shown;
    dialog.OnShow = shown;
    PostMessageW(messages, WM_APP, 0, 0);
    own(sender);
  };
  try {
    open();
  } catch (...) {
    DestroyWindow(messages);
    throw;
  }
  DestroyWindow(messages);
  if (!failure.empty()) throw Error(failure);
  return shot;
}

// The plant's day behind the dialog screens.
SamplePlant& DialogPlant() {
  static SamplePlant plant(400, 8);
  return plant;
}

Shot TakeSingleChoice() {
  SamplePlant& plant = DialogPlant();
  auto& dialog = Host().App.CreateForm<lookup::TF_PesquisaGlobal7>(plant.Connection());
  const std::string sql =
      "select d.sigla \"Destino\", d.descricao \"Descrição\", d.prioridade \"Prioridade\" "
      "from karvo_pec.destino_abate d";
  try {
    const Shot shot = TakeDuringModal(
        dialog,
        [&] {
          dialog.Word_Search->SetText("ia");
          dialog.B_Localiza->Click();
        },
        [&] { dialog.Open(sql, 1, 2, 3, lookup::pgWordSearch, "Prioridade"); });
    Host().App.FreeForm(dialog);
    return shot;
  } catch (...) {
    Host().App.FreeForm(dialog);
    throw;
  }
}

Shot TakeMultiChoice() {
  SamplePlant& plant = DialogPlant();
  auto& dialog = Host().App.CreateForm<lookup::TF_PesquisaGlobal7Report>(plant.Connection());
  dialog.parametrosPesquisa.Sql = report_ph::SqlPesquisaCamaras(1, plant.Day());
  dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
  try {
    const Shot shot = TakeDuringModal(
        dialog,
        [&] {
          dialog.chkInativos->SetChecked(true);
          dialog.cxGrid1->UserClickCell(1, 0);
          dialog.cxGrid1->UserClickCell(3, 0);
          dialog.cxGrid1->UserClickCell(4, 2);
        },
        [&] { dialog.Open(); });
    Host().App.FreeForm(dialog);
    return shot;
  } catch (...) {
    Host().App.FreeForm(dialog);
    throw;
  }
}
// The preview window over the plant day's report, maximised on the screen,
// once all its pages are made; `arrange` moves it to what the picture shows.
Shot TakePreview(const std::function<void(forms::TCF_Preview7&)>& arrange) {
  SamplePlant& plant = DialogPlant();
  report_ph::TRegistroPH registro(plant.Connection());
  registro.LeDataEmissao(1);
  report_ph::TParametrosRelatorio parametros;
  parametros.Escolhas = {1, plant.Day(), 2};
  registro.Prepara(parametros);
  report::GenerateOptions options;
  options.Settings = platform::LibraryFormatSettings();
  options.Now = platform::EncodeDateTime({2024, 10, 8, 9, 30, 0});
  auto& preview = Host().App.CreateForm<forms::TCF_Preview7>();

  try {
    const Shot shot = TakeDuringModal(
        preview,
        [&] {
          for (int round = 0; round < 100000 && preview.ppViewer1->Generating(); ++round)
            Host().App.ProcessMessages();
          arrange(preview);
        },
        [&] { preview.Execute(registro.ppRelatorio(), options); });
    Host().App.FreeForm(preview);
    return shot;
  } catch (...) {
    Host().App.FreeForm(preview);
    throw;
  }
}

Shot TakePreviewPageWidth() {
  return TakePreview([](forms::TCF_Preview7&) {});
}

Shot TakePreviewWholePage() {
  return TakePreview([](forms::TCF_Preview7& preview) {
    preview.AdrockComboBox1->UserChoose(1);
    preview.ppViewer1->GotoPage(3);
  });
}
Shot TakePreviewThumbnails() {
  return TakePreview([](forms::TCF_Preview7& preview) {
    preview.AdrockComboBox1->UserChoose(1);
    preview.ppViewer1->GotoPage(6);
  });
}

Shot TakePreviewFind() {
  return TakePreview([](forms::TCF_Preview7& preview) {
    preview.AdrockComboBox1->UserChoose(8);
    preview.ppViewer1->GotoPage(2);
    // Typed without accents, found with them.
    preview.Localiza("carcacas na camara");
  });
}
// The system's print dialog as "Imprime" in the preview opens it, over the
// preview, with a printer on Wine's PostScript driver that exists only for the
// picture. The dialog is taken once it is active, then cancelled.
struct PrintDialogShot {
  static inline HWND Messages = nullptr;
  static inline Shot Taken;
  static inline std::string Failure;
  static LRESULT CALLBACK Activated(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
      wchar_t name[32] = {};
      GetClassNameW(reinterpret_cast<HWND>(wParam), name, 32);
      if (std::wstring(name) == L"#32770") PostMessageW(Messages, WM_APP, wParam, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
    const auto dialog = reinterpret_cast<HWND>(wParam);
    try {
      Settle(dialog);
      Taken = CaptureWindow(dialog);
    } catch (const std::exception& e) {
      Failure = e.what();
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
};

Shot TakePrintDialog() {
  const test::WinePrinter printer;
  if (!printer.Error().empty()) throw Error(printer.Error());
  WNDCLASSW wc{};
  wc.lpfnWndProc = &PrintDialogShot::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"R10ScreenshotPrintDialog";
  RegisterClassW(&wc);
  PrintDialogShot::Messages = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, wc.hInstance, nullptr);
  PrintDialogShot::Taken = {};
  PrintDialogShot::Failure.clear();
  TakePreview([](forms::TCF_Preview7& preview) {
    HHOOK hook =
        SetWindowsHookExW(WH_CBT, &PrintDialogShot::Activated, nullptr, GetCurrentThreadId());
    try {
      preview.B_Imprime->Click();
    } catch (...) {
      UnhookWindowsHookEx(hook);
      throw;
    }
    UnhookWindowsHookEx(hook);
  });
  DestroyWindow(PrintDialogShot::Messages);
  if (!PrintDialogShot::Failure.empty()) throw Error(PrintDialogShot::Failure);
  if (PrintDialogShot::Taken.Width == 0) throw Error("the print dialog did not open");
  return PrintDialogShot::Taken;
}

// The report's parameter form over the plant's day, filled in as a user
// would before "Visualiza": two batches typed, two chambers picked.
class PlantDayClock : public platform::Clock {
 public:
  platform::TDateTime Now() const override { return DialogPlant().Day() + 0.4; }
};

HWND ShowReportForm(std::string&) {
  static const PlantDayClock clock;
  SamplePlant& plant = DialogPlant();
  auto& pesquisa = Host().App.CreateForm<lookup::TF_PesquisaGlobal7Report>(plant.Connection());
  auto& form =
      Host().App.CreateForm<report_ph::TF_RMapaRegistroPHV10>(plant.Connection(), pesquisa, clock);
  HWND window = ShowForm(form);
  form.edtLote->SetLines({"1", "2"});
  form.edtCamara->SetLines({"1", "3"});
  // As when the user leaves each list: the labels beside them follow.
  form.edtLoteExit(*form.edtLote);
  form.edtCamaraExit(*form.edtCamara);
  form.rgSituacao->SetItemIndex(1);
  form.edtLote->SetFocus();
  Host().App.ProcessMessages();
  return window;
}

void CloseReportForm(HWND window) {
  CloseForm(window);
  FormHost& host = Host();
  for (const auto& form : host.App.Forms()) {
    if (form->Name() == "F_PesquisaGlobal7Report") {
      host.App.FreeForm(*form);
      return;
    }
  }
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
      {"single-choice", "the single-choice search over destinations, searched for \"ia\"", nullptr,
       nullptr, &TakeSingleChoice},
      {"multi-choice", "the multi-choice search over the plant day's chambers, two ticked", nullptr,
       nullptr, &TakeMultiChoice},
      {"preview", "the preview window over the plant day's report, page width", nullptr, nullptr,
       &TakePreviewPageWidth},
      {"preview-whole", "the preview window at whole page, on page 3", nullptr, nullptr,
       &TakePreviewWholePage},
      {"preview-thumbnails", "the preview at whole page on page 6, its thumbnail marked", nullptr,
       nullptr, &TakePreviewThumbnails},
      {"preview-find", "the preview at 150 % with a found text marked", nullptr, nullptr,
       &TakePreviewFind},
      {"print-dialog", "the system's print dialog over the preview, a test printer chosen", nullptr,
       nullptr, &TakePrintDialog},
      {"report-form", "the report's parameter form, two batches and two chambers chosen",
       &ShowReportForm, &CloseReportForm},
  };
  return screens;
}

}  // namespace r10::tool
