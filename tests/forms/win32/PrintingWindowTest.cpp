// Printing from the preview on real windows to a real printer driver: a
// printer served by Wine's PostScript driver, set up by the test and gone
// after it, its port writing to a file. The user presses Ctrl+P, answers the
// system's print dialog (every page, or pages 2 to 3), and the printed
// PostScript is read back: its pages, and the texts on the first and last.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "NumberedLines.h"
#include "forms/Preview7.h"
#include "support/WinePrinter.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/win32/Win32Fixture.h"
#include "ui/win32/Win32Services.h"

namespace r10::forms {
namespace {

class PrintingWindowTest : public ui::testing::Win32Fixture {
 protected:
  void SetUp() override {
    if (printer_.Error().rfind("not under Wine", 0) == 0) GTEST_SKIP() << printer_.Error();
    ASSERT_TRUE(printer_.Error().empty()) << printer_.Error();
  }

  // Ctrl+P in the preview, the system's dialog answered with every page,
  // with pages `from` to `to`, or (from -1) with the page shown; the printed
  // pages' texts.
  std::vector<std::string> Print(int from, int to) {
    auto& preview = app.CreateForm<TCF_Preview7>();
    preview.PrintDialog1->Collate = true;
    ui::win32::NativePrintDialogs native;
    const ui::Services saved = app.GetServices();
    ui::Services services = saved;
    services.PrintDialogs = &native;
    app.SetServices(services);
    current_ = this;
    from_ = from;
    to_ = to;
    dialogs_ = 0;
    HHOOK hook = SetWindowsHookExW(WH_CBT, AnswerPrintDialog, nullptr, GetCurrentThreadId());
    PlayWhenShown(preview);
    preview.Execute(pages_.report);
    UnhookWindowsHookEx(hook);
    app.SetServices(saved);
    app.FreeForm(preview);
    return printer_.PrintedPages();
  }

  // Once the preview is on screen: Ctrl+P, then Esc.
  void PlayWhenShown(TCF_Preview7& preview) {
    const ui::NotifyEvent shown = preview.OnShow;
    preview.OnShow = [this, &preview, shown](ui::Component& sender) {
      // Restoring the handler destroys this one: keep what it needs first.
      const ui::NotifyEvent own = shown;
      PrintingWindowTest& fixture = *this;
      TCF_Preview7& shownPreview = preview;
      shownPreview.OnShow = own;
      own(sender);
      fixture.RunInLoop([&fixture = fixture, &preview = shownPreview] { fixture.Play(preview); });
    };
  }
  void Play(TCF_Preview7& preview) {
    Press('P', ui::ssCtrl);
    enabledAfter_ = preview.Enabled();
    Press(VK_ESCAPE);
  }

  static LRESULT CALLBACK AnswerPrintDialog(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
      auto dialog = reinterpret_cast<HWND>(w);
      wchar_t name[32] = {};
      GetClassNameW(dialog, name, 32);
      if (std::wstring(name) == L"#32770" && dialog != current_->answered_) {
        current_->answered_ = dialog;
        ++current_->dialogs_;
        // The page range of the classic dialog and of the general page; no
        // clicks, which would move the focus and activate it again.
        if (current_->from_ < 0) {
          SendDlgItemMessageW(dialog, 1056, BM_SETCHECK, BST_UNCHECKED, 0);
          SendDlgItemMessageW(dialog, 1057, BM_SETCHECK, BST_CHECKED, 0);
          wchar_t label[64] = {};
          GetDlgItemTextW(dialog, 1057, label, 64);
          current_->currentLabel_ = label;
        } else if (current_->from_ > 0) {
          SendDlgItemMessageW(dialog, 1056, BM_SETCHECK, BST_UNCHECKED, 0);
          SendDlgItemMessageW(dialog, 1058, BM_SETCHECK, BST_CHECKED, 0);
          SetDlgItemInt(dialog, 1152, static_cast<UINT>(current_->from_), FALSE);
          SetDlgItemInt(dialog, 1153, static_cast<UINT>(current_->to_), FALSE);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      }
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  static inline PrintingWindowTest* current_ = nullptr;
  test::WinePrinter printer_;
  int from_ = 0, to_ = 0, dialogs_ = 0;
  HWND answered_ = nullptr;
  std::wstring currentLabel_;
  bool enabledAfter_ = false;
  testing::NumberedLines pages_;
};

TEST_F(PrintingWindowTest, EveryPageReachesThePrinter) {
  const std::vector<std::string> printed = Print(0, 0);
  EXPECT_EQ(dialogs_, 1);
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(testing::NumberedLines::kPages));
  EXPECT_NE(printed.front().find("Linha1Linha2"), std::string::npos) << printed.front();
  EXPECT_NE(printed.back().find("Linha450"), std::string::npos) << printed.back();
  EXPECT_TRUE(enabledAfter_) << "the preview is given back after the job";
  const std::string postScript = printer_.Output();
  EXPECT_NE(postScript.find("%%Title: Report"), std::string::npos);
}

TEST_F(PrintingWindowTest, PagesTwoToThree) {
  const std::vector<std::string> printed = Print(2, 3);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed.front().rfind("Linha59", 0), 0u) << printed.front();
  EXPECT_NE(printed.back().find("Linha174"), std::string::npos) << printed.back();
  EXPECT_EQ(printed.back().find("Linha175"), std::string::npos) << printed.back();
}

TEST_F(PrintingWindowTest, ThePageShown) {
  const std::vector<std::string> printed = Print(-1, 0);
  EXPECT_EQ(currentLabel_, L"P\u00e1gina a&tual");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed.front().rfind("Linha1Linha2", 0), 0u) << printed.front();
}

// The printer chosen in the dialog is gone when the job starts: the user
// reads why in the error box, and nothing is left of the job.
TEST_F(PrintingWindowTest, APrinterThatIsGoneIsAMessage) {
  ui::ScriptedPrintDialogs dialogs;
  dialogs.Answer([](ui::PrintDialog& dialog) {
    dialog.PrinterName = "Impressora Removida";
    return true;
  });
  const ui::Services saved = app.GetServices();
  ui::Services services = saved;
  services.PrintDialogs = &dialogs;
  app.SetServices(services);
  auto& preview = app.CreateForm<TCF_Preview7>();
  PlayWhenShown(preview);
  preview.Execute(pages_.report);
  app.SetServices(saved);
  app.FreeForm(preview);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Kind, ui::MessageKind::Error);
  EXPECT_EQ(
      boxes.Shown()[0].Text.rfind("A impressora \"Impressora Removida\" não pôde ser aberta", 0),
      0u)
      << boxes.Shown()[0].Text;
  EXPECT_TRUE(enabledAfter_);
  EXPECT_TRUE(printer_.PrintedPages().empty());
}

}  // namespace
}  // namespace r10::forms
