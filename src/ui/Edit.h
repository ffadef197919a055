// Text controls. The core holds the text, the caret and the selection and
// does the editing a native edit control would do with keys and characters,
// so handlers that read or move the caret behave the same on every backend.
// Positions count characters (code points) of the UTF-8 text; the caret is
// the end of the selection that moves, `SelStart` its start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/Component.h"

namespace r10::ui {

// What a backend measures for an edit that paints its own unfocused look,
// in pixels, and where that edit wants its text and background.
struct EditPaintMetrics {
  int ClientLeft = 0, ClientTop = 0, ClientRight = 0, ClientBottom = 0;
  int TextWidth = 0;         // of DisplayText() in the control's font
  int EditLeftMargin = 0;    // the native edit's own left margin
  bool ModernStyle = true;   // themed controls (always on current Windows)
  int SystemFontHeight = 0;  // used without the modern style
  int FontHeight = 0;
};
struct EditPaintPlan {
  bool Frame = false;  // draw a one-pixel frame in the window-frame colour
  int RectLeft = 0, RectTop = 0, RectRight = 0, RectBottom = 0;  // filled with Brush
  int TextX = 0, TextY = 0;
  Color TextColor = clWindowText;
  Color Brush = clWindow;
};

class Edit : public WinControl {
 public:
  Edit(Component& owner, std::string name, WinControl* parent);

  const std::string& Text() const { return text_; }
  // Replaces the text; the caret goes to the start and nothing is selected.
  void SetText(std::string text);
  // Length of the text in characters.
  int TextLength() const;

  int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int SelLength() const { return anchor_ < caret_ ? caret_ - anchor_ : anchor_ - caret_; }
  int Caret() const { return caret_; }
  // Setting the start drops the selection and puts the caret there.
  void SetSelStart(int start);
  void SetSelLength(int length);
  void Select(int start, int length);
  void SelectAll();
  std::string SelText() const;
  // Replaces the selection with `text` (typing, pasting); the caret ends
  // behind the inserted text.
  void SetSelText(std::string_view text);

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) { maxLength_ = length; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
  BorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(BorderStyle style);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool ctl3D);

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // A native edit reports text the user changed by other means (input
  // methods, drag and drop).
  void TextChangedByUser(std::string text, int selStart, int selLength);

  NotifyEvent OnChange;

  // How the text sits in the native edit (a creation style of it).
  virtual Alignment TextAlignment() const { return Alignment::LeftJustify; }
  // An edit whose unfocused look is its own (a formatted number): the
  // backend paints DisplayText() where PlanPaint puts it, instead of the
  // native edit's painting.
  virtual bool PaintsItselfUnfocused() const { return false; }
  virtual std::string DisplayText() const { return Text(); }
  virtual EditPaintPlan PlanPaint(const EditPaintMetrics& metrics) const;

  void DoEnter() override;
  // A left click of the user at character `caret`: the focus comes in, the
  // caret goes there, then the click event.
  virtual void UserClickAt(int caret);
  void UserClick() override { UserClickAt(TextLength()); }

 protected:
  void HandleKeyDown(VirtualKey key, ShiftState shift) override;
  void HandleChar(Char key) override;
  // The text changed: the change event.
  virtual void Change();

 private:
  void ReplaceText(std::string text, int caret);
  void MoveCaret(int caret, bool extend);

  std::string text_;
  // The selection runs between the anchor and the caret.
  int anchor_ = 0;
  int caret_ = 0;
  int maxLength_ = 0;  // 0: no limit
  bool readOnly_ = false;
  bool autoSelect_ = true;
  BorderStyle borderStyle_ = BorderStyle::Single;
  bool ctl3D_ = true;
};

// A multi-line edit. Lines are separated by CR LF in the text.
class Memo : public Edit {
 public:
  Memo(Component& owner, std::string name, WinControl* parent);

  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  void AddLine(std::string_view line);
  ScrollBars GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(ScrollBars bars);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool want) { wantReturns_ = want; }

  void DoEnter() override;

 protected:
  void HandleChar(Char key) override;

 private:
  ScrollBars scrollBars_ = ScrollBars::None;
  bool wantReturns_ = true;
};

// Characters of UTF-8 text, and the byte where character `index` starts.
int CharCount(std::string_view text);
std::size_t ByteOffset(std::string_view text, int index);
std::string EncodeChar(Char c);

}  // namespace r10::ui
