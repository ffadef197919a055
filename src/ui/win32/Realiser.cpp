#include "ui/win32/Realiser.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "forms/NumEdit.h"
#include "platform/ApplicationWindow.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/LookupComboBox.h"

namespace r10::ui::win32 {
namespace {

constexpr const wchar_t* kFormClass = L"R10Form";
constexpr const wchar_t* kPanelClass = L"R10Panel";
constexpr const wchar_t* kGraphicClass = L"R10Graphic";
constexpr const wchar_t* kMessagesClass = L"R10Messages";
// How many items a dropped-down list shows.
constexpr int kDropDownItems = 8;

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                              DWORD_PTR data) {
  auto* native = reinterpret_cast<Native*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, SubclassProc, 1);
    native->Window = nullptr;
    return DefSubclassProc(window, message, w, l);
  }
  LRESULT result = 0;
  if (!native->Dead && native->Owner->Handle(*native, message, w, l, result)) return result;
  return DefSubclassProc(window, message, w, l);
}

LRESULT CALLBACK MessagesProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* realiser = reinterpret_cast<Realiser*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (realiser != nullptr && (message == kRunPosted || message == kRealisePending)) {
    Native none;
    LRESULT result = 0;
    realiser->Handle(none, message, w, l, result);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.hInstance = ThisModule();
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.lpfnWndProc = DefWindowProcW;
  description.style = CS_DBLCLKS;
  description.lpszClassName = kFormClass;
  RegisterClassExW(&description);
  description.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  description.lpszClassName = kPanelClass;
  RegisterClassExW(&description);
  description.lpszClassName = kGraphicClass;
  RegisterClassExW(&description);
  description.style = 0;
  description.lpfnWndProc = MessagesProc;
  description.lpszClassName = kMessagesClass;
  RegisterClassExW(&description);
}

Kind KindOf(Component& component) {
  if (dynamic_cast<Form*>(&component)) return Kind::Form;
  if (dynamic_cast<forms::TNumEdit*>(&component)) return Kind::NumEdit;
  if (dynamic_cast<DateEdit*>(&component)) return Kind::DateEdit;
  if (dynamic_cast<Memo*>(&component)) return Kind::Memo;
  if (dynamic_cast<Edit*>(&component)) return Kind::Edit;
  if (dynamic_cast<ComboBox*>(&component)) return Kind::ComboBox;
  if (dynamic_cast<LookupComboBox*>(&component)) return Kind::LookupComboBox;
  if (dynamic_cast<DBGrid*>(&component)) return Kind::Grid;
  if (dynamic_cast<CheckBox*>(&component)) return Kind::CheckBox;
  if (dynamic_cast<RadioButton*>(&component)) return Kind::RadioButton;
  if (dynamic_cast<RadioGroup*>(&component)) return Kind::RadioGroup;
  if (dynamic_cast<ToolBar*>(&component)) return Kind::ToolBar;
  if (dynamic_cast<Panel*>(&component)) return Kind::Panel;
  if (dynamic_cast<SpeedButton*>(&component)) return Kind::SpeedButton;
  if (dynamic_cast<ToolButton*>(&component)) return Kind::ToolButton;
  if (dynamic_cast<Bevel*>(&component)) return Kind::Bevel;
  if (dynamic_cast<Label*>(&component)) return Kind::Label;
  if (dynamic_cast<WinControl*>(&component)) return Kind::Container;
  return Kind::Graphic;
}

bool IsEditKind(Kind kind) {
  return kind == Kind::Edit || kind == Kind::Memo || kind == Kind::NumEdit;
}

bool IsComboKind(Kind kind) {
  return kind == Kind::ComboBox || kind == Kind::LookupComboBox;
}

DWORD FormStyle(const Form& form, DWORD& exStyle) {
  exStyle = WS_EX_CONTROLPARENT;
  DWORD style = WS_CLIPCHILDREN;
  switch (form.BorderStyle()) {
    case FormBorderStyle::None:
      return style | WS_POPUP;
    case FormBorderStyle::Single:
      style |= WS_CAPTION | WS_BORDER;
      break;
    case FormBorderStyle::Sizeable:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case FormBorderStyle::Dialog:
      style |= WS_CAPTION | WS_BORDER;
      exStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  const unsigned icons = form.GetBorderIcons();
  if ((icons & biSystemMenu) != 0) {
    style |= WS_SYSMENU;
    if (form.BorderStyle() != FormBorderStyle::Dialog) {
      if ((icons & biMinimize) != 0) style |= WS_MINIMIZEBOX;
      if ((icons & biMaximize) != 0) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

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
    style = (style & ~static_cast<DWORD>(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL;
    const ScrollBars bars = memo.GetScrollBars();
    if (bars == ScrollBars::Vertical || bars == ScrollBars::Both) style |= WS_VSCROLL;
    if (bars == ScrollBars::Horizontal || bars == ScrollBars::Both) {
      style |= WS_HSCROLL | ES_AUTOHSCROLL;
    }
  }
  if (kind == Kind::NumEdit) {
    const auto alignment = static_cast<const forms::TNumEdit&>(edit).Alignment();
    if (alignment == Alignment::RightJustify) style |= ES_RIGHT;
    if (alignment == Alignment::Center) style |= ES_CENTER;
  }
  return style;
}

struct DisabledWindows {
  HWND Self;
  std::vector<HWND> Windows;
};

BOOL CALLBACK CollectEnabled(HWND window, LPARAM data) {
  auto* state = reinterpret_cast<DisabledWindows*>(data);
  if (window != state->Self && IsWindowVisible(window) && IsWindowEnabled(window)) {
    state->Windows.push_back(window);
  }
  return TRUE;
}

int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  *reinterpret_cast<bool*>(data) = true;
  return 0;
}

SYSTEMTIME SystemTimeOf(platform::TDateTime date) {
  const platform::DateParts parts = platform::DecodeDateTime(date);
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(parts.Year);
  time.wMonth = static_cast<WORD>(parts.Month);
  time.wDay = static_cast<WORD>(parts.Day);
  return time;
}

}  // namespace

Native::~Native() {
  if (Font != nullptr) DeleteObject(Font);
  if (Brush != nullptr) DeleteObject(Brush);
}

Realiser::Realiser() {
  RegisterClasses();
  messages_ = CreateWindowExW(0, kMessagesClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              ThisModule(), nullptr);
  SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Realiser::~Realiser() {
  std::vector<Native*> forms;
  for (auto& [component, native] : natives_) {
    if (native->Type == Kind::Form && native->Window != nullptr) forms.push_back(native.get());
  }
  for (Native* form : forms)
    DestroyWindow(form->Window);
  if (messages_ != nullptr) DestroyWindow(messages_);
}

Native* Realiser::Find(const Component& component) const {
  auto it = natives_.find(&component);
  return it == natives_.end() ? nullptr : it->second.get();
}

HWND Realiser::FocusWindow(const WinControl& control) const {
  Native* native = Find(control);
  if (native == nullptr) return nullptr;
  if (native->Type == Kind::RadioGroup && !native->Items.empty()) {
    const int index = static_cast<const RadioGroup&>(control).ItemIndex();
    if (index >= 0 && index < static_cast<int>(native->Items.size())) {
      return native->Items[static_cast<std::size_t>(index)]->Window;
    }
    return native->Items.front()->Window;
  }
  return native->Window;
}

HWND Realiser::Create(Native& native, DWORD exStyle, const wchar_t* windowClass, DWORD style,
                      HWND parent) {
  creating_ = &native;
  native.Window = CreateWindowExW(
      exStyle, windowClass, L"", style, 0, 0, 0, 0, parent,
      (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId_++)) : nullptr,
      ThisModule(), nullptr);
  creating_ = nullptr;
  if (native.Window == nullptr) {
    throw Error("CreateWindowEx: " + std::to_string(GetLastError()));
  }
  Subclass(native);
  // Later siblings lie over earlier ones, as they are painted after them;
  // bevels are decoration under everything.
  if ((style & WS_CHILD) != 0) {
    SetWindowPos(native.Window, native.Type == Kind::Bevel ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return native.Window;
}

void Realiser::Subclass(Native& native) {
  byWindow_[native.Window] = &native;
  SetWindowSubclass(native.Window, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(&native));
}

Native& Realiser::Realise(Form& form) {
  auto native = std::make_unique<Native>();
  native->Owner = this;
  native->Comp = &form;
  native->Type = Kind::Form;
  native->Font = MakeFont(form.GetFont());
  Native& result = *native;
  natives_[&form] = std::move(native);
  DWORD exStyle = 0;
  const DWORD style = FormStyle(form, exStyle);
  ++mirroring_;
  Create(result, exStyle, kFormClass, style,
         static_cast<HWND>(platform::EnsureApplicationWindow()));
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, result.Window,
                                 nullptr, ThisModule(), nullptr);
  tooltips_[&form] = tooltip;
  RealiseChildren(form, result.Window);
  --mirroring_;
  return result;
}

void Realiser::RealiseChildren(WinControl& parent, HWND parentWindow) {
  for (Control* child : parent.Children()) {
    if (Find(*child) != nullptr) continue;
    RealiseControl(*child, parentWindow);
  }
}

Native* Realiser::RealiseControl(Control& control, HWND parentWindow) {
  auto owned = std::make_unique<Native>();
  Native& native = *owned;
  native.Owner = this;
  native.Comp = &control;
  native.Type = KindOf(control);
  native.Font = MakeFont(control.GetFont());
  natives_[&control] = std::move(owned);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (control.Visible()) style |= WS_VISIBLE;
  if (!control.Enabled()) style |= WS_DISABLED;
  DWORD exStyle = 0;
  switch (native.Type) {
    case Kind::Panel:
    case Kind::ToolBar:
    case Kind::Container:
      Create(native, WS_EX_CONTROLPARENT, kPanelClass, style | WS_CLIPCHILDREN, parentWindow);
      break;
    case Kind::SpeedButton:
    case Kind::ToolButton:
    case Kind::Bevel:
    case Kind::Graphic:
      Create(native, 0, kGraphicClass, style, parentWindow);
      break;
    case Kind::Label: {
      const auto& label = static_cast<Label&>(control);
      DWORD align = label.GetAlignment() == Alignment::RightJustify ? SS_RIGHT
                    : label.GetAlignment() == Alignment::Center     ? SS_CENTER
                                                                    : SS_LEFT;
      Create(native, 0, WC_STATICW, style | align, parentWindow);
      break;
    }
    case Kind::Edit:
    case Kind::Memo:
    case Kind::NumEdit: {
      style |= EditStyle(static_cast<Edit&>(control), native.Type, exStyle);
      Create(native, exStyle, WC_EDITW, style, parentWindow);
      break;
    }
    case Kind::DateEdit:
      Create(native, 0, DATETIMEPICK_CLASSW, style | DTS_SHORTDATEFORMAT | DTS_SHOWNONE,
             parentWindow);
      break;
    case Kind::ComboBox:
    case Kind::LookupComboBox: {
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      auto* combo = dynamic_cast<ComboBox*>(&control);
      if (combo != nullptr && combo->Style() == ComboStyle::OwnerDrawFixed) {
        style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
      }
      Create(native, 0, WC_COMBOBOXW, style, parentWindow);
      break;
    }
    case Kind::CheckBox:
      Create(native, 0, WC_BUTTONW, style | BS_CHECKBOX, parentWindow);
      break;
    case Kind::RadioButton:
      Create(native, 0, WC_BUTTONW, style | BS_RADIOBUTTON, parentWindow);
      break;
    case Kind::RadioGroup:
      Create(native, WS_EX_CONTROLPARENT, WC_BUTTONW, style | BS_GROUPBOX, parentWindow);
      break;
    case Kind::Grid:
      Create(native, WS_EX_CLIENTEDGE, WC_LISTVIEWW,
             style | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS, parentWindow);
      SendMessageW(native.Window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      break;
    case Kind::Form:
    case Kind::RadioItem:
      break;
  }
  ++mirroring_;
  SyncAll(native);
  if (auto* windowed = dynamic_cast<WinControl*>(&control)) {
    RealiseChildren(*windowed, native.Window);
  }
  --mirroring_;
  return &native;
}

void Realiser::Unrealise(Native& native) {
  // Every native inside this one goes with its window.
  std::vector<const Component*> inside;
  auto* windowed = dynamic_cast<WinControl*>(native.Comp);
  for (auto& [component, other] : natives_) {
    if (other.get() == &native) continue;
    auto* control = dynamic_cast<const Control*>(component);
    if (windowed != nullptr && control != nullptr && windowed->Contains(control)) {
      inside.push_back(component);
    }
  }
  const Component* self = native.Comp;
  inside.push_back(self);
  HWND window = native.Window;
  ++mirroring_;
  if (window != nullptr) DestroyWindow(window);
  --mirroring_;
  for (const Component* component : inside) {
    auto it = natives_.find(component);
    if (it == natives_.end()) continue;
    std::unique_ptr<Native> doomed = std::move(it->second);
    natives_.erase(it);
    doomed->Dead = true;
    for (auto& item : doomed->Items)
      item->Dead = true;
    graveyard_.push_back(std::move(doomed));
  }
  for (auto it = byWindow_.begin(); it != byWindow_.end();) {
    if (it->second->Dead) {
      it = byWindow_.erase(it);
    } else {
      ++it;
    }
  }
}

void Realiser::Recreate(Native& native) {
  Component* component = native.Comp;
  Form* form = component->OwningForm();
  if (native.Type == Kind::Form) {
    DWORD exStyle = 0;
    const DWORD style = FormStyle(*form, exStyle);
    const LONG_PTR visible = GetWindowLongPtrW(native.Window, GWL_STYLE) & WS_VISIBLE;
    ++mirroring_;
    SetWindowLongPtrW(native.Window, GWL_STYLE, static_cast<LONG_PTR>(style) | visible);
    SetWindowLongPtrW(native.Window, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
    SetWindowPos(native.Window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    --mirroring_;
    return;
  }
  auto* control = dynamic_cast<Control*>(component);
  Native* parent = control->Parent() != nullptr ? Find(*control->Parent()) : nullptr;
  if (parent == nullptr) return;
  const bool hadFocus = GetFocus() == native.Window;
  Unrealise(native);
  RealiseControl(*control, parent->Window);
  Layout(*form);
  if (hadFocus) FocusNative(*form);
}

void Realiser::RealisePending() {
  std::vector<Component*> pending;
  pending.swap(pending_);
  for (Component* component : pending) {
    auto* control = dynamic_cast<Control*>(component);
    if (control == nullptr || Find(*control) != nullptr || control->Parent() == nullptr) continue;
    Native* parent = Find(*control->Parent());
    if (parent == nullptr) continue;
    RealiseControl(*control, parent->Window);
    Layout(*control->OwningForm());
  }
}

void Realiser::Show(Form& form) {
  app_ = &form.App();
  Native* native = Find(form);
  if (native == nullptr) {
    native = &Realise(form);
    ++mirroring_;
    SyncAll(*native);
    --mirroring_;
  }
  PlaceForm(form, *native);
  Layout(form);
}

void Realiser::PlaceForm(Form& form, Native& native) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(native.Window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(native.Window, GWL_EXSTYLE));
  RECT frame{0, 0, form.ClientWidth(), form.ClientHeight()};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = form.Left();
  int top = form.Top();
  if (form.Position() != FormPosition::Designed) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    HWND active = GetActiveWindow();
    if (form.Position() == FormPosition::MainFormCenter && active != nullptr &&
        active != native.Window && IsWindowVisible(active)) {
      GetWindowRect(active, &area);
    }
    left = area.left + (area.right - area.left - width) / 2;
    top = area.top + (area.bottom - area.top - height) / 2;
  }
  ++mirroring_;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(native.Window, &placement);
  placement.rcNormalPosition = RECT{left, top, left + width, top + height};
  placement.showCmd = form.GetWindowState() == WindowState::Maximized   ? SW_SHOWMAXIMIZED
                      : form.GetWindowState() == WindowState::Minimized ? SW_SHOWMINIMIZED
                                                                        : SW_SHOWNORMAL;
  SetWindowPlacement(native.Window, &placement);
  --mirroring_;
}

void Realiser::Hide(Form& form) {
  Native* native = Find(form);
  if (native == nullptr || native->Window == nullptr) return;
  ++mirroring_;
  ShowWindow(native->Window, SW_HIDE);
  auto it = reactivate_.find(&form);
  if (it != reactivate_.end()) {
    // Back to the window that was active before the modal form.
    if (IsWindow(it->second) && IsWindowVisible(it->second)) SetActiveWindow(it->second);
    reactivate_.erase(it);
  }
  --mirroring_;
}

void Realiser::Destroy(Form& form) {
  Native* native = Find(form);
  tooltips_.erase(&form);
  reactivate_.erase(&form);
  std::erase_if(pending_, [&](Component* c) { return c->OwningForm() == &form; });
  if (native == nullptr) return;
  Unrealise(*native);
  // Components of the form that never got a window of their own.
  for (auto it = natives_.begin(); it != natives_.end();) {
    if (it->second->Comp->OwningForm() == &form) {
      it->second->Dead = true;
      graveyard_.push_back(std::move(it->second));
      it = natives_.erase(it);
    } else {
      ++it;
    }
  }
  if (depth_ == 0) graveyard_.clear();
}

void Realiser::Changed(Component& component, Property what) {
  Form* form = component.OwningForm();
  if (form == nullptr || Find(*form) == nullptr) return;
  Native* native = Find(component);
  if (native == nullptr) {
    // A control made after its form got windows: realised once its
    // constructors are done.
    if (dynamic_cast<Control*>(&component) != nullptr &&
        std::find(pending_.begin(), pending_.end(), &component) == pending_.end()) {
      pending_.push_back(&component);
      PostMessageW(messages_, kRealisePending, 0, 0);
    }
    return;
  }
  if (native->Window == nullptr) return;
  ++mirroring_;
  switch (what) {
    case Property::Caption:
    case Property::Text:
    case Property::Lines:
      SyncText(*native);
      break;
    case Property::Selection:
      SyncSelection(*native);
      break;
    case Property::Items:
      SyncItems(*native);
      break;
    case Property::ItemIndex:
    case Property::Checked:
      SyncIndex(*native);
      break;
    case Property::Value:
      SyncValue(*native);
      break;
    case Property::Visible:
      if (native->Type != Kind::Form) {
        ShowWindow(native->Window,
                   static_cast<Control&>(component).Visible() ? SW_SHOWNA : SW_HIDE);
        Layout(*form);
      }
      break;
    case Property::Enabled:
      if (auto* control = dynamic_cast<Control*>(&component)) {
        EnableWindow(native->Window, control->Enabled());
        for (auto& item : native->Items)
          EnableWindow(item->Window, control->Enabled());
        InvalidateRect(native->Window, nullptr, TRUE);
      }
      break;
    case Property::Bounds:
      if (native->Type == Kind::Form && IsWindowVisible(native->Window)) {
        PlaceForm(*form, *native);
      }
      Layout(*form);
      break;
    case Property::Appearance:
      SyncAppearance(*native);
      break;
    case Property::TabOrder:
      break;
    case Property::Window:
      Recreate(*native);
      break;
  }
  --mirroring_;
}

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
      SetWindowTextW(window, Wide(static_cast<Control*>(native.Comp)->Caption()).c_str());
      InvalidateRect(window, nullptr, TRUE);
      break;
    case Kind::SpeedButton:
      InvalidateRect(window, nullptr, TRUE);
      break;
    case Kind::Edit:
    case Kind::Memo:
    case Kind::NumEdit: {
      const std::wstring text = Wide(static_cast<Edit*>(native.Comp)->Text());
      const int length = GetWindowTextLengthW(window);
      std::wstring current(static_cast<std::size_t>(length) + 1, L'\0');
      GetWindowTextW(window, current.data(), length + 1);
      current.resize(static_cast<std::size_t>(length));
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

void Realiser::SyncSelection(Native& native) {
  if (!IsEditKind(native.Type)) return;
  const auto& edit = static_cast<const Edit&>(*native.Comp);
  const int caret = edit.Caret();
  const int anchor =
      caret == edit.SelStart() ? edit.SelStart() + edit.SelLength() : edit.SelStart();
  SendMessageW(native.Window, EM_SETSEL, static_cast<WPARAM>(Utf16Index(edit.Text(), anchor)),
               static_cast<LPARAM>(Utf16Index(edit.Text(), caret)));
  if (native.Type == Kind::Memo) SendMessageW(native.Window, EM_SCROLLCARET, 0, 0);
}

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
      SyncIndex(native);
      SyncValue(native);
      if (Form* form = native.Comp->OwningForm()) Layout(*form);
      break;
    }
    case Kind::RadioGroup: {
      auto& group = static_cast<RadioGroup&>(*native.Comp);
      for (auto& item : native.Items) {
        item->Dead = true;
        byWindow_.erase(item->Window);
        DestroyWindow(item->Window);
        graveyard_.push_back(std::move(item));
      }
      native.Items.clear();
      for (std::size_t i = 0; i < group.Items().size(); ++i) {
        auto item = std::make_unique<Native>();
        item->Owner = this;
        item->Comp = &group;
        item->Type = Kind::RadioItem;
        item->Index = static_cast<int>(i);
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
      while (SendMessageW(window, LVM_DELETECOLUMN, 0, 0) != FALSE) {
      }
      const std::vector<int> visible = grid.VisibleColumns();
      for (std::size_t i = 0; i < visible.size(); ++i) {
        const GridColumn& column = grid.Columns()[static_cast<std::size_t>(visible[i])];
        std::wstring caption = Wide(column.Caption.empty() ? column.FieldName : column.Caption);
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        description.pszText = caption.data();
        description.cx = std::max(column.Width, column.MinWidth);
        description.fmt = column.HeaderAlignment == Alignment::RightJustify ? LVCFMT_RIGHT
                          : column.HeaderAlignment == Alignment::Center     ? LVCFMT_CENTER
                                                                            : LVCFMT_LEFT;
        SendMessageW(window, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&description));
      }
      const int rows = grid.Source() != nullptr ? grid.Source()->RecordCount() : 0;
      SendMessageW(window, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOSCROLL);
      if (grid.BestFit()) {
        for (std::size_t i = 0; i < visible.size(); ++i) {
          SendMessageW(window, LVM_SETCOLUMNWIDTH, i, LVSCW_AUTOSIZE_USEHEADER);
        }
      }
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
      const platform::TDateTime date = static_cast<DateEdit*>(native.Comp)->Date();
      if (date == kNullDate) {
        SendMessageW(window, DTM_SETSYSTEMTIME, GDT_NONE, 0);
      } else {
        SYSTEMTIME time = SystemTimeOf(std::floor(date));
        SendMessageW(window, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
      }
      break;
    }
    case Kind::Grid: {
      auto& grid = static_cast<DBGrid&>(*native.Comp);
      LVITEMW state{};
      state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
      SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&state));
      const int row = grid.Row();
      if (row >= 0) {
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&state));
        SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
      }
      InvalidateRect(window, nullptr, FALSE);
      break;
    }
    default:
      break;
  }
}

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
      SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), combo.ItemHeight());
      SendMessageW(window, CB_SETITEMHEIGHT, 0, combo.ItemHeight());
    }
  }
  if (IsEditKind(native.Type)) {
    // Border and scroll bars are window styles: changed in place.
    DWORD exStyle = 0;
    const DWORD style = EditStyle(static_cast<Edit&>(*control), native.Type, exStyle);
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
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  if (native.Type == Kind::Grid) {
    const COLORREF back = ColorOf(control->GetColor());
    SendMessageW(window, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageW(window, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageW(window, LVM_SETTEXTCOLOR, 0,
                 static_cast<LPARAM>(ColorOf(control->GetFont().Colour)));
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
  tool.hwnd = GetParent(native.Window);
  tool.uId = reinterpret_cast<UINT_PTR>(native.Window);
  SendMessageW(it->second, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!control->ShowHint() || control->Hint().empty()) return;
  std::wstring hint = Wide(control->Hint());
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.lpszText = hint.data();
  SendMessageW(it->second, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Realiser::Layout(Form& form) {
  Native* native = Find(form);
  if (native == nullptr || native->Window == nullptr) return;
  RECT area{};
  GetClientRect(native->Window, &area);
  ++mirroring_;
  LayoutChildren(form, area);
  --mirroring_;
}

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
      const Align own = toolBar ? Align::None : child->GetAlign();
      if (own == align) same.push_back(child);
    }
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
          place = free;
          break;
        case Align::None:
          break;
      }
      native->Place = place;
      int height = place.bottom - place.top;
      if (IsComboKind(native->Type)) {
        // A combo box's window holds its dropped-down list too.
        const int itemHeight =
            static_cast<int>(SendMessageW(native->Window, CB_GETITEMHEIGHT, 0, 0));
        height += kDropDownItems * std::max(itemHeight, 1) + 2;
      }
      SetWindowPos(native->Window, nullptr, place.left, place.top, place.right - place.left, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      auto* windowed = dynamic_cast<WinControl*>(child);
      if (windowed == nullptr) continue;
      RECT inner{0, 0, place.right - place.left, place.bottom - place.top};
      if (native->Type == Kind::Panel) {
        auto* panel = static_cast<Panel*>(child);
        const int border = (panel->BevelOuter() != BevelCut::None ? 1 : 0) +
                           (panel->BevelInner() != BevelCut::None ? 1 : 0);
        InflateRect(&inner, -border, -border);
      }
      if (native->Type == Kind::RadioGroup && !native->Items.empty()) {
        // The items share the box below its caption, one row each.
        const int top = 16;
        const int count = static_cast<int>(native->Items.size());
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

void Realiser::FocusChanged(Form& form, WinControl*) {
  Native* native = Find(form);
  if (native == nullptr || native->Window == nullptr) return;
  FocusNative(form);
  // The number edits paint themselves differently with and without focus.
  for (auto& [component, other] : natives_) {
    if (other->Type == Kind::NumEdit && component->OwningForm() == &form && other->Window) {
      InvalidateRect(other->Window, nullptr, TRUE);
    }
  }
}

void Realiser::FocusNative(Form& form) {
  Native* native = Find(form);
  if (native == nullptr || native->Window == nullptr || !IsWindowVisible(native->Window)) return;
  // A form that is not the active window gets its focus when activated.
  if (GetActiveWindow() != native->Window) return;
  HWND target = form.ActiveControl() != nullptr ? FocusWindow(*form.ActiveControl()) : nullptr;
  if (target == nullptr) target = native->Window;
  if (GetFocus() == target) return;
  ++mirroring_;
  SetFocus(target);
  --mirroring_;
}

void Realiser::RunModal(Form& form) {
  Native* native = Find(form);
  if (native == nullptr) throw Error("RunModal: the form has no window");
  HWND self = native->Window;
  HWND previous = GetActiveWindow();
  // The other windows of the thread (the host's among them) take no input
  // while the modal form runs.
  DisabledWindows disabled{self, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
  for (HWND window : disabled.Windows)
    EnableWindow(window, FALSE);
  struct Restore {
    std::vector<HWND>& Windows;
    ~Restore() {
      for (auto it = Windows.rbegin(); it != Windows.rend(); ++it) {
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
      }
    }
  } restore{disabled.Windows};
  if (previous != nullptr && previous != self) reactivate_[&form] = previous;
  Application& app = form.App();
  for (;;) {
    bool done = false;
    app.Dispatch([&] { done = form.ModalDone(); });
    if (done) break;
    MSG message{};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The host is quitting: the quit is left for its own loop.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      form.SetModalResult(ModalResult::Cancel);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Realiser::Pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Realiser::UserAction(Component& component, const std::function<void()>& action) {
  Form* form = component.OwningForm();
  if (form == nullptr) return;
  form->App().Dispatch(action);
  SchedulePosted();
}

void Realiser::SchedulePosted() {
  if (postedScheduled_ || messages_ == nullptr) return;
  postedScheduled_ = true;
  PostMessageW(messages_, kRunPosted, 0, 0);
}

HBRUSH Realiser::BrushOf(Native& native) {
  if (native.Brush == nullptr) {
    auto* control = dynamic_cast<Control*>(native.Comp);
    native.Brush = CreateSolidBrush(ColorOf(control != nullptr ? control->GetColor() : clBtnFace));
  }
  return native.Brush;
}

std::wstring Wide(const std::string& text) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(const wchar_t* text, int length) {
  return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text),
                                                   static_cast<std::size_t>(length)));
}

int Utf16Index(const std::string& text, int index) {
  int units = 0;
  int chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < index; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    ++chars;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

int CharIndex(const std::string& text, int utf16Index) {
  int units = 0;
  int chars = 0;
  for (std::size_t i = 0; i < text.size() && units < utf16Index; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    ++chars;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return chars;
}

COLORREF ColorOf(Color color) {
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

HFONT MakeFont(const Font& font) {
  // The forms' bitmap font is missing on many systems: the closest the
  // system has stands in for it.
  static const wchar_t* const kStandIns[] = {L"Microsoft Sans Serif", L"Tahoma", L"Arial",
                                             L"DejaVu Sans"};
  LOGFONTW description{};
  description.lfHeight = font.Height;
  description.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = font.Ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  std::wstring face = Wide(font.Name);
  auto exists = [](const std::wstring& name) {
    LOGFONTW probe{};
    probe.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(probe.lfFaceName, name.c_str(), LF_FACESIZE);
    HDC dc = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExW(dc, &probe, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
  };
  static std::map<std::wstring, std::wstring> chosen;
  auto known = chosen.find(face);
  if (known == chosen.end()) {
    std::wstring pick = face;
    if (!exists(face)) {
      for (const wchar_t* standIn : kStandIns) {
        if (exists(standIn)) {
          pick = standIn;
          break;
        }
      }
    }
    known = chosen.emplace(face, pick).first;
  }
  face = known->second;
  lstrcpynW(description.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&description);
}

}  // namespace r10::ui::win32
