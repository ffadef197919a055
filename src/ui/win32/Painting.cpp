// What the Win32 backend paints itself: panels and bevels, speed and tool
// buttons with their glyphs, the owner-drawn list items and the unfocused
// number edit.
#include <windows.h>

#include <algorithm>
#include <string>

#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/Edit.h"
#include "ui/win32/Glyphs.h"
#include "ui/win32/Realiser.h"

namespace r10::ui::win32 {
namespace {

// A GDI object selected into a device context for a scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  // GDI does not let go of an object while it is selected, so this has to run before the object is
  // deleted. Copying is barred because a second restore could come too late.
  ~Selected() { SelectObject(dc_, previous_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  {
    // The inner block ends the selection before DeleteObject gets the pen.
    Selected use(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out its end point, which is why callers pass area.right or area.bottom and not
    // the last pixel.
    LineTo(dc, x2, y2);
  }
  DeleteObject(pen);
}

void PaintBevel(HDC dc, const Bevel& bevel, RECT area) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The last column and row inside the area, since a RECT's right and bottom lie just outside it.
  // In an area 100 wide, a right line has its shadow at x = 98 and its light at 99.
  const int right = area.right - 1;
  const int bottom = area.bottom - 1;
  switch (bevel.Shape()) {
    case BevelShape::Box:
      DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
      break;
    case BevelShape::Frame:
      DrawEdge(dc, &area, EDGE_ETCHED, BF_RECT);
      break;
    case BevelShape::TopLine:
      Line(dc, 0, 0, area.right, 0, shadow);
      Line(dc, 0, 1, area.right, 1, light);
      break;
    case BevelShape::BottomLine:
      Line(dc, 0, bottom - 1, area.right, bottom - 1, shadow);
      Line(dc, 0, bottom, area.right, bottom, light);
      break;
    case BevelShape::LeftLine:
      Line(dc, 0, 0, 0, area.bottom, shadow);
      Line(dc, 1, 0, 1, area.bottom, light);
      break;
    case BevelShape::RightLine:
      Line(dc, right - 1, 0, right - 1, area.bottom, shadow);
      Line(dc, right, 0, right, area.bottom, light);
      break;
    case BevelShape::Spacer:
      break;
  }
}

// panel is null for tool bars and plain containers, which then get no bevel. area is a copy, and
// each bevel shrinks it, so the inner bevel lies within the outer one and the caption is centred
// in what remains.
void PaintPanel(HDC dc, const Panel* panel, const Control& control, HFONT font, RECT area) {
  if (panel != nullptr) {
    auto edge = [](BevelCut cut) {
      return cut == BevelCut::Raised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER;
    };
    if (panel->BevelOuter() != BevelCut::None) {
      DrawEdge(dc, &area, static_cast<UINT>(edge(panel->BevelOuter())), BF_RECT);
      InflateRect(&area, -1, -1);
    }
    if (panel->BevelInner() != BevelCut::None) {
      DrawEdge(dc, &area, static_cast<UINT>(edge(panel->BevelInner())), BF_RECT);
      InflateRect(&area, -1, -1);
    }
  }
  if (auto* bar = dynamic_cast<const ToolBar*>(&control); bar != nullptr && bar->EdgeBottom()) {
    DrawEdge(dc, &area, EDGE_ETCHED, BF_BOTTOM);
  }
  if (control.Caption().empty()) return;
  Selected use(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorOf(control.GetFont().Colour));
  std::wstring caption = Wide(control.Caption());
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Serves both button classes, so one of the two casts gives null and the code falls back on
// defaults: without a SpeedButton the button is flat and has no glyph.
void PaintButton(HDC dc, const Control& button, const Native& native, RECT area) {
  const auto* speed = dynamic_cast<const SpeedButton*>(&button);
  const auto* tool = dynamic_cast<const ToolButton*>(&button);
  if (tool != nullptr && tool->Style() != ToolButtonStyle::Button) {
    if (tool->Style() == ToolButtonStyle::Divider) {
      // The groove is two pixels wide around the middle: in a cell 8 wide they are x = 3 and 4.
      // Styles other than Button and Divider stay blank.
      const int x = (area.left + area.right) / 2 - 1;
      Line(dc, x, area.top + 2, x, area.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
      Line(dc, x + 1, area.top + 2, x + 1, area.bottom - 2, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    return;
  }
  const bool enabled = button.EnabledInForm();
  const bool flat = speed == nullptr || speed->Flat();
  // A pressed button looks down just while it is also hot; otherwise it is drawn raised or flat
  // again.
  const bool down = native.Pressed && native.Hot;
  if (down) {
    DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
  } else if ((native.Hot && enabled) || !flat) {
    DrawEdge(dc, &area, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  const int shift = down ? 1 : 0;
  const bool glyph = speed != nullptr && !speed->GetGlyph().Resource.empty();
  std::wstring caption = Wide(button.Caption());
  Selected use(dc, native.Font);
  SIZE text{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? ColorOf(button.GetFont().Colour) : GetSysColor(COLOR_GRAYTEXT));
  const GlyphLayout layout = speed != nullptr ? speed->Layout() : GlyphLayout::Left;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  RECT label = area;
  if (glyph && (layout == GlyphLayout::Top || layout == GlyphLayout::Bottom)) {
    // The caption keeps the rows its letters, descenders and the shortcut's
    // underline need, inside the button's edge; the picture shrinks when the
    // button is short. The cell's internal leading (room for accents over
    // capitals) may overlap the picture.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int leading =
        caption.empty() ? 0 : std::clamp<int>(metrics.tmInternalLeading, 0, text.cy);
    // The extra 1 is the gap between picture and letters. With text 15 high and leading 3, ink is
    // 13, so a button 40 high leaves 38 - 13 = 25 rows for the picture. The size is then held
    // between half and full kGlyphSize, even if half is more than the room.
    const int ink = caption.empty() ? 0 : 1 + text.cy - leading;
    const int inside = height - 2;
    const int size = std::clamp(inside - ink, kGlyphSize / 2, kGlyphSize);
    const int top = 1 + std::max(0, (inside - size - ink) / 2) + shift;
    const int glyphTop = layout == GlyphLayout::Top ? top : top + ink;
    DrawGlyph(dc, speed->GetGlyph().Resource, (width - size) / 2 + shift, glyphTop, size, enabled);
    // Moving the label up by the leading puts the letters, not the empty top of their cell, next
    // to the gap. With the numbers above the text ends at top + size + 13, which is size + ink
    // below top.
    label.top = (layout == GlyphLayout::Top ? top + size + 1 : top) - leading;
    label.bottom = label.top + text.cy;
  } else if (glyph) {
    const int size = std::min(kGlyphSize, height - 2);
    // Picture, a gap of 4 and caption are centred as one block. In a button 100 wide, a picture of
    // 16 and text of 40 make 60, so the block starts at 20 and a caption on the right runs from 40
    // to 80.
    const int total = size + (caption.empty() ? 0 : 4 + text.cx);
    const int left = std::max(1, (width - total) / 2) + shift;
    const int glyphLeft = layout == GlyphLayout::Left ? left : left + text.cx + 4;
    DrawGlyph(dc, speed->GetGlyph().Resource, glyphLeft, (height - size) / 2 + shift, size,
              enabled);
    label.left = layout == GlyphLayout::Left ? left + size + 4 : left;
    label.right = label.left + text.cx;
  }
  // The glyph branches have already worked the shift into their positions, so here it moves just
  // the label of a button without a glyph.
  OffsetRect(&label, glyph ? 0 : shift, glyph ? 0 : shift);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &label,
            DT_CENTER | DT_SINGLELINE | (glyph ? 0u : static_cast<UINT>(DT_VCENTER)));
}

}  // namespace

void DrawCheckBox(HDC dc, const RECT& box, bool ticked, COLORREF ink) {
  RECT frame = box;
  DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
  if (!ticked) return;
  // The classic 7 x 7 tick, three pixels thick, drawn here: the system's
  // mark drawn into a box smaller than 13 pixels can lose its short stroke.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  // In a box from 0 to 13 the tick starts at 3 and covers 3 to 9. kTop gives the first row of each
  // column: the lowest begins at 4 and is 3 high, which just fills the 7 rows.
  const int left = (box.left + box.right - 7) / 2;
  const int top = (box.top + box.bottom - 7) / 2;
  HBRUSH brush = CreateSolidBrush(ink);
  for (int i = 0; i < 7; ++i) {
    const RECT column{left + i, top + kTop[i], left + i + 1, top + kTop[i] + 3};
    FillRect(dc, &column, brush);
  }
  DeleteObject(brush);
}

// The font and the pressed and hot states come from the Native, the rest from the component. Kinds
// not listed here draw nothing.
void Realiser::Paint(Native& native, HDC dc) {
  RECT area{};
  GetClientRect(native.Window, &area);
  auto& control = static_cast<Control&>(*native.Comp);
  switch (native.Type) {
    case Kind::Panel:
    case Kind::ToolBar:
    case Kind::Container:
      PaintPanel(dc, dynamic_cast<Panel*>(&control), control, native.Font, area);
      break;
    case Kind::Bevel:
      PaintBevel(dc, static_cast<Bevel&>(control), area);
      break;
    case Kind::SpeedButton:
    case Kind::ToolButton:
      PaintButton(dc, control, native, area);
      break;
    default:
      break;
  }
}

// Measures the window and text, lets the core's PlanPaint decide on places and colours, and then
// carries out that plan. The fill must come before the text, which it would otherwise cover.
void Realiser::PaintNumEdit(Native& native, HDC dc) {
  auto& edit = static_cast<Edit&>(*native.Comp);
  RECT client{};
  GetClientRect(native.Window, &client);
  const std::wstring text = Wide(edit.DisplayText());
  EditPaintMetrics metrics;
  metrics.ClientLeft = client.left;
  metrics.ClientTop = client.top;
  metrics.ClientRight = client.right;
  metrics.ClientBottom = client.bottom;
  TEXTMETRICW font{};
  {
    // The system font's height is copied out before the same structure is filled again for the
    // edit's own font. The inner scope puts the earlier font back first.
    Selected use(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsW(dc, &font);
    metrics.SystemFontHeight = font.tmHeight;
  }
  Selected use(dc, native.Font);
  GetTextMetricsW(dc, &font);
  metrics.FontHeight = font.tmHeight;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  metrics.TextWidth = size.cx;
  metrics.EditLeftMargin =
      LOWORD(static_cast<DWORD>(SendMessageW(native.Window, EM_GETMARGINS, 0, 0)));
  metrics.ModernStyle = true;
  const EditPaintPlan plan = edit.PlanPaint(metrics);
  if (plan.Frame) FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT fill{plan.RectLeft, plan.RectTop, plan.RectRight, plan.RectBottom};
  HBRUSH brush = CreateSolidBrush(ColorOf(plan.Brush));
  FillRect(dc, &fill, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorOf(plan.TextColor));
  TextOutW(dc, plan.TextX, plan.TextY, text.c_str(), static_cast<int>(text.size()));
}

void Realiser::DrawOwnerItem(Native& native, DRAWITEMSTRUCT& item) {
  auto& combo = static_cast<ComboBox&>(*native.Comp);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // System brushes belong to Windows and must not be deleted, so nothing is freed after this fill.
  FillRect(item.hDC, &item.rcItem, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : BrushOf(native));
  // An item ID of -1, which Windows sends for an empty combo box, stays negative here and draws
  // background and focus without text. The upper bound covers a list in the window that is longer
  // than the core's.
  const int index = static_cast<int>(item.itemID);
  if (index >= 0 && index < static_cast<int>(combo.Items().size())) {
    const std::wstring text = Wide(combo.Items()[static_cast<std::size_t>(index)]);
    Selected use(item.hDC, native.Font);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC,
                 selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColorOf(combo.GetFont().Colour));
    RECT place = item.rcItem;
    place.left += 2;
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &place,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // The focus rectangle is drawn last, over the fill and text, and left out when Windows asks for
  // focus cues to be hidden.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    DrawFocusRect(item.hDC, &item.rcItem);
  }
}

}  // namespace r10::ui::win32
