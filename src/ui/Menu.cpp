#include "ui/Menu.h"

#include <utility>

namespace r10::ui {

PopupMenu::PopupMenu(Component& owner, std::string name) : Component(&owner, std::move(name)) {}

MenuItem& PopupMenu::Add(std::string name, std::string caption, ShortCut shortCut) {
  // Items belong to the menu's owner, so the form finds them by name.
  Component& owner = Owner() != nullptr ? *Owner() : *this;
  MenuItem& item = owner.Make<MenuItem>(std::move(name), std::move(caption), shortCut);
  items_.push_back(&item);
  Changed(Property::Items);
  return item;
}

MenuItem* PopupMenu::FindShortCut(ShortCut shortCut) const {
  if (!shortCut) return nullptr;
  for (MenuItem* item : items_) {
    if (item->GetShortCut() == shortCut && item->Enabled() && item->Visible()) return item;
  }
  return nullptr;
}

MenuItem::MenuItem(Component& owner, std::string name, std::string caption, ShortCut shortCut)
    : Component(&owner, std::move(name)), caption_(std::move(caption)), shortCut_(shortCut) {}

void MenuItem::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed(Property::Caption);
}

void MenuItem::SetShortCut(ShortCut shortCut) {
  shortCut_ = shortCut;
  Changed(Property::Caption);
}

void MenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed(Property::Enabled);
}

void MenuItem::SetVisible(bool visible) {
  visible_ = visible;
  Changed(Property::Visible);
}

void MenuItem::Click() {
  if (enabled_ && OnClick) OnClick(*this);
}

std::string ShortCutToText(ShortCut shortCut) {
  std::string text;
  if (shortCut.Shift & ssCtrl) text += "Ctrl+";
  if (shortCut.Shift & ssShift) text += "Shift+";
  if (shortCut.Shift & ssAlt) text += "Alt+";
  const VirtualKey key = shortCut.Key;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    text += static_cast<char>(key);
  } else if (key >= VkF1 && key <= VkF24) {
    text += "F" + std::to_string(key - VkF1 + 1);
  } else if (key == VkEscape) {
    text += "Esc";
  } else if (key == VkReturn) {
    text += "Enter";
  } else if (key == VkDelete) {
    text += "Del";
  } else if (key != 0) {
    text += "#" + std::to_string(key);
  }
  return text;
}

}  // namespace r10::ui
