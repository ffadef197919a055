// What the backend paints itself, read back pixel by pixel: the tool bar's
// captions under their glyphs and the grid's check-box column.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "DemoForms.h"
#include "Win32Fixture.h"
#include "forms/PrintForm7.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/win32/Glyphs.h"
#include "ui/win32/Realiser.h"

namespace r10::ui::testing {
namespace {

// A 32-bit picture to paint into, white unless told.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF paper = RGB(255, 255, 255))
      : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the picture top-down, so row 0 is the first in memory. At 32 bits a
    // row needs no padding, and a pixel's index is simply y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    pixels_ = static_cast<std::uint32_t*>(bits);
    // A COLORREF keeps red in its lowest byte, the bitmap keeps blue there. RGB(40, 90, 160) is
    // 0x00A05A28 as a COLORREF and is stored as 0x00285AA0.
    const std::uint32_t fill = (static_cast<std::uint32_t>(GetRValue(paper)) << 16) |
                               (static_cast<std::uint32_t>(GetGValue(paper)) << 8) |
                               GetBValue(paper);
    std::fill(pixels_, pixels_ + static_cast<std::size_t>(width) * height, fill);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first. pixels_ points into the bitmap's memory and dies with it.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The coordinates are not checked, so callers must stay inside the canvas. GDI may batch its
  // drawing, and without the flush the memory could still hold older pixels.
  COLORREF At(int x, int y) const {
    GdiFlush();
    const std::uint32_t bgr = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  }
  // The rows holding at least one pixel of `colour`.
  std::set<int> RowsOf(COLORREF colour) const {
    // Only exact matches count, so blended edge pixels are left out. The set is sorted: begin() is
    // the topmost row and rbegin() the lowest.
    std::set<int> rows;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(x, y) == colour) rows.insert(y);
      }
    }
    return rows;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  std::uint32_t* pixels_;
};

// The window paints into the canvas instead of the screen, so windows lying over it make no
// difference. The message is sent, so the painting is over when the call returns.
void PrintClient(HWND window, const Canvas& canvas) {
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
  GdiFlush();
}

// The captions' colour, by which their pixels are told from everything else on a button.
constexpr COLORREF kNavy = RGB(0, 0, 128);

class PaintingTest : public Win32Fixture {};

TEST_F(PaintingTest, ToolBarCaptionsShowWholeUnderTheirGlyphs) {
  auto& form = app.CreateForm<forms::TCF_Print_Form7>("PrintForm");
  form.Show();
  // Glyphs without navy, so every navy pixel is the caption's; "Imprime"
  // has a descender, both an underlined shortcut letter.
  for (SpeedButton* button : {form.B_Imprime, form.B_Sair}) {
    const std::string& caption = button->Caption();
    HWND window = Window(*button);
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_EQ(client.bottom, 26) << caption;
    Canvas painted(client.right, client.bottom);
    PrintClient(window, painted);

    // The same caption with nothing around it to clip it.
    Canvas alone(200, 60);
    HFONT font = win32::MakeFont(button->GetFont());
    HGDIOBJ old = SelectObject(alone.Dc(), font);
    SetTextColor(alone.Dc(), kNavy);
    SetBkMode(alone.Dc(), TRANSPARENT);
    // The rectangle leaves 180 by 40 pixels, room enough for the caption to be drawn without a
    // cut.
    RECT place{10, 10, 190, 50};
    const std::wstring text = win32::Wide(caption);
    // Without DT_NOPREFIX the "&" becomes an underline, as on the button, so the underline's row
    // is counted on both sides.
    DrawTextW(alone.Dc(), text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE);
    // The font is taken out of the device context before it is deleted.
    SelectObject(alone.Dc(), old);
    DeleteObject(font);

    const std::set<int> captionRows = painted.RowsOf(kNavy);
    const std::set<int> wholeRows = alone.RowsOf(kNavy);
    // Were no pixel pure navy, the comparison below would pass as 0 against 0.
    ASSERT_FALSE(wholeRows.empty()) << caption;
    // The two captions lie at different heights, so the number of rows is compared, not their
    // positions. A cut descender or underline makes the first count smaller.
    EXPECT_EQ(captionRows.size(), wholeRows.size())
        << caption << ": every row of its letters and underline is painted";
    ASSERT_FALSE(captionRows.empty()) << caption;
    // With a height of 26 the rows are 0 to 25, and the lowest navy one may be 24 at most.
    EXPECT_LT(*captionRows.rbegin(), client.bottom - 1)
        << caption << ": the bottom row is left to the button's edge";

    // Stays at -1 if nothing but background and letters is found.
    int glyphBottom = -1;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        const COLORREF c = painted.At(x, y);
        // Smoothed letters blend navy into the white: red and green equal,
        // blue above them.
        const bool letter = GetRValue(c) == GetGValue(c) && GetBValue(c) > GetRValue(c);
        // The corner pixel stands for the background. Navy half blended into white is about (128,
        // 128, 192) and is skipped as a letter; a glyph pixel of such a mixture would be skipped
        // too, so the test depends on the glyphs' colours.
        if (!letter && c != painted.At(0, 0)) glyphBottom = std::max(glyphBottom, y);
      }
    }
    EXPECT_GE(glyphBottom, 0) << caption << ": the glyph is painted";
    EXPECT_LT(glyphBottom, *captionRows.begin()) << caption << ": the glyph lies above the letters";
  }
}

TEST(GlyphTest, ASmallGlyphKeepsItsColoursAndLetsTheButtonShowAroundIt) {
  const COLORREF blue = RGB(40, 90, 160);
  const COLORREF grey = RGB(200, 200, 200);
  struct Case {
    const char* name;
    int size;
    bool enabled;
    COLORREF paper;
  };
  // The disabled cases need a grey paper: pixels the glyph leaves alone are counted as well, and a
  // blue paper would itself count as coloured. The largest size, 16, ends at 2 + 16 = 18 and still
  // leaves a margin on the canvas of 20.
  const Case cases[] = {
      {"B_Sair", 12, true, blue},      {"B_Sair", 12, false, grey}, {"B_Imprime", 9, true, blue},
      {"B_Visualiza", 16, true, blue}, {"other", 11, false, grey},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + " at " + std::to_string(c.size);
    Canvas canvas(20, 20, c.paper);
    win32::DrawGlyph(canvas.Dc(), c.name, 2, 2, c.size, c.enabled);
    GdiFlush();
    int drawn = 0, red = 0, coloured = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const COLORREF pixel = canvas.At(x, y);
        // For size 12 the square covers 2 to 13 in both directions; at 14 the paper must be
        // untouched.
        if (x < 2 || y < 2 || x >= 2 + c.size || y >= 2 + c.size) {
          EXPECT_EQ(pixel, c.paper) << what << ": outside its square at " << x << "," << y;
          continue;
        }
        const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
        drawn += pixel != c.paper ? 1 : 0;
        red += r > 150 && g < 90 && b < 90 ? 1 : 0;
        coloured += r != g || g != b ? 1 : 0;
        // Strong red and blue with little green means that the surface the glyph was prepared on
        // has leaked into the result.
        EXPECT_FALSE(r > 200 && g < 80 && b > 200)
            << what << ": the drawing surface's clear colour shows at " << x << "," << y;
      }
    }
    // More than a quarter of the square must differ from the paper: for size 12 at least 37 of 144
    // pixels, for size 9 at least 21 of 81.
    EXPECT_GT(drawn, c.size * c.size / 4) << what;
    if (c.enabled && c.name == std::string("B_Sair")) {
      EXPECT_GT(red, 0) << what << ": the arrow";
    }
    if (!c.enabled) {
      EXPECT_EQ(coloured, 0) << what << ": disabled, in greys";
    }
  }
}

TEST_F(PaintingTest, TheGridsCheckBoxColumnShowsAWholeTickOnlyWhereTicked) {
  Form& form = tool::MakeEveryControlForm(app);
  form.Show();
  auto& grid = dynamic_cast<DBGrid&>(*form.FindComponent("Grid_Lotes"));
  HWND window = Window(grid);
  RECT client{};
  GetClientRect(window, &client);
  Canvas canvas(client.right, client.bottom);
  PrintClient(window, canvas);
  const std::vector<int> visible = grid.VisibleColumns();
  int checkColumn = -1;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    // Columns() is indexed by the numbers in visible, but the list view counts only the columns it
    // shows, so the position i is kept. With visible columns 0, 2 and 3 and the check box in 2,
    // the result is 1.
    if (grid.Columns()[static_cast<std::size_t>(visible[i])].CheckBox)
      checkColumn = static_cast<int>(i);
  }
  ASSERT_GE(checkColumn, 0);

  // The demo's rows: 101 and 103 checked, 102 and 104 not.
  for (int row = 0; row < 4; ++row) {
    const bool ticked = row % 2 == 0;
    RECT cell{};
    // The message reads its question from the rectangle, the column from top and the wanted part
    // from left, and then overwrites it with the answer. It therefore has to be filled in anew for
    // each row.
    cell.top = checkColumn;
    cell.left = LVIR_BOUNDS;
    SendMessageW(window, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&cell));
    // The tick's ink: dark, unlike the box's grey frame and the grid lines.
    int left = cell.right, right = -1, bottom = -1, lowestColumn = -1;
    // A cell may reach beyond the client area, while the canvas is only as large as that area and
    // At checks nothing.
    for (int y = std::max(0L, cell.top); y < std::min(cell.bottom, client.bottom); ++y) {
      for (int x = std::max(0L, cell.left); x < std::min(cell.right, client.right); ++x) {
        const COLORREF c = canvas.At(x, y);
        if (GetRValue(c) > 0x40 || GetGValue(c) > 0x40 || GetBValue(c) > 0x40) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        // Rows are scanned downwards and each from the left, so lowestColumn ends as the leftmost
        // dark pixel of the lowest dark row.
        if (y > bottom) {
          bottom = y;
          lowestColumn = x;
        }
      }
    }
    // right is still -1 when the cell held no dark pixel.
    if (!ticked) {
      EXPECT_EQ(right, -1) << "row " << row << " is not ticked";
      continue;
    }
    ASSERT_GE(right, 0) << "row " << row << " is ticked";
    EXPECT_GE(right - left + 1, 6) << "row " << row;
    // A tick, not a slash: its lowest point lies between its two ends.
    EXPECT_GT(lowestColumn, left) << "row " << row;
    EXPECT_LT(lowestColumn, right) << "row " << row;
  }
}

TEST_F(PaintingTest, EveryNativeControlTakesItsControlsFont) {
  Form& form = tool::MakeEveryControlForm(app);
  form.Show();
  // Two fonts made alike have different handles, so they are compared by face name and height;
  // weight and style are not part of the comparison.
  auto faceOf = [](HFONT font) {
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return std::wstring(description.lfFaceName) + L" " + std::to_wstring(description.lfHeight);
  };
  for (const char* name : {"Edit_Data", "Edit_Nome", "Edit_PH", "Lookup_Unidade", "Combo_Turno",
                           "Check_Resumo", "Memo_Obs", "Grid_Lotes", "Label_Data"}) {
    // The cast gives null both for an unknown name and for a component that is not a control.
    auto* control = dynamic_cast<Control*>(form.FindComponent(name));
    ASSERT_NE(control, nullptr) << name;
    auto* font = reinterpret_cast<HFONT>(SendMessageW(Window(*control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << name;
    HFONT expected = win32::MakeFont(control->GetFont());
    EXPECT_EQ(faceOf(font), faceOf(expected)) << name;
    // MakeFont's handle is the test's to delete; the one from WM_GETFONT is in use by the control
    // and must be left alone.
    DeleteObject(expected);
  }
}

}  // namespace
}  // namespace r10::ui::testing
