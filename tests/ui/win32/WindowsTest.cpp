// The windows a form gets: who owns them, what they are, where they go, and
// that nothing of them is left once the form is destroyed.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "DemoForms.h"
#include "Win32Fixture.h"
#include "forms/PrintForm7.h"
#include "platform/ApplicationWindow.h"
#include "platform/Error.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/Edit.h"

namespace r10::ui::testing {
namespace {

// Returns the name as the system reports it, and an empty string if the window is gone. The
// comparisons made with it are case-sensitive.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// Carries the question into the enumeration and the answer out of it, through the one LPARAM a
// callback gets.
struct OwnedSearch {
  HWND Owner;
  HWND Found = nullptr;
};

BOOL CALLBACK FindToolTip(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<OwnedSearch*>(data);
  // The class alone is not enough, since another form on the thread may have a tool tip of its
  // own; the owner decides.
  if (ClassOf(window) == TOOLTIPS_CLASSW && GetWindow(window, GW_OWNER) == search->Owner) {
    search->Found = window;
    // FALSE ends the enumeration, so Found keeps the first match.
    return FALSE;
  }
  return TRUE;
}

class WindowsTest : public Win32Fixture {
 protected:
  // Made but not shown: each test calls Show itself when it needs windows. The application owns
  // the form, and a test that frees it must not use this reference afterwards.
  Form& form = tool::MakeEveryControlForm(app);

  Control& Named(const char* name) {
    auto* control = dynamic_cast<Control*>(form.FindComponent(name));
    // ASSERT_NE returns without a value and cannot be used in a function that returns a reference.
    // Callers must therefore pass the name of a control that the form has.
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }
};

TEST_F(WindowsTest, WindowsAreMadeOnFirstShowOwnedByTheLibrarysWindow) {
  EXPECT_EQ(Window(form), nullptr) << "no window before the form is shown";
  form.Show();
  HWND window = Window(form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), platform::EnsureApplicationWindow());
  EXPECT_EQ(NativeText(window), "Todos os controles");
  form.Hide();
  EXPECT_FALSE(IsWindowVisible(window));
  form.Show();
  // Hiding keeps the handle, so one taken earlier is still good after the next Show.
  EXPECT_EQ(Window(form), window) << "the same windows are shown again";
}

TEST_F(WindowsTest, EveryControlIsAChildWindowOfItsKind) {
  form.Show();
  struct Case {
    const char* name;
    const wchar_t* windowClass;
    LONG style;  // bits that must be set
  };
  const Case cases[] = {
      {"Edit_Nome", L"Edit", ES_AUTOHSCROLL},
      {"Edit_PH", L"Edit", ES_RIGHT},
      {"Memo_Obs", L"Edit", ES_MULTILINE | WS_VSCROLL},
      {"Edit_Data", L"SysDateTimePick32", DTS_SHOWNONE},
      {"Combo_Turno", L"ComboBox", CBS_DROPDOWNLIST},
      {"Combo_Cor", L"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED},
      {"Lookup_Unidade", L"ComboBox", CBS_DROPDOWNLIST},
      {"Check_Resumo", L"Button", BS_CHECKBOX},
      {"Radio_Retrato", L"Button", BS_RADIOBUTTON},
      {"Radio_Ordem", L"Button", BS_GROUPBOX},
      {"Grid_Lotes", L"SysListView32", LVS_REPORT | LVS_OWNERDATA},
      {"Label_Nota", L"Static", 0},
      {"Panel_Campos", L"R10Panel", 0},
      {"B_Visualiza", L"R10Graphic", 0},
      {"Bevel_Moldura", L"R10Graphic", 0},
  };
  for (const auto& c : cases) {
    HWND window = Window(Named(c.name));
    ASSERT_NE(window, nullptr) << c.name;
    // IsChild accepts descendants at any depth, so controls inside panels pass as well.
    EXPECT_TRUE(IsChild(Window(form), window)) << c.name;
    EXPECT_EQ(ClassOf(window), c.windowClass) << c.name;
    // The named bits must all be set and others may be. CBS_DROPDOWNLIST is 3, so a CBS_DROPDOWN
    // box, 2, gives 2 & 3 = 2 and fails. Where the style is 0, only class and parentage are
    // tested.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & c.style, c.style) << c.name;
  }
  // The core's state is on the windows.
  EXPECT_EQ(NativeText(Window(Named("Edit_Nome"))), "Frigorífico");
  // The comma comes from the format settings made by the fixture.
  EXPECT_EQ(NativeText(Window(Named("Edit_PH"))), "5,80");
  EXPECT_EQ(SendMessageW(Window(Named("Combo_Turno")), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Window(Named("Combo_Cor")), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(Window(Named("Check_Resumo")), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The list is owner-data: it holds the number of rows and asks for their texts when it needs
  // them.
  EXPECT_EQ(SendMessageW(Window(Named("Grid_Lotes")), LVM_GETITEMCOUNT, 0, 0), 4);
  HWND header =
      reinterpret_cast<HWND>(SendMessageW(Window(Named("Grid_Lotes")), LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
  SYSTEMTIME date{};
  // The date is read as numbers because the picker's text depends on the user's locale. With
  // DTS_SHOWNONE the picker may also be empty, and the answer would then not be GDT_VALID.
  EXPECT_EQ(SendMessageW(Window(Named("Edit_Data")), DTM_GETSYSTEMTIME, 0,
                         reinterpret_cast<LPARAM>(&date)),
            GDT_VALID);
  EXPECT_EQ(date.wYear, 2026);
  EXPECT_EQ(date.wMonth, 12);
  EXPECT_EQ(date.wDay, 15);
}

TEST_F(WindowsTest, ControlsUseTheFormsFontAndAlignedPanelsSpanTheForm) {
  form.Show();
  auto* font = reinterpret_cast<HFONT>(SendMessageW(Window(Named("Edit_Nome")), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW description{};
  GetObjectW(font, sizeof description, &description);
  // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign asks for the height of the characters
  // rather than of the whole cell.
  EXPECT_EQ(description.lfHeight, -11) << "8 points at 96 dots per inch";
  RECT client{};
  GetClientRect(Window(form), &client);
  EXPECT_EQ(client.right, 620);
  EXPECT_EQ(client.bottom, 430);
  RECT strip{};
  GetWindowRect(Window(Named("Panel_ToolBar")), &strip);
  // Window rectangles are in screen coordinates, so sizes come from differences; a client
  // rectangle starts at 0, 0 and needs none.
  EXPECT_EQ(strip.right - strip.left, 620) << "a panel aligned to the top spans the client area";
  EXPECT_EQ(strip.bottom - strip.top, 37);
}

TEST_F(WindowsTest, PlacementFollowsPositionAndWindowState) {
  form.Show();
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT place{};
  GetWindowRect(Window(form), &place);
  // Centres are compared, with one pixel allowed for the halves lost in integer division.
  EXPECT_NEAR((place.left + place.right) / 2, (area.left + area.right) / 2, 1);
  EXPECT_NEAR((place.top + place.bottom) / 2, (area.top + area.bottom) / 2, 1);
  form.Hide();
  // Changed while the form is hidden, so it is the next Show that has to apply the state to the
  // existing window.
  form.SetWindowState(WindowState::Maximized);
  form.Show();
  EXPECT_TRUE(IsZoomed(Window(form)));
  RECT client{};
  GetClientRect(Window(form), &client);
  RECT grid{};
  GetClientRect(Window(Named("Panel_ToolBar")), &grid);
  EXPECT_EQ(grid.right, client.right) << "aligned panels follow the maximised window";
}

TEST_F(WindowsTest, HintsShowAsToolTips) {
  auto& print = app.CreateForm<forms::TCF_Print_Form7>("Print");
  print.Show();
  OwnedSearch search{Window(print)};
  // A tool tip is a top-level window owned by the form, not its child, so the thread's windows are
  // searched instead of the form's children.
  EnumThreadWindows(GetCurrentThreadId(), FindToolTip, reinterpret_cast<LPARAM>(&search));
  ASSERT_NE(search.Found, nullptr);
  EXPECT_EQ(SendMessageW(search.Found, TTM_GETTOOLCOUNT, 0, 0), 3) << "one per report button";
  struct Case {
    SpeedButton* button;
    const wchar_t* hint;
  };
  for (const auto& c : {Case{print.B_Imprime, L"Imprimir o relat\u00f3rio"},
                        Case{print.B_Sair, L"Fechar a janela"}}) {
    wchar_t text[80] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tip finds a tool by the pair of hwnd and uId, here the button's parent and the button's
    // own handle. Both must match what the backend registered, or text stays empty and the
    // comparison fails.
    tool.hwnd = GetParent(Window(*c.button));
    tool.uId = reinterpret_cast<UINT_PTR>(Window(*c.button));
    tool.lpszText = text;
    SendMessageW(search.Found, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, c.hint);
  }
  print.B_Sair->SetShowHint(false);
  // Turning the hint off takes the tool out at once, without showing the form again.
  EXPECT_EQ(SendMessageW(search.Found, TTM_GETTOOLCOUNT, 0, 0), 2);
}

// Speed buttons paint their captions themselves; the window text carries the
// caption too, for screen readers and UI automation, and follows a change.
TEST_F(WindowsTest, SpeedButtonsCarryTheirCaptionAsWindowText) {
  auto& print = app.CreateForm<forms::TCF_Print_Form7>("Print");
  print.Show();
  struct Case {
    SpeedButton* button;
    const char* caption;
  };
  for (const auto& c : {Case{print.B_Visualiza, "&Visualiza"}, Case{print.B_Imprime, "&Imprime"},
                        Case{print.B_Sair, "&Sair"}}) {
    // The "&" is expected in the window text too, just as the caption has it.
    EXPECT_EQ(NativeText(Window(*c.button)), c.caption);
  }
  print.B_Sair->SetCaption("&Fechar");
  EXPECT_EQ(NativeText(Window(*print.B_Sair)), "&Fechar");
}

TEST_F(WindowsTest, AControlMadeAfterTheFormIsShownGetsItsWindow) {
  form.Show();
  auto& late = form.Make<Edit>("Late", &form);
  late.SetBounds(10, 10, 80, 21);
  late.SetText("depois");
  // Emptying the queue first makes the checks hold whether the window is made at once or through a
  // posted message.
  Pump();
  ASSERT_NE(Window(late), nullptr);
  EXPECT_EQ(ClassOf(Window(late)), L"Edit");
  EXPECT_EQ(NativeText(Window(late)), "depois");
  RECT place{};
  GetWindowRect(Window(late), &place);
  EXPECT_EQ(place.right - place.left, 80);
}

// Rows whose texts cannot be read, as a data set whose connection dropped.
class BrokenRows : public RowSource {
 public:
  int FieldCount() const override { return 1; }
  std::string FieldName(int) const override { return "LOTE"; }
  int FieldIndex(const std::string&) const override { return 0; }
  // There must be at least one row, or the list view would have no item whose text it could ask
  // for.
  int RecordCount() const override { return 2; }
  int CurrentRow() const override { return 0; }
  void SetCurrentRow(int) override {}
  Variant Value(int, int) const override { return {}; }
  // Only the reading of a text fails; the counts and names answer normally, so the grid can be set
  // up and shown first.
  std::string DisplayText(int, int) const override { throw Error("Falha de leitura"); }
  void SetValue(int, int, const Variant&) override {}
};

TEST_F(WindowsTest, AnErrorRaisedWhileWindowsAskForDataEndsInTheErrorBox) {
  BrokenRows rows;
  auto& grid = form.Make<DBGrid>("Broken", &form);
  grid.SetBounds(0, 0, 200, 100);
  // The grid is given a pointer to a local object, which must be taken back before the test ends.
  grid.SetSource(&rows);
  form.Show();
  wchar_t text[32] = L"untouched";
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = 32;
  // The list view asks for the text through a notification to its parent.
  SendMessageW(Window(grid), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  // The exception has to be caught below the window procedure and turned into exactly one box,
  // recorded by the scripted double.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Text, "Falha de leitura.");
  EXPECT_EQ(boxes.Shown()[0].Kind, MessageKind::Error);
  form.Hide();
  // rows is destroyed when the test body ends, while the form lives on until the fixture is torn
  // down; without this the grid would keep a dangling pointer.
  grid.SetSource(nullptr);
}

TEST_F(WindowsTest, DestroyingTheFormLeavesNoWindow) {
  form.Show();
  // EnumChildWindows reports descendants only, so the form's own window is put in by hand.
  std::vector<HWND> windows{Window(form)};
  EnumChildWindows(Window(form), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  // With an empty or nearly empty list the loop below would prove little.
  ASSERT_GT(windows.size(), 30u);
  // The handles were copied beforehand, because the form cannot be asked for them any more.
  app.FreeForm(form);
  for (HWND window : windows)
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowsTest, ShowingAndDestroyingFormsLeaksNoGdiObject) {
  const int before = LiveGdiObjects();
  // A counter that gave the same number whatever happened would let the leak check pass, so it is
  // first tried on one brush.
  HBRUSH probe = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_EQ(LiveGdiObjects(), before + 1) << "the count must see our own objects";
  DeleteObject(probe);
  // The first showing loads what the system keeps for the process.
  form.Show();
  RedrawWindow(Window(form), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  app.FreeForm(form);
  Pump();
  // The baseline is taken after one full cycle of showing, painting and freeing, so that objects
  // made once for the process are not taken for leaks.
  const int settled = LiveGdiObjects();
  // A leak of one object per form would show here as settled + 3.
  for (int round = 0; round < 3; ++round) {
    Form& again = tool::MakeEveryControlForm(app);
    again.Show();
    // RDW_UPDATENOW paints before the call returns, so objects made during painting are part of
    // the count.
    RedrawWindow(Window(again), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Edit& name = *dynamic_cast<Edit*>(again.FindComponent("Edit_Nome"));
    // Changing the font and colour of a live control makes the backend replace what it had made
    // for it; the old objects have to be freed as well as the new ones.
    name.SetFont(Font{"Arial", -13, clRed, true, false});
    name.SetColor(clSilver);
    app.FreeForm(again);
    // Whatever the destruction left in the queue is handled before the next round or the final
    // count.
    Pump();
  }
  EXPECT_EQ(LiveGdiObjects(), settled);
}

}  // namespace
}  // namespace r10::ui::testing
