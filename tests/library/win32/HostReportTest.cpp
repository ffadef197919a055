// The report through the real r10.dll as the ERP host meets it: the DLL
// loaded, its exports called with the host's conventions on the host's
// thread, the report form and its dialogs driven only through their windows
// (input posted as the user's, notifications sent as the controls send
// them, hooks of this thread answering the system's dialogs), the filtered
// report printed to a PDF file and previewed, then LibExit and the unload
// leaving nothing behind; modally, and non-modally under the host's own
// message loop.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "HostCalls.h"
#include "LoadedLibrary.h"
#include "support/HostTools.h"
#include "support/PlantFile.h"
#include "support/PrintToFile.h"
#include "support/TempFolder.h"
#include "support/WinePrinter.h"

namespace r10::host {
namespace {

constexpr const wchar_t* kReportCaption = L"R10 - Registro de pH em Meias Carca\u00e7as";
constexpr const wchar_t* kSearchCaption = L"Pesquisa ";
constexpr const wchar_t* kPreviewCaption = L"Visualiza\u00e7\u00e3o";

// Where the report form places its fields, in its client area.
constexpr POINT kBatchMemo{133, 214};
constexpr POINT kChamberMemo{133, 292};
constexpr POINT kChamberLookup{216, 291};

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

bool IsOfClass(HWND window, const wchar_t* windowClass) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return lstrcmpiW(name, windowClass) == 0;
}

std::string Utf8(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                               nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()),
                      nullptr, nullptr);
  return out;
}

BOOL CALLBACK Collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// Other programs share the desktop: only this process's windows count.
std::vector<HWND> OwnTopLevelWindows() {
  std::vector<HWND> all;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> own;
  for (HWND window : all) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) own.push_back(window);
  }
  return own;
}

HWND ShownWindow(const wchar_t* caption) {
  for (HWND window : OwnTopLevelWindows()) {
    if (IsWindowVisible(window) && TextOf(window) == caption) return window;
  }
  return nullptr;
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> windows;
  EnumChildWindows(root, Collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

RECT PlaceIn(HWND form, HWND child) {
  RECT place{};
  GetWindowRect(child, &place);
  MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// The control of that class whose top left corner is there in the form's
// client area.
HWND ChildAt(HWND form, const wchar_t* windowClass, POINT topLeft) {
  for (HWND child : Descendants(form)) {
    const RECT place = PlaceIn(form, child);
    if (IsOfClass(child, windowClass) && place.left == topLeft.x && place.top == topLeft.y) {
      return child;
    }
  }
  return nullptr;
}

HWND OnlyChildOfClass(HWND root, const wchar_t* windowClass) {
  HWND found = nullptr;
  for (HWND child : Descendants(root)) {
    if (!IsOfClass(child, windowClass)) continue;
    if (found != nullptr) return nullptr;
    found = child;
  }
  return found;
}

// Speed buttons carry their captions as window text.
HWND ButtonOf(HWND top, const wchar_t* caption) {
  for (HWND child : Descendants(top)) {
    if (IsOfClass(child, L"R10Graphic") && TextOf(child) == caption) return child;
  }
  return nullptr;
}

// The preview's status line is its lowest label.
std::wstring StatusOf(HWND preview) {
  HWND lowest = nullptr;
  LONG lowestTop = 0;
  for (HWND child : Descendants(preview)) {
    if (!IsOfClass(child, L"Static")) continue;
    const RECT place = PlaceIn(preview, child);
    if (lowest == nullptr || place.top > lowestTop) {
      lowest = child;
      lowestTop = place.top;
    }
  }
  return lowest != nullptr ? TextOf(lowest) : L"(no label)";
}

struct PageStatus {
  int Page = 0;
  int Pages = 0;
};

// "Página N de M", once every page is made; nothing while they are made.
std::optional<PageStatus> ReadStatus(const std::wstring& status) {
  static const std::wregex kPattern(L"P\u00e1gina (\\d+) de (\\d+)");
  std::wsmatch match;
  if (!std::regex_match(status, match, kPattern)) return std::nullopt;
  return PageStatus{std::stoi(match[1].str()), std::stoi(match[2].str())};
}

std::vector<std::wstring> LinesOf(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The user at this thread's keyboard and mouse. Input is posted to the
// window it is meant for and handled by whichever loop runs (the library's
// modal loops or the host's), and each action is handled before the next;
// scripts run from the loop once the windows they need are on screen; a
// message box is noted and closed, so that a failure ends the run instead of
// waiting for someone to answer it.
class HostUser {
 public:
  HostUser() {
    WNDCLASSW description{};
    description.lpfnWndProc = ScriptProc;
    description.lpszClassName = L"R10HostTestScript";
    RegisterClassW(&description);
    scriptWindow_ = CreateWindowExW(0, L"R10HostTestScript", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr);
    SetWindowLongPtrW(scriptWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  }
  ~HostUser() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
    DestroyWindow(scriptWindow_);
  }
  HostUser(const HostUser&) = delete;
  HostUser& operator=(const HostUser&) = delete;

  const std::vector<std::wstring>& MessageBoxes() const { return boxes_; }

  // Handles what is queued until `done` holds; false when the queue ran dry
  // first, with nothing left that could make it hold.
  static bool PumpUntil(const std::function<bool()>& done) {
    MSG message{};
    while (!done()) {
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return true;
  }
  static void Pump() {
    PumpUntil([] { return false; });
  }

  void Click(HWND target, int x = 3, int y = 3) {
    EXPECT_NE(target, nullptr) << "nothing there to click";
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
  }

  // A missing button would leave its window waiting for the user: the
  // window is closed instead.
  void ClickButton(HWND top, const wchar_t* caption) {
    HWND button = ButtonOf(top, caption);
    if (button == nullptr) {
      ADD_FAILURE() << "no button " << Utf8(caption) << " in " << Utf8(TextOf(top));
      PostMessageW(top, WM_CLOSE, 0, 0);
      Pump();
      return;
    }
    Click(button);
  }

  // A key pressed and released at the window with the keyboard focus, the
  // modifiers held in this thread's keyboard state meanwhile.
  void Press(UINT key, bool shift = false) {
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE state[256];
    GetKeyboardState(state);
    if (shift) state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1 | scan);
    PostMessageW(focus, WM_KEYUP, key, 1 | scan | (1 << 30) | (1u << 31));
    Pump();
    SetKeyboardState(saved);
  }

  void Type(const std::string& text) {
    for (char c : text) {
      const SHORT code = VkKeyScanW(static_cast<WCHAR>(static_cast<unsigned char>(c)));
      ASSERT_NE(code, -1) << "no key types '" << c << "'";
      Press(LOBYTE(code), (HIBYTE(code) & 1) != 0);
    }
  }

  // Runs `script` from the message loop once `ready` holds, looking again
  // each time a window is activated (a form shown). Polling by reposting
  // would never let a loop that drains the queue finish.
  void When(std::function<bool()> ready, std::function<void()> script) {
    ready_ = std::move(ready);
    script_ = std::move(script);
    Look();
  }

 private:
  void Look() { PostMessageW(scriptWindow_, WM_APP, 0, 0); }

  void RunIfReady() {
    if (!script_ || !ready_()) return;
    const std::function<void()> run = std::move(script_);
    script_ = nullptr;
    run();
  }

  void Activated(HWND window) {
    if (IsMessageBox(window)) {
      for (HWND seen : answered_)
        if (seen == window) return;
      answered_.push_back(window);
      boxes_.push_back(TextOf(GetDlgItem(window, 0xFFFF)));
      PostMessageW(window, WM_COMMAND, IDOK, 0);
      return;
    }
    if (script_) Look();
  }

  // The system's dialogs other than the print and save dialogs.
  static bool IsMessageBox(HWND window) {
    return IsOfClass(window, L"#32770") && !test::PrintToFile::IsPrintDialog(window) &&
           test::PrintToFile::FileNameField(window) == nullptr;
  }

  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current_ != nullptr)
      current_->Activated(reinterpret_cast<HWND>(w));
    return CallNextHookEx(nullptr, code, w, l);
  }

  static LRESULT CALLBACK ScriptProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* user = reinterpret_cast<HostUser*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_APP || user == nullptr) return DefWindowProcW(window, message, w, l);
    user->RunIfReady();
    return 0;
  }

  static inline HostUser* current_ = nullptr;
  HWND scriptWindow_ = nullptr;
  HHOOK hook_ = nullptr;
  std::function<bool()> ready_;
  std::function<void()> script_;
  std::vector<HWND> answered_;
  std::vector<std::wstring> boxes_;
};

// Sets the date as the picker reports a user's change: its own time, then
// the notification it sends its parent.
void ChooseDate(HWND form, WORD year, WORD month, WORD day) {
  HWND picker = OnlyChildOfClass(form, DATETIMEPICK_CLASSW);
  ASSERT_NE(picker, nullptr) << "one date picker on the form";
  SYSTEMTIME date{};
  date.wYear = year;
  date.wMonth = month;
  date.wDay = day;
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
  NMDATETIMECHANGE change{};
  change.nmhdr.hwndFrom = picker;
  change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(picker));
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.dwFlags = GDT_VALID;
  change.st = date;
  SendMessageW(GetParent(picker), WM_NOTIFY, change.nmhdr.idFrom,
               reinterpret_cast<LPARAM>(&change));
}

// What the user saw in the preview: the status once every page was made,
// and after Page Down.
struct PreviewSeen {
  std::wstring Status;
  std::wstring AfterPageDown;
  std::optional<PageStatus> Pages;
};

// "Visualiza" on the form; in the preview, the pages made, Page Down, "Sair".
void Visualiza(HostUser& user, HWND form, PreviewSeen& seen) {
  user.When([] { return ShownWindow(kPreviewCaption) != nullptr; },
            [&user, &seen] {
              HWND preview = ShownWindow(kPreviewCaption);
              HostUser::PumpUntil([&] { return ReadStatus(StatusOf(preview)).has_value(); });
              seen.Status = StatusOf(preview);
              seen.Pages = ReadStatus(seen.Status);
              user.Press(VK_NEXT);
              seen.AfterPageDown = StatusOf(preview);
              user.ClickButton(preview, L"&Sair");
            });
  user.ClickButton(form, L"&Visualiza");
}

class HostReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windowsBefore_ = OwnTopLevelWindows();
    library_.emplace("r10.dll");
    ASSERT_NE(library_->Module(), nullptr) << "r10.dll did not load";
    ExpectBalanced(CallDBSyncXE(library_->Export("DBSyncXE"), settings_.c_str()), "DBSyncXE");
    ExpectBalanced(CallSetEmpresa(library_->Export("SetEmpresa"), 1), "SetEmpresa");
  }

  CallOutcome OpenReport(std::uint32_t edx) {
    return CallEx_F_RMapaRegistroPHV10(library_->Export("Ex_F_RMapaRegistroPHV10"), edx);
  }
  void LibExit() { ExpectBalanced(CallLibExit(library_->Export("LibExit")), "LibExit"); }

  // After the unload nothing of the library is left in the process.
  void UnloadLeavesNothing() {
    const HMODULE module = library_->Module();
    EXPECT_TRUE(library_->Unload());
    EXPECT_EQ(GetModuleHandleA("r10.dll"), nullptr) << "still loaded after FreeLibrary";
    // Windows keeps the classes a DLL does not unregister itself.
    for (const wchar_t* name : {L"R10Application", L"R10Form", L"R10Panel", L"R10Graphic",
                                L"R10Messages", L"R10PageViewer", L"R10Thumbnails"}) {
      WNDCLASSEXW description{};
      description.cbSize = sizeof description;
      EXPECT_FALSE(GetClassInfoExW(module, name, &description)) << Utf8(name) << " registered";
    }
    std::string left;
    for (HWND window : OwnTopLevelWindows()) {
      bool before = false;
      for (HWND old : windowsBefore_)
        before = before || old == window;
      if (before) continue;
      wchar_t windowClass[64] = {};
      GetClassNameW(window, windowClass, 64);
      left += " [" + Utf8(windowClass) + " \"" + Utf8(TextOf(window)) + "\"]";
    }
    EXPECT_EQ(left, "") << "windows left behind";
  }

  const test::PlantFile plant_{120, 4};
  const std::string settings_ = plant_.Settings("DEFAULT COMPANY=1");
  std::vector<HWND> windowsBefore_;
  std::optional<LoadedLibrary> library_;
};

// The whole run of a user in a modal form: the plant's day chosen, batch 1
// typed, two chambers picked in the search dialog, "Imprime" to a PDF file
// through the system's dialogs, "Visualiza" and a page turned, "Sair".
TEST_F(HostReportTest, AModalRunPrintsThePickedFilterToPdfAndPreviewsTheSamePages) {
  const test::WinePrinter printer;
  if (printer.Error().rfind("not under Wine", 0) == 0) GTEST_SKIP() << printer.Error();
  ASSERT_TRUE(printer.Error().empty()) << printer.Error();
  const test::TempFolder folder;
  const std::filesystem::path pdf = folder.Path() / L"R10.pdf";
  test::PrintToFile answers(pdf.wstring());
  HostUser user;
  std::wstring batch;
  std::vector<std::wstring> chambers;
  PreviewSeen seen;
  user.When([] { return ShownWindow(kReportCaption) != nullptr; },
            [&] {
              HWND form = ShownWindow(kReportCaption);
              ChooseDate(form, 2024, 10, 7);
              HWND batchMemo = ChildAt(form, L"Edit", kBatchMemo);
              user.Click(batchMemo);
              user.Type("1");
              batch = TextOf(batchMemo);
              user.When([] { return ShownWindow(kSearchCaption) != nullptr; },
                        [&user] {
                          HWND dialog = ShownWindow(kSearchCaption);
                          HWND list = OnlyChildOfClass(dialog, WC_LISTVIEWW);
                          for (int row : {0, 1}) {
                            RECT cell{};
                            cell.top = 0;
                            cell.left = LVIR_BOUNDS;
                            SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                                         reinterpret_cast<LPARAM>(&cell));
                            user.Click(list, cell.left + 10, (cell.top + cell.bottom) / 2);
                          }
                          user.ClickButton(dialog, L"&OK");
                        });
              user.Click(ChildAt(form, L"R10Graphic", kChamberLookup));
              chambers = LinesOf(TextOf(ChildAt(form, L"Edit", kChamberMemo)));
              user.ClickButton(form, L"&Imprime");
              Visualiza(user, form, seen);
              user.ClickButton(form, L"&Sair");
            });
  ExpectBalanced(OpenReport(1), "Ex_F_RMapaRegistroPHV10(modal)");

  EXPECT_EQ(batch, L"1");
  ASSERT_EQ(chambers.size(), 2u) << "two chambers picked";
  EXPECT_TRUE(user.MessageBoxes().empty()) << Utf8(user.MessageBoxes().front());
  EXPECT_EQ(answers.PrintDialogs, 1);
  EXPECT_EQ(answers.SaveDialogs, 1);
  ASSERT_TRUE(seen.Pages.has_value()) << Utf8(seen.Status);
  EXPECT_EQ(seen.Pages->Page, 1);
  ASSERT_GT(seen.Pages->Pages, 0);
  const int pages = seen.Pages->Pages;
  const std::wstring second = L"P\u00e1gina 2 de " + std::to_wstring(pages);
  EXPECT_EQ(seen.AfterPageDown, pages > 1 ? second : seen.Status) << "Page Down";

  const std::optional<std::string> info = test::PopplerOutput("pdfinfo", pdf);
  ASSERT_TRUE(info.has_value()) << "no PDF at the name chosen";
  EXPECT_NE(info->find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
      << "the pages of the preview; " << *info;
  const std::optional<std::string> text = test::PopplerOutput("pdftotext", pdf);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("Registro de pH em Meias Carca\u00e7as"), std::string::npos);
  EXPECT_NE(text->find("07/10/2024"), std::string::npos) << "the day chosen";
  EXPECT_TRUE(std::regex_search(*text, std::regex("Lote:\\s+1\\s"))) << *text;
  const std::string chamberFilter = Utf8(chambers[0]) + ", " + Utf8(chambers[1]);
  EXPECT_NE(text->find(chamberFilter), std::string::npos) << chamberFilter << "\n" << *text;

  LibExit();
  UnloadLeavesNothing();
}

struct NonModalCase {
  std::uint32_t Edx;
  const char* Name;
};

class HostReportNonModalTest : public HostReportTest,
                               public ::testing::WithParamInterface<NonModalCase> {};

// A non-modal call returns with the form on screen; the host's own loop
// carries the user's run from there, and the closed form, only hidden,
// lives until the library is unloaded.
TEST_P(HostReportNonModalTest, TheFormLivesUnderTheHostsLoopUntilTheUnload) {
  HostUser user;
  bool returned = false;
  PreviewSeen seen;
  HWND form = nullptr;
  user.When([] { return ShownWindow(kReportCaption) != nullptr; },
            [&] {
              form = ShownWindow(kReportCaption);
              // Run from a loop inside the export, the script closes the form
              // so that the call returns and the failure shows.
              if (!returned) {
                ADD_FAILURE() << "the call waits in a loop of its own";
                PostMessageW(form, WM_CLOSE, 0, 0);
                return;
              }
              Visualiza(user, form, seen);
              user.ClickButton(form, L"&Sair");
            });
  ExpectBalanced(OpenReport(GetParam().Edx), "Ex_F_RMapaRegistroPHV10(non-modal)");
  returned = true;
  const HWND shown = ShownWindow(kReportCaption);
  ASSERT_NE(shown, nullptr) << "on screen when the export returns";

  MSG message{};
  while (IsWindowVisible(shown) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  EXPECT_EQ(form, shown);
  EXPECT_TRUE(user.MessageBoxes().empty()) << Utf8(user.MessageBoxes().front());
  ASSERT_TRUE(seen.Pages.has_value()) << Utf8(seen.Status);
  EXPECT_EQ(seen.Pages->Page, 1);
  EXPECT_GT(seen.Pages->Pages, 0);

  LibExit();
  EXPECT_TRUE(IsWindow(shown)) << "a non-modal form lives until the unload";
  UnloadLeavesNothing();
}

INSTANTIATE_TEST_SUITE_P(LowByteZero, HostReportNonModalTest,
                         ::testing::Values(NonModalCase{0, "Zero"}, NonModalCase{256, "Edx256"}),
                         [](const ::testing::TestParamInfo<NonModalCase>& testCase) {
                           return std::string(testCase.param.Name);
                         });

}  // namespace
}  // namespace r10::host
