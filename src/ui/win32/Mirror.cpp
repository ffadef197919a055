// Copying the core's state onto the windows, and placing them: aligned
// controls take their parent's edges, the rest keep their bounds.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/DateTime.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/LookupComboBox.h"
#include "ui/win32/Realiser.h"

namespace r10::ui::win32 {
namespace {

// How many items a dropped-down list shows.
constexpr int kDropDownItems = 8;

// SyncSelection and SyncAppearance test this before they cast the component to Edit. DateEdit is
// left out because its window is a date picker, driven by DTM_ messages in SyncValue.
bool IsEditKind(Kind kind) {
  return kind == Kind::Edit || kind == Kind::Memo || kind == Kind::NumEdit;
}

bool IsComboKind(Kind kind) {
  return kind == Kind::ComboBox || kind == Kind::LookupComboBox;
}

// Time of day and day of week stay zero, because the picker shows the core's text as a literal and
// needs no more than the day.
SYSTEMTIME SystemTimeOf(platform::TDateTime date) {
  const platform::DateParts parts = platform::DecodeDateTime(date);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(parts.Year);
  time.wMonth = static_cast<WORD>(parts.Month);
  time.wDay = static_cast<WORD>(parts.Day);
  return time;
}

}  // namespace

// exStyle is overwritten, not added to. A single border becomes either WS_EX_CLIENTEDGE or
// WS_BORDER, never both. The result holds just the edit-specific bits, so it is not a complete
// window style by itself.
DWORD EditStyle(const Edit& edit, Kind kind, DWORD& exStyle) {
  DWORD style = ES_AUTOHSCROLL;
  exStyle = 0;
  if (edit.GetBorderStyle() == BorderStyle::Single) {
    if (edit.Ctl3D()) {
      exStyle |= WS_EX_CLIENTEDGE;
    } else {
      style |= WS_BORDER;
    }
  }
  if (kind == Kind::Memo) {
    const auto& memo = static_cast<const Memo&>(edit);
    // Without ES_AUTOHSCROLL a multi-line edit wraps its lines at the window's width. A horizontal
    // scroll bar brings the flag back below, since there would be nothing to scroll sideways in
    // wrapped text.
    style = (style & ~static_cast<DWORD>(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL;
    const ScrollBars bars = memo.GetScrollBars();
    if (bars == ScrollBars::Vertical || bars == ScrollBars::Both) style |= WS_VSCROLL;
    if (bars == ScrollBars::Horizontal || bars == ScrollBars::Both) {
      style |= WS_HSCROLL | ES_AUTOHSCROLL;
    }
  }
  if (kind == Kind::NumEdit) {
    const auto alignment = edit.TextAlignment();
    if (alignment == Alignment::RightJustify) style |= ES_RIGHT;
    if (alignment == Alignment::Center) style |= ES_CENTER;
  }
  return style;
}

// Appearance goes first because the later steps use its results: SyncItems gives native.Font to
// new radio buttons, and the grid's best fit measures with Font and TitleFont. Items come before
// index and value, which select among them.
void Realiser::SyncAll(Native& native) {
  SyncAppearance(native);
  SyncText(native);
  SyncItems(native);
  SyncIndex(native);
  SyncValue(native);
}

void Realiser::SyncText(Native& native) {
  HWND window = native.Window;
  switch (native.Type) {
    case Kind::Form:
    case Kind::Label:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::RadioGroup:
    case Kind::Panel:
    // A speed button paints the core's caption itself; its window text is
    // what screen readers and UI automation read.
    case Kind::SpeedButton:
      SetWindowTextW(window, Wide(static_cast<Control*>(native.Comp)->Caption()).c_str());
      InvalidateRect(window, nullptr, TRUE);
      break;
    case Kind::Edit:
    case Kind::Memo:
    case Kind::NumEdit: {
      const std::wstring text = Wide(static_cast<Edit*>(native.Comp)->Text());
      const int length = GetWindowTextLengthW(window);
      // GetWindowTextW writes a terminator as well, hence the extra character, which the resize
      // removes again. An empty window still gets a buffer of one.
      std::wstring current(static_cast<std::size_t>(length) + 1, L'\0');
      GetWindowTextW(window, current.data(), length + 1);
      current.resize(static_cast<std::size_t>(length));
      // Setting the text of an edit resets its caret and undo state, so equal text is left alone.
      // The selection follows the text for the same reason.
      if (current != text) SetWindowTextW(window, text.c_str());
      SyncSelection(native);
      // The edit draws its new text at once; the unfocused number is ours.
      if (native.Type == Kind::NumEdit) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
      break;
    }
    case Kind::DateEdit:
      SyncValue(native);
      break;
    default:
      break;
  }
}

// Passes the core's selection on with its direction. EM_SETSEL takes the fixed end first and the
// moving end second, and the first may be the larger. Both go through Utf16Index because the
// window counts UTF-16 units.
void Realiser::SyncSelection(Native& native) {
  if (!IsEditKind(native.Type)) return;
  const auto& edit = static_cast<const Edit&>(*native.Comp);
  const int caret = edit.Caret();
  // The anchor is the end where the caret is not. With SelStart 2 and SelLength 3, a caret at 2
  // gives anchor 5, and a caret at 5 gives anchor 2. With no selection both ends are the caret.
  const int anchor =
      caret == edit.SelStart() ? edit.SelStart() + edit.SelLength() : edit.SelStart();
  SendMessageW(native.Window, EM_SETSEL, static_cast<WPARAM>(Utf16Index(edit.Text(), anchor)),
               static_cast<LPARAM>(Utf16Index(edit.Text(), caret)));
  if (native.Type == Kind::Memo) SendMessageW(native.Window, EM_SCROLLCARET, 0, 0);
}

// Rebuilds the window's items from nothing instead of comparing old and new, then restores the
// selection, which the rebuild loses. Combo boxes and radio groups also have the whole form laid
// out again, if they have one.
void Realiser::SyncItems(Native& native) {
  HWND window = native.Window;
  switch (native.Type) {
    case Kind::ComboBox:
    case Kind::LookupComboBox: {
      SendMessageW(window, CB_RESETCONTENT, 0, 0);
      const std::vector<std::string> items =
          native.Type == Kind::ComboBox ? static_cast<ComboBox*>(native.Comp)->Items()
                                        : static_cast<LookupComboBox*>(native.Comp)->ListItems();
      for (const auto& item : items) {
        SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
      }
      // SyncIndex acts on a ComboBox and SyncValue on a LookupComboBox, so either kind gets its
      // selection back from one of the two calls.
      SyncIndex(native);
      SyncValue(native);
      if (Form* form = native.Comp->OwningForm()) Layout(*form);
      break;
    }
    case Kind::RadioGroup: {
      auto& group = static_cast<RadioGroup&>(*native.Comp);
      for (auto& item : native.Items) {
        // DestroyWindow sends messages to the window before it returns, so the item is marked dead
        // and taken out of byWindow_ first. The Native moves to graveyard_ instead of being freed,
        // which keeps pointers to it valid after this loop.
        item->Dead = true;
        byWindow_.erase(item->Window);
        DestroyWindow(item->Window);
        graveyard_.push_back(std::move(item));
      }
      native.Items.clear();
      for (std::size_t i = 0; i < group.Items().size(); ++i) {
        auto item = std::make_unique<Native>();
        item->Owner = this;
        // The buttons share the group as their component; Type and Index are what tell one from
        // another.
        item->Comp = &group;
        item->Type = Kind::RadioItem;
        item->Index = static_cast<int>(i);
        // BS_RADIOBUTTON, unlike the automatic style, does not tick itself when clicked. The mark
        // therefore comes from SyncIndex and follows the core's ItemIndex.
        DWORD style = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON;
        if (!group.Enabled()) style |= WS_DISABLED;
        Create(*item, 0, WC_BUTTONW, style, window);
        SetWindowTextW(item->Window, Wide(group.Items()[i]).c_str());
        SendMessageW(item->Window, WM_SETFONT, reinterpret_cast<WPARAM>(native.Font), FALSE);
        native.Items.push_back(std::move(item));
      }
      SyncIndex(native);
      if (Form* form = native.Comp->OwningForm()) Layout(*form);
      break;
    }
    case Kind::Grid: {
      auto& grid = static_cast<DBGrid&>(*native.Comp);
      // Deleting column 0 moves the next one into its place, and the message returns FALSE once no
      // column is left, which ends the loop.
      while (SendMessageW(window, LVM_DELETECOLUMN, 0, 0) != FALSE) {
      }
      // These are indexes into Columns(), while the list view numbers its own columns without
      // gaps. If the middle one of three columns is hidden, visible is {0, 2} and list view column
      // 1 shows Columns()[2].
      const std::vector<int> visible = grid.VisibleColumns();
      for (std::size_t i = 0; i < visible.size(); ++i) {
        const GridColumn& column = grid.Columns()[static_cast<std::size_t>(visible[i])];
        std::wstring caption = Wide(column.Caption);
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        description.pszText = caption.data();
        description.cx = std::max(column.Width, column.MinWidth);
        description.fmt = LVCFMT_LEFT;
        SendMessageW(window, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&description));
      }
      // The title's alignment is the header's alone; the cells stay left.
      HWND header = reinterpret_cast<HWND>(SendMessageW(window, LVM_GETHEADER, 0, 0));
      for (std::size_t i = 0; header != nullptr && i < visible.size(); ++i) {
        const GridColumn& column = grid.Columns()[static_cast<std::size_t>(visible[i])];
        HDITEMW title{};
        title.mask = HDI_FORMAT;
        // The format is read first so that its other bits, such as the one that says the title has
        // text, survive when the justification bits are replaced.
        SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&title));
        title.fmt = (title.fmt & ~HDF_JUSTIFYMASK) |
                    (column.HeaderAlignment == Alignment::RightJustify ? HDF_RIGHT
                     : column.HeaderAlignment == Alignment::Center     ? HDF_CENTER
                                                                       : HDF_LEFT);
        SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&title));
      }
      const int rows = grid.Source() != nullptr ? grid.Source()->RecordCount() : 0;
      // The list view is told the number of rows and is given no cell text here. LVSICF_NOSCROLL
      // keeps the scroll position as the count changes. A grid without a source has zero rows.
      SendMessageW(window, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOSCROLL);
      // This needs the columns inserted above, and it comes after the count because a vertical
      // scroll bar narrows the client area that stretched columns divide.
      SizeGridColumns(native);
      InvalidateRect(window, nullptr, TRUE);
      SyncValue(native);
      break;
    }
    default:
      break;
  }
}

void Realiser::SyncIndex(Native& native) {
  HWND window = native.Window;
  switch (native.Type) {
    case Kind::ComboBox:
      // CB_SETCURSEL takes -1 as no selection and then clears the box.
      SendMessageW(window, CB_SETCURSEL,
                   static_cast<WPARAM>(static_cast<ComboBox*>(native.Comp)->ItemIndex()), 0);
      break;
    case Kind::CheckBox:
      SendMessageW(window, BM_SETCHECK,
                   static_cast<CheckBox*>(native.Comp)->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Kind::RadioButton:
      SendMessageW(window, BM_SETCHECK,
                   static_cast<RadioButton*>(native.Comp)->Checked() ? BST_CHECKED : BST_UNCHECKED,
                   0);
      break;
    case Kind::RadioGroup: {
      const int index = static_cast<RadioGroup*>(native.Comp)->ItemIndex();
      // Each button is set, not just the chosen one, so the former mark goes away. An index that
      // matches no button leaves them all clear.
      for (auto& item : native.Items) {
        SendMessageW(item->Window, BM_SETCHECK, item->Index == index ? BST_CHECKED : BST_UNCHECKED,
                     0);
      }
      break;
    }
    default:
      break;
  }
}

void Realiser::SyncValue(Native& native) {
  HWND window = native.Window;
  switch (native.Type) {
    case Kind::LookupComboBox:
      SendMessageW(window, CB_SETCURSEL,
                   static_cast<WPARAM>(static_cast<LookupComboBox*>(native.Comp)->KeyRow()), 0);
      break;
    case Kind::DateEdit: {
      // The picker shows the core's text as it is, typed halfway or not: a
      // format of one quoted literal. Its date is for the drop-down calendar.
      auto& edit = static_cast<DateEdit&>(*native.Comp);
      // Without text the picker goes back to its default format, so the last literal does not
      // linger, and is told that there is no date.
      if (edit.Text().empty()) {
        SendMessageW(window, DTM_SETFORMATW, 0, 0);
        SendMessageW(window, DTM_SETSYSTEMTIME, GDT_NONE, 0);
        break;
      }
      // Quotes in the text are doubled, or they would end the literal and the rest would be read
      // as format codes. The text 3'4 becomes '3''4' in the format.
      std::wstring format = L"'";
      for (wchar_t c : Wide(edit.Text())) {
        format += c;
        if (c == L'\'') format += c;
      }
      format += L"'";
      SendMessageW(window, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.c_str()));
      SYSTEMTIME time{};
      const platform::TDateTime date = edit.Date();
      // The calendar needs some day to open on, so text without a date gives it today. The literal
      // format keeps today's date from showing in the field.
      if (date == kNullDate) {
        GetLocalTime(&time);
      } else {
        time = SystemTimeOf(std::floor(date));
      }
      SendMessageW(window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
      break;
    }
    case Kind::Grid: {
      auto& grid = static_cast<DBGrid&>(*native.Comp);
      LVITEMW state{};
      state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
      // Item -1 means all rows, and the zero state with this mask removes both focus and selection
      // from them. A negative Row() then leaves nothing selected.
      SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&state));
      const int row = grid.Row();
      if (row >= 0) {
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&state));
        // FALSE rules out partial visibility, so a row cut off at the edge is scrolled fully into
        // view.
        SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
      }
      InvalidateRect(window, nullptr, FALSE);
      break;
    }
    default:
      break;
  }
}

// The Native owns its fonts and brush, and this replaces them on each call whether or not they
// changed. WM_SETFONT is sent without a redraw where the final InvalidateRect repaints anyway. A
// component that is not a Control is left alone.
void Realiser::SyncAppearance(Native& native) {
  HWND window = native.Window;
  auto* control = dynamic_cast<Control*>(native.Comp);
  if (control == nullptr) return;
  if (native.Font != nullptr) DeleteObject(native.Font);
  native.Font = MakeFont(control->GetFont());
  if (native.Brush != nullptr) DeleteObject(native.Brush);
  native.Brush = nullptr;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(native.Font), FALSE);
  for (auto& item : native.Items)
    SendMessageW(item->Window, WM_SETFONT, reinterpret_cast<WPARAM>(native.Font), FALSE);
  if (native.Type == Kind::ComboBox) {
    auto& combo = static_cast<ComboBox&>(*control);
    if (combo.Style() == ComboStyle::OwnerDrawFixed) {
      // Index -1 sets the height of the closed box, index 0 that of the rows in the list. An
      // owner-drawn combo needs both to match ItemHeight.
      SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), combo.ItemHeight());
      SendMessageW(window, CB_SETITEMHEIGHT, 0, combo.ItemHeight());
    }
  }
  if (IsEditKind(native.Type)) {
    // Border and scroll bars are window styles: changed in place.
    DWORD exStyle = 0;
    const DWORD style = EditStyle(static_cast<Edit&>(*control), native.Type, exStyle);
    // Just the bits in this mask are compared and replaced, so the visible, child and disabled
    // bits keep their current state. The ES_ bits that EditStyle returns are not applied here.
    constexpr DWORD kMask = WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    const auto current = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto currentEx = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    if ((current & kMask) != (style & kMask) ||
        (currentEx & WS_EX_CLIENTEDGE) != (exStyle & WS_EX_CLIENTEDGE)) {
      SetWindowLongPtrW(window, GWL_STYLE,
                        static_cast<LONG_PTR>((current & ~kMask) | (style & kMask)));
      SetWindowLongPtrW(window, GWL_EXSTYLE,
                        static_cast<LONG_PTR>((currentEx & ~static_cast<DWORD>(WS_EX_CLIENTEDGE)) |
                                              (exStyle & WS_EX_CLIENTEDGE)));
      // Windows goes on using the old frame after a style change until SWP_FRAMECHANGED makes it
      // work out the client area again. The other flags keep position, size, order and activation
      // as they are.
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  if (native.Type == Kind::Grid) {
    const COLORREF back = ColorOf(control->GetColor());
    // The list view keeps one colour for its empty area and another behind its text; both get the
    // grid's colour, or the cells would stand out as patches.
    SendMessageW(window, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageW(window, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageW(window, LVM_SETTEXTCOLOR, 0,
                 static_cast<LPARAM>(ColorOf(control->GetFont().Colour)));
    // After the list view's own font, which it hands on to its header.
    if (native.TitleFont != nullptr) DeleteObject(native.TitleFont);
    native.TitleFont = MakeFont(static_cast<DBGrid*>(control)->TitleFont());
    HWND header = reinterpret_cast<HWND>(SendMessageW(window, LVM_GETHEADER, 0, 0));
    if (header != nullptr) {
      SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(native.TitleFont), TRUE);
    }
  }
  SyncHint(native);
  InvalidateRect(window, nullptr, TRUE);
}

void Realiser::SyncHint(Native& native) {
  auto* control = dynamic_cast<Control*>(native.Comp);
  Form* form = native.Comp->OwningForm();
  if (control == nullptr || form == nullptr || native.Type == Kind::Form) return;
  auto it = tooltips_.find(form);
  if (it == tooltips_.end() || it->second == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tooltip finds a tool by this pair of parent and control window. Removal and adding share
  // the one structure, so a repeated call replaces the old hint instead of adding a second, and a
  // control without a hint ends up with none.
  tool.hwnd = GetParent(native.Window);
  tool.uId = reinterpret_cast<UINT_PTR>(native.Window);
  SendMessageW(it->second, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!control->ShowHint() || control->Hint().empty()) return;
  std::wstring hint = Wide(control->Hint());
  // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages by itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.lpszText = hint.data();
  SendMessageW(it->second, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Realiser::Layout(Form& form) {
  Native* native = Find(form);
  if (native == nullptr || native->Window == nullptr) return;
  RECT area{};
  GetClientRect(native->Window, &area);
  // SetWindowPos sends size and move messages before it returns, so this scope has to last through
  // the whole recursive pass.
  const Nesting mirror(mirroring_);
  LayoutChildren(form, area);
}

// Each aligned visible child cuts its strip off free, and the next gets what remains. In an area
// of 200 x 100, a top child 20 high takes {0,0,200,20}, a left child 50 wide takes {0,20,50,100},
// and a client child gets {50,20,200,100}. Then the pass repeats inside the child.
void Realiser::LayoutChildren(WinControl& parent, RECT area) {
  const bool toolBar = dynamic_cast<ToolBar*>(&parent) != nullptr;
  std::vector<Control*> children = parent.Children();
  // Aligned controls take the free area's edges in this order; among the
  // same edge, the one nearest that edge goes first.
  static constexpr Align kOrder[] = {Align::Top,   Align::Bottom, Align::Left,
                                     Align::Right, Align::Client, Align::None};
  RECT free = area;
  for (Align align : kOrder) {
    std::vector<Control*> same;
    for (Control* child : children) {
      // The children of a tool bar keep their own bounds, whatever alignment they carry.
      const Align own = toolBar ? Align::None : child->GetAlign();
      if (own == align) same.push_back(child);
    }
    // The sort is stable, so children at the same position keep their order in the parent. Client
    // and None compare as equal throughout and are not reordered.
    std::stable_sort(same.begin(), same.end(), [align](Control* a, Control* b) {
      switch (align) {
        case Align::Top:
          return a->Top() < b->Top();
        case Align::Bottom:
          return a->Top() + a->Height() > b->Top() + b->Height();
        case Align::Left:
          return a->Left() < b->Left();
        case Align::Right:
          return a->Left() + a->Width() > b->Left() + b->Width();
        default:
          return false;
      }
    });
    for (Control* child : same) {
      Native* native = Find(*child);
      if (native == nullptr || native->Window == nullptr) continue;
      RECT place{child->Left(), child->Top(), child->Left() + child->Width(),
                 child->Top() + child->Height()};
      // A hidden child is still placed but uses up no space, so the next child on that edge gets
      // the same strip.
      const bool takesSpace = child->Visible();
      switch (align) {
        case Align::Top:
          place = RECT{free.left, free.top, free.right, free.top + child->Height()};
          if (takesSpace) free.top = place.bottom;
          break;
        case Align::Bottom:
          place = RECT{free.left, free.bottom - child->Height(), free.right, free.bottom};
          if (takesSpace) free.bottom = place.top;
          break;
        case Align::Left:
          place = RECT{free.left, free.top, free.left + child->Width(), free.bottom};
          if (takesSpace) free.left = place.right;
          break;
        case Align::Right:
          place = RECT{free.right - child->Width(), free.top, free.right, free.bottom};
          if (takesSpace) free.right = place.left;
          break;
        case Align::Client:
          // Client children do not shrink free, so several of them lie on top of one another.
          place = free;
          break;
        case Align::None:
          break;
      }
      // Place is the visible box, without the list height that a combo box's window gets below.
      native->Place = place;
      int height = place.bottom - place.top;
      if (IsComboKind(native->Type)) {
        // A combo box's window holds its dropped-down list too.
        const int itemHeight =
            static_cast<int>(SendMessageW(native->Window, CB_GETITEMHEIGHT, 0, 0));
        // With rows of 16 and a box of 24, the window becomes 24 + 8 * 16 + 2 = 154 high. The
        // lower limit of 1 covers the message failing, which returns -1.
        height += kDropDownItems * std::max(itemHeight, 1) + 2;
      }
      SetWindowPos(native->Window, nullptr, place.left, place.top, place.right - place.left, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (native->Type == Kind::Grid) SizeGridColumns(*native);
      auto* windowed = dynamic_cast<WinControl*>(child);
      if (windowed == nullptr) continue;
      // Children are placed relative to their parent's window, so the inner area starts at 0,0
      // wherever the parent lies.
      RECT inner{0, 0, place.right - place.left, place.bottom - place.top};
      if (native->Type == Kind::Panel) {
        auto* panel = static_cast<Panel*>(child);
        // PaintPanel draws each bevel one pixel wide, so aligned children stay one pixel in for
        // each, or two when both are present.
        const int border = (panel->BevelOuter() != BevelCut::None ? 1 : 0) +
                           (panel->BevelInner() != BevelCut::None ? 1 : 0);
        InflateRect(&inner, -border, -border);
      }
      if (native->Type == Kind::RadioGroup && !native->Items.empty()) {
        // The items share the box below its caption, one row each.
        const int top = 16;
        const int count = static_cast<int>(native->Items.size());
        // A box 180 high with 4 items has rows of (180 - 16 - 4) / 4 = 40, while the buttons
        // themselves stop at 20. A box too short for its items still gives rows of 1. The test for
        // items above prevents division by zero.
        const int rowHeight = std::max(1, static_cast<int>(inner.bottom - top - 4) / count);
        for (int i = 0; i < count; ++i) {
          SetWindowPos(native->Items[static_cast<std::size_t>(i)]->Window, nullptr, 8,
                       top + i * rowHeight, inner.right - 16, std::min(rowHeight, 20),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      LayoutChildren(*windowed, inner);
    }
  }
}

namespace {

// Rows measured for a best fit: a screenful and more, never a whole large
// result.
constexpr int kFittedRows = 100;

// Measures with the font currently selected into dc, so the caller has to select the right one
// first.
int TextWidth(HDC dc, const std::string& text) {
  const std::wstring wide = Wide(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

}  // namespace

// Sets the width of columns that SyncItems has already inserted. BestFit wins when StretchColumns
// is set too; with neither, the widths given at insertion stay.
void Realiser::SizeGridColumns(Native& native) {
  auto& grid = static_cast<DBGrid&>(*native.Comp);
  const std::vector<int> visible = grid.VisibleColumns();
  if (visible.empty() || (!grid.BestFit() && !grid.StretchColumns())) return;
  std::vector<int> widths;
  for (int column : visible) {
    const GridColumn& c = grid.Columns()[static_cast<std::size_t>(column)];
    widths.push_back(std::max(c.Width, c.MinWidth));
  }
  if (grid.BestFit()) {
    HDC dc = GetDC(native.Window);
    HFONT title = native.TitleFont != nullptr ? native.TitleFont : native.Font;
    HGDIOBJ old = SelectObject(dc, title);
    const int rows = grid.Source() != nullptr ? grid.Source()->RecordCount() : 0;
    for (std::size_t i = 0; i < visible.size(); ++i) {
      const GridColumn& c = grid.Columns()[static_cast<std::size_t>(visible[i])];
      // A check box column has no text to measure, so it keeps the larger of Width and MinWidth
      // from above.
      if (c.CheckBox) continue;
      SelectObject(dc, title);
      // The caption and the cells have different fonts, so the selection changes twice per column.
      // A caption 60 wide and a widest cell of 70 give max(74, 82) = 82, unless MinWidth is
      // larger.
      int width = TextWidth(dc, c.Caption) + 14;
      SelectObject(dc, native.Font);
      for (int row = 0; row < std::min(rows, kFittedRows); ++row)
        width = std::max(width, TextWidth(dc, grid.CellText(row, visible[i])) + 12);
      widths[i] = std::max(width, c.MinWidth);
    }
    // The device context must not keep one of the grid's fonts, because SyncAppearance deletes
    // them later.
    SelectObject(dc, old);
    ReleaseDC(native.Window, dc);
  } else {
    RECT client{};
    GetClientRect(native.Window, &client);
    int total = 0;
    for (int width : widths)
      total += width;
    int left = client.right;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const GridColumn& c = grid.Columns()[static_cast<std::size_t>(visible[i])];
      // The last column takes what is left, and with it the rounding. A client width of 301 and
      // widths 100, 200, 100 give 75, 150 and 76. MinWidth can still push the sum past the client
      // area. The wider type keeps the product from overflowing, and the limit of 1 avoids
      // dividing by zero.
      const int share = i + 1 == widths.size()
                            ? left
                            : static_cast<int>(static_cast<long long>(client.right) * widths[i] /
                                               std::max(total, 1));
      widths[i] = std::max(share, c.MinWidth);
      left -= widths[i];
    }
  }
  for (std::size_t i = 0; i < widths.size(); ++i)
    SendMessageW(native.Window, LVM_SETCOLUMNWIDTH, i, widths[i]);
}

}  // namespace r10::ui::win32
