// Pop-up menus. An item's shortcut acts while the focus is in a control the
// menu is attached to (or inside one); choosing the item, by mouse or by its
// shortcut, runs its click handler with the item as sender.
#pragma once

#include <string>
#include <vector>

#include "ui/Component.h"

namespace r10::ui {

class MenuItem;

class PopupMenu : public Component {
 public:
  PopupMenu(Component& owner, std::string name);

  MenuItem& Add(std::string name, std::string caption, ShortCut shortCut = {});
  const std::vector<MenuItem*>& Items() const { return items_; }
  // The enabled, visible item with that shortcut, or null.
  MenuItem* FindShortCut(ShortCut shortCut) const;

 private:
  std::vector<MenuItem*> items_;
};

class MenuItem : public Component {
 public:
  MenuItem(Component& owner, std::string name, std::string caption, ShortCut shortCut);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // A caption of "-" makes the item a separator.
  bool IsSeparator() const { return caption_ == "-"; }
  ShortCut GetShortCut() const { return shortCut_; }
  void SetShortCut(ShortCut shortCut);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Runs the click handler with this item as sender (when enabled).
  void Click();

  NotifyEvent OnClick;

 private:
  std::string caption_;
  ShortCut shortCut_;
  bool enabled_ = true;
  bool visible_ = true;
};

// The text of a shortcut as menus show it ("Ctrl+P", "F3", "Esc").
std::string ShortCutToText(ShortCut shortCut);

}  // namespace r10::ui
