/*
 * Checks the base print form through small derived forms on the headless backend: its layout, its
 * buttons and menu, and the guard around a running report. A click or shortcut goes through the
 * form to the derived handler, which writes to a log shared with the test. The order of the log
 * entries shows what ran, and when. The fixture shows the form and focuses its edit before each
 * test, so the first action also triggers that edit's exit.
 */
#include <gtest/gtest.h>

#include "forms/PrintForm7.h"
#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/Edit.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::forms {
namespace {

// A report form as the library builds them: its own B_VisualizaClick,
// bound to both report buttons, and an edit whose exit handling matters.
class ReportForm : public TCF_Print_Form7 {
 public:
  ReportForm(ui::Application& app, std::vector<std::string>& log)
      : TCF_Print_Form7(app, "ReportForm"), log_(log) {
    Field = &Make<ui::Edit>("Field", this);
    Field->OnExit = [this](ui::Component&) { log_.push_back("exit Field " + Field->Text()); };
    // Only the print button is bound here; the other already reaches the override below through
    // the base form. Both share one handler, and the sender's name in the log tells them apart.
    B_Imprime->OnClick = [this](ui::Component& s) { B_VisualizaClick(s); };
  }
  void B_VisualizaClick(ui::Component& sender) override {
    TCF_Print_Form7::B_VisualizaClick(sender);
    // Logged before Action runs, so a run leaves its entry even when Action throws.
    log_.push_back("run " + sender.Name());
    if (Action) Action();
  }
  // Empty by default, in which case a run only writes its log entry. Tests set it to do something
  // while the report is running.
  std::function<void()> Action;
  ui::Edit* Field;

 private:
  std::vector<std::string>& log_;
};

class PrintFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    form.Field->SetText("42");
    user.Focus(*form.Field);
  }
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  std::vector<std::string> log;
  ReportForm& form = app.CreateForm<ReportForm>(log);
};

TEST_F(PrintFormTest, Description) {
  EXPECT_EQ(form.Caption(), "Relatorio");
  EXPECT_EQ(form.ClientWidth(), 481);
  EXPECT_EQ(form.ClientHeight(), 199);
  EXPECT_EQ(form.GetBorderIcons(), ui::biSystemMenu);
  EXPECT_TRUE(form.GetFont().Ansi);
  EXPECT_EQ(form.Template_Separator1->Caption(), "");
  // The buttons stand edge to edge: 5 + 65 = 70 for the second, and 70 + 65 = 135 for the divider.
  // Its width of 8 puts the third at 143, so a change of one width moves all that follows.
  const struct {
    ui::SpeedButton* button;
    int left;
    const char* caption;
    const char* hint;
  } buttons[] = {
      {form.B_Visualiza, 5, "&Visualiza", "Exibir o relatório em vídeo"},
      {form.B_Imprime, 70, "&Imprime", "Imprimir o relatório"},
      {form.B_Sair, 143, "&Sair", "Fechar a janela"},
  };
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->Parent(), form.ToolBar1);
    EXPECT_EQ(b.button->Left(), b.left);
    EXPECT_EQ(b.button->Top(), 2);
    EXPECT_EQ(b.button->Width(), 65);
    EXPECT_EQ(b.button->Height(), 26);
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->Hint(), b.hint);
    EXPECT_TRUE(b.button->ShowHint());
    EXPECT_TRUE(b.button->Flat());
    EXPECT_EQ(b.button->GetFont(), (ui::Font{"MS Sans Serif", -11, ui::clNavy, true, true}));
    EXPECT_EQ(b.button->Layout(), ui::GlyphLayout::Top);
    EXPECT_EQ(b.button->GetGlyph().NumGlyphs, 2);
  }
  EXPECT_EQ(form.Template_Separator2->Style(), ui::ToolButtonStyle::Divider);
  EXPECT_EQ(form.Template_Separator2->Left(), 135);
  EXPECT_EQ(form.Template_Separator2->Width(), 8);
  EXPECT_TRUE(form.PrintDialog1->AllowPageNums());
  const auto& items = form.Print_PopupMenu->Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], form.Visualiza1);
  EXPECT_EQ(ui::ShortCutToText(form.Visualiza1->GetShortCut()), "Ctrl+I");
  EXPECT_EQ(ui::ShortCutToText(form.Imprime1->GetShortCut()), "Ctrl+P");
  EXPECT_TRUE(form.N2->IsSeparator());
  EXPECT_EQ(ui::ShortCutToText(form.Sair1->GetShortCut()), "Ctrl+F4");
  EXPECT_EQ(form.Sair1->Caption(), "&Sair");
  EXPECT_FALSE(form.ActionRunning());
}

TEST_F(PrintFormTest, TheFocusedFieldsExitRunsBeforeTheReport) {
  // Puts the caret after the second character, so typing 7 turns "42" into "427". The exit entry
  // then proves that the handler saw the text as last edited.
  user.ClickAt(*form.Field, 2);
  user.Type("7");
  user.Click(*form.B_Visualiza);
  EXPECT_EQ(log, (std::vector<std::string>{"exit Field 427", "run B_Visualiza"}));
  EXPECT_EQ(form.ActiveControl(), nullptr);
  log.clear();
  user.Click(*form.B_Imprime);
  // No exit entry this time: the first click left no active control, so there was no field to
  // leave.
  EXPECT_EQ(log, (std::vector<std::string>{"run B_Imprime"})) << "sender tells the buttons apart";
}

TEST_F(PrintFormTest, AClickWhileAnActionRunsIsDroppedSilently) {
  int nested = 0;
  form.Action = [&] {
    // Keeps a failing guard from recursing without end. A nested run would return here but still
    // have logged its line, which the comparison of the log below would catch.
    if (nested++ > 0) return;
    EXPECT_TRUE(form.ActionRunning());
    user.Click(*form.B_Imprime);  // the second click arrives while the first runs
    user.Click(*form.B_Visualiza);
    user.PressKey('P', ui::ssCtrl);  // attached below: the shortcut meets the guard too
  };
  // The menu must be attached to the form for Ctrl+P to reach its item.
  form.SetPopupMenu(form.Print_PopupMenu);
  user.Click(*form.B_Visualiza);
  EXPECT_EQ(log, (std::vector<std::string>{"exit Field 42", "run B_Visualiza"}));
  EXPECT_TRUE(backend.MessageBoxes.Shown().empty());
  EXPECT_FALSE(form.ActionRunning());
  user.Click(*form.B_Imprime);
  EXPECT_EQ(log.back(), "run B_Imprime") << "idle again: clicks work";
}

TEST_F(PrintFormTest, AnErrorReachesTheErrorBoxAfterTheFlagIsReset) {
  form.Action = [&] { throw Error("Nenhum registro encontrado."); };
  user.Click(*form.B_Visualiza);
  ASSERT_EQ(backend.MessageBoxes.Shown().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Text, "Nenhum registro encontrado.");
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Kind, ui::MessageKind::Error);
  EXPECT_FALSE(form.ActionRunning());
  // Without this the next click would throw again, and the test could not show that the form works
  // after an error.
  form.Action = nullptr;
  user.Click(*form.B_Imprime);
  EXPECT_EQ(log.back(), "run B_Imprime");
}

TEST_F(PrintFormTest, ContextMenuItemsPerformTheButtonsClicks) {
  user.Choose(*form.Visualiza1);
  EXPECT_EQ(log, (std::vector<std::string>{"exit Field 42", "run B_Visualiza"}));
  log.clear();
  form.SetPopupMenu(form.Print_PopupMenu);
  user.PressKey('I', ui::ssCtrl);
  user.PressKey('P', ui::ssCtrl);
  EXPECT_EQ(log, (std::vector<std::string>{"run B_Visualiza", "run B_Imprime"}));
  // The last entry so far is "run B_Imprime", so finding "run B_Visualiza" at the end proves that
  // the menu item started a new run although its button is disabled.
  form.B_Visualiza->SetEnabled(false);
  user.Choose(*form.Visualiza1);
  EXPECT_EQ(log.back(), "run B_Visualiza") << "a performed click runs on a disabled button";
}

TEST_F(PrintFormTest, SairClosesAndConfiguraShowsThePrintDialog) {
  form.B_ConfiguraClick(form);
  EXPECT_EQ(backend.PrintDialogs.ShownCount(), 1);
  user.Choose(*form.Sair1);
  EXPECT_FALSE(form.Showing());

  // A fresh form, as the fixture's own has just been closed. Ctrl+F4 is the shortcut of the Sair
  // item, and closing a modal form that way must end ShowModal with Cancel.
  auto& modal = app.CreateForm<ReportForm>(log);
  modal.SetPopupMenu(modal.Print_PopupMenu);
  backend.AnswerNextModal([&](ui::Form&) {
    user.PressKey(ui::VkF4, ui::ssCtrl);
    EXPECT_EQ(modal.GetModalResult(), ui::ModalResult::Cancel);
  });
  EXPECT_EQ(modal.ShowModal(), ui::ModalResult::Cancel);
}

// A derived form that binds nothing of its own.
class PlainReport : public TCF_Print_Form7 {
 public:
  explicit PlainReport(ui::Application& app) : TCF_Print_Form7(app, "PlainReport") {}
};

TEST_F(PrintFormTest, WithoutDerivedHandlersTheButtonsDoNothing) {
  auto& plain = app.CreateForm<PlainReport>();
  plain.Show();
  user.Click(*plain.B_Imprime);
  user.Click(*plain.B_Visualiza);
  // An unbound button must be harmless: no message, no action left marked as running, and the
  // window still open.
  EXPECT_TRUE(backend.MessageBoxes.Shown().empty());
  EXPECT_FALSE(plain.ActionRunning());
  EXPECT_TRUE(plain.Showing());
}

}  // namespace
}  // namespace r10::forms
