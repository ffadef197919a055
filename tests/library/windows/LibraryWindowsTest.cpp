// The library's report path on real windows, as a host meets it: the
// session on a generated plant, Ex_F_RMapaRegistroPHV10 opening the report
// form, the user choosing a batch and two chambers through the search
// dialog, "Visualiza" showing the filtered report, the form closed, LibExit;
// modally, non-modally under the host's own message loop, and by keyboard
// alone.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/Preview7.h"
#include "library/LibraryRuntime.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/HostPaths.h"
#include "report_ph/RMapaRegistroPHV10.h"
#include "session/Databases.h"
#include "support/FixedClock.h"
#include "support/HostTools.h"
#include "support/PlantFile.h"
#include "support/PrintToFile.h"
#include "support/TempFolder.h"
#include "support/WinePrinter.h"
#include "ui/win32/Win32Fixture.h"

namespace r10::library {
namespace {

constexpr platform::TDateTime kDia = 45572;  // 7 October 2024, the plant's day

bool PageShows(const report::Page& page, const std::string& text) {
  for (const report::DrawOp& op : page.Ops) {
    if (const auto* t = std::get_if<report::TextOp>(&op); t && t->Text == text) return true;
  }
  return false;
}

class LibraryWindowsTest : public ui::testing::Win32Fixture {
 protected:
  LibraryWindowsTest() {
    session::SetEmbeddedServerClock([] { return kDia + 0.6; });
    runtime.SetLocalClock(clock);
    runtime.SetWarning([this](const std::string& text) { warnings.push_back(text); });
    runtime.Attach();
    runtime.DBSyncXE(plant.Settings("DEFAULT COMPANY=1").c_str());
  }
  ~LibraryWindowsTest() override {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    current_ = nullptr;
    runtime.LibExit();
    runtime.Detach();
    session::SetEmbeddedServerClock([] { return platform::SystemClock().Now(); });
  }

  // Runs `script` from the message loop once `ready` holds, looking again
  // each time a window is activated (a form shown). Polling by reposting
  // would never let a loop that drains the queue (ProcessMessages) finish.
  void When(std::function<bool()> ready, std::function<void()> script) {
    pendingReady_ = std::move(ready);
    pendingScript_ = std::move(script);
    if (hook_ == nullptr) {
      current_ = this;
      hook_ = SetWindowsHookExW(WH_CBT, ActivationHook, nullptr, GetCurrentThreadId());
    }
    Look();
  }
  void Look() {
    RunInLoop([this] {
      if (!pendingScript_ || !pendingReady_()) return;
      const std::function<void()> run = std::move(pendingScript_);
      pendingScript_ = nullptr;
      run();
    });
  }
  static LRESULT CALLBACK ActivationHook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current_ != nullptr && current_->pendingScript_) current_->Look();
    return CallNextHookEx(nullptr, code, w, l);
  }
  template <class T>
  T* Shown(const std::string& name) {
    for (const auto& form : app.Forms()) {
      if (form->Name() == name && form->Showing()) return dynamic_cast<T*>(form.get());
    }
    return nullptr;
  }
  report_ph::TF_RMapaRegistroPHV10* ReportForm() {
    return Shown<report_ph::TF_RMapaRegistroPHV10>("F_RMapaRegistroPHV10");
  }

  // "Visualiza" to count the report's pages, then "Imprime" (its dialogs
  // answered by a hook the test sets), then "Sair".
  void PrintThroughTheForm() {
    When([this] { return ReportForm() != nullptr; },
         [this] {
           report_ph::TF_RMapaRegistroPHV10& form = *ReportForm();
           When([this] { return Shown<forms::TCF_Preview7>("CF_Preview7"); },
                [this] {
                  auto& preview = *Shown<forms::TCF_Preview7>("CF_Preview7");
                  for (int round = 0; round < 100000 && preview.ppViewer1->Generating(); ++round)
                    Pump();
                  pageCount = static_cast<int>(preview.ppViewer1->Pages()->size());
                  Click(Window(*preview.B_Sair));
                });
           Click(Window(*form.B_Visualiza));
           Click(Window(*form.B_Imprime));
           formEnabledAfter = IsWindowEnabled(Window(form)) != FALSE;
           Click(Window(*form.B_Sair));
         });
    runtime.Ex_F_RMapaRegistroPHV10(true);
  }

  // The user's run: batch 1 typed, two chambers picked, "Visualiza", a look
  // at the first two pages, "Sair" from the preview, "Sair" from the form.
  void PlayTheRun() {
    report_ph::TF_RMapaRegistroPHV10& form = *ReportForm();
    EXPECT_EQ(form.DBLookupComboBoxLinha->Text(), "ABATE BOVINOS");
    Click(FocusWindow(*form.edtLote));
    Type("1");
    When([this] { return Shown<lookup::TF_PesquisaGlobal7Report>("F_PesquisaGlobal7Report"); },
         [this] {
           auto& dialog = *Shown<lookup::TF_PesquisaGlobal7Report>("F_PesquisaGlobal7Report");
           HWND grid = Window(*dialog.cxGrid1);
           for (int row : {0, 1}) {
             RECT cell{};
             cell.top = 0;
             cell.left = LVIR_BOUNDS;
             SendMessageW(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&cell));
             Click(grid, cell.left + 10, (cell.top + cell.bottom) / 2);
           }
           Click(Window(*dialog.B_OK));
         });
    Click(Window(*form.btnCamara));
    chambers = form.edtCamara->Lines();
    When([this] { return Shown<forms::TCF_Preview7>("CF_Preview7"); },
         [this] {
           auto& preview = *Shown<forms::TCF_Preview7>("CF_Preview7");
           for (int round = 0; round < 100000 && preview.ppViewer1->Generating(); ++round)
             Pump();
           const auto& pages = *preview.ppViewer1->Pages();
           pageCount = static_cast<int>(pages.size());
           if (!pages.empty()) {
             firstPageTitle = PageShows(pages[0], "Registro de pH em Meias Carcaças");
             firstPageBatch = PageShows(pages[0], "1");
             firstPageChambers =
                 PageShows(pages[0], chambers.size() == 2 ? chambers[0] + ", " + chambers[1]
                                                          : std::string("?"));
           }
           Press(VK_NEXT, ui::ssNone);
           Press(VK_END, ui::ssCtrl);
           lastPageShown = preview.ppViewer1->AbsolutePageNo();
           Click(Window(*preview.B_Sair));
         });
    Click(Window(*form.B_Visualiza));
    Click(Window(*form.B_Sair));
  }

  static inline LibraryWindowsTest* current_ = nullptr;
  HHOOK hook_ = nullptr;
  std::function<bool()> pendingReady_;
  std::function<void()> pendingScript_;
  platform::FormatSettings settings;
  const test::PlantFile plant{120, 4};
  test::FixedClock clock{kDia + 0.6};
  LibraryRuntime runtime{settings, app};
  std::vector<std::string> warnings;
  std::vector<std::string> chambers;
  int pageCount = 0;
  bool formEnabledAfter = false;
  int lastPageShown = 0;
  bool firstPageTitle = false, firstPageBatch = false, firstPageChambers = false;
};

TEST_F(LibraryWindowsTest, AModalRunFromTheHostToThePreviewAndBack) {
  When([this] { return ReportForm() != nullptr; }, [this] { PlayTheRun(); });
  runtime.Ex_F_RMapaRegistroPHV10(true);
  ASSERT_EQ(chambers.size(), 2u);
  EXPECT_GT(pageCount, 0);
  EXPECT_TRUE(firstPageTitle);
  EXPECT_TRUE(firstPageBatch) << "the batch filter in the header";
  EXPECT_TRUE(firstPageChambers) << "the chamber filter in the header";
  EXPECT_EQ(lastPageShown, pageCount);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(boxes.Shown().empty());
  Pump();
  EXPECT_EQ(ReportForm(), nullptr);
  EXPECT_EQ(app.Forms().size(), 2u) << "only the two search dialogs are left";
}

TEST_F(LibraryWindowsTest, ANonModalFormLivesUnderTheHostsOwnLoop) {
  runtime.Ex_F_RMapaRegistroPHV10(false);
  report_ph::TF_RMapaRegistroPHV10* form = ReportForm();
  ASSERT_NE(form, nullptr) << "on screen when the export returns";
  // Enter moves to the next field, through the host's TranslateMessage.
  Click(FocusWindow(*form->DBLookupComboBoxLinha));
  When([] { return true; }, [this] { PlayTheRun(); });
  MSG message{};
  while (ReportForm() != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ASSERT_EQ(chambers.size(), 2u);
  EXPECT_TRUE(firstPageChambers);
  EXPECT_EQ(runtime.ReportFormCount(), 1u) << "kept until unload";
}

// The whole run without the mouse: Tab and Shift+Tab through the parameter
// fields in their order, F3 in the batch memo, Space and the arrows in the
// search dialog's grid, Enter for OK, Alt+V, the preview's keys, Esc, Alt+S.
// Wherever the user is, the focus sits in a visible window of the form in
// front.
TEST_F(LibraryWindowsTest, KeyboardOnlyFromTheParametersToThePreviewAndBack) {
  std::vector<std::string> order, back;
  std::vector<std::string> batches;
  int pagesSeen = 0, lastPage = 0;
  bool focusVisible = true, gridReached = false, afterRun = false;
  const auto focusedName = [this, &focusVisible](report_ph::TF_RMapaRegistroPHV10& form) {
    const HWND focus = GetFocus();
    focusVisible = focusVisible && focus != nullptr && IsWindowVisible(focus);
    for (ui::WinControl* control : std::initializer_list<ui::WinControl*>{
             form.DBLookupComboBoxLinha, form.cxDateEditDataAbate, form.edtDestinos, form.edtLote,
             form.edtCamara, form.rgSituacao}) {
      const HWND window = FocusWindow(*control);
      if (window == focus || IsChild(window, focus)) return control->Name();
    }
    return std::string("?");
  };
  When([this] { return ReportForm() != nullptr; },
       [&, this] {
         report_ph::TF_RMapaRegistroPHV10& form = *ReportForm();
         order.push_back(focusedName(form));
         for (int i = 0; i < 6; ++i) {
           Press(VK_TAB);
           order.push_back(focusedName(form));
         }
         for (int i = 0; i < 3; ++i) {
           Press(VK_TAB, ui::ssShift);
           back.push_back(focusedName(form));
         }
         // Now in the batch memo: F3 opens the batches of the day.
         When([this] { return Shown<lookup::TF_PesquisaGlobal7Report>("F_PesquisaGlobal7Report"); },
              [&, this] {
                // Once the dialog has shown itself and placed its focus.
                RunInLoop([&, this] {
                  auto& dialog =
                      *Shown<lookup::TF_PesquisaGlobal7Report>("F_PesquisaGlobal7Report");
                  // The search field has the focus; Tab leads on to the grid.
                  const HWND grid = FocusWindow(*dialog.cxGrid1);
                  focusVisible = focusVisible && GetFocus() == FocusWindow(*dialog.Word_Search);
                  for (int i = 0; i < 12 && GetFocus() != grid; ++i)
                    Press(VK_TAB);
                  gridReached = GetFocus() == grid;
                  Press(VK_SPACE);
                  Press(VK_DOWN);
                  Press(VK_SPACE);
                  Press(VK_RETURN);
                });
              });
         Press(VK_F3);
         batches = form.edtLote->Lines();
         focusVisible = focusVisible && GetFocus() == FocusWindow(*form.edtLote);
         When([this] { return Shown<forms::TCF_Preview7>("CF_Preview7"); },
              [&, this] {
                RunInLoop([&, this] {
                  // The preview's loop runs inside Alt+V's key press: the user
                  // lets go of Alt.
                  BYTE keys[256];
                  GetKeyboardState(keys);
                  keys[VK_MENU] = 0;
                  SetKeyboardState(keys);
                  auto& preview = *Shown<forms::TCF_Preview7>("CF_Preview7");
                  for (int round = 0; round < 100000 && preview.ppViewer1->Generating(); ++round)
                    Pump();
                  pagesSeen = static_cast<int>(preview.ppViewer1->Pages()->size());
                  const HWND focus = GetFocus();
                  focusVisible = focusVisible && focus != nullptr && IsWindowVisible(focus);
                  Press(VK_NEXT);
                  Press(VK_END, ui::ssCtrl);
                  lastPage = preview.ppViewer1->AbsolutePageNo();
                  Press(VK_ESCAPE);
                });
              });
         Press('V', ui::ssAlt);
         // The run leaves no field focused (its exit handling ran first); Tab
         // brings the focus back to the first field.
         afterRun = GetFocus() == Window(form) && form.ActiveControl() == nullptr;
         Press(VK_TAB);
         order.push_back(focusedName(form));
         Press('S', ui::ssAlt);
       });
  runtime.Ex_F_RMapaRegistroPHV10(true);

  const std::vector<std::string> expected = {"DBLookupComboBoxLinha",
                                             "cxDateEditDataAbate",
                                             "edtDestinos",
                                             "edtLote",
                                             "edtCamara",
                                             "rgSituacao",
                                             "DBLookupComboBoxLinha",
                                             "DBLookupComboBoxLinha"};
  EXPECT_EQ(order, expected) << "Tab order, then Tab after the run";
  EXPECT_TRUE(afterRun) << "the form keeps the keyboard while no field has the focus";
  EXPECT_EQ(back, (std::vector<std::string>{"rgSituacao", "edtCamara", "edtLote"}));
  EXPECT_TRUE(gridReached) << "Tab reaches the search dialog's grid";
  EXPECT_EQ(batches.size(), 2u) << "two batches ticked with Space";
  EXPECT_GT(pagesSeen, 0);
  EXPECT_EQ(lastPage, pagesSeen) << "Ctrl+End in the preview";
  EXPECT_TRUE(focusVisible);
  EXPECT_TRUE(boxes.Shown().empty());
  Pump();
  EXPECT_EQ(ReportForm(), nullptr) << "Alt+S closed the form";
}

// Accepts the system's print dialog as it comes up, as it stands: the
// default printer, every page.
LRESULT CALLBACK AcceptPrintDialog(int code, WPARAM w, LPARAM l) {
  static HWND answered = nullptr;
  if (code == HCBT_ACTIVATE) {
    const auto dialog = reinterpret_cast<HWND>(w);
    wchar_t name[32] = {};
    GetClassNameW(dialog, name, 32);
    if (std::wstring(name) == L"#32770" && dialog != answered) {
      answered = dialog;
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// "Visualiza" to count the report's pages, then "Imprime": the system's print
// dialog accepted, the same pages reach a real printer driver.
TEST_F(LibraryWindowsTest, ImprimeSendsTheReportsPagesToThePrinterChosenInTheSystemsDialog) {
  const test::WinePrinter printer;
  if (printer.Error().rfind("not under Wine", 0) == 0) GTEST_SKIP() << printer.Error();
  ASSERT_TRUE(printer.Error().empty()) << printer.Error();
  HHOOK accept = SetWindowsHookExW(WH_CBT, AcceptPrintDialog, nullptr, GetCurrentThreadId());
  PrintThroughTheForm();
  UnhookWindowsHookEx(accept);

  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(formEnabledAfter);
  const std::vector<std::string> printed = printer.PrintedPages();
  ASSERT_GT(pageCount, 0);
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(pageCount));
  EXPECT_NE(printed.front().find("RegistrodepHemMeiasCarca"), std::string::npos) << printed.front();
  EXPECT_NE(printer.Output().find("%%Title: Report"), std::string::npos);
}

class LibraryPrintToFileTest : public LibraryWindowsTest {
 protected:
  void SetUp() override {
    if (printer.Error().rfind("not under Wine", 0) == 0) GTEST_SKIP() << printer.Error();
    ASSERT_TRUE(printer.Error().empty()) << printer.Error();
  }

  // The documents folder as the save dialog names it, without the last
  // separator, and the default file in it.
  static std::filesystem::path Documents() {
    return platform::PathFromUtf8(platform::MyDocumentsDirectory()).parent_path();
  }
  static std::filesystem::path DefaultFile() { return Documents() / L"Report.pdf"; }

  const test::WinePrinter printer;
  const test::TempFolder folder;
};

// The user ticks "Print to file": the save dialog proposes Report.pdf in the
// documents folder, the user names another file (accents in its name), and
// that file is the report as a PDF that poppler reads: every page, the
// Portuguese texts. Nothing reaches the printer.
TEST_F(LibraryPrintToFileTest, TheSaveDialogsFileIsTheReportAsAPdf) {
  const std::filesystem::path chosen = folder.Path() / L"Relat\u00f3rio do dia.pdf";
  const bool defaultExisted = std::filesystem::exists(DefaultFile());
  test::PrintToFile answers(chosen.wstring());
  PrintThroughTheForm();

  EXPECT_EQ(answers.PrintDialogs, 1);
  EXPECT_EQ(answers.SaveDialogs, 1);
  EXPECT_EQ(answers.ProposedName, L"Report.pdf");
  // The same folder on disk: Wine's prefix links Documents and Desktop to one
  // folder, and its dialog may name it either way.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(answers.ProposedFolder, Documents(), error))
      << std::filesystem::path(answers.ProposedFolder) << " " << error.message();
  EXPECT_EQ(std::filesystem::exists(DefaultFile()), defaultExisted) << "only the chosen file";
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().Text;
  EXPECT_TRUE(formEnabledAfter);
  EXPECT_TRUE(printer.Output().empty()) << "nothing printed";

  std::ifstream in(chosen, std::ios::binary);
  ASSERT_TRUE(in.is_open()) << "no file at the name chosen";
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  in.close();
  ASSERT_GT(pageCount, 0);
  const std::optional<std::string> info = test::PopplerOutput("pdfinfo", chosen);
  ASSERT_TRUE(info.has_value()) << "pdfinfo could not read the file";
  EXPECT_NE(info->find("Title:           Report\n"), std::string::npos) << *info;
  EXPECT_NE(info->find("Pages:           " + std::to_string(pageCount) + "\n"), std::string::npos)
      << *info;
  const std::optional<std::string> text = test::PopplerOutput("pdftotext", chosen);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("Registro de pH em Meias Carcaças"), std::string::npos);
  EXPECT_NE(text->find("Número de Carcaças na Câmara"), std::string::npos);
}

// Cancel in the save dialog: no file anywhere, nothing printed, no message,
// the form usable again.
TEST_F(LibraryPrintToFileTest, CancellingTheSaveDialogWritesAndPrintsNothing) {
  const bool defaultExisted = std::filesystem::exists(DefaultFile());
  test::PrintToFile answers(L"");
  PrintThroughTheForm();

  EXPECT_EQ(answers.PrintDialogs, 1);
  EXPECT_EQ(answers.SaveDialogs, 1);
  EXPECT_EQ(answers.ProposedName, L"Report.pdf");
  EXPECT_EQ(std::filesystem::exists(DefaultFile()), defaultExisted);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_TRUE(printer.Output().empty());
  EXPECT_TRUE(printer.PrintedPages().empty());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(formEnabledAfter);
  EXPECT_GT(pageCount, 0) << "the run went on to the preview";
}

TEST_F(LibraryWindowsTest, ClocksThreeHoursAndOneSecondApartGiveTheWarningAndNoForm) {
  clock.Set(kDia + 0.6 + 0.125 + 1.0 / 86400);
  runtime.Ex_F_RMapaRegistroPHV10(true);
  EXPECT_EQ(warnings, std::vector<std::string>{kClockWarning});
  Pump();
  EXPECT_EQ(app.Forms().size(), 2u);
}

}  // namespace
}  // namespace r10::library
