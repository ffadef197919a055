// A drop-down list: the user picks one of its items, typing no text of its
// own. Picking with the list open runs the close-up event and then, when the
// choice changed, the change event; arrow keys on the closed list change the
// choice directly.
#pragma once

#include <string>
#include <vector>

#include "ui/Component.h"

namespace r10::ui {

enum class ComboStyle { DropDownList, OwnerDrawFixed };

class ComboBox : public WinControl {
 public:
  ComboBox(Component& owner, std::string name, WinControl* parent);

  ComboStyle Style() const { return style_; }
  void SetStyle(ComboStyle style);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void AddItem(std::string item);
  void DeleteItem(int index);
  void ClearItems();
  // -1 when nothing is chosen. Setting it runs no event.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The chosen item's text, or empty.
  std::string Text() const;

  bool DroppedDown() const { return droppedDown_; }
  // The user opens the list, picks `index` (or -1 to close it without a
  // pick) and the list closes.
  void UserChoose(int index);

  NotifyEvent OnChange;
  NotifyEvent OnDropDown;
  NotifyEvent OnCloseUp;

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;

 private:
  ComboStyle style_ = ComboStyle::DropDownList;
  int itemHeight_ = 13;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  bool droppedDown_ = false;
};

}  // namespace r10::ui
