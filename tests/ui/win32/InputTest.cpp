// Native input reaching the core: clicks, keys and characters posted to real
// windows, and the core's answers showing on them.
#include <windows.h>

#include <commctrl.h>

#include "DemoForms.h"
#include "Win32Fixture.h"
#include "forms/GlobalForm7.h"
#include "forms/NumEdit.h"
#include "forms/PrintForm7.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/win32/Win32Services.h"

namespace r10::ui::testing {
namespace {

// Two panels of two edits, a number edit, a date editor and a check box, on
// the base form (Enter moves to the next field).
class FieldsForm : public forms::TCF_Global_Form7 {
 public:
  // Creation order gives the tab order A, B, C, D, Number, When, Check that the key tests depend
  // on. Bounds are set because the tests click on real windows, which must not cover one another.
  explicit FieldsForm(Application& app) : forms::TCF_Global_Form7(app, "FieldsForm") {
    Left = &Make<Panel>("Left", this);
    Left->SetBounds(0, 40, 300, 100);
    Right = &Make<Panel>("Right", this);
    Right->SetBounds(300, 40, 300, 100);
    A = &MakeEdit("A", Left, 10);
    B = &MakeEdit("B", Left, 40);
    C = &MakeEdit("C", Right, 10);
    D = &MakeEdit("D", Right, 40);
    Number = &Make<forms::TNumEdit>("Number", this);
    Number->SetBounds(10, 160, 100, 21);
    When = &Make<DateEdit>("When", this);
    When->SetBounds(150, 160, 120, 21);
    Check = &Make<CheckBox>("Check", this);
    Check->SetBounds(10, 200, 100, 17);
    Check->SetCaption("Conferido");
  }
  // The position is relative to the panel, so the same left and top serve both panels: 10 and 40
  // put two edits of height 21 one below the other.
  Edit& MakeEdit(const char* name, Panel* parent, int top) {
    auto& edit = Make<Edit>(name, parent);
    edit.SetBounds(10, top, 120, 21);
    return edit;
  }
  Panel* Left;
  Panel* Right;
  Edit* A;
  Edit* B;
  Edit* C;
  Edit* D;
  forms::TNumEdit* Number;
  DateEdit* When;
  CheckBox* Check;
};

class InputTest : public Win32Fixture {
 protected:
  FieldsForm& form = app.CreateForm<FieldsForm>();

  void LogFocus() {
    // Naming the list's type lets panels and edits convert to WinControl without a cast for each.
    for (WinControl* c : std::initializer_list<WinControl*>{form.Left, form.Right, form.A, form.B,
                                                            form.C, form.D}) {
      c->OnEnter = Logs("enter");
      c->OnExit = Logs("exit");
    }
  }
};

TEST_F(InputTest, AClickMovesTheFocusWithExitsThenEntersAndTheWindowFollows) {
  form.Show();
  EXPECT_EQ(form.ActiveControl(), form.A);
  EXPECT_EQ(GetFocus(), Window(*form.A));
  // Hooked after Show, so the log holds the events of the click and not those of the first
  // focusing. The core's active control and the native focus are checked separately because they
  // are two states that must agree.
  LogFocus();
  Click(Window(*form.D));
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "exit Left", "enter Right", "enter D"}));
  EXPECT_EQ(form.ActiveControl(), form.D);
  EXPECT_EQ(GetFocus(), Window(*form.D));
}

TEST_F(InputTest, AnExitHandlerThatKeepsTheFocusWinsOverTheClick) {
  form.Show();
  // Runs while the click is already moving the focus to C, and calls it back to A.
  form.A->OnExit = [&](Component&) { form.A->SetFocus(); };
  Click(Window(*form.C));
  EXPECT_EQ(form.ActiveControl(), form.A);
  EXPECT_EQ(GetFocus(), Window(*form.A)) << "the window focus goes back with the core's";
}

TEST_F(InputTest, EnterAndTabMoveThroughTheFields) {
  form.Show();
  struct Case {
    const char* from;
    UINT key;
    ShiftState shift;
    const char* to;
  };
  // Every case sets its own starting focus, so the rows are independent. B to C crosses from one
  // panel to the other, and D to Number leaves the panels for a control directly on the form.
  const Case cases[] = {
      {"A", VK_RETURN, ssNone, "B"}, {"B", VK_RETURN, ssNone, "C"},      {"B", VK_TAB, ssNone, "C"},
      {"C", VK_TAB, ssShift, "B"},   {"D", VK_RETURN, ssNone, "Number"},
  };
  for (const auto& c : cases) {
    // The starting control has to be an Edit, as it is dereferenced and given a text; the target
    // may be another kind of control, so it is cast to WinControl.
    Edit& from = *dynamic_cast<Edit*>(form.FindComponent(c.from));
    from.SetFocus();
    // A known text makes a stray tab or line break visible, both in the core and in the window.
    from.SetText("x");
    Press(c.key, c.shift);
    auto* expected = dynamic_cast<WinControl*>(form.FindComponent(c.to));
    EXPECT_EQ(form.ActiveControl(), expected) << from.Name() << " key " << c.key;
    EXPECT_EQ(GetFocus(), FocusWindow(*expected)) << from.Name();
    EXPECT_EQ(from.Text(), "x") << "the key typed nothing into " << from.Name();
    EXPECT_EQ(NativeText(Window(from)), "x");
  }
}

// The date editor's window keeps its keys only while its calendar is open;
// Wine keeps the calendar's window even while it is closed.
TEST_F(InputTest, TabEnterAndAcceleratorsLeaveTheClosedDateEditor) {
  form.Show();
  // Going forward from the date editor leads to the check box made after it, going back to the
  // number edit made before it. The focus is put back on the editor for each case.
  const struct {
    UINT key;
    ShiftState shift;
    WinControl* to;
  } cases[] = {{VK_TAB, ssNone, form.Check},
               {VK_RETURN, ssNone, form.Check},
               {VK_TAB, ssShift, form.Number}};
  for (const auto& c : cases) {
    form.When->SetFocus();
    ASSERT_EQ(GetFocus(), FocusWindow(*form.When));
    Press(c.key, c.shift);
    EXPECT_EQ(form.ActiveControl(), c.to) << "key " << c.key;
    EXPECT_EQ(GetFocus(), FocusWindow(*c.to)) << "key " << c.key;
  }
}

TEST_F(InputTest, TypedTextKeepsItsOrderAndTheWindowShowsTheCoresText) {
  // Copying the core's text onto the edit makes it report a change; taken
  // for the user's, it would move the caret and scramble what is typed.
  form.Show();
  Click(Window(*form.B));
  Type("pH 5,8 ok");
  EXPECT_EQ(form.B->Text(), "pH 5,8 ok");
  EXPECT_EQ(NativeText(Window(*form.B)), "pH 5,8 ok");
  // Home and two Shift+Right select "pH", and typing replaces it: "Valor" is five letters, so the
  // caret ends at 5.
  Press(VK_HOME);
  Press(VK_RIGHT, ssShift);
  Press(VK_RIGHT, ssShift);
  Type("Valor");
  EXPECT_EQ(form.B->Text(), "Valor 5,8 ok");
  DWORD from = 0;
  DWORD to = 0;
  // The edit writes both ends of its selection; equal ends mean a bare caret.
  SendMessageW(Window(*form.B), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
               reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 5u);
  EXPECT_EQ(to, 5u) << "the caret shows where the core has it";
}

TEST_F(InputTest, DraggingTheMouseSelectsInTheCore) {
  form.Show();
  form.B->SetText("meia carcaça");
  HWND edit = Window(*form.B);
  // Turns a character index into a mouse position. The edit returns x in the low word and y in the
  // high word of the character's top left corner, and the small offset moves the point inside the
  // character.
  auto pointOf = [&](int index) {
    const auto at = static_cast<DWORD>(SendMessageW(edit, EM_POSFROMCHAR, index, 0));
    return MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2);
  };
  // Dragging from 2 to 7 in "meia carcaça" covers the characters 2 to 6, "ia ca". Typing x over
  // them leaves "me", "x" and "rcaça".
  PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, pointOf(2));
  PostMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON, pointOf(7));
  PostMessageW(edit, WM_LBUTTONUP, 0, pointOf(7));
  // The three mouse messages were only posted; the core sees them here, in that order.
  Pump();
  EXPECT_EQ(form.ActiveControl(), form.B);
  EXPECT_EQ(form.B->SelStart(), 2);
  EXPECT_EQ(form.B->SelLength(), 5);
  EXPECT_EQ(form.B->SelText(), "ia ca");
  Type("x");
  EXPECT_EQ(form.B->Text(), "mexrcaça");
}

TEST_F(InputTest, TextChangedInTheWindowByOtherMeansReachesTheCore) {
  form.Show();
  int changes = 0;
  form.C->OnChange = [&](Component&) { ++changes; };
  // What an input method or the edit's own menu does.
  SendMessageW(Window(*form.C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"colado"));
  EXPECT_EQ(form.C->Text(), "colado");
  EXPECT_EQ(changes, 1);
  // The core copies its text to the window, which may report a change in turn. That report must
  // not count as a second one, so the total is 2 and not 3.
  form.C->SetText("do programa");
  EXPECT_EQ(changes, 2) << "the core's own change is counted once";
  EXPECT_EQ(NativeText(Window(*form.C)), "do programa");
}

TEST_F(InputTest, TypingIntoTheNumberEditGoesThroughItsFilter) {
  form.Show();
  struct Case {
    const char* name;
    int decimals;
    const char* typed;
    const char* expected;
    int beeps;
  };
  // A beep stands for a refused character: of "1,257" the 7 would be a third decimal, so it beeps
  // and "1,25" remains. A point is turned into a comma, and a minus typed after 42 goes to the
  // front without a beep.
  const Case cases[] = {
      {"digits and a comma", 2, "12,5", "12,5", 0},
      {"a third decimal is refused", 2, "1,257", "1,25", 1},
      {"the point is the separator too", 2, "3.75", "3,75", 0},
      {"minus toggles the sign", 2, "42-", "-42", 0},
      {"letters beep", 2, "7a", "7", 1},
      {"no separator without decimals", 0, "9,", "9", 1},
  };
  for (const auto& c : cases) {
    form.Number->SetDecimals(static_cast<std::uint8_t>(c.decimals));
    Click(Window(*form.Number));
    // Empties what the previous case left, through the keyboard like the rest of the input.
    form.Number->SelectAll();
    Press(VK_DELETE);
    // Reset after the deletion, so the count covers the typed characters alone.
    beeper.Reset();
    Type(c.typed);
    EXPECT_EQ(form.Number->Text(), c.expected) << c.name;
    EXPECT_EQ(NativeText(Window(*form.Number)), c.expected) << c.name;
    EXPECT_EQ(beeper.Count(), c.beeps) << c.name;
    // Takes the focus away, so the next case enters the number edit anew.
    Click(Window(*form.A));
  }
}

TEST_F(InputTest, TheUnfocusedNumberIsPaintedWhereTheAlignmentPutsIt) {
  form.Show();
  // The focus is on another control since Show, so this value is drawn in the unfocused way the
  // test is about.
  form.Number->SetDecimals(2);
  form.Number->SetValue(5.8L);
  struct Case {
    Alignment alignment;
    bool right;  // the number lies in the right half
  };
  for (const Case c : {Case{Alignment::RightJustify, true}, Case{Alignment::LeftJustify, false}}) {
    form.Number->SetAlignment(c.alignment);
    HWND window = Window(*form.Number);
    RECT client{};
    GetClientRect(window, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the bitmap top-down, so row y starts at y * width. With 32 bits a
    // pixel there is no padding between rows.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Makes the control paint into the memory bitmap, so the result does not depend on what is
    // visible on the screen.
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may hold drawing back in a batch; it must be finished before the pixels are read
    // directly from memory.
    GdiFlush();
    // Both start outside the picture. If no dark pixel is found, last stays -1 and the assertion
    // below stops the test before the positions are compared.
    int first = client.right;
    int last = -1;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        // Looks at the lowest byte, the blue part, and takes a value in its lower half as ink on a
        // light background.
        if ((pixels[y * client.right + x] & 0xFF) < 0x80) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
      }
    }
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first. The clean-up comes before the assertion, which would leave the test early.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ASSERT_GE(last, 0) << "the number was painted";
    if (c.right) {
      EXPECT_GT(first, client.right / 2);
    } else {
      EXPECT_LT(last, client.right / 2);
    }
  }
}

// A print form that records which of its commands ran. The menu is attached to the form itself, so
// its shortcuts also work while the edit inside has the focus.
class ShortcutForm : public forms::TCF_Print_Form7 {
 public:
  explicit ShortcutForm(Application& app) : forms::TCF_Print_Form7(app, "ShortcutForm") {
    Field = &Make<Edit>("Field", this);
    Field->SetBounds(10, 60, 120, 21);
    SetPopupMenu(Print_PopupMenu);
  }
  // The inherited command runs first, so an entry in Done also means that it returned without
  // throwing.
  void B_VisualizaClick(Component& sender) override {
    forms::TCF_Print_Form7::B_VisualizaClick(sender);
    Done.push_back("Visualiza");
  }
  void B_ImprimeClick(Component& sender) override {
    forms::TCF_Print_Form7::B_ImprimeClick(sender);
    Done.push_back("Imprime");
  }
  Edit* Field;
  std::vector<std::string> Done;
};

TEST_F(InputTest, MenuShortcutsAndAcceleratorsRunTheirCommandsAndTypeNothing) {
  auto& print = app.CreateForm<ShortcutForm>();
  print.Show();
  ASSERT_EQ(GetFocus(), Window(*print.Field));
  struct Case {
    UINT key;
    ShiftState shift;
    const char* command;
  };
  const Case cases[] = {
      {'I', ssCtrl, "Visualiza"},
      {'P', ssCtrl, "Imprime"},
      {'V', ssAlt, "Visualiza"},
      {'I', ssAlt, "Imprime"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the comparison also fails if a key runs its command twice.
    print.Done.clear();
    Press(c.key, c.shift);
    EXPECT_EQ(print.Done, std::vector<std::string>{c.command}) << c.key;
    EXPECT_EQ(print.Field->Text(), "");
  }
  // Comes last because it hides the form that the earlier cases need.
  Press(VK_F4, ssCtrl);
  EXPECT_FALSE(print.Showing()) << "Sair closes the form";
  EXPECT_FALSE(IsWindowVisible(Window(print)));
}

TEST_F(InputTest, ThePopUpMenuShowsTheItemsAndRunsTheChosenOne) {
  auto& print = app.CreateForm<ShortcutForm>();
  print.Show();
  // The menu's own loop takes the keys: down to the second item, Enter.
  PostKey(Window(print), VK_DOWN);
  // The first Down goes to the first item and this one to the second. The keys must be queued
  // before the menu opens, since its loop takes them from there.
  PostKey(Window(print), VK_DOWN);
  PostKey(Window(print), VK_RETURN);
  // A position of -1 is how Windows marks a context menu asked for from the keyboard instead of at
  // a mouse point.
  SendMessageW(Window(*print.Field), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Window(*print.Field)),
               -1);
  Pump();
  EXPECT_EQ(print.Done, std::vector<std::string>{"Imprime"});
}

TEST_F(InputTest, AFormFreedOnCloseLosesItsWindowsOnceTheMessagesAreHandled) {
  auto& print = app.CreateForm<ShortcutForm>();
  print.OnClose = [](Component&, CloseAction& action) { action = CloseAction::Free; };
  print.Show();
  // The handle is fetched now because the form is gone after the pump and can no longer be asked
  // for it.
  HWND window = Window(print);
  // WM_CLOSE is what the window's close button leads to. Handling it releases the form, and the
  // pump also runs the deferred destruction.
  PostMessageW(window, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(app.Forms().size(), 1u) << "only the fixture's form is left";
}

TEST_F(InputTest, ClicksOnButtonsRadioItemsAndTheGridReachTheCore) {
  Form& every = tool::MakeEveryControlForm(app);
  every.Show();
  auto& check = *dynamic_cast<CheckBox*>(every.FindComponent("Check_Resumo"));
  int clicks = 0;
  check.OnClick = [&](Component&) { ++clicks; };
  Click(Window(check));
  // The box starts ticked, so the first click clears it.
  EXPECT_FALSE(check.Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(SendMessageW(Window(check), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The click left the focus on the box. The native button and the core both know the space bar,
  // so a second toggle would show as unticked and a third click.
  Press(VK_SPACE);
  EXPECT_TRUE(check.Checked()) << "the space bar toggles it once";
  EXPECT_EQ(clicks, 2);

  auto& order = *dynamic_cast<RadioGroup*>(every.FindComponent("Radio_Ordem"));
  // The radio items are native buttons inside the group's window, so this one is found by class
  // and caption.
  HWND third = FindWindowExW(Window(order), nullptr, L"Button", L"Por hora");
  Click(third);
  EXPECT_EQ(order.ItemIndex(), 2);
  EXPECT_EQ(SendMessageW(third, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The item's button is not a control of the core; the group as a whole is the active one.
  EXPECT_EQ(every.ActiveControl(), &order);

  auto& grid = *dynamic_cast<DBGrid*>(every.FindComponent("Grid_Lotes"));
  int titles = -1;
  grid.OnTitleClick = [&](DBGrid&, int column) { titles = column; };
  HWND list = Window(grid);
  RECT cell{};
  // The message takes its input in the rectangle it later fills: the column in top and the wanted
  // area in left. The row goes in wParam, here 1.
  cell.top = 3;  // the check-box column
  cell.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  EXPECT_EQ(grid.CellText(1, 3), "0");
  // One click in the middle of the cell both moves the current row to 1 and changes the tick from
  // 0 to 1.
  Click(list, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.CellText(1, 3), "1") << "a click on a check-box cell ticks it";
  // Starting at -1 searches from the top for the focused item, which shows that the native list
  // follows the grid's row.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
  Press(VK_DOWN);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
  // The header is a window of its own with its own coordinates, so the title's rectangle is asked
  // from it and the click is sent to it.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT title{};
  SendMessageW(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&title));
  Click(header, (title.left + title.right) / 2, (title.top + title.bottom) / 2);
  EXPECT_EQ(titles, 2) << "a header click reaches the title-click event";
}

TEST_F(InputTest, TheEveryControlFormsGridSortsOnAHeaderClick) {
  Form& every = tool::MakeEveryControlForm(app);
  every.Show();
  auto& grid = *dynamic_cast<DBGrid*>(every.FindComponent("Grid_Lotes"));
  HWND list = Window(grid);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // Reads the text the native list shows in its first row and first column, to compare it with the
  // grid's own cell text.
  auto firstLot = [&] {
    wchar_t text[16] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 16;
    SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    return std::wstring(text);
  };
  EXPECT_EQ(firstLot(), L"101");
  RECT title{};
  SendMessageW(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&title));
  // Column 3 holds the check boxes. The core's cell and the native list are both read afterwards,
  // because the list could still show the old order.
  Click(header, (title.left + title.right) / 2, (title.top + title.bottom) / 2);
  EXPECT_EQ(grid.CellText(0, 0), "102") << "the unticked lots first";
  EXPECT_EQ(firstLot(), L"102");
}

TEST_F(InputTest, AChoiceInAnOpenListReachesTheCoreOnce) {
  Form& every = tool::MakeEveryControlForm(app);
  every.Show();
  auto& combo = *dynamic_cast<ComboBox*>(every.FindComponent("Combo_Turno"));
  std::vector<std::string> events;
  combo.OnCloseUp = [&](Component&) { events.push_back("closeup"); };
  combo.OnChange = [&](Component&) { events.push_back("change"); };
  // Puts the focus elsewhere first, so the combo box receives it anew before its list is opened.
  Click(Window(*dynamic_cast<Edit*>(every.FindComponent("Edit_Nome"))));
  combo.SetFocus();
  SendMessageW(Window(combo), CB_SHOWDROPDOWN, TRUE, 0);
  Press(VK_DOWN);
  // Return takes the highlighted item and closes the list. The expected events are one close-up
  // and then one change, so moving with Down must not add a change of its own.
  Press(VK_RETURN);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"closeup", "change"}));
  // A choice made in code reaches the native list but runs no handler.
  combo.SetItemIndex(2);
  EXPECT_EQ(SendMessageW(Window(combo), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(events.size(), 2u) << "the program's choice runs no event";
}

TEST_F(InputTest, ADateSetInCodeIsNotTakenForTheUsersAndTheUsersIs) {
  Form& every = tool::MakeEveryControlForm(app);
  every.Show();
  auto& date = *dynamic_cast<DateEdit*>(every.FindComponent("Edit_Data"));
  date.SetFocus();
  // Writing the date to the window must not come back as the user's choice, which would move the
  // caret away from 0.
  date.SetDate(platform::EncodeDateTime({2026, 1, 31}));
  EXPECT_EQ(date.Text(), "31/01/2026");
  EXPECT_EQ(date.SelStart(), 0) << "the program's date leaves the caret where the core put it";
  SYSTEMTIME picked{};
  picked.wYear = 2025;
  picked.wMonth = 7;
  picked.wDay = 4;
  // What the drop-down calendar does when the user picks a day.
  NMDATETIMECHANGE change{};
  // Windows sends this notice to the parent of the date window, naming the sender by handle and
  // identifier, so the test fills in both and sends it the same way.
  change.nmhdr.hwndFrom = Window(date);
  change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Window(date)));
  change.nmhdr.code = DTN_DATETIMECHANGE;
  // Marks the structure as holding a date; the control also uses this notice to say that none is
  // set.
  change.dwFlags = GDT_VALID;
  change.st = picked;
  SendMessageW(GetParent(Window(date)), WM_NOTIFY, change.nmhdr.idFrom,
               reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(date.Text(), "04/07/2025");
  EXPECT_EQ(date.Date(), platform::EncodeDateTime({2025, 7, 4}));
}

TEST_F(InputTest, TheHourGlassShowsOverTheFormsWhileItLives) {
  form.Show();
  {
    // The inner scope ends the object's life, which is what brings the default cursor back for the
    // last check.
    HourGlass busy(app);
    EXPECT_EQ(win32::CurrentCursor(), Cursor::HourGlass);
    // The message Windows sends when the mouse moves over a window, with the hit area in the low
    // word and the mouse message in the high word. The edit would normally answer with its own
    // cursor.
    SendMessageW(Window(*form.A), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window(*form.A)),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Handles can be compared because the system's cursors are shared: loading the same one again
    // gives the same handle.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(win32::CurrentCursor(), Cursor::Default);
}

}  // namespace
}  // namespace r10::ui::testing
