#include "ui/DBGrid.h"

#include <algorithm>

namespace r10::ui {

DBGrid::DBGrid(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
  SetColor(clWindow);
}

void DBGrid::SetSource(GridSource* source) {
  source_ = source;
  selectedIndex_ = 0;
  Changed(Property::Items);
}

int DBGrid::FieldCount() const {
  return source_ != nullptr ? source_->FieldCount() : 0;
}

void DBGrid::SetSelectedIndex(int index) {
  index = std::clamp(index, 0, std::max(FieldCount() - 1, 0));
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  Changed(Property::Value);
}

void DBGrid::HandleKeyDown(VirtualKey key, ShiftState shift) {
  if (key == VK_RIGHT || (key == VK_TAB && (shift & ssShift) == 0)) {
    SetSelectedIndex(selectedIndex_ + 1);
  } else if (key == VK_LEFT || key == VK_TAB) {
    SetSelectedIndex(selectedIndex_ - 1);
  }
}

}  // namespace r10::ui
