// Both dialogs on real windows, driven by posted messages that their modal
// loop takes: typing, Enter, F3, space, clicks on cells and titles, Esc and
// the close box; the host's window disabled while they run; nothing left
// behind by repeated use.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LookupFixture.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "ui/win32/Win32Fixture.h"

namespace r10::lookup::testing {
namespace {

using Keys = std::vector<std::string>;

class LookupWindowsTest : public ui::testing::Win32Fixture, public PlantSession {
 protected:
  LookupWindowsTest() {
    Rows({{1, "Ana"}, {2, "Mariana"}, {3, "Bruno"}, {4, "O'Brien"}, {5, "Eva"}});
    host_ = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
  }
  ~LookupWindowsTest() override { DestroyWindow(host_); }

  // Plays `script` as the user once the dialog is on screen, after its own
  // show handling, from inside its modal loop.
  void OnceShown(ui::Form& dialog, std::function<void()> script) {
    ui::NotifyEvent shown = dialog.OnShow;
    dialog.OnShow = [this, &dialog, shown, script](ui::Component& sender) {
      // Putting the handler back destroys this one: keep what runs after.
      const std::function<void()> play = script;
      const ui::NotifyEvent own = shown;
      LookupWindowsTest& fixture = *this;
      dialog.OnShow = shown;
      try {
        own(sender);  // the multi-choice dialog's first search may end silently
      } catch (...) {
        fixture.RunInLoop(play);
        throw;
      }
      fixture.RunInLoop(play);
    };
  }

  // Clicks the middle of a grid cell, or of a column title for row -1.
  void ClickCell(HWND list, int row, int column, bool twice = false) {
    RECT cell{};
    HWND target = list;
    if (row < 0) {
      target = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
      SendMessageW(target, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                   reinterpret_cast<LPARAM>(&cell));
    } else {
      cell.top = column;
      cell.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&cell));
      if (column == 0) cell.right = cell.left + 20;  // the first column's bounds span the row
    }
    const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(target, WM_LBUTTONUP, 0, at);
    if (twice) {
      PostMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageW(target, WM_LBUTTONUP, 0, at);
    }
    Pump();
  }

  HWND host_ = nullptr;
};

TEST_F(LookupWindowsTest, SingleChoiceTypeEnterTitleClickAndAOneRowSearch) {
  auto& dialog = app.CreateForm<TF_PesquisaGlobal7>(Connection());
  bool hostEnabled = true;
  OnceShown(dialog, [&] {
    hostEnabled = IsWindowEnabled(host_) != FALSE;
    EXPECT_EQ(GetFocus(), FocusWindow(*dialog.Word_Search));
    Type("ana");
    Press(VK_RETURN);  // two rows: the cursor on the first, the dialog stays
    EXPECT_TRUE(dialog.Showing());
    EXPECT_EQ(dialog.DataSource1.RecordCount(), 2);
    EXPECT_EQ(dialog.DBGrid1->Row(), 0);
    ClickCell(Window(*dialog.DBGrid1), -1, 0);  // order by CODIGO, keeping the search
    EXPECT_EQ(dialog.query.SQL().back(), "ORDER BY \"CODIGO\"");
    EXPECT_EQ(dialog.DataSource1.RecordCount(), 2);
    Click(FocusWindow(*dialog.Word_Search));
    Press(VK_END);
    for (int i = 0; i < 3; ++i)
      Press(VK_BACK);
    Type("bru");
    Press(VK_F3);  // one row: confirmed at once
  });
  const db::Variant chosen = dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "NOME");
  EXPECT_EQ(chosen.AsInteger(), 3);
  EXPECT_EQ(dialog.query.SQL()[4], "WHERE Upper(\"NOME\") LIKE '%BRU%' ");
  EXPECT_FALSE(hostEnabled) << "the host takes no input while the dialog runs";
  EXPECT_TRUE(IsWindowEnabled(host_));
  EXPECT_FALSE(IsWindowVisible(Window(dialog)));
}

TEST_F(LookupWindowsTest, SingleChoiceEscAndTheCloseBoxReturnNull) {
  auto& dialog = app.CreateForm<TF_PesquisaGlobal7>(Connection());
  OnceShown(dialog, [&] { Press(VK_ESCAPE); });
  EXPECT_TRUE(dialog.Open(Sql(), 1, 2, 3, pgWordSearch, "").IsNull());
  OnceShown(dialog, [&] {
    EXPECT_EQ(GetFocus(), Window(*dialog.DBGrid1)) << "the grid has the focus without the search";
    PostMessageW(Window(dialog), WM_CLOSE, 0, 0);
    Pump();
  });
  EXPECT_TRUE(dialog.Open(Sql(), 1, 2, 3, pgSingle, "").IsNull());
  EXPECT_TRUE(IsWindowEnabled(host_));
}

TEST_F(LookupWindowsTest, MultiChoiceTicksWithClicksAndSpaceThenEnterConfirms) {
  auto& dialog = app.CreateForm<TF_PesquisaGlobal7Report>(Connection());
  dialog.parametrosPesquisa.Sql = Sql("0 SEL, NUMERO CODIGO, CARACTER NOME");
  dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
  OnceShown(dialog, [&] {
    HWND grid = Window(*dialog.cxGrid1);
    ClickCell(grid, 4, 0);  // ticks Eva
    ClickCell(grid, 1, 1);  // moves to Mariana's code
    Press(VK_SPACE);        // not a check-box column: no tick
    Press(VK_LEFT);
    Press(VK_SPACE);  // ticks Mariana
    EXPECT_EQ(dialog.cxGrid1->CellText(1, 0), "1");
    Press(VK_RETURN);
  });
  const TListaPesquisa keys = dialog.Open();
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (Keys{"2", "5"}));
}

TEST_F(LookupWindowsTest, MultiChoiceEscTheCloseBoxAndADoubleClick) {
  auto& dialog = app.CreateForm<TF_PesquisaGlobal7Report>(Connection());
  const std::string sql = Sql("0 SEL, NUMERO CODIGO, CARACTER NOME");
  const struct {
    const char* Case;
    std::function<void()> Act;
    std::optional<Keys> Expected;
  } cases[] = {
      {"Esc", [&] { Press(VK_ESCAPE); }, std::nullopt},
      {"close box",
       [&] {
         PostMessageW(Window(dialog), WM_CLOSE, 0, 0);
         Pump();
       },
       std::nullopt},
      {"double click", [&] { ClickCell(Window(*dialog.cxGrid1), 2, 2, true); }, Keys{"3"}},
  };
  for (const auto& c : cases) {
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    OnceShown(dialog, c.Act);
    EXPECT_EQ(dialog.Open(), c.Expected) << c.Case;
    EXPECT_TRUE(IsWindowEnabled(host_)) << c.Case;
  }
}

TEST_F(LookupWindowsTest, TenUsesLeaveNoWindowOrGdiObjectBehind) {
  auto& single = app.CreateForm<TF_PesquisaGlobal7>(Connection());
  auto& multi = app.CreateForm<TF_PesquisaGlobal7Report>(Connection());
  auto use = [&] {
    OnceShown(single, [&] {
      Type("a");
      Press(VK_F3);
      ClickCell(Window(*single.DBGrid1), -1, 1);
      Press(VK_ESCAPE);
    });
    single.Open(Sql(), 1, 2, 3, pgWordSearch, "");
    multi.parametrosPesquisa.Sql = Sql("0 SEL, NUMERO CODIGO, CARACTER NOME");
    multi.parametrosPesquisa.utilizaMultiplasSelecao = true;
    OnceShown(multi, [&] {
      ClickCell(Window(*multi.cxGrid1), 0, 0);
      Press(VK_ESCAPE);
    });
    multi.Open();
    Pump();
  };
  use();  // the windows are made on the first showing and kept for the next
  const int windows = ui::testing::LiveWindows();
  const int objects = ui::testing::LiveGdiObjects();
  for (int i = 0; i < 9; ++i)
    use();
  EXPECT_EQ(ui::testing::LiveWindows(), windows);
  EXPECT_EQ(ui::testing::LiveGdiObjects(), objects);
}

}  // namespace
}  // namespace r10::lookup::testing
