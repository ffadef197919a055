// Internals of the Win32 backend: one `Native` per realised component, the
// window procedure shared by every window we make or subclass, layout,
// focus and the copying of the core's state onto the windows.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/Component.h"

namespace r10::ui {
class Application;
class Edit;
class Form;
}  // namespace r10::ui

namespace r10::ui::win32 {

enum class Kind {
  Form,
  Panel,
  ToolBar,
  SpeedButton,
  ToolButton,
  Bevel,
  Label,
  Edit,
  Memo,
  NumEdit,
  DateEdit,
  ComboBox,
  LookupComboBox,
  CheckBox,
  RadioButton,
  RadioGroup,
  RadioItem,  // one button of a radio group; its component is the group
  Grid,
  Hosted,     // a window another module makes (HostedControl)
  Container,  // a windowed control of a kind we do not know: a plain panel
  Graphic,    // a graphic control of a kind we do not know: nothing drawn
};

class Realiser;

// Counts a nesting for as long as it lives.
class Nesting {
 public:
  explicit Nesting(int& count) : count_(count) { ++count_; }
  ~Nesting() { --count_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& count_;
};

// Posted to the backend's message-only window.
inline constexpr UINT kRunPosted = WM_APP + 1;
inline constexpr UINT kRealisePending = WM_APP + 2;

struct Native {
  Realiser* Owner = nullptr;
  Component* Comp = nullptr;
  Kind Type = Kind::Graphic;
  HWND Window = nullptr;
  int Index = -1;  // a radio item's index in its group
  HFONT Font = nullptr;
  HFONT TitleFont = nullptr;  // a grid's column titles
  HBRUSH Brush = nullptr;
  RECT Place{};  // in the parent's client area, after alignment
  bool Dead = false;
  bool Hot = false, Pressed = false;           // speed buttons; an edit while dragging
  bool Dropped = false;                        // combo boxes whose list is open
  int DragAnchor = 0;                          // where a drag in an edit started
  std::vector<std::unique_ptr<Native>> Items;  // a radio group's buttons

  Native() = default;
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
};

// The forms' shared state and the window procedure.
class Realiser {
 public:
  Realiser();
  ~Realiser();

  Native* Find(const Component& component) const;
  HWND FocusWindow(const WinControl& control) const;

  void Show(Form& form);
  void Hide(Form& form);
  void Destroy(Form& form);
  void Changed(Component& component, Property what);
  void FocusChanged(Form& form, WinControl* control);
  void RunModal(Form& form);
  void Pump();
  // Has the application's posted work run from the message loop.
  void SchedulePosted();

  // Called by the window procedure. An exception of the core that reaches
  // here ends in the application's error handling: none may cross Windows.
  bool Handle(Native& native, UINT message, WPARAM w, LPARAM l, LRESULT& result);

 private:
  // Realising.
  Native& Realise(Form& form);
  void RealiseChildren(WinControl& parent, HWND parentWindow);
  Native* RealiseControl(Control& control, HWND parentWindow);
  HWND Create(Native& native, DWORD exStyle, const wchar_t* windowClass, DWORD style, HWND parent);
  void Subclass(Native& native);
  void Unrealise(Native& native);
  void Recreate(Native& native);
  void RealisePending();

  // Copying the core's state.
  void SyncAll(Native& native);
  void SyncText(Native& native);
  void SyncSelection(Native& native);
  void SyncItems(Native& native);
  void SyncIndex(Native& native);
  void SyncValue(Native& native);
  void SyncAppearance(Native& native);
  void SyncHint(Native& native);
  void Layout(Form& form);
  void LayoutChildren(WinControl& parent, RECT area);
  // A grid's column widths: its columns' own, fitted to the content, or
  // stretched over the grid's width.
  void SizeGridColumns(Native& native);
  void PlaceForm(Form& form, Native& native);
  void FocusNative(Form& form);

  bool HandleMessage(Native& native, UINT message, WPARAM w, LPARAM l, LRESULT& result);
  void Fail(const std::exception_ptr& error);

  // Native input into the core.
  void UserAction(Component& component, const std::function<void()>& action);
  bool KeyDown(Native& native, WPARAM key, LPARAM flags, bool system);
  void Char(Native& native, WPARAM key);
  void NativeFocus(Native& native);
  bool Command(Native& child, WORD code);
  bool Notify(Native& child, NMHDR& header, LRESULT& result);
  bool ColorMessage(Native& child, HDC dc, LRESULT& result);
  void ContextMenu(Native& native, LPARAM at);
  void GridClick(Native& native, LPARAM at, bool twice);
  LRESULT GridCustomDraw(Native& native, NMLVCUSTOMDRAW& draw);
  void SpeedButtonMouse(Native& native, UINT message, LPARAM at);
  void EditDrag(Native& native, UINT message, LPARAM at);

  // Painting (Painting.cpp).
  void Paint(Native& native, HDC dc);
  void PaintNumEdit(Native& native, HDC dc);
  void DrawOwnerItem(Native& native, DRAWITEMSTRUCT& item);

  HBRUSH BrushOf(Native& native);
  Application* App() const { return app_; }

  std::unordered_map<const Component*, std::unique_ptr<Native>> natives_;
  std::unordered_map<HWND, Native*> byWindow_;
  std::unordered_map<const Form*, HWND> tooltips_;
  std::unordered_map<const Form*, HWND> reactivate_;
  std::vector<std::unique_ptr<Native>> graveyard_;
  std::vector<Component*> pending_;
  Application* app_ = nullptr;
  HWND messages_ = nullptr;  // our message-only window: posted work, late realising
  Native* creating_ = nullptr;
  int mirroring_ = 0;  // > 0 while the core's state is copied onto windows
  int depth_ = 0;      // nesting of our window procedure
  bool swallowChar_ = false;
  wchar_t highSurrogate_ = 0;
  bool postedScheduled_ = false;
  UINT nextId_ = 100;
};

// Text between UTF-8 (the core) and UTF-16 (Windows).
std::wstring Wide(const std::string& text);
std::string Narrow(const wchar_t* text, int length);
// The UTF-16 index of character `index` of the UTF-8 text, and back.
int Utf16Index(const std::string& text, int index);
int CharIndex(const std::string& text, int utf16Index);
COLORREF ColorOf(Color color);
// The window styles of an edit, a memo or a number edit.
DWORD EditStyle(const Edit& edit, Kind kind, DWORD& exStyle);
HFONT MakeFont(const Font& font);
// A flat check box in `box` (Painting.cpp), its mark drawn in `ink`.
void DrawCheckBox(HDC dc, const RECT& box, bool ticked, COLORREF ink);

// The window classes of the realised controls; registered again by the next
// realiser made.
void UnregisterClasses();

}  // namespace r10::ui::win32
