// The window procedure's side of the Win32 backend: native input becomes the
// core's user entry points, and nothing our own copying causes is taken for
// the user's doing.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/HostedControl.h"
#include "ui/LookupComboBox.h"
#include "ui/Menu.h"
#include "ui/win32/Realiser.h"
#include "ui/win32/Win32Services.h"

namespace r10::ui::win32 {
namespace {

// The selection's system colours (COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT).
constexpr Color kHighlight = 0xFF00000D;
constexpr Color kHighlightText = 0xFF00000E;

// GetKeyState is negative while a key is down. For system keys, bit 29 of the message's flags also
// tells that Alt was held when the key was pressed.
ShiftState CurrentShift(bool system, LPARAM flags) {
  ShiftState shift = ssNone;
  if (GetKeyState(VK_SHIFT) < 0) shift = shift | ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift = shift | ssCtrl;
  if (GetKeyState(VK_MENU) < 0 || (system && (flags & (1 << 29)) != 0)) shift = shift | ssAlt;
  return shift;
}

bool IsEdit(Kind kind) {
  return kind == Kind::Edit || kind == Kind::Memo || kind == Kind::NumEdit;
}

bool IsButton(Kind kind) {
  return kind == Kind::CheckBox || kind == Kind::RadioButton || kind == Kind::RadioItem;
}

bool IsClickable(Kind kind) {
  return kind == Kind::SpeedButton || kind == Kind::ToolButton;
}

}  // namespace

// Runs one message and reports whether it is dealt with, in which case result is the answer.
// Exceptions stop here, because they must not travel through the Windows code that called the
// procedure; they go to Fail, and the message then counts as handled.
bool Realiser::Handle(Native& native, UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  bool handled = false;
  {
    // The inner block ends before depth_ is tested below, so this call no longer counts itself
    // there. Handlers can pump messages and enter Handle again, and an outer call may still be
    // using its native.
    const Nesting nested(depth_);
    try {
      if (native.Comp == nullptr) {
        // Our message-only window.
        if (message == kRunPosted) {
          // Cleared before the work runs, so that the flag does not stay set if ProcessMessages
          // throws.
          postedScheduled_ = false;
          if (app_ != nullptr) app_->ProcessMessages();
        } else if (message == kRealisePending) {
          RealisePending();
        }
        handled = true;
      } else {
        handled = HandleMessage(native, message, w, l, result);
      }
    } catch (...) {
      Fail(std::current_exception());
      handled = true;
    }
  }
  // Natives of windows destroyed meanwhile are freed once no procedure of
  // ours runs.
  if (depth_ == 0) graveyard_.clear();
  return handled;
}

// Reports an error through the application, and drops it when there is none. Nothing may escape
// from here, since Handle calls this from inside its own catch block.
void Realiser::Fail(const std::exception_ptr& error) {
  if (app_ == nullptr) return;
  try {
    app_->HandleException(error);
  } catch (...) {
    // The error box itself failed: nothing is left to tell the user with.
  }
}

// Routes one message by its kind and by the type of the native it reached. Messages that Windows
// sends to a parent about a child (commands, notifications, colours, owner drawing) are first led
// back to the child's native through byWindow_. Returning false leaves the message to the default
// processing.
bool Realiser::HandleMessage(Native& native, UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  bool handled = false;
  HWND window = native.Window;
  Form* form = native.Comp->OwningForm();
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // An open list takes its own keys until it closes.
      if ((native.Type == Kind::ComboBox || native.Type == Kind::LookupComboBox) &&
          SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0) != FALSE) {
        break;
      }
      // So does an open calendar; Wine keeps its calendar window while closed,
      // so being there is not being open.
      if (native.Type == Kind::DateEdit) {
        const auto calendar = reinterpret_cast<HWND>(SendMessageW(window, DTM_GETMONTHCAL, 0, 0));
        if (calendar != nullptr && IsWindowVisible(calendar)) break;
      }
      // KeyDown stands first so that it runs for both messages. A plain key then counts as handled
      // whatever the core made of it, so the native control doesn't act on it a second time. A
      // system key passes on unless consumed, which keeps Alt+F4 and the like working.
      handled = KeyDown(native, w, l, message == WM_SYSKEYDOWN) || message == WM_KEYDOWN;
      break;
    case WM_KEYUP:
      // A button would click itself on the space bar's release.
      handled = IsButton(native.Type);
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      if ((native.Type == Kind::ComboBox || native.Type == Kind::LookupComboBox) &&
          SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0) != FALSE) {
        break;
      }
      if (swallowChar_) {
        // One consumed key drops one character; the flag is spent here.
        swallowChar_ = false;
        handled = true;
      } else if (message == WM_CHAR && w >= 0xD800 && w < 0xDC00) {
        // The first half of a character beyond the 16-bit range.
        highSurrogate_ = static_cast<wchar_t>(w);
        handled = true;
      } else if (message == WM_CHAR) {
        Char(native, w);
        handled = true;
      }
      break;
    case WM_SETFOCUS:
      NativeFocus(native);
      // The core may have sent the focus elsewhere or destroyed the window. Default processing
      // would then show a caret or focus mark in a control that doesn't have the focus.
      handled = native.Dead || GetFocus() != window;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsEdit(native.Type)) {
        auto& edit = static_cast<Edit&>(*native.Comp);
        // The low word of the answer is the character position in the native text, which CharIndex
        // turns into an index into the core's text.
        const auto at = static_cast<DWORD>(SendMessageW(window, EM_CHARFROMPOS, 0, l));
        const int caret = CharIndex(edit.Text(), LOWORD(at));
        UserAction(edit, [&] { edit.UserClickAt(caret); });
        // Dragging with the button held selects from where the click put
        // the caret.
        if (!native.Dead && edit.Focused()) {
          // The click's handlers may have destroyed the edit or refused it the focus, so a drag
          // starts only after both were checked. The capture keeps mouse messages coming when the
          // pointer leaves the window.
          native.Pressed = true;
          native.DragAnchor = edit.Caret();
          SetCapture(window);
        }
        handled = true;
      } else if (native.Type == Kind::Grid) {
        GridClick(native, l, message == WM_LBUTTONDBLCLK);
        handled = true;
      } else if (IsClickable(native.Type)) {
        // A double click is passed on as a plain press, so the second of two quick clicks presses
        // the button too.
        SpeedButtonMouse(native, WM_LBUTTONDOWN, l);
        handled = true;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
      if (IsEdit(native.Type) && native.Pressed) {
        EditDrag(native, message, l);
        handled = true;
      } else if (IsClickable(native.Type)) {
        SpeedButtonMouse(native, message, l);
        handled = true;
      }
      break;
    case WM_RBUTTONDOWN:
      // The list view would move its own selection.
      handled = native.Type == Kind::Grid;
      break;
    case WM_RBUTTONUP:
      if (native.Type == Kind::Grid) {
        POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(window, &at);
        // Default processing would normally make this message from the button's release, but it
        // isn't reached for the grid. WM_CONTEXTMENU carries screen coordinates, hence the
        // conversion above.
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(at.x, at.y));
        handled = true;
      }
      break;
    case WM_CONTEXTMENU: {
      auto* control = dynamic_cast<Control*>(native.Comp);
      // Handled only if the control or one of its ancestors has a popup menu; otherwise the native
      // control's own menu may still open.
      for (Control* c = control; c != nullptr && !handled; c = c->Parent()) {
        if (c->GetPopupMenu() != nullptr) handled = true;
      }
      if (handled) ContextMenu(native, l);
      break;
    }
    case WM_COMMAND:
      // A zero l means that the command came from a menu or an accelerator and not from a control.
      if (l != 0) {
        auto it = byWindow_.find(reinterpret_cast<HWND>(l));
        if (it != byWindow_.end()) handled = Command(*it->second, HIWORD(w));
      }
      break;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(l);
      auto it = byWindow_.find(header.hwndFrom);
      if (it != byWindow_.end()) handled = Notify(*it->second, header, result);
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
      auto it = byWindow_.find(reinterpret_cast<HWND>(l));
      if (it != byWindow_.end()) {
        handled = ColorMessage(*it->second, reinterpret_cast<HDC>(w), result);
      }
      break;
    }
    case WM_MEASUREITEM: {
      auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      // Asked while the owner-drawn combo box is being made.
      if (creating_ != nullptr && creating_->Type == Kind::ComboBox) {
        item.itemHeight = static_cast<UINT>(static_cast<ComboBox*>(creating_->Comp)->ItemHeight());
        result = TRUE;
        handled = true;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(l);
      auto it = byWindow_.find(item.hwndItem);
      if (it != byWindow_.end() && it->second->Type == Kind::ComboBox) {
        DrawOwnerItem(*it->second, item);
        result = TRUE;
        handled = true;
      }
      break;
    }
    case WM_ERASEBKGND:
      if (native.Type == Kind::Form || native.Type == Kind::Panel || native.Type == Kind::ToolBar ||
          native.Type == Kind::Container || native.Type == Kind::SpeedButton ||
          native.Type == Kind::ToolButton || native.Type == Kind::Bevel ||
          native.Type == Kind::Graphic || native.Type == Kind::RadioGroup) {
        RECT area{};
        GetClientRect(window, &area);
        Native* back = &native;
        auto* panel = dynamic_cast<Panel*>(native.Comp);
        const bool own = native.Type == Kind::Form || native.Type == Kind::ToolBar ||
                         native.Type == Kind::Container || native.Type == Kind::RadioGroup ||
                         (panel != nullptr && panel->Opaque());
        // A kind with no background of its own is filled with its parent's brush, which makes it
        // look transparent. If the parent is missing or has no native, its own brush serves.
        if (!own) {
          auto* control = static_cast<Control*>(native.Comp);
          if (control->Parent() != nullptr) {
            if (Native* parent = Find(*control->Parent())) back = parent;
          }
        }
        FillRect(reinterpret_cast<HDC>(w), &area, BrushOf(*back));
        result = 1;
        handled = true;
      }
      break;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      if (native.Type == Kind::Panel || native.Type == Kind::ToolBar ||
          native.Type == Kind::Container || native.Type == Kind::SpeedButton ||
          native.Type == Kind::ToolButton || native.Type == Kind::Bevel ||
          native.Type == Kind::Graphic ||
          (native.Type == Kind::NumEdit && !static_cast<WinControl*>(native.Comp)->Focused())) {
        if (message == WM_PRINTCLIENT) {
          // BeginPaint has the background erased for WM_PAINT. Printing into a given device
          // context has no such step, so it is asked for here.
          if (native.Type != Kind::NumEdit) SendMessageW(window, WM_ERASEBKGND, w, 0);
          if (native.Type == Kind::NumEdit) {
            PaintNumEdit(native, reinterpret_cast<HDC>(w));
          } else {
            Paint(native, reinterpret_cast<HDC>(w));
          }
        } else {
          PAINTSTRUCT paint{};
          // BeginPaint and EndPaint also mark the area as valid; without them Windows would keep
          // sending WM_PAINT.
          HDC dc = BeginPaint(window, &paint);
          if (native.Type == Kind::NumEdit) {
            PaintNumEdit(native, dc);
          } else {
            Paint(native, dc);
          }
          EndPaint(window, &paint);
        }
        handled = true;
      }
      break;
    case WM_SETCURSOR:
      if (CurrentCursor() == Cursor::HourGlass) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // TRUE stops Windows from setting the control's own cursor afterwards.
        result = TRUE;
        handled = true;
      }
      break;
    case WM_CLOSE:
      if (native.Type == Kind::Form) {
        UserAction(*form, [&] { form->Close(); });
        // Default processing would destroy the window at once; whether the form goes is left to
        // its Close.
        handled = true;
      }
      break;
    case WM_SIZE:
      // Not marked as handled, so default processing still sees the new size.
      if (native.Type == Kind::Form) Layout(*form);
      break;
    default:
      break;
  }
  // A window destroyed by a handler must not get default processing. Reading Dead is still
  // possible here because graveyard_ is emptied only at depth zero.
  return handled || native.Dead;
}

// Offers the key to the form, not to the control, and returns whether it was consumed. Without an
// owning form nothing is consumed.
bool Realiser::KeyDown(Native& native, WPARAM key, LPARAM flags, bool system) {
  Form* form = native.Comp->OwningForm();
  if (form == nullptr) return false;
  const ShiftState shift = CurrentShift(system, flags);
  bool consumed = false;
  // Cleared before the handlers run, so that a character arriving while they pump messages isn't
  // dropped because of an earlier key.
  swallowChar_ = false;
  UserAction(*form, [&] { consumed = form->UserKeyDown(static_cast<VirtualKey>(key), shift); });
  // The character Windows makes of a consumed key is dropped.
  swallowChar_ = consumed;
  return consumed;
}

void Realiser::Char(Native& native, WPARAM key) {
  Form* form = native.Comp->OwningForm();
  if (form == nullptr) return;
  auto c = static_cast<ui::Char>(key);
  if (key >= 0xDC00 && key < 0xE000 && highSurrogate_ != 0) {
    // Joins the two halves of a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    c = 0x10000 + ((static_cast<ui::Char>(highSurrogate_) - 0xD800) << 10) + (c - 0xDC00);
  }
  // Cleared whatever came, so a first half with no partner can't join a later character.
  highSurrogate_ = 0;
  UserAction(*form, [&] { form->UserKeyPress(c); });
}

// Brings the core's focus in line with the window that Windows just focused, then puts the native
// focus where the core wants it. While mirroring_ is above zero the change is our own copying, and
// answering it would send it round again.
void Realiser::NativeFocus(Native& native) {
  if (mirroring_ > 0) return;
  Form* form = native.Comp->OwningForm();
  if (form == nullptr) return;
  if (native.Type == Kind::Form) {
    // The form's window doesn't keep the focus for itself; FocusNative places it according to the
    // form.
    FocusNative(*form);
    return;
  }
  auto* control = dynamic_cast<WinControl*>(native.Comp);
  if (control == nullptr) return;
  if (form->ActiveControl() != control) {
    UserAction(*control, [&] {
      // If the control can't take the focus, the core's stays where it was, and the FocusNative
      // call below moves the native one back.
      if (control->CanFocus()) control->SetFocus();
    });
  }
  // Where the core left the focus is where it is.
  if (!native.Dead) FocusNative(*form);
}

bool Realiser::Command(Native& child, WORD code) {
  // Setting a native's text or state can raise the same notifications as the user does, so they
  // are ignored while we copy.
  if (mirroring_ > 0) return false;
  Component& component = *child.Comp;
  switch (child.Type) {
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (code != BN_CLICKED) return false;
      UserAction(component, [&] { static_cast<Control&>(component).UserClick(); });
      return true;
    case Kind::RadioItem:
      if (code != BN_CLICKED) return false;
      // The buttons of a radio group share one component, the group; Index tells which of them was
      // clicked.
      UserAction(component, [&] { static_cast<RadioGroup&>(component).UserChoose(child.Index); });
      return true;
    case Kind::Label:
      if (code == STN_CLICKED) {
        UserAction(component, [&] { static_cast<Control&>(component).UserClick(); });
        return true;
      }
      if (code == STN_DBLCLK) {
        auto& control = static_cast<Control&>(component);
        UserAction(component, [&] {
          // DblClick is called directly, so visibility and enabling are checked here first.
          if (control.VisibleInForm() && control.EnabledInForm()) control.DblClick();
        });
        return true;
      }
      return false;
    case Kind::ComboBox:
    case Kind::LookupComboBox: {
      if (code == CBN_DROPDOWN) {
        child.Dropped = true;
        return true;
      }
      // A choice counts only between the list's opening and its end. Dropped is cleared before the
      // handlers run, so one opening reports at most one choice; a cancelled list reports -1.
      if ((code != CBN_SELENDOK && code != CBN_SELENDCANCEL) || !child.Dropped) return false;
      child.Dropped = false;
      const int index = code == CBN_SELENDOK
                            ? static_cast<int>(SendMessageW(child.Window, CB_GETCURSEL, 0, 0))
                            : -1;
      UserAction(component, [&] {
        if (child.Type == Kind::ComboBox) {
          static_cast<ComboBox&>(component).UserChoose(index);
        } else {
          static_cast<LookupComboBox&>(component).UserChoose(index);
        }
      });
      return true;
    }
    case Kind::Edit:
    case Kind::Memo:
    case Kind::NumEdit: {
      // Text changed by other means than keys (the edit's own menu, an
      // input method): the core takes it as the user's.
      if (code != EN_CHANGE) return false;
      const int length = GetWindowTextLengthW(child.Window);
      // One more than the length, for the terminating zero that GetWindowTextW writes.
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      GetWindowTextW(child.Window, text.data(), length + 1);
      const std::string narrow = Narrow(text.c_str(), length);
      DWORD from = 0;
      DWORD to = 0;
      SendMessageW(child.Window, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                   reinterpret_cast<LPARAM>(&to));
      const int start = CharIndex(narrow, static_cast<int>(from));
      const int end = CharIndex(narrow, static_cast<int>(to));
      UserAction(component, [&] {
        // The core wants a start and a length, both counted in its own characters, while the
        // native selection is a pair of positions in the UTF-16 text.
        static_cast<Edit&>(component).TextChangedByUser(narrow, start, end - start);
      });
      return true;
    }
    default:
      return false;
  }
}

bool Realiser::Notify(Native& child, NMHDR& header, LRESULT& result) {
  if (child.Type == Kind::Hosted) {
    auto& hosted = static_cast<HostedControl&>(*child.Comp);
    if (mirroring_ > 0) return false;
    bool handled = false;
    std::intptr_t answer = 0;
    UserAction(hosted, [&] { handled = hosted.WindowNotified(&header, answer); });
    result = static_cast<LRESULT>(answer);
    return handled;
  }
  if (child.Type == Kind::Grid) {
    auto& grid = static_cast<DBGrid&>(*child.Comp);
    const std::vector<int> visible = grid.VisibleColumns();
    // List view columns are numbered without the hidden ones. If columns 0, 2 and 3 are visible,
    // sub-item 1 is column 2; a number out of range gives -1.
    auto columnOf = [&](int sub) {
      return sub >= 0 && sub < static_cast<int>(visible.size())
                 ? visible[static_cast<std::size_t>(sub)]
                 : -1;
    };
    switch (header.code) {
      // The list view asks for the text of a cell when it needs it. This is answered during
      // mirroring too, or cells would come out blank.
      case LVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return true;
        const int column = columnOf(info.item.iSubItem);
        std::wstring text;
        // A check box column gives empty text, because GridCustomDraw paints the box itself.
        if (column >= 0 && !grid.Columns()[static_cast<std::size_t>(column)].CheckBox) {
          text = Wide(grid.CellText(info.item.iItem, column));
        }
        // Cuts the text to the list view's buffer, leaving room for the terminating zero.
        lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
        return true;
      }
      case LVN_COLUMNCLICK: {
        if (mirroring_ > 0) return true;
        const int column = columnOf(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
        // Row -1 stands for the heading.
        UserAction(grid, [&] { grid.UserClickCell(-1, column); });
        return true;
      }
      case NM_CUSTOMDRAW:
        result = GridCustomDraw(child, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        return true;
      default:
        return false;
    }
  }
  if (child.Type == Kind::DateEdit && header.code == DTN_DATETIMECHANGE) {
    if (mirroring_ > 0) return true;
    auto& change = reinterpret_cast<NMDATETIMECHANGE&>(header);
    auto& edit = static_cast<DateEdit&>(*child.Comp);
    std::string text;
    // Any other flag means that no date is set, and the text then stays empty.
    if (change.dwFlags == GDT_VALID) {
      platform::DateParts parts;
      parts.Year = change.st.wYear;
      parts.Month = change.st.wMonth;
      parts.Day = change.st.wDay;
      const auto& settings = platform::LibraryFormatSettings();
      text = platform::FormatDateTime(settings.ShortDateFormat, platform::EncodeDateTime(parts),
                                      settings);
    }
    // The length in the core's characters puts the caret at the end with nothing selected.
    const int length = CharIndex(text, static_cast<int>(Wide(text).size()));
    UserAction(edit, [&] { edit.TextChangedByUser(text, length, 0); });
    return true;
  }
  return false;
}

bool Realiser::ColorMessage(Native& child, HDC dc, LRESULT& result) {
  auto* control = dynamic_cast<Control*>(child.Comp);
  if (control == nullptr) return false;
  Native* back = &child;
  auto* label = dynamic_cast<Label*>(control);
  // A transparent label takes the brush and background colour of its parent, and its text is drawn
  // without a filled background so that the two match.
  if (label != nullptr && label->Transparent() && control->Parent() != nullptr) {
    if (Native* parent = Find(*control->Parent())) back = parent;
    SetBkMode(dc, TRANSPARENT);
  }
  SetTextColor(dc, ColorOf(control->EnabledInForm() ? control->GetFont().Colour : clGrayText));
  SetBkColor(dc, ColorOf(static_cast<Control*>(back->Comp)->GetColor()));
  result = reinterpret_cast<LRESULT>(BrushOf(*back));
  return true;
}

void Realiser::ContextMenu(Native& native, LPARAM at) {
  PopupMenu* menu = nullptr;
  for (Control* c = dynamic_cast<Control*>(native.Comp); c != nullptr && menu == nullptr;
       c = c->Parent()) {
    menu = c->GetPopupMenu();
  }
  Form* form = native.Comp->OwningForm();
  Native* formNative = form != nullptr ? Find(*form) : nullptr;
  if (menu == nullptr || formNative == nullptr) return;
  HMENU popup = CreatePopupMenu();
  const auto& items = menu->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = *items[i];
    if (!item.Visible()) continue;
    if (item.IsSeparator()) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string text = item.Caption();
    if (item.GetShortCut()) text += "\t" + ShortCutToText(item.GetShortCut());
    // The command is the item's index plus one, because TrackPopupMenuEx returns 0 when nothing is
    // chosen. Hidden items are skipped but keep their number, so item 2 is always command 3.
    AppendMenuW(popup, MF_STRING | (item.Enabled() ? 0u : static_cast<UINT>(MF_GRAYED)), i + 1,
                Wide(text).c_str());
  }
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // A position of -1 is how Windows marks a menu asked for with the keyboard.
  if (at == -1) {
    // From the keyboard: under the control.
    RECT place{};
    GetWindowRect(native.Window, &place);
    point = POINT{place.left, place.bottom};
  }
  // The owner must be in the foreground, or the menu might not close when the user clicks
  // elsewhere.
  SetForegroundWindow(formNative->Window);
  // TPM_RETURNCMD hands back the choice directly, so the item is run below and not through a
  // WM_COMMAND.
  const int chosen = TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                      point.x, point.y, formNative->Window, nullptr);
  DestroyMenu(popup);
  if (chosen <= 0 || static_cast<std::size_t>(chosen) > items.size()) return;
  MenuItem& item = *items[static_cast<std::size_t>(chosen - 1)];
  UserAction(item, [&] { item.Click(); });
}

void Realiser::GridClick(Native& native, LPARAM at, bool twice) {
  auto& grid = static_cast<DBGrid&>(*native.Comp);
  LVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  SendMessageW(native.Window, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  const std::vector<int> visible = grid.VisibleColumns();
  // Clicks beside the cells choose nothing, but still give the grid the focus.
  if (hit.iItem < 0 || hit.iSubItem < 0 || hit.iSubItem >= static_cast<int>(visible.size())) {
    UserAction(grid, [&] {
      if (grid.CanFocus() && !grid.Focused()) grid.SetFocus();
    });
    return;
  }
  const int column = visible[static_cast<std::size_t>(hit.iSubItem)];
  UserAction(grid, [&] {
    if (twice) {
      grid.UserDoubleClickCell(hit.iItem, column);
    } else {
      grid.UserClickCell(hit.iItem, column);
    }
  });
}

LRESULT Realiser::GridCustomDraw(Native& native, NMLVCUSTOMDRAW& draw) {
  auto& grid = static_cast<DBGrid&>(*native.Comp);
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // The list view asks in stages: each answer here requests the next finer one, from control
      // to row and from row to cell.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      // Our colours, not the list view's selection colours.
      draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
      const int row = static_cast<int>(draw.nmcd.dwItemSpec);
      const std::vector<int> visible = grid.VisibleColumns();
      if (draw.iSubItem < 0 || draw.iSubItem >= static_cast<int>(visible.size())) {
        return CDRF_DODEFAULT;
      }
      const int column = visible[static_cast<std::size_t>(draw.iSubItem)];
      CellStyle style{grid.GetFont().Colour, grid.GetColor()};
      // SelectedIndex is compared with the sub-item and not with the column, so it counts visible
      // columns only.
      const bool selected = row == grid.Row() && draw.iSubItem == grid.SelectedIndex();
      if (selected) style = CellStyle{kHighlightText, kHighlight};
      if (Form* form = grid.OwningForm()) {
        form->App().Dispatch([&] {
          CellStyle asked = grid.StyleOf(row, column);
          // A handler's own colours win over the selection's.
          if (!selected || asked.Brush != grid.GetColor() ||
              asked.FontColor != grid.GetFont().Colour) {
            style = asked;
          }
        });
      }
      draw.clrText = ColorOf(style.FontColor);
      draw.clrTextBk = ColorOf(style.Brush);
      if (!grid.Columns()[static_cast<std::size_t>(column)].CheckBox) return CDRF_NEWFONT;
      RECT cell{};
      // The rectangle is also the request: top holds the sub-item and left the wanted part. For
      // sub-item 0, LVIR_BOUNDS would mean the whole row, so LVIR_LABEL is used.
      cell.top = draw.iSubItem;
      cell.left = draw.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
      SendMessageW(native.Window, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&cell));
      HBRUSH brush = CreateSolidBrush(draw.clrTextBk);
      FillRect(draw.nmcd.hdc, &cell, brush);
      DeleteObject(brush);
      // At most 13 pixels, with at least one free above and below. A cell 17 high gives 13,
      // starting 2 below its top; one 12 high gives 10, starting 1 below.
      const int size = std::min(13, static_cast<int>(cell.bottom - cell.top) - 2);
      RECT box{(cell.left + cell.right - size) / 2, (cell.top + cell.bottom - size) / 2, 0, 0};
      box.right = box.left + size;
      box.bottom = box.top + size;
      DrawCheckBox(draw.nmcd.hdc, box, grid.CellText(row, column) == "1",
                   GetSysColor(COLOR_WINDOWTEXT));
      // The cell is fully painted, so the list view must not draw over it.
      return CDRF_SKIPDEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

void Realiser::EditDrag(Native& native, UINT message, LPARAM at) {
  auto& edit = static_cast<Edit&>(*native.Comp);
  if (message == WM_LBUTTONUP || message == WM_MOUSELEAVE) {
    native.Pressed = false;
    // The capture may already belong to another window, which must keep it.
    if (GetCapture() == native.Window) ReleaseCapture();
    return;
  }
  const auto position = static_cast<DWORD>(SendMessageW(native.Window, EM_CHARFROMPOS, 0, at));
  const int caret = CharIndex(edit.Text(), LOWORD(position));
  // The selection runs between the anchor and the mouse.
  const int start = std::min(native.DragAnchor, caret);
  const int length = std::abs(caret - native.DragAnchor);
  // Many mouse moves stay on the same character; these don't bother the core.
  if (start == edit.SelStart() && length == edit.SelLength()) return;
  UserAction(edit, [&] { edit.TextChangedByUser(edit.Text(), start, length); });
}

void Realiser::SpeedButtonMouse(Native& native, UINT message, LPARAM at) {
  auto& button = static_cast<Control&>(*native.Comp);
  HWND window = native.Window;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (!button.EnabledInForm()) return;
      native.Pressed = true;
      // With the capture, the release arrives here even outside the button, so Pressed can't be
      // left set by dragging off it.
      SetCapture(window);
      InvalidateRect(window, nullptr, TRUE);
      return;
    case WM_MOUSEMOVE:
      if (!native.Hot) {
        native.Hot = true;
        // Windows reports the mouse's leaving once per request, so it is asked for again each time
        // the pointer enters.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        InvalidateRect(window, nullptr, TRUE);
      }
      return;
    case WM_MOUSELEAVE:
      native.Hot = false;
      InvalidateRect(window, nullptr, TRUE);
      return;
    case WM_LBUTTONUP: {
      if (!native.Pressed) return;
      // The state is reset before the click runs, because its handler may open another window or
      // destroy this one.
      native.Pressed = false;
      ReleaseCapture();
      InvalidateRect(window, nullptr, TRUE);
      RECT area{};
      GetClientRect(window, &area);
      const POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
      // Releasing the mouse outside the button cancels the click.
      if (PtInRect(&area, point)) UserAction(button, [&] { button.UserClick(); });
      return;
    }
    default:
      return;
  }
}

}  // namespace r10::ui::win32
