/*
 * Gives core components their Win32 windows, keeps those in step with the core and tears them
 * down. Show realises a form with its children on first use, Changed then copies single
 * properties, and Recreate renews a window whose styles must differ. Natives are owned by natives_
 * and found by handle in byWindow_; on removal they move to graveyard_, because a window procedure
 * still on the stack may be using them. Code that writes core state onto windows holds mirroring_
 * above zero meanwhile. Work that must wait for the message loop is posted to the messages_
 * window.
 */
#include "ui/win32/Realiser.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/ApplicationWindow.h"
#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/HostedControl.h"
#include "ui/LookupComboBox.h"

namespace r10::ui::win32 {
namespace {

constexpr const wchar_t* kFormClass = L"R10Form";
constexpr const wchar_t* kPanelClass = L"R10Panel";
constexpr const wchar_t* kGraphicClass = L"R10Graphic";
constexpr const wchar_t* kMessagesClass = L"R10Messages";

// Runs ahead of the window's own procedure. Handle has the first say: when it returns true its
// result is final, otherwise the message goes on down the subclass chain.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                              DWORD_PTR data) {
  auto* native = reinterpret_cast<Native*>(data);
  // This is the last message a window gets, so the subclass comes off and the handle is cleared
  // before Windows can reuse it. The message is still passed on so that the class can release its
  // own data.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, SubclassProc, 1);
    native->Window = nullptr;
    return DefSubclassProc(window, message, w, l);
  }
  LRESULT result = 0;
  // A dead native has left natives_ and its component may be gone, so its messages get only the
  // default treatment.
  if (!native->Dead && native->Owner->Handle(*native, message, w, l, result)) return result;
  return DefSubclassProc(window, message, w, l);
}

// GWLP_USERDATA is still zero during CreateWindowExW, which already sends messages, hence the null
// test.
LRESULT CALLBACK MessagesProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* realiser = reinterpret_cast<Realiser*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (realiser != nullptr && (message == kRunPosted || message == kRealisePending)) {
    // The two posted messages belong to no component, so an empty native fills the parameter; its
    // Owner and Comp are null.
    Native none;
    LRESULT result = 0;
    realiser->Handle(none, message, w, l, result);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

bool classesRegistered = false;

// One description is reused for all four classes, so each registration takes over whatever was set
// before it: the graphic class inherits the panel's redraw styles, and the style is cleared for
// the message class.
void RegisterClasses() {
  if (classesRegistered) return;
  classesRegistered = true;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.hInstance = static_cast<HINSTANCE>(platform::OwnModule());
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Forms, panels and graphics get their behaviour from SubclassProc, so the class itself needs
  // only the default procedure.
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

// The first cast that fits wins, so narrower types must come before wider ones. A Memo is also an
// Edit: tested after Edit, it would come out as Kind::Edit and lose its own styles. The WinControl
// test near the end catches the windowed controls left over.
Kind KindOf(Component& component) {
  if (dynamic_cast<Form*>(&component)) return Kind::Form;
  if (const auto* edit = dynamic_cast<Edit*>(&component); edit && edit->PaintsItselfUnfocused()) {
    return Kind::NumEdit;
  }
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
  if (dynamic_cast<HostedControl*>(&component)) return Kind::Hosted;
  if (dynamic_cast<WinControl*>(&component)) return Kind::Container;
  return Kind::Graphic;
}

// WS_VISIBLE is never part of the result. A new form therefore stays hidden until PlaceForm shows
// it, and Recreate has to carry the bit over itself.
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
  // Windows shows the minimise and maximise boxes only beside a system menu, so without
  // biSystemMenu the other bits are ignored. With biSystemMenu and biMinimize set, a Single form
  // gets WS_SYSMENU and WS_MINIMIZEBOX, while a Dialog gets WS_SYSMENU alone.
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

struct DisabledWindows {
  HWND Self;
  std::vector<HWND> Windows;
};

// Takes only windows that are enabled now. With nested modal forms, the inner one then does not
// re-enable on its way out what the outer one had disabled. TRUE keeps the enumeration going.
BOOL CALLBACK CollectEnabled(HWND window, LPARAM data) {
  auto* state = reinterpret_cast<DisabledWindows*>(data);
  if (window != state->Self && IsWindowVisible(window) && IsWindowEnabled(window)) {
    state->Windows.push_back(window);
  }
  return TRUE;
}

}  // namespace

// Windows refuses to unregister a class that still has windows, so this belongs after the
// realisers are gone.
void UnregisterClasses() {
  const auto instance = static_cast<HINSTANCE>(platform::OwnModule());
  for (const wchar_t* name : {kFormClass, kPanelClass, kGraphicClass, kMessagesClass})
    UnregisterClassW(name, instance);
  classesRegistered = false;
}

// Fonts and brush belong to the native and outlive its window, since natives are kept until after
// DestroyWindow. The window itself is not destroyed here.
Native::~Native() {
  if (Font != nullptr) DeleteObject(Font);
  if (TitleFont != nullptr) DeleteObject(TitleFont);
  if (Brush != nullptr) DeleteObject(Brush);
}

Realiser::Realiser() {
  RegisterClasses();
  messages_ = CreateWindowExW(0, kMessagesClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              static_cast<HINSTANCE>(platform::OwnModule()), nullptr);
  SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Child windows go with their form's window, so only forms are destroyed directly. The natives are
// gathered first because DestroyWindow sends messages while it runs, and natives_ should not be
// iterated meanwhile. The map is freed after this body, so SubclassProc still finds its natives.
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

// In a radio group the chosen button takes the focus, not the group box. With no valid choice,
// such as an ItemIndex of -1, the first button does; a group without buttons gives its own window.
// Null means the control is not realised.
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
  // A control can send messages to its parent before its handle is returned and entered in
  // byWindow_; meanwhile this tells which native is being made.
  creating_ = &native;
  // Size, position and text start empty and are filled in by the layout and sync methods. The menu
  // argument of a child window is its control id, counted up from nextId_; a form has no WS_CHILD
  // and passes null, meaning no menu.
  native.Window = CreateWindowExW(
      exStyle, windowClass, L"", style, 0, 0, 0, 0, parent,
      (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId_++)) : nullptr,
      static_cast<HINSTANCE>(platform::OwnModule()), nullptr);
  creating_ = nullptr;
  if (native.Window == nullptr) {
    throw Error("CreateWindowEx: " + std::to_string(GetLastError()));
  }
  // SubclassProc sees nothing sent before this point, WM_CREATE included.
  Subclass(native);
  // Later siblings lie over earlier ones, as they are painted after them;
  // bevels are decoration under everything.
  if ((style & WS_CHILD) != 0) {
    SetWindowPos(native.Window, native.Type == Kind::Bevel ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return native.Window;
}

// The map and the subclass both keep the native's address, so a Native must never move. Holding it
// by unique_ptr keeps the address fixed when natives_ rehashes. The subclass id 1 must match the
// one SubclassProc removes.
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
  // Entered before the window is made, so that Find already works for messages sent during
  // creation.
  natives_[&form] = std::move(native);
  DWORD exStyle = 0;
  const DWORD style = FormStyle(form, exStyle);
  const Nesting mirror(mirroring_);
  // Without WS_CHILD the last argument becomes the form's owner, not its parent: the form stays
  // above that window but is not clipped to it.
  Create(result, exStyle, kFormClass, style,
         static_cast<HWND>(platform::EnsureApplicationWindow()));
  // Owned by the form's window, the tooltip is destroyed along with it; Destroy only has to drop
  // the map entry.
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, result.Window,
                                 nullptr, static_cast<HINSTANCE>(platform::OwnModule()), nullptr);
  tooltips_[&form] = tooltip;
  RealiseChildren(form, result.Window);
  return result;
}

// Children already realised are skipped, so this can run again on a parent that is partly done.
// The order of Children() decides the stacking, because Create puts each new window on top.
void Realiser::RealiseChildren(WinControl& parent, HWND parentWindow) {
  for (Control* child : parent.Children()) {
    if (Find(*child) != nullptr) continue;
    RealiseControl(*child, parentWindow);
  }
}

// Makes the window, copies the control's state onto it, then goes down to the children, which need
// this window as their parent. Placement is not done here: Show, Recreate and RealisePending call
// Layout afterwards.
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
      // EditStyle also writes to exStyle, so it must have run before Create reads both values.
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
      // The cast gives null for a LookupComboBox, which therefore never becomes owner-drawn.
      // CBS_HASSTRINGS keeps the item texts in the control although it does not draw them.
      auto* combo = dynamic_cast<ComboBox*>(&control);
      if (combo != nullptr && combo->Style() == ComboStyle::OwnerDrawFixed) {
        style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
      }
      Create(native, 0, WC_COMBOBOXW, style, parentWindow);
      break;
    }
    case Kind::CheckBox:
      // BS_CHECKBOX, like BS_RADIOBUTTON below, does not change its mark on a click, unlike the
      // AUTO styles. The mark has to be set from the core's state.
      Create(native, 0, WC_BUTTONW, style | BS_CHECKBOX, parentWindow);
      break;
    case Kind::RadioButton:
      Create(native, 0, WC_BUTTONW, style | BS_RADIOBUTTON, parentWindow);
      break;
    case Kind::RadioGroup:
      Create(native, WS_EX_CONTROLPARENT, WC_BUTTONW, style | BS_GROUPBOX, parentWindow);
      break;
    // With LVS_OWNERDATA the list view stores no rows; it is told a count and asks for each cell
    // through notifications.
    case Kind::Grid:
      Create(native, WS_EX_CLIENTEDGE, WC_LISTVIEWW,
             style | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS, parentWindow);
      SendMessageW(native.Window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      break;
    case Kind::Hosted: {
      auto& hosted = static_cast<HostedControl&>(control);
      // The hosted control makes its own window, so Create is bypassed and its remaining steps are
      // done here: the null check, the subclass, and visibility through ShowWindow in place of the
      // style bit.
      native.Window = static_cast<HWND>(hosted.MakeWindow(parentWindow, nextId_++));
      if (native.Window == nullptr)
        throw Error("O controle " + control.Name() + " não tem janela.");
      Subclass(native);
      ShowWindow(native.Window, control.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    }
    // KindOf never yields RadioItem, and forms get their windows in Realise.
    case Kind::Form:
    case Kind::RadioItem:
      break;
  }
  const Nesting mirror(mirroring_);
  SyncAll(native);
  if (auto* windowed = dynamic_cast<WinControl*>(&control)) {
    RealiseChildren(*windowed, native.Window);
  }
  return &native;
}

// Works in a fixed order: gather the natives inside, tell hosted controls, destroy the window,
// then retire the natives. They must outlast DestroyWindow because SubclassProc uses them for the
// destruction messages. The reference passed in stays valid afterwards, in graveyard_, until that
// is cleared.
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
  const Nesting mirror(mirroring_);
  // WindowGone is called while the hosted window still exists, ahead of the DestroyWindow below.
  // Each component is looked up afresh here and in the later loop, since an entry may have left
  // natives_ in between.
  for (const Component* component : inside) {
    auto it = natives_.find(component);
    if (it != natives_.end() && it->second->Type == Kind::Hosted) {
      static_cast<HostedControl*>(it->second->Comp)->WindowGone();
    }
  }
  if (window != nullptr) DestroyWindow(window);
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
  // These are plain pointers, so entries of dead natives must go before the graveyard is freed.
  // Radio buttons have entries of their own, which is why the items were marked dead too.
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
  // A form keeps its handle and has its styles replaced in place; destroying the window would take
  // all its children along.
  if (native.Type == Kind::Form) {
    DWORD exStyle = 0;
    const DWORD style = FormStyle(*form, exStyle);
    const LONG_PTR visible = GetWindowLongPtrW(native.Window, GWL_STYLE) & WS_VISIBLE;
    const Nesting mirror(mirroring_);
    SetWindowLongPtrW(native.Window, GWL_STYLE, static_cast<LONG_PTR>(style) | visible);
    SetWindowLongPtrW(native.Window, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
    // Windows caches the frame, so new styles take effect only after SWP_FRAMECHANGED; the other
    // flags leave place, order and activation alone.
    SetWindowPos(native.Window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return;
  }
  auto* control = dynamic_cast<Control*>(component);
  Native* parent = control->Parent() != nullptr ? Find(*control->Parent()) : nullptr;
  // Without a realised parent there is nowhere to put a new window, so the old one is kept.
  if (parent == nullptr) return;
  // Must be asked before Unrealise, as a destroyed window loses the focus. It is given back
  // through FocusNative, which goes by the form's active control.
  const bool hadFocus = GetFocus() == native.Window;
  Unrealise(native);
  RealiseControl(*control, parent->Window);
  Layout(*form);
  if (hadFocus) FocusNative(*form);
}

void Realiser::RealisePending() {
  std::vector<Component*> pending;
  // Taking the list first lets Changed add new entries while this runs; they wait for their own
  // message.
  pending.swap(pending_);
  for (Component* component : pending) {
    auto* control = dynamic_cast<Control*>(component);
    // A pending control may have been realised along with its parent. If a panel and a label on it
    // are both pending, panel first realises the label too and the label is skipped. Label first
    // finds no native for its parent, is passed over, and is made with the panel.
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
    const Nesting mirror(mirroring_);
    // Realise copies state for the children only; the form's own is copied here.
    SyncAll(*native);
  }
  PlaceForm(form, *native);
  Layout(form);
}

void Realiser::PlaceForm(Form& form, Native& native) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(native.Window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(native.Window, GWL_EXSTYLE));
  RECT frame{0, 0, form.ClientWidth(), form.ClientHeight()};
  // Turns the client size into a window size. If the borders take 8 pixels on each side, a client
  // width of 400 gives a frame from -8 to 408, hence a width of 416.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = form.Left();
  int top = form.Top();
  // Every position but Designed is centred, on the work area or, for MainFormCenter, on another
  // visible active window. A width of 416 in an area from 0 to 1920 gives left = (1920 - 416) / 2
  // = 752.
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
  const Nesting mirror(mirroring_);
  // Sets the normal rectangle and the show state in one call, so a maximised form still knows the
  // size to restore to. It also makes a hidden form visible.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(native.Window, &placement);
  placement.rcNormalPosition = RECT{left, top, left + width, top + height};
  placement.showCmd = form.GetWindowState() == WindowState::Maximized   ? SW_SHOWMAXIMIZED
                      : form.GetWindowState() == WindowState::Minimized ? SW_SHOWMINIMIZED
                                                                        : SW_SHOWNORMAL;
  SetWindowPlacement(native.Window, &placement);
}

void Realiser::Hide(Form& form) {
  Native* native = Find(form);
  if (native == nullptr || native->Window == nullptr) return;
  const Nesting mirror(mirroring_);
  ShowWindow(native->Window, SW_HIDE);
  auto it = reactivate_.find(&form);
  if (it != reactivate_.end()) {
    // Back to the window that was active before the modal form.
    if (IsWindow(it->second) && IsWindowVisible(it->second)) SetActiveWindow(it->second);
    reactivate_.erase(it);
  }
}

void Realiser::Destroy(Form& form) {
  Native* native = Find(form);
  tooltips_.erase(&form);
  reactivate_.erase(&form);
  // The posted message may arrive after the form is gone, and RealisePending would then follow
  // these pointers. OwningForm is called here and below, so the components must still be alive.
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
  // Above zero, a window procedure is still running and may hold one of these natives.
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
      // Each new entry posts a message; the first to arrive takes the whole list and the others
      // find it empty.
      PostMessageW(messages_, kRealisePending, 0, 0);
    }
    return;
  }
  if (native->Window == nullptr) return;
  const Nesting mirror(mirroring_);
  if (native->Type == Kind::Hosted) static_cast<HostedControl&>(component).SyncWindow(what);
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
        // Disabling the group box does not grey its buttons, so each one is told separately.
        for (auto& item : native->Items)
          EnableWindow(item->Window, control->Enabled());
        InvalidateRect(native->Window, nullptr, TRUE);
      }
      break;
    case Property::Bounds:
      // PlaceForm would make a hidden form visible, so new bounds of a hidden form wait for Show.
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
  // With no active control, or one without a window, the form's own window takes the focus.
  if (target == nullptr) target = native->Window;
  if (GetFocus() == target) return;
  const Nesting mirror(mirroring_);
  SetFocus(target);
}

// Runs a message loop of its own until the form reports it is done. The form must have been
// realised, normally by Show, beforehand.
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
  // Re-enables the windows on every way out, exceptions included, last disabled first. Windows
  // destroyed in the meantime are skipped.
  struct Restore {
    std::vector<HWND>& Windows;
    ~Restore() {
      for (auto it = Windows.rbegin(); it != Windows.rend(); ++it) {
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
      }
    }
  } restore{disabled.Windows};
  // Remembered for Hide, which activates this window again and drops the entry.
  if (previous != nullptr && previous != self) reactivate_[&form] = previous;
  Application& app = form.App();
  for (;;) {
    // Asked before each wait, so a form that is already done does not block in GetMessageW.
    bool done = false;
    app.Dispatch([&] { done = form.ModalDone(); });
    if (done) break;
    MSG message{};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // Zero is WM_QUIT and -1 a failure; both end the form with Cancel, but only the quit is posted
    // again.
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

// Handles what is queued and returns without waiting. A quit is put back for the outer loop, and
// the break is needed because the next PeekMessageW would fetch it again.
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
  // Whatever the action posted runs later from the message loop, after this call has returned.
  SchedulePosted();
}

void Realiser::SchedulePosted() {
  // While the flag is set a message is already on its way, so repeated calls add no more.
  if (postedScheduled_ || messages_ == nullptr) return;
  postedScheduled_ = true;
  PostMessageW(messages_, kRunPosted, 0, 0);
}

// Made on first use and kept, so the caller must not delete it. A later colour shows only once the
// old brush has been deleted and the field set to null.
HBRUSH Realiser::BrushOf(Native& native) {
  if (native.Brush == nullptr) {
    auto* control = dynamic_cast<Control*>(native.Comp);
    native.Brush = CreateSolidBrush(ColorOf(control != nullptr ? control->GetColor() : clBtnFace));
  }
  return native.Brush;
}

}  // namespace r10::ui::win32
