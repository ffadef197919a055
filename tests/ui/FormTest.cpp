/*
 * Checks how a form moves the focus, passes keys on, runs menu shortcuts, handles errors and
 * closes, all on the headless backend. Handlers append to the fixture's log, and comparing the
 * whole log shows which events ran, in which order, and that nothing else was logged. Where the
 * handlers are hooked matters: tests about the showing itself hook them before Show, while others
 * show the form first to keep the initial enter events out of the log. Work that the application
 * defers runs when the test calls ProcessMessages.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

#include "UiFixture.h"
#include "platform/Error.h"
#include "ui/Controls.h"
#include "ui/Edit.h"
#include "ui/Menu.h"

namespace r10::ui::testing {
namespace {

// Two panels with two edits each, and a button-like speed button on the form.
class SampleForm : public Form {
 public:
  // The order of creation is the initial tab order, so the edits are visited as A, B, C, D. The
  // second argument is the container, whose enter and exit events surround those of the edits
  // inside it.
  SampleForm(Application& app) : Form(app, "SampleForm") {
    Left = &Make<Panel>("Left", this);
    Right = &Make<Panel>("Right", this);
    A = &Make<Edit>("A", Left);
    B = &Make<Edit>("B", Left);
    C = &Make<Edit>("C", Right);
    D = &Make<Edit>("D", Right);
    Button = &Make<SpeedButton>("Button", this);
  }
  Panel* Left;
  Panel* Right;
  Edit* A;
  Edit* B;
  Edit* C;
  Edit* D;
  SpeedButton* Button;
};

class FormTest : public UiFixture {
 protected:
  SampleForm& form = app.CreateForm<SampleForm>();
  void LogAll() {
    // The casts give the braced list a single element type; with a mix of Panel and Edit pointers
    // the loop could not deduce one.
    for (WinControl* c : {static_cast<WinControl*>(form.Left), static_cast<WinControl*>(form.Right),
                          static_cast<WinControl*>(form.A), static_cast<WinControl*>(form.B),
                          static_cast<WinControl*>(form.C), static_cast<WinControl*>(form.D)}) {
      LogEnterExit(*c);
    }
  }
};

TEST_F(FormTest, ShowingFocusesTheFirstControlInTabOrderAfterTheShowEvent) {
  // Hooked before Show, because the first enter events run during it.
  LogAll();
  form.OnShow = Logs("show");
  form.Show();
  EXPECT_EQ(log, (std::vector<std::string>{"show SampleForm", "enter Left", "enter A"}));
  EXPECT_EQ(form.ActiveControl(), form.A);
  EXPECT_TRUE(form.A->Focused());
}

TEST_F(FormTest, MovingTheFocusRunsExitsUpToTheCommonContainerThenEnters) {
  form.Show();
  LogAll();
  // The cases build on each other, starting from A. A to B stays inside Left, so no panel event
  // runs; B to D shares just the form, so Left is exited and Right entered. Focusing D again runs
  // nothing.
  struct Case {
    Edit* SampleForm::*target;
    std::vector<std::string> expected;
  } cases[] = {
      {&SampleForm::B, {"exit A", "enter B"}},
      {&SampleForm::D, {"exit B", "exit Left", "enter Right", "enter D"}},
      {&SampleForm::D, {}},
      {&SampleForm::A, {"exit D", "exit Right", "enter Left", "enter A"}},
  };
  for (const auto& c : cases) {
    log.clear();
    user.Focus(*(form.*c.target));
    EXPECT_EQ(log, c.expected) << (form.*c.target)->Name();
  }
}

TEST_F(FormTest, ActiveControlNoneRunsTheExitsOfTheFocusedChain) {
  form.Show();
  user.Focus(*form.C);
  LogAll();
  // The exits run from the inside out and stop below the form. As Right was exited too, going back
  // to C enters the panel again.
  form.SetActiveControl(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"exit C", "exit Right"}));
  EXPECT_EQ(form.ActiveControl(), nullptr);
  log.clear();
  user.Focus(*form.C);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Right", "enter C"}));
}

TEST_F(FormTest, AnExitHandlerThatKeepsTheFocusEndsTheMove) {
  form.Show();
  LogAll();
  // Replaces the handler set by LogAll, so it has to log for itself. Taking the focus back from
  // inside the exit event stops the move there: Left is not exited, and neither Right nor C is
  // entered.
  form.A->OnExit = [&](Component&) {
    log.push_back("exit A");
    form.A->SetFocus();
  };
  user.Focus(*form.C);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A"}));
  EXPECT_EQ(form.ActiveControl(), form.A);
}

TEST_F(FormTest, TabWalksTheFocusableTabStopsAndWraps) {
  form.C->SetEnabled(false);
  form.B->SetTabStop(false);
  form.Show();
  ASSERT_EQ(form.ActiveControl(), form.A);
  // Each step starts where the previous one ended, so the order of the rows matters.
  const struct {
    ShiftState shift;
    Edit* SampleForm::*expected;
  } steps[] = {
      {ssNone, &SampleForm::D},  // B has no tab stop, C is disabled
      {ssNone, &SampleForm::A},  // wraps
      {ssShift, &SampleForm::D},
      {ssShift, &SampleForm::A},
  };
  for (const auto& step : steps) {
    user.PressKey(VkTab, step.shift);
    EXPECT_EQ(form.ActiveControl(), form.*step.expected);
  }
  // Hiding the panel takes D out of the walk as well, although D itself was not hidden.
  form.Right->SetVisible(false);
  user.PressKey(VkTab);
  EXPECT_EQ(form.ActiveControl(), form.A) << "nothing else can take the focus";
}

TEST_F(FormTest, TabOrderFollowsTheSiblingsOrder) {
  // Tab order is a position among siblings: moving B to 0 pushes A to 1 inside Left.
  form.B->SetTabOrder(0);
  EXPECT_EQ(form.B->TabOrder(), 0);
  EXPECT_EQ(form.A->TabOrder(), 1);
  form.Show();
  EXPECT_EQ(form.ActiveControl(), form.B);
  user.PressKey(VkTab);
  EXPECT_EQ(form.ActiveControl(), form.A);
}

TEST_F(FormTest, HidingOrDisablingTheFocusedControlTakesTheFocusAway) {
  form.Show();
  user.Focus(*form.C);
  LogAll();
  // Hiding the panel takes the focus from the edit inside it, with the same exits as a normal
  // move, and showing it again does not give the focus back by itself.
  form.Right->SetVisible(false);
  EXPECT_EQ(log, (std::vector<std::string>{"exit C", "exit Right"}));
  EXPECT_EQ(form.ActiveControl(), nullptr);
  form.Right->SetVisible(true);
  user.Focus(*form.A);
  log.clear();
  form.A->SetEnabled(false);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "exit Left"}));
  // With nothing focused, Tab still brings the focus back; A is disabled, so it lands on B.
  user.PressKey(VkTab);
  EXPECT_EQ(form.ActiveControl(), form.B);
}

TEST_F(FormTest, FocusingAHiddenOrDisabledControlIsAnError) {
  form.Show();
  form.D->SetEnabled(false);
  EXPECT_THROW(form.D->SetFocus(), Error);
  // C itself is visible and enabled here; its hidden container is enough to make focusing it an
  // error.
  form.Right->SetVisible(false);
  EXPECT_THROW(form.SetActiveControl(form.C), Error);
}

TEST_F(FormTest, ActiveControlSetBeforeShowingIsFocusedOnShow) {
  LogAll();
  // Before the form is shown this records the choice without running an event. Show then enters C
  // instead of A, the first in tab order.
  form.SetActiveControl(form.C);
  EXPECT_TRUE(log.empty());
  form.Show();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Right", "enter C"}));
}

TEST_F(FormTest, KeyPreviewLetsTheFormChangeOrSwallowACharacterFirst) {
  form.SetKeyPreview(true);
  // The key is passed by reference, so the form's change is what the edit receives. Of "axc", a
  // arrives as b, x is set to 0 and goes no further, and c passes untouched, which gives three
  // form entries but two from the edit.
  form.OnKeyPress = [&](Component& sender, Char& key) {
    log.push_back("form " + sender.Name());
    if (key == 'x') key = 0;
    if (key == 'a') key = 'b';
  };
  form.A->OnKeyPress = [&](Component&, Char& key) {
    log.push_back(std::string("edit ") + static_cast<char>(key));
  };
  form.Show();
  user.Type("axc");
  EXPECT_EQ(form.A->Text(), "bc");
  EXPECT_EQ(log, (std::vector<std::string>{"form SampleForm", "edit b", "form SampleForm",
                                           "form SampleForm", "edit c"}));
  // The form's handler is still attached; with the preview off it no longer sees the character, so
  // the x gets through.
  form.SetKeyPreview(false);
  user.Type("x");
  EXPECT_EQ(form.A->Text(), "bcx");
}

TEST_F(FormTest, KeyPreviewSeesKeyDownBeforeTheControl) {
  form.SetKeyPreview(true);
  form.OnKeyDown = [&](Component&, VirtualKey& key, ShiftState) {
    log.push_back("form");
    // Zeroing the key stops both the edit's handler and the deletion, so Delete logs one entry
    // while End logs two.
    if (key == VkDelete) key = 0;
  };
  form.A->OnKeyDown = [&](Component&, VirtualKey&, ShiftState) { log.push_back("edit"); };
  form.Show();
  form.A->SetText("ab");
  user.PressKey(VkDelete);
  user.PressKey(VkEnd);
  EXPECT_EQ(form.A->Text(), "ab");
  EXPECT_EQ(log, (std::vector<std::string>{"form", "form", "edit"}));
}

TEST_F(FormTest, MenuShortcutsActOnlyThroughAnAttachedMenuAndTypeNothing) {
  auto& menu = form.Make<PopupMenu>("Menu");
  // The item names are what the log shows, since the handlers receive the item as sender.
  auto& print = menu.Add("Print1", "&Imprime", {'P', ssCtrl});
  auto& quit = menu.Add("Quit1", "Sair", {VkEscape, ssNone});
  auto& find = menu.Add("Find1", "Localizar", {VkF3, ssNone});
  print.OnClick = Logs("click");
  quit.OnClick = Logs("click");
  find.OnClick = Logs("click");
  form.Show();
  user.PressKey('P', ssCtrl);
  EXPECT_TRUE(log.empty()) << "the menu is attached to nothing yet";

  // The menu is found through the container of the focused control: A has none of its own, but
  // Left, around it, does.
  form.Left->SetPopupMenu(&menu);  // A and B are inside Left
  user.PressKey('P', ssCtrl);
  user.PressKey('P', ssCtrl | ssShift);  // not the shortcut: modifiers must match exactly
  user.PressKey(VkEscape);
  user.PressKey(VkF3);
  // A disabled item's shortcut does nothing, so F3 counts once although it is pressed twice.
  find.SetEnabled(false);
  user.PressKey(VkF3);
  EXPECT_EQ(log, (std::vector<std::string>{"click Print1", "click Quit1", "click Find1"}));
  EXPECT_EQ(form.A->Text(), "") << "a shortcut produces no character";

  log.clear();
  user.Focus(*form.C);
  user.PressKey(VkEscape);
  EXPECT_TRUE(log.empty()) << "C is outside the panel the menu belongs to";
  EXPECT_EQ(ShortCutToText(print.GetShortCut()), "Ctrl+P");
  EXPECT_EQ(ShortCutToText({VkF4, ssCtrl}), "Ctrl+F4");
  EXPECT_EQ(ShortCutToText(find.GetShortCut()), "F3");
}

TEST_F(FormTest, APerformedClickRunsEvenWhenDisabledAndTheUsersDoesNot) {
  form.Button->OnClick = Logs("click");
  form.Show();
  form.Button->SetEnabled(false);
  user.Click(*form.Button);
  EXPECT_TRUE(log.empty());
  // Calling Click in code skips the enabled check that stops the user's click, so the handler
  // runs.
  form.Button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"click Button"}));
  form.Button->SetEnabled(true);
  // An invisible button is as unreachable for the user as a disabled one, so the log stays at one
  // entry.
  form.Button->SetVisible(false);
  user.Click(*form.Button);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(FormTest, AltWithTheAcceleratorLetterClicksTheSpeedButton) {
  form.Button->SetCaption("&Sair");
  form.Button->OnClick = Logs("click");
  form.Show();
  user.PressKey('S', ssAlt);
  // The focus is in A, so the key types there, in lower case because Shift is not held.
  user.PressKey('S', ssNone);  // a plain letter goes to the edit
  // No caption marks X, and the later press of S meets a disabled button, so a single click is
  // logged.
  user.PressKey('X', ssAlt);
  form.Button->SetEnabled(false);
  user.PressKey('S', ssAlt);
  EXPECT_EQ(log, (std::vector<std::string>{"click Button"}));
  EXPECT_EQ(form.A->Text(), "s");
}

TEST_F(FormTest, SpeedButtonsNeverTakeTheFocus) {
  form.Show();
  user.Focus(*form.B);
  LogAll();
  form.Button->OnClick = Logs("click");
  // The click must run the handler without an exit event from B, which keeps the focus.
  user.Click(*form.Button);
  EXPECT_EQ(log, (std::vector<std::string>{"click Button"}));
  EXPECT_EQ(form.ActiveControl(), form.B);
}

TEST_F(FormTest, ErrorsOfHandlersEndInTheErrorBoxAndTheSilentAbortInNothing) {
  form.Show();
  form.Button->OnClick = [](Component&) { throw Error("Atenção! Falhou."); };  // ends in '.'
  user.Click(*form.Button);
  ASSERT_EQ(backend.MessageBoxes.Shown().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Text, "Atenção! Falhou.");
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Kind, MessageKind::Error);
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Buttons, MessageButtons::OK);

  form.Button->OnClick = [&](Component&) {
    log.push_back("before");
    // Abort leaves the handler by an exception that the application swallows: the entry before it
    // is logged, but the number of boxes stays at one.
    Abort();
  };
  user.Click(*form.Button);
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  EXPECT_EQ(backend.MessageBoxes.Shown().size(), 1u);

  // A period is added when the message lacks an ending: "Câmara" becomes "Câmara.", while
  // "Pronto!" and "Fim." stay as they are. So does a message ending in a space after its period,
  // space included.
  const struct {
    const char* message;
    const char* shown;
  } stops[] = {
      {"'x' is not a valid integer value", "'x' is not a valid integer value."},
      {"Informe o Lote. ", "Informe o Lote. "},
      {"Pronto!", "Pronto!"},
      {"Fim.", "Fim."},
      {"Câmara", "Câmara."},
  };
  for (const auto& c : stops) {
    form.Button->OnClick = [&](Component&) { throw Error(c.message); };
    user.Click(*form.Button);
    EXPECT_EQ(backend.MessageBoxes.Shown().back().Text, c.shown);
  }
  // Emptied here so that the last check speaks of the final click alone.
  backend.MessageBoxes.Clear();

  std::string seen;
  // Once this handler is set it receives the error in place of the box, with the message
  // unchanged.
  app.OnException = [&](const std::exception& e) { seen = e.what(); };
  form.Button->OnClick = [](Component&) { throw std::runtime_error("other"); };
  user.Click(*form.Button);
  EXPECT_EQ(seen, "other");
  EXPECT_TRUE(backend.MessageBoxes.Shown().empty());
}

TEST_F(FormTest, ConsoleMessageBoxesWriteOneLineEach) {
  std::ostringstream out;
  StreamMessageBoxes console(out);
  // Starts from the headless services and swaps the message boxes alone, since the application
  // refuses a set with a service left null, as the end of the test shows.
  Services services = backend.HeadlessServices();
  services.MessageBoxes = &console;
  app.SetServices(services);
  EXPECT_EQ(app.ShowMessageBox("Informe a data", MessageKind::Warning), ModalResult::OK);
  // Nobody is there to answer, so the stream version replies for itself: OK to a plain message and
  // Yes to a Yes/No question.
  EXPECT_EQ(app.ShowMessageBox("Continuar?", MessageKind::Confirmation, MessageButtons::YesNo),
            ModalResult::Yes);
  EXPECT_EQ(out.str(), "Aviso: Informe a data\nConfirmação: Continuar?\n");
  services.Beeper = nullptr;
  EXPECT_THROW(app.SetServices(services), Error);
}

TEST_F(FormTest, AModalResultEndsTheModalShowingUnlessCloseQueryRefuses) {
  auto& dialog = app.CreateForm<SampleForm>();
  int queries = 0;
  // The first query gives 1 > 1, false, and refuses; the second gives 2 > 1, true, and lets the
  // form close.
  dialog.OnCloseQuery = [&](Component&, bool& canClose) { canClose = ++queries > 1; };
  // The script has to be registered before ShowModal, because it runs while that call is still
  // waiting. This is the place where the form can be seen as modal and active.
  backend.AnswerNextModal([&](Form& shown) {
    EXPECT_EQ(&shown, &dialog);
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(app.ActiveForm(), &dialog);
    dialog.SetModalResult(ModalResult::OK);
    EXPECT_FALSE(dialog.ModalDone()) << "the first close query refuses";
    // A refused close also takes the result back to None, so the dialog stays open and the result
    // must be set again.
    EXPECT_EQ(dialog.GetModalResult(), ModalResult::None);
    dialog.SetModalResult(ModalResult::OK);
  });
  EXPECT_EQ(dialog.ShowModal(), ModalResult::OK);
  EXPECT_FALSE(dialog.Showing());
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(backend.ModalForms(), (std::vector<std::string>{"SampleForm"}));
}

TEST_F(FormTest, ClosingAModalFormGivesCancel) {
  auto& dialog = app.CreateForm<SampleForm>();
  // Closing the window sets no result of its own, and ShowModal reports that as Cancel.
  backend.AnswerNextModal([&](Form&) { user.CloseWindow(dialog); });
  EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
  // With no script the user closes the window straight away.
  EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
  form.Show();
  EXPECT_THROW(form.ShowModal(), Error) << "a visible form cannot become modal";
}

TEST_F(FormTest, CloseOfAModelessFormAsksAndHidesOrReleases) {
  form.Show();
  bool allow = false;
  // Captures allow by reference, so the same handler first refuses and later accepts.
  form.OnCloseQuery = [&](Component&, bool& canClose) { canClose = allow; };
  user.CloseWindow(form);
  EXPECT_TRUE(form.Showing());
  allow = true;
  user.CloseWindow(form);
  EXPECT_FALSE(form.Showing());

  auto& other = app.CreateForm<SampleForm>();
  // Changes the outcome of closing from hiding the form to releasing it.
  other.OnClose = [](Component&, CloseAction& action) { action = CloseAction::Free; };
  other.Show();
  const auto before = app.Forms().size();
  other.Close();
  EXPECT_EQ(app.Forms().size(), before) << "released, not destroyed, while handling";
  // The release waits for this call, so a form can close itself from its own handler and still
  // exist until that handler has returned.
  app.ProcessMessages();
  EXPECT_EQ(app.Forms().size(), before - 1);

  auto& freedFirst = app.CreateForm<SampleForm>();
  // Leaves a release pending for a form that is then destroyed at once. The next form could even
  // get the same address, so the pending release must not take it for the old one.
  freedFirst.Release();
  app.FreeForm(freedFirst);
  auto& next = app.CreateForm<SampleForm>();
  app.ProcessMessages();
  EXPECT_EQ(app.Forms().back().get(), &next) << "a release of a freed form frees nothing else";
}

TEST_F(FormTest, ErrorsOfPostedWorkEndInTheErrorBox) {
  // Posting only queues the work; the error is thrown inside ProcessMessages, which must survive
  // it and show it with the added period.
  app.Post([] { throw Error("Falhou"); });
  app.ProcessMessages();
  ASSERT_EQ(backend.MessageBoxes.Shown().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes.Shown()[0].Text, "Falhou.");
}

TEST_F(FormTest, CreationEventRunsOnceAfterTheConstructors) {
  struct Derived : SampleForm {
    std::vector<std::string>& out;
    Derived(Application& a, std::vector<std::string>& o) : SampleForm(a), out(o) {
      // The handler is set in the constructor of the derived class and still runs, so the event
      // comes after construction is complete. A exists by then because the base constructor made
      // it.
      OnCreate = [this](Component&) { out.push_back(A->Name() + " exists"); };
    }
  };
  app.CreateForm<Derived>(log);
  EXPECT_EQ(log, (std::vector<std::string>{"A exists"}));
}

TEST_F(FormTest, HourGlassRestoresTheCursorOnEveryPath) {
  try {
    // Both objects are alive at the throw and unwind in reverse. The history reads: set, set
    // again, the inner one restores the hourglass it found, the outer one restores the default.
    HourGlass wait(app);
    HourGlass nested(app);
    throw Error("x");
  } catch (const Error&) {
  }
  EXPECT_EQ(backend.Cursors.History(), (std::vector<Cursor>{Cursor::HourGlass, Cursor::HourGlass,
                                                            Cursor::HourGlass, Cursor::Default}));
  EXPECT_EQ(app.CurrentCursor(), Cursor::Default);
}

TEST_F(FormTest, DestroyingTheFocusedControlLeavesNoDanglingFocus) {
  form.Show();
  user.Focus(*form.C);
  // The fixture's form reference is dead after this, so the test goes on to ask the application
  // alone.
  app.FreeForm(form);
  EXPECT_EQ(app.ActiveForm(), nullptr);
}

}  // namespace
}  // namespace r10::ui::testing
