// The component tree. A component owns the components made with it as owner
// (a form owns every control and menu of its description) and may be found by
// name. A control also has a parent, the windowed control that shows it; the
// parent orders its windowed children for tabbing. Every change of state a
// backend must mirror is reported through `Changed`; the core never asks a
// backend for state, it holds it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Types.h"

namespace r10::ui {

class Application;
class Form;
class PopupMenu;
class WinControl;
class Component;

using NotifyEvent = std::function<void(Component& sender)>;
using KeyEvent = std::function<void(Component& sender, VirtualKey& key, ShiftState shift)>;
using KeyPressEvent = std::function<void(Component& sender, Char& key)>;

// What changed, so a backend can refresh only that.
enum class Property {
  Caption,
  Text,
  Selection,
  Lines,
  Items,
  ItemIndex,
  Checked,
  Visible,
  Enabled,
  Bounds,
  Appearance,  // colour, font, glyph, hint, border and other looks
  TabOrder,
  Value,   // a value with no text of its own (date, key value, column)
  Window,  // the native window must be made again (a creation style changed); keep last
};

class Component {
 public:
  Component(Component* owner, std::string name);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  Component* Owner() const { return owner_; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Makes a component owned by this one; `args` follow the owner.
  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& result = *component;
    owned_.push_back(std::move(component));
    return result;
  }
  // The owned component of that name (letter case ignored), or null.
  Component* FindComponent(std::string_view name) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return owned_; }

  // The form this component belongs to (itself for a form), or null.
  virtual Form* OwningForm() const;

 protected:
  // Tells the backend realising this component's form that `what` changed.
  void Changed(Property what);
  // Destroys the owned components, the last made first.
  void DestroyComponents();

 private:
  Component* owner_;
  std::string name_;
  int tag_ = 0;
  std::vector<std::unique_ptr<Component>> owned_;
};

class Control : public Component {
 public:
  Control(Component& owner, std::string name, WinControl* parent);
  ~Control() override;

  WinControl* Parent() const { return parent_; }
  void SetParent(WinControl* parent);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Visible with every parent up to the form (the form itself may be hidden).
  bool VisibleInForm() const;
  bool EnabledInForm() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  Align GetAlign() const { return align_; }
  void SetAlign(Align align);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  Color GetColor() const { return color_; }
  void SetColor(Color color);
  const Font& GetFont() const { return font_; }
  void SetFont(Font font);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);
  PopupMenu* GetPopupMenu() const { return popupMenu_; }
  void SetPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }

  // Whether the control can hold the keyboard focus at all (windowed controls).
  virtual bool IsWindowed() const { return false; }

  // A performed click: the click handler runs with this control as sender,
  // whether or not the control is enabled.
  virtual void Click();
  // What a click of the user does: only on an enabled, visible control;
  // subclasses add their own effect (a check box toggles) before the handler.
  virtual void UserClick();
  void DblClick();

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;

 protected:
  // A top-level control: no owner, no parent.
  explicit Control(std::string name);

 private:
  friend class WinControl;
  void Defocus();

  WinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Align align_ = Align::None;
  std::string caption_;
  Color color_ = clBtnFace;
  Font font_;
  std::string hint_;
  bool showHint_ = false;
  PopupMenu* popupMenu_ = nullptr;
};

// A control with a window of its own: it can take the focus, holds children
// and receives keys.
class WinControl : public Control {
 public:
  WinControl(Component& owner, std::string name, WinControl* parent);
  ~WinControl() override;

  bool IsWindowed() const override { return true; }
  const std::vector<Control*>& Children() const { return children_; }
  // Windowed children in tab order.
  const std::vector<WinControl*>& TabList() const { return tabList_; }

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop) { tabStop_ = stop; }

  // Whether `control` is this control or lies inside it.
  bool Contains(const Control* control) const;
  bool Focused() const;
  // Visible, enabled, inside a visible and enabled chain, and on a form.
  bool CanFocus() const;
  // Gives this control the focus; an error when it cannot take it.
  void SetFocus();

  NotifyEvent OnEnter;
  NotifyEvent OnExit;
  KeyEvent OnKeyDown;
  KeyPressEvent OnKeyPress;

  // Focus moved in: the enter event. Overrides run the inherited one.
  virtual void DoEnter();
  // Focus moved out: the exit event.
  virtual void DoExit();
  // A key went down while this control has the focus (after key preview):
  // the key-down event, then the control's own handling unless the event
  // cleared the key.
  virtual void KeyDown(VirtualKey& key, ShiftState shift);
  // A character arrived: the key-press event, then the control's own handling
  // of whatever character is left (0: none).
  virtual void KeyPress(Char& key);
  // Whether the control takes Tab itself instead of moving the focus.
  virtual bool WantsTab() const { return false; }

 protected:
  // A top-level window (a form).
  explicit WinControl(std::string name);

  // The control's own handling of keys, after its events.
  virtual void HandleKeyDown(VirtualKey key, ShiftState shift);
  virtual void HandleChar(Char key);

 private:
  friend class Control;
  void AddChild(Control& child);
  void RemoveChild(Control& child);

  std::vector<Control*> children_;
  std::vector<WinControl*> tabList_;
  bool tabStop_ = false;
};

}  // namespace r10::ui
