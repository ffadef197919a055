// The plain controls forms are built of: containers (panel, tool bar),
// graphic controls that never take the focus (speed button, tool button,
// bevel, label) and the check and radio controls.
#pragma once

#include <string>
#include <vector>

#include "ui/Component.h"

namespace r10::ui {

class Panel : public WinControl {
 public:
  Panel(Component& owner, std::string name, WinControl* parent);

  BevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(BevelCut cut);
  BevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(BevelCut cut);
  // Paints its own background rather than letting the parent show through.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool opaque);

 private:
  BevelCut bevelOuter_ = BevelCut::Raised;
  BevelCut bevelInner_ = BevelCut::None;
  bool opaque_ = true;
};

class ToolBar : public WinControl {
 public:
  ToolBar(Component& owner, std::string name, WinControl* parent);

  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonSize(int width, int height);
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  bool EdgeBottom() const { return edgeBottom_; }
  void SetEdgeBottom(bool edge);

 private:
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool flat_ = false;
  bool edgeBottom_ = false;
};

// A picture for a button: the backend's resource of that name, with the
// number of states it holds side by side.
struct Glyph {
  std::string Resource;
  int NumGlyphs = 1;
  bool operator==(const Glyph&) const = default;
};

enum class GlyphLayout { Left, Top, Right, Bottom };

// A button that never takes the focus. Its caption may carry an accelerator
// ("&Sair": Alt+S).
class SpeedButton : public Control {
 public:
  SpeedButton(Component& owner, std::string name, WinControl* parent);

  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  const Glyph& GetGlyph() const { return glyph_; }
  void SetGlyph(Glyph glyph);
  GlyphLayout Layout() const { return layout_; }
  void SetLayout(GlyphLayout layout);
  // The accelerator letter of the caption, upper case, or 0.
  char Accelerator() const;

 private:
  bool flat_ = false;
  Glyph glyph_;
  GlyphLayout layout_ = GlyphLayout::Left;
};

enum class ToolButtonStyle { Button, Separator, Divider };

class ToolButton : public Control {
 public:
  ToolButton(Component& owner, std::string name, WinControl* parent);

  ToolButtonStyle Style() const { return style_; }
  void SetStyle(ToolButtonStyle style);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);

 private:
  ToolButtonStyle style_ = ToolButtonStyle::Button;
  int imageIndex_ = -1;
};

class Bevel : public Control {
 public:
  Bevel(Component& owner, std::string name, WinControl* parent);

  BevelShape Shape() const { return shape_; }
  void SetShape(BevelShape shape);

 private:
  BevelShape shape_ = BevelShape::Box;
};

class Label : public Control {
 public:
  Label(Component& owner, std::string name, WinControl* parent);

  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

 private:
  Alignment alignment_ = Alignment::LeftJustify;
  bool transparent_ = false;
};

class CheckBox : public WinControl {
 public:
  CheckBox(Component& owner, std::string name, WinControl* parent);

  bool Checked() const { return checked_; }
  // A change runs the click handler, as the platform's check box does.
  void SetChecked(bool checked);
  // The user's click toggles the box (which runs the click handler).
  void UserClick() override;

 protected:
  void HandleChar(Char key) override;

 private:
  bool checked_ = false;
};

class RadioButton : public WinControl {
 public:
  RadioButton(Component& owner, std::string name, WinControl* parent);

  bool Checked() const { return checked_; }
  // Checking unchecks the radio buttons of the same parent and runs the
  // click handler.
  void SetChecked(bool checked);
  void UserClick() override;

 protected:
  void HandleChar(Char key) override;

 private:
  bool checked_ = false;
};

// A captioned group of mutually exclusive items.
class RadioGroup : public WinControl {
 public:
  RadioGroup(Component& owner, std::string name, WinControl* parent);

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  // -1 when no item is chosen.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The user picks an item: it is chosen and the click handler runs.
  void UserChoose(int index);

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

}  // namespace r10::ui
