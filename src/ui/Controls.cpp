/*
 * Holds the state of the simple form controls and turns user input into changes of that state. A
 * setter stores its value before it calls `Changed`, so whoever reacts already reads the new
 * state. The looks setters report even when the value is the same, while the check, radio and
 * item-index setters stop early on an equal value, which also ends their recursion. User clicks
 * and keys end in the same setters that code calls. For check boxes and radio buttons the setter
 * itself runs the click handler; for a radio group only a choice by the user does.
 */
#include "ui/Controls.h"

#include <cctype>

namespace r10::ui {

Panel::Panel(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {}

void Panel::SetBevelOuter(BevelCut cut) {
  bevelOuter_ = cut;
  Changed(Property::Appearance);
}

void Panel::SetBevelInner(BevelCut cut) {
  bevelInner_ = cut;
  Changed(Property::Appearance);
}

void Panel::SetOpaque(bool opaque) {
  opaque_ = opaque;
  Changed(Property::Appearance);
}

ToolBar::ToolBar(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {}

void ToolBar::SetButtonSize(int width, int height) {
  buttonWidth_ = width;
  buttonHeight_ = height;
  Changed(Property::Bounds);
}

void ToolBar::SetFlat(bool flat) {
  flat_ = flat;
  Changed(Property::Appearance);
}

void ToolBar::SetEdgeBottom(bool edge) {
  edgeBottom_ = edge;
  Changed(Property::Appearance);
}

SpeedButton::SpeedButton(Component& owner, std::string name, WinControl* parent)
    : Control(owner, std::move(name), parent) {}

void SpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  Changed(Property::Appearance);
}

void SpeedButton::SetGlyph(Glyph glyph) {
  glyph_ = std::move(glyph);
  Changed(Property::Appearance);
}

void SpeedButton::SetLayout(GlyphLayout layout) {
  layout_ = layout;
  Changed(Property::Appearance);
}

// Scans for the first single ampersand and returns the character after it. "&Sair" gives 'S';
// "R&&D &x" skips the pair at 1 and 2 and gives 'X'. The bound `i + 1` makes an empty caption or a
// trailing ampersand yield 0.
char SpeedButton::Accelerator() const {
  const std::string& caption = Caption();
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    // The cast to unsigned char matters: `toupper` is undefined for negative values, which a
    // non-ASCII byte may be where char is signed.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

ToolButton::ToolButton(Component& owner, std::string name, WinControl* parent)
    : Control(owner, std::move(name), parent) {}

void ToolButton::SetStyle(ToolButtonStyle style) {
  style_ = style;
  Changed(Property::Appearance);
}

void ToolButton::SetImageIndex(int index) {
  imageIndex_ = index;
  Changed(Property::Appearance);
}

Bevel::Bevel(Component& owner, std::string name, WinControl* parent)
    : Control(owner, std::move(name), parent) {}

void Bevel::SetShape(BevelShape shape) {
  shape_ = shape;
  Changed(Property::Appearance);
}

Label::Label(Component& owner, std::string name, WinControl* parent)
    : Control(owner, std::move(name), parent) {}

void Label::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  Changed(Property::Appearance);
}

void Label::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed(Property::Appearance);
}

CheckBox::CheckBox(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
}

// The equality test lets a click handler set the same value again without starting another round.
void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Property::Checked);
  Click();
}

// Does not call `Click` itself, since the toggle always changes the value and `SetChecked` then
// runs the handler; a second call here would run it twice.
void CheckBox::UserClick() {
  if (!VisibleInForm() || !EnabledInForm()) return;
  if (CanFocus() && !Focused()) SetFocus();
  SetChecked(!checked_);
}

void CheckBox::HandleChar(Char key) {
  if (key == ' ') SetChecked(!checked_);
}

RadioButton::RadioButton(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
}

// Clearing a button stops before the click, so checking one of three runs one handler, not one for
// each button cleared. Code may clear the checked button and leave the group with none.
void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Property::Checked);
  if (!checked) return;
  // Only direct children of the same parent are cleared, so radio buttons on another panel form a
  // separate group, and one without a parent excludes nothing.
  if (Parent() != nullptr) {
    for (Control* sibling : Parent()->Children()) {
      auto* radio = dynamic_cast<RadioButton*>(sibling);
      if (radio != nullptr && radio != this) radio->SetChecked(false);
    }
  }
  // Comes last so the handler finds the siblings already cleared.
  Click();
}

void RadioButton::UserClick() {
  if (!VisibleInForm() || !EnabledInForm()) return;
  if (CanFocus() && !Focused()) SetFocus();
  SetChecked(true);
}

void RadioButton::HandleChar(Char key) {
  if (key == ' ') SetChecked(true);
}

RadioGroup::RadioGroup(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
}

// The choice is kept by position, not by text: with index 3, a new list of three items resets it
// to -1, while a longer list keeps 3 whatever that item now says.
void RadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  Changed(Property::Items);
}

// An index out of range means no choice rather than an error. No click handler runs here.
void RadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Property::ItemIndex);
}

// A bad index is refused here, before `SetItemIndex` could turn it into -1 and clear the choice.
// The handler runs even when the chosen item is picked again.
void RadioGroup::UserChoose(int index) {
  if (!VisibleInForm() || !EnabledInForm()) return;
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  if (CanFocus() && !Focused()) SetFocus();
  SetItemIndex(index);
  Click();
}

void RadioGroup::HandleKeyDown(VirtualKey key, ShiftState) {
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  // The arrows wrap round: with three items, Down from 2 gives 0 and Up from 0 gives 2. With
  // nothing chosen, Down starts at the first item and Up at the last.
  if (key == VkDown || key == VkRight) UserChoose(itemIndex_ < 0 ? 0 : (itemIndex_ + 1) % count);
  if (key == VkUp || key == VkLeft) {
    UserChoose(itemIndex_ <= 0 ? count - 1 : itemIndex_ - 1);
  }
}

}  // namespace r10::ui
