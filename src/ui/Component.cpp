/*
 * Implements two separate trees: owners, which decide lifetime and lead to the form, and parents,
 * which decide visibility, enabling, focus and tab order. Setters store the new state and then
 * report it through Changed, which finds the backend by way of the owning form. Input enters
 * through UserClick, KeyDown and KeyPress, which pass it to the event handlers. Destruction has to
 * unlink both trees, since a control's parent need not be its owner.
 */
#include "ui/Component.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/Text.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace r10::ui {

Component::Component(Component* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

Component::~Component() {
  DestroyComponents();
}

void Component::DestroyComponents() {
  // Children are made after their parents, so the last made goes first.
  while (!owned_.empty()) {
    std::unique_ptr<Component> last = std::move(owned_.back());
    // Taken off the list before it is destroyed, so a search made from its destructor cannot find
    // it.
    owned_.pop_back();
    last.reset();
  }
}

// Searches only the components owned directly, not those they own in turn; the first made wins
// when names repeat.
Component* Component::FindComponent(std::string_view name) const {
  for (const auto& component : owned_) {
    if (platform::SameText(component->Name(), name)) return component.get();
  }
  return nullptr;
}

Form* Component::OwningForm() const {
  return owner_ != nullptr ? owner_->OwningForm() : nullptr;
}

// A component whose owners lead to no form reports nothing, so its state can be set freely before
// a backend is involved.
void Component::Changed(Property what) {
  if (Form* form = OwningForm()) form->App().GetBackend().Changed(*this, what);
}

Control::Control(Component& owner, std::string name, WinControl* parent)
    : Component(&owner, std::move(name)) {
  SetParent(parent);
}

Control::Control(std::string name) : Component(nullptr, std::move(name)) {}

Control::~Control() {
  if (parent_ != nullptr) parent_->RemoveChild(*this);
}

// Leaves the old parent before joining the new one, so the control is never listed under both. It
// joins at the end of the new parent's lists, losing its earlier tab position.
void Control::SetParent(WinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) parent_->RemoveChild(*this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->AddChild(*this);
  Changed(Property::Bounds);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(Property::Visible);
  // Comes after the flag is set, so exit handlers run by the loss of focus already see the control
  // as hidden.
  if (!visible) Defocus();
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(Property::Enabled);
  if (!enabled) Defocus();
}

void Control::Defocus() {
  // A control that can no longer hold the focus gives it up, exits included.
  auto* self = dynamic_cast<WinControl*>(this);
  Form* form = OwningForm();
  if (self == nullptr || form == nullptr || form == this || !form->Showing()) return;
  // Contains also covers the controls inside this one: hiding a panel takes the focus from an edit
  // field within it.
  if (form->ActiveControl() != nullptr && self->Contains(form->ActiveControl())) {
    form->SetActiveControl(nullptr);
  }
}

// Stops below the form, so a control counts as visible on a form not yet shown. EnabledInForm goes
// on to the form itself, and a disabled form disables everything in it.
bool Control::VisibleInForm() const {
  for (const Control* c = this; c != nullptr && dynamic_cast<const Form*>(c) == nullptr;
       c = c->Parent()) {
    if (!c->Visible()) return false;
  }
  return true;
}

bool Control::EnabledInForm() const {
  for (const Control* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return false;
  }
  return true;
}

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Property::Bounds);
}

void Control::SetAlign(Align align) {
  if (align == align_) return;
  align_ = align;
  Changed(Property::Bounds);
}

void Control::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(Property::Caption);
}

void Control::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  Changed(Property::Appearance);
}

void Control::SetFont(Font font) {
  if (font == font_) return;
  font_ = std::move(font);
  Changed(Property::Appearance);
}

void Control::SetHint(std::string hint) {
  hint_ = std::move(hint);
  Changed(Property::Appearance);
}

void Control::SetShowHint(bool show) {
  showHint_ = show;
  Changed(Property::Appearance);
}

void Control::Click() {
  if (OnClick) OnClick(*this);
}

// The user's click, ignored when the control or a parent is hidden or disabled. Click itself makes
// no such test, so code can run the handler at any time.
void Control::UserClick() {
  if (!VisibleInForm() || !EnabledInForm()) return;
  Click();
}

void Control::DblClick() {
  if (OnDblClick) OnDblClick(*this);
}

WinControl::WinControl(Component& owner, std::string name, WinControl* parent)
    : Control(owner, std::move(name), parent) {
  // While Control's constructor ran, this was no windowed control yet.
  if (parent != nullptr) parent->tabList_.push_back(this);
}

WinControl::WinControl(std::string name) : Control(std::move(name)) {}

WinControl::~WinControl() {
  if (Form* form = OwningForm(); form != nullptr) form->ControlDestroyed(*this);
  // Children owned elsewhere lose their parent.
  for (Control* child : children_)
    child->parent_ = nullptr;
}

void WinControl::AddChild(Control& child) {
  children_.push_back(&child);
  if (auto* windowed = dynamic_cast<WinControl*>(&child)) tabList_.push_back(windowed);
}

void WinControl::RemoveChild(Control& child) {
  std::erase(children_, &child);
  std::erase(tabList_, static_cast<WinControl*>(dynamic_cast<WinControl*>(&child)));
}

int WinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void WinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tabList_;
  std::erase(list, this);
  // Clamped after the removal, when the list is one shorter. With A, B, C in the list, giving A
  // the order 5 clamps it to 2 and leaves B, C, A.
  const int clamped = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + clamped, this);
  Changed(Property::TabOrder);
}

bool WinControl::Contains(const Control* control) const {
  for (const Control* c = control; c != nullptr; c = c->Parent()) {
    if (c == this) return true;
  }
  return false;
}

bool WinControl::Focused() const {
  const Form* form = OwningForm();
  return form != nullptr && form->Showing() && form->ActiveControl() == this;
}

// The form is found through the owners but Contains follows the parents, so a control owned by the
// form yet placed on no parent cannot take the focus. The form itself does not count either.
bool WinControl::CanFocus() const {
  const Form* form = OwningForm();
  return form != nullptr && form != this && VisibleInForm() && EnabledInForm() &&
         form->Contains(this);
}

// Raises when the control cannot take the focus, so callers that are unsure ask CanFocus first, as
// ComboBox::UserChoose does.
void WinControl::SetFocus() {
  Form* form = OwningForm();
  if (!CanFocus() || form == nullptr) throw Error("Cannot focus a disabled or invisible window");
  form->FocusControl(this);
}

void WinControl::DoEnter() {
  if (OnEnter) OnEnter(*this);
}

void WinControl::DoExit() {
  if (OnExit) OnExit(*this);
}

// The event handler gets the key by reference and runs first; by setting it to 0 it keeps the
// control's own handling from running. KeyPress works the same way for characters.
void WinControl::KeyDown(VirtualKey& key, ShiftState shift) {
  if (OnKeyDown) OnKeyDown(*this, key, shift);
  if (key != 0) HandleKeyDown(key, shift);
}

void WinControl::KeyPress(Char& key) {
  if (OnKeyPress) OnKeyPress(*this, key);
  if (key != 0) HandleChar(key);
}

// Does nothing by default; controls with keys of their own override it, as ComboBox does for the
// arrows, Home and End.
void WinControl::HandleKeyDown(VirtualKey, ShiftState) {}

void WinControl::HandleChar(Char) {}

}  // namespace r10::ui
