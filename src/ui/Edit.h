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
