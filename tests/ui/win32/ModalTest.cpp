// Modal forms and boxes on real windows: the loop, the windows it disables,
// the answers given through posted messages, and the print form's guard.
#include <windows.h>

#include "Win32Fixture.h"
#include "forms/PrintForm7.h"
#include "platform/Error.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/win32/Win32Services.h"

namespace r10::ui::testing {
namespace {

// A window of the host's, shown while the library's forms run.
class HostWindow {
 public:
  // A host is made for each test, so from the second test in one process onwards the registration
  // fails because the class already exists. The result is ignored, and the window is made from the
  // first registration.
  HostWindow() {
    WNDCLASSW description{};
    description.lpfnWndProc = DefWindowProcW;
    description.lpszClassName = L"R10TestHost";
    RegisterClassW(&description);
    window_ = CreateWindowExW(0, L"R10TestHost", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                              300, 200, nullptr, nullptr, nullptr, nullptr);
  }
  ~HostWindow() { DestroyWindow(window_); }
  // The destructor destroys the window, so a copy would destroy the same handle twice.
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

class RecordingPrintForm : public forms::TCF_Print_Form7 {
 public:
  explicit RecordingPrintForm(Application& app)
      : forms::TCF_Print_Form7(app, "RecordingPrintForm") {}
  // The base handler runs first and the count goes up before the hook, so the hook sees a number
  // that includes the run in progress: 1 during the first preview.
  void B_VisualizaClick(Component& sender) override {
    forms::TCF_Print_Form7::B_VisualizaClick(sender);
    ++Previews;
    // Called inside the handler, so whatever the hook does, pumping messages or throwing, happens
    // while the action still counts as running.
    if (WhilePreviewing) WhilePreviewing();
  }
  void B_SairClick(Component& sender) override {
    // The hook comes before the base handler, so it sees the windows as they are while the form is
    // still modal.
    if (WhileClosing) WhileClosing();
    forms::TCF_Print_Form7::B_SairClick(sender);
  }
  int Previews = 0;
  std::function<void()> WhilePreviewing;
  std::function<void()> WhileClosing;
};

class ModalTest : public Win32Fixture {
 protected:
  HostWindow host;
  RecordingPrintForm& form = app.CreateForm<RecordingPrintForm>();
};

TEST_F(ModalTest, AModalFormDisablesTheHostUntilTheUserLeavesIt) {
  // Both flags start at the failing value, so the test also fails if the hook never runs.
  bool hostEnabled = true;
  bool ownerIsLibrarys = false;
  form.OnShow = [&](Component&) {
    // The user presses Alt+S ("&Sair") once the loop runs.
    PostKey(Window(form), 'S', ssAlt);
  };
  form.WhileClosing = [&] {
    // Sampled from inside the loop, because the host is enabled again by the time ShowModal
    // returns.
    hostEnabled = IsWindowEnabled(host.Handle()) != FALSE;
    // This shows only that the host is not the owner; WindowsTest.cpp compares the owner with the
    // application window itself.
    ownerIsLibrarys = GetWindow(Window(form), GW_OWNER) != host.Handle();
  };
  EXPECT_EQ(form.ShowModal(), ModalResult::Cancel);
  EXPECT_FALSE(hostEnabled) << "the host's window takes no input during the modal loop";
  EXPECT_TRUE(ownerIsLibrarys);
  EXPECT_TRUE(IsWindowEnabled(host.Handle())) << "and is enabled again after it";
  EXPECT_FALSE(IsWindowVisible(Window(form)));
  EXPECT_FALSE(form.Showing());
}

TEST_F(ModalTest, TheLoopEndsOnAModalResultUnlessCloseQueryRefuses) {
  auto& ok = form.Make<SpeedButton>("B_OK", form.ToolBar1);
  ok.SetBounds(220, 2, 65, 26);
  ok.SetCaption("OK");
  ok.OnClick = [&](Component&) { form.SetModalResult(ModalResult::OK); };
  int asked = 0;
  // The first query gives 1 > 1, a refusal; the second gives 2 > 1 and lets the form close.
  form.OnCloseQuery = [&](Component&, bool& canClose) { canClose = ++asked > 1; };
  form.OnShow = [&](Component&) {
    // Two clicks: the first is refused by the close query.
    PostClick(Window(ok), 5, 5);
    // This click is already queued when the first is refused, so it is handled only if the loop
    // goes on after the refusal. A loop that ended there would leave asked at 1.
    PostClick(Window(ok), 5, 5);
  };
  EXPECT_EQ(form.ShowModal(), ModalResult::OK);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(IsWindowEnabled(host.Handle()));
}

TEST_F(ModalTest, TheCloseBoxOfAModalFormGivesCancel) {
  // Posted rather than sent: a sent WM_CLOSE would be handled within OnShow, before the loop runs.
  form.OnShow = [&](Component&) { PostMessageW(Window(form), WM_CLOSE, 0, 0); };
  EXPECT_EQ(form.ShowModal(), ModalResult::Cancel);
}

TEST_F(ModalTest, AClickWhileTheReportActionRunsIsDropped) {
  form.Show();
  HWND preview = Window(*form.B_Visualiza);
  form.WhilePreviewing = [&] {
    // If the second click were not dropped, this hook would run again and post yet another.
    // Returning here ends that recursion, and the test then fails on a count of 2 instead of
    // hanging.
    if (form.Previews > 1) return;
    // The impatient user clicks again while the report is being made.
    PostClick(preview, 5, 5);
    // The click must be taken from the queue while the handler is still on the stack. Left there,
    // it would arrive after the action and rightly start a second preview.
    app.ProcessMessages();
    EXPECT_TRUE(form.ActionRunning());
  };
  Click(preview, 5, 5);
  EXPECT_EQ(form.Previews, 1);
  EXPECT_FALSE(form.ActionRunning());
  Click(preview, 5, 5);
  EXPECT_EQ(form.Previews, 2) << "a click after the action ended runs it again";
  EXPECT_TRUE(boxes.Shown().empty()) << "the dropped click shows nothing";
}

// Answers the next dialog box of this thread with a button, recording its
// caption and text.
class DialogAnswer {
 public:
  // The answer has to exist before the box opens, since the box then holds the thread in a loop of
  // its own. A hook procedure gets no user data, so the instance is reached through the static
  // current_, which allows one answer at a time.
  explicit DialogAnswer(int button) {
    current_ = this;
    button_ = button;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
  }
  ~DialogAnswer() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;

  std::wstring Caption, Text;
  HWND Owner = nullptr;
  int Boxes = 0;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    // The activation notice comes when the dialog's caption and controls already exist, so they
    // can be read here.
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
      auto window = reinterpret_cast<HWND>(w);
      wchar_t name[32] = {};
      GetClassNameW(window, name, 32);
      // The system's dialog class; the forms' own windows are activated on this thread too and
      // must not be answered.
      if (std::wstring(name) == L"#32770") {
        ++current_->Boxes;
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        current_->Caption = text;
        current_->Owner = GetWindow(window, GW_OWNER);
        // A dialog without a control of this id leaves Text as it was, but is still counted and
        // answered.
        if (HWND body = GetDlgItem(window, 0xFFFF)) {
          GetWindowTextW(body, text, 256);
          current_->Text = text;
        }
        // Posted, because the box is still being activated; its own loop takes the command
        // afterwards, as if the button had been clicked.
        PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(current_->button_), 0);
      }
    }
    // The chain's result is passed back, since a nonzero answer to this notice would stop the
    // window from being activated.
    return CallNextHookEx(nullptr, code, w, l);
  }

  static inline DialogAnswer* current_ = nullptr;
  int button_ = IDOK;
  HHOOK hook_ = nullptr;
};

TEST_F(ModalTest, MessageBoxesAreAnsweredByTheUser) {
  win32::NativeMessageBoxes native;
  struct Case {
    MessageButtons buttons;
    int pressed;
    ModalResult expected;
  };
  const Case cases[] = {
      {MessageButtons::YesNo, IDNO, ModalResult::No},
      {MessageButtons::YesNo, IDYES, ModalResult::Yes},
      {MessageButtons::OKCancel, IDCANCEL, ModalResult::Cancel},
      {MessageButtons::YesNoCancel, IDCANCEL, ModalResult::Cancel},
      {MessageButtons::OK, IDOK, ModalResult::OK},
  };
  // The form is shown so that there is an active window to own each box.
  form.Show();
  for (const auto& c : cases) {
    // One answer per case, so Boxes starts from 0 and the hook is removed before the next case.
    DialogAnswer answer(c.pressed);
    const ModalResult result = native.Show(
        MessageBoxRequest{MessageKind::Confirmation, "Relatório", "Imprimir?", c.buttons});
    EXPECT_EQ(result, c.expected) << c.pressed;
    EXPECT_EQ(answer.Boxes, 1);
    EXPECT_EQ(answer.Caption, L"Relat\u00f3rio");
    EXPECT_EQ(answer.Text, L"Imprimir?");
    EXPECT_EQ(answer.Owner, Window(form)) << "the active form owns the box";
  }
}

TEST_F(ModalTest, ErrorsOfHandlersEndInANativeErrorBox) {
  win32::NativeMessageBoxes native;
  Services services = app.GetServices();
  // Only the boxes are replaced in the copy; the other services stay those of the fixture.
  services.MessageBoxes = &native;
  app.SetServices(services);
  form.WhilePreviewing = [] { throw r10::Error("Data inicial inválida"); };
  form.Show();
  DialogAnswer answer(IDOK);
  Click(Window(*form.B_Visualiza), 5, 5);
  EXPECT_EQ(answer.Boxes, 1);
  // The error was thrown without a full stop; the box shows it with one.
  EXPECT_EQ(answer.Text, L"Data inicial inv\u00e1lida.");
  EXPECT_FALSE(form.ActionRunning()) << "the guard is reset when the action fails";
}

TEST_F(ModalTest, ACancelledPrintDialogChangesNothing) {
  win32::NativePrintDialogs dialogs;
  // Set beforehand, so that a cancelled dialog writing its values back would show in the checks
  // below.
  form.PrintDialog1->FromPage = 2;
  form.PrintDialog1->ToPage = 3;
  form.PrintDialog1->Copies = 2;
  form.Show();
  // Without a printer Windows says so in a box of its own; either box is
  // cancelled here.
  DialogAnswer answer(IDCANCEL);
  EXPECT_FALSE(dialogs.Execute(*form.PrintDialog1));
  EXPECT_GE(answer.Boxes, 1);
  EXPECT_EQ(form.PrintDialog1->FromPage, 2);
  EXPECT_EQ(form.PrintDialog1->ToPage, 3);
  EXPECT_EQ(form.PrintDialog1->Copies, 2);
}

}  // namespace
}  // namespace r10::ui::testing
