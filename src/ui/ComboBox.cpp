/*
 * Keeps a list of texts and the index of the chosen one, and reports changes to the backend. The
 * setters run no events; UserChoose and HandleKeyDown act for the user and do. Text reads the list
 * by the index unchecked, so whatever shortens the list must also correct the index.
 */
#include "ui/ComboBox.h"

namespace r10::ui {

ComboBox::ComboBox(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
  SetColor(clWindow);
}

void ComboBox::SetStyle(ComboStyle style) {
  style_ = style;
  Changed(Property::Window);
}

void ComboBox::SetItemHeight(int height) {
  itemHeight_ = height;
  Changed(Property::Appearance);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed(Property::Items);
}

void ComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed(Property::Items);
}

void ComboBox::DeleteItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_.erase(items_.begin() + index);
  if (itemIndex_ == index) {
    itemIndex_ = -1;
  } else if (itemIndex_ > index) {
    // The chosen item moved down one place: with item 2 chosen, deleting item 0 makes it item 1.
    --itemIndex_;
  }
  Changed(Property::Items);
}

void ComboBox::ClearItems() {
  SetItems({});
}

void ComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Property::ItemIndex);
}

std::string ComboBox::Text() const {
  return itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
}

void ComboBox::UserChoose(int index) {
  if (!VisibleInForm() || !EnabledInForm()) return;
  if (CanFocus() && !Focused()) SetFocus();
  droppedDown_ = true;
  Changed(Property::Value);
  if (OnDropDown) OnDropDown(*this);
  // Read after OnDropDown, which may refill the list or move the choice; only the user's own pick
  // then counts as a change.
  const int before = itemIndex_;
  // An index outside the list is skipped here, because SetItemIndex would take it as -1 and clear
  // the choice.
  if (index >= 0 && index < static_cast<int>(items_.size())) SetItemIndex(index);
  droppedDown_ = false;
  Changed(Property::Value);
  if (OnCloseUp) OnCloseUp(*this);
  if (itemIndex_ != before && OnChange) OnChange(*this);
}

void ComboBox::HandleKeyDown(VirtualKey key, ShiftState) {
  const int count = static_cast<int>(items_.size());
  int next = itemIndex_;
  // With nothing chosen the index is -1, so Down gives 0, the first item.
  if (key == VkDown || key == VkRight) next = itemIndex_ + 1 < count ? itemIndex_ + 1 : itemIndex_;
  if (key == VkUp || key == VkLeft) next = itemIndex_ > 0 ? itemIndex_ - 1 : itemIndex_;
  if (key == VkHome && count > 0) next = 0;
  if (key == VkEnd) next = count - 1;
  // On an empty list End gives -1, which stops here.
  if (next == itemIndex_ || next < 0) return;
  SetItemIndex(next);
  if (OnChange) OnChange(*this);
}

}  // namespace r10::ui
