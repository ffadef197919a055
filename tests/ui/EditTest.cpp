/*
 * Plays a user typing, pressing keys, clicking and pasting into a single-line edit and a memo on
 * the headless backend, then reads back text, selection, caret and clipboard. The form is already
 * shown when a test body starts, and changes of the single-line edit go to the fixture's log. Text
 * set in code prepares a state, while the behaviour under test comes mostly from the simulated
 * user, whose keys go to the focused control. A test therefore has to put the focus and the caret
 * in place before it presses anything.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Edit.h"

namespace r10::ui::testing {
namespace {

class EditForm : public Form {
 public:
  EditForm(Application& app) : Form(app, "EditForm") {
    Field = &Make<Edit>("Field", this);
    Notes = &Make<Memo>("Notes", this);
  }
  Edit* Field;
  Memo* Notes;
};

class EditTest : public UiFixture {
 protected:
  // The app belongs to the base fixture, so it exists before this initialiser runs; SetUp follows
  // once the whole fixture is constructed.
  EditForm& form = app.CreateForm<EditForm>();
  void SetUp() override {
    // Showing gives the focus to Field, the first control made, which is why most tests type
    // without focusing anything.
    form.Show();
    form.Field->OnChange = Logs("change");
  }
};

TEST_F(EditTest, TypingReplacesTheSelectionAndMovesTheCaret) {
  user.Type("açaí");
  EXPECT_EQ(form.Field->Text(), "açaí");
  // Lengths and positions count characters: "açaí" is 4 characters, though it takes 6 bytes in
  // UTF-8.
  EXPECT_EQ(form.Field->TextLength(), 4);
  EXPECT_EQ(form.Field->SelStart(), 4);
  form.Field->Select(1, 2);
  EXPECT_EQ(form.Field->SelText(), "ça");
  user.Type("x");
  EXPECT_EQ(form.Field->Text(), "axí");
  EXPECT_EQ(form.Field->SelStart(), 2);
  // Four typed letters and one replacement make 5. Replacing the selection counts as one change,
  // not as a deletion plus an insertion.
  EXPECT_EQ(log.size(), 5u) << "one change per character";
}

TEST_F(EditTest, EditingKeys) {
  // With the caret at 2 in "1234", Backspace removes the 2 and steps back to 1, while Delete
  // removes the 3 and stays at 2. At either end of the text they do nothing. Right with "23"
  // selected drops the selection and goes to its end, 1 + 2 = 3.
  const struct {
    const char* text;
    int selStart;
    int selLength;
    VirtualKey key;
    ShiftState shift;
    const char* expected;
    int caret;
  } cases[] = {
      {"1234", 2, 0, VkBack, ssNone, "134", 1},    {"1234", 0, 0, VkBack, ssNone, "1234", 0},
      {"1234", 1, 2, VkBack, ssNone, "14", 1},     {"1234", 2, 0, VkDelete, ssNone, "124", 2},
      {"1234", 4, 0, VkDelete, ssNone, "1234", 4}, {"1234", 2, 0, VkHome, ssNone, "1234", 0},
      {"1234", 2, 0, VkEnd, ssNone, "1234", 4},    {"1234", 2, 0, VkLeft, ssNone, "1234", 1},
      {"1234", 0, 0, VkLeft, ssNone, "1234", 0},   {"1234", 1, 2, VkRight, ssNone, "1234", 3},
  };
  for (const auto& c : cases) {
    form.Field->SetText(c.text);
    form.Field->Select(c.selStart, c.selLength);
    user.PressKey(c.key, c.shift);
    EXPECT_EQ(form.Field->Text(), c.expected) << c.text << " key " << c.key;
    EXPECT_EQ(form.Field->SelStart(), c.caret) << c.text << " key " << c.key;
    EXPECT_EQ(form.Field->SelLength(), 0) << c.text << " key " << c.key;
  }
}

TEST_F(EditTest, ShiftArrowsExtendTheSelection) {
  form.Field->SetText("abcd");
  // Position 3 becomes the anchor. Two steps left select 1 to 3; Shift+End then moves the free end
  // to 4 while the anchor stays, so the selection becomes 3 to 4.
  form.Field->SetSelStart(3);
  user.PressKey(VkLeft, ssShift);
  user.PressKey(VkLeft, ssShift);
  EXPECT_EQ(form.Field->SelStart(), 1);
  EXPECT_EQ(form.Field->SelLength(), 2);
  user.PressKey(VkEnd, ssShift);
  EXPECT_EQ(form.Field->SelStart(), 3);
  EXPECT_EQ(form.Field->SelLength(), 1);
}

TEST_F(EditTest, ClipboardKeysAndLimits) {
  form.Field->SetText("abcd");
  form.Field->Select(1, 2);
  user.PressKey('C', ssCtrl);
  EXPECT_EQ(backend.Clipboard.Text(), "bc");
  // Copying left the selection alone, so the cut takes the same "bc" and leaves the caret between
  // a and d for the paste.
  user.PressKey('X', ssCtrl);
  EXPECT_EQ(form.Field->Text(), "ad");
  user.Paste("XYZ");
  EXPECT_EQ(form.Field->Text(), "aXYZd");
  // The text has 5 characters and the caret stands after Z, so a limit of 6 leaves room for just
  // the 1 of "123".
  form.Field->SetMaxLength(6);
  user.Paste("123");
  EXPECT_EQ(form.Field->Text(), "aXYZ1d") << "pasting stops at the length limit";
  form.Field->SetReadOnly(true);
  user.Type("q");
  user.PressKey(VkBack);
  EXPECT_EQ(form.Field->Text(), "aXYZ1d");
}

TEST_F(EditTest, EnteringByKeyboardSelectsAllAndAClickPlacesTheCaret) {
  form.Notes->SetFocus();
  form.Field->SetText("valor");
  user.PressKey(VkTab);
  EXPECT_EQ(form.Field->SelLength(), 5);
  // Leaves the field first, so that the next click is a fresh entry; entering by mouse must not
  // select the text as Tab did.
  user.ClickAt(*form.Notes, 0);
  user.ClickAt(*form.Field, 2);
  EXPECT_EQ(form.Field->SelStart(), 2);
  EXPECT_EQ(form.Field->SelLength(), 0);
}

TEST_F(EditTest, MemoLinesAndReturns) {
  // A line break ends a line instead of starting a new one, so "a\r\n" is one line and empty text
  // has none. Empty lines in the middle and spaces are kept.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {" \r\n ", {" ", " "}},
  };
  for (const auto& c : cases) {
    form.Notes->SetText(c.text);
    EXPECT_EQ(form.Notes->Lines(), c.lines) << c.text;
  }
  form.Notes->SetLines({"10", "12"});
  EXPECT_EQ(form.Notes->Text(), "10\r\n12");
  form.Notes->AddLine("15");
  EXPECT_EQ(form.Notes->Lines(), (std::vector<std::string>{"10", "12", "15"}));
  // Adding to an empty memo must not put a break before the first line.
  form.Notes->SetText("");
  form.Notes->AddLine("7");
  EXPECT_EQ(form.Notes->Text(), "7");

  user.Focus(*form.Notes);
  form.Notes->SetSelStart(1);
  user.PressKey(VkReturn);
  user.Type("8");
  EXPECT_EQ(form.Notes->Lines(), (std::vector<std::string>{"7", "8"}));
  // Without wanted returns the key no longer breaks the line, so the text stays as it was.
  form.Notes->SetWantReturns(false);
  user.PressKey(VkReturn);
  EXPECT_EQ(form.Notes->Lines(), (std::vector<std::string>{"7", "8"}));
}

}  // namespace
}  // namespace r10::ui::testing
