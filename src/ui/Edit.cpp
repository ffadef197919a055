/*
 * Edits UTF-8 text held in memory, with the caret and selection counted in characters and turned
 * into byte offsets just before the string is cut. Typing, pasting, cutting and deleting all go
 * through SetSelText, which applies the length limit and hands the new text to ReplaceText.
 * ReplaceText is where the text is stored, the backend told and the change event run. Moves that
 * leave the text alone report only a selection change. Memo adds line handling on top of the same
 * single string.
 */
#include "ui/Edit.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Form.h"

namespace r10::ui {
namespace {

// In UTF-8 every byte after the first of a character has the form 10xxxxxx; counting the other
// bytes counts characters.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

int CharCount(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// Steps over one lead byte and its continuation bytes per character: in "éa", index 1 is byte 2.
// An index past the end gives the size of the text, and a negative one gives 0.
std::size_t ByteOffset(std::string_view text, int index) {
  std::size_t byte = 0;
  for (int i = 0; i < index && byte < text.size(); ++i) {
    ++byte;
    while (byte < text.size() && IsContinuationByte(text[byte]))
      ++byte;
  }
  return byte;
}

// The ranges pick one to four bytes, each byte after the first carrying six bits. For example,
// 0x20AC becomes E2 82 AC.
std::string EncodeChar(Char c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

Edit::Edit(Component& owner, std::string name, WinControl* parent)
    : WinControl(owner, std::move(name), parent) {
  SetTabStop(true);
  SetColor(clWindow);
}

int Edit::TextLength() const {
  return CharCount(text_);
}

void Edit::SetText(std::string text) {
  // Setting the same text again is no change: the caret stays and no event runs.
  if (text == text_) return;
  ReplaceText(std::move(text), 0);
}

// The text is stored first because the caret is clamped to the new length. The backend hears of
// the change before the change event, so a handler that sets the text again has its own report
// come later.
void Edit::ReplaceText(std::string text, int caret) {
  text_ = std::move(text);
  anchor_ = caret_ = std::clamp(caret, 0, TextLength());
  Changed(Property::Text);
  Change();
}

void Edit::Change() {
  if (OnChange) OnChange(*this);
}

void Edit::SetSelStart(int start) {
  anchor_ = caret_ = std::clamp(start, 0, TextLength());
  Changed(Property::Selection);
}

void Edit::SetSelLength(int length) {
  Select(SelStart(), length);
}

void Edit::Select(int start, int length) {
  // The anchor is clamped first, and the length then counts from where it really landed. A
  // negative length selects nothing.
  anchor_ = std::clamp(start, 0, TextLength());
  caret_ = std::clamp(anchor_ + std::max(length, 0), 0, TextLength());
  Changed(Property::Selection);
}

void Edit::SelectAll() {
  Select(0, TextLength());
}

std::string Edit::SelText() const {
  const std::size_t from = ByteOffset(text_, SelStart());
  const std::size_t to = ByteOffset(text_, SelStart() + SelLength());
  return text_.substr(from, to - from);
}

// The limit counts what remains once the selection is gone. With a limit of 5, the text "abcd" and
// "bc" selected, there is room for 5 - (4 - 2) = 3 characters, so inserting "wxyz" gives "awxyd"
// with the caret at 4.
void Edit::SetSelText(std::string_view text) {
  const std::size_t from = ByteOffset(text_, SelStart());
  const std::size_t to = ByteOffset(text_, SelStart() + SelLength());
  std::string inserted(text);
  if (maxLength_ > 0) {
    const int room = maxLength_ - (TextLength() - SelLength());
    // A text already over the limit, which SetText allows, leaves negative room; nothing is then
    // inserted, but the selection is still removed.
    inserted = inserted.substr(0, ByteOffset(inserted, std::max(room, 0)));
  }
  const int caret = SelStart() + CharCount(inserted);
  std::string next = text_.substr(0, from) + inserted + text_.substr(to);
  // Replacing a selection with the same characters moves the caret without a change event.
  if (next == text_) {
    SetSelStart(caret);
    return;
  }
  ReplaceText(std::move(next), caret);
}

void Edit::SetBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  Changed(Property::Appearance);
}

void Edit::SetCtl3D(bool ctl3D) {
  ctl3D_ = ctl3D;
  Changed(Property::Appearance);
}

void Edit::CopyToClipboard() {
  if (SelLength() == 0) return;
  if (Form* form = OwningForm()) form->App().GetServices().Clipboard->SetText(SelText());
}

void Edit::CutToClipboard() {
  if (readOnly_ || SelLength() == 0) return;
  // Copying must come first, since SetSelText removes the selection it reads.
  CopyToClipboard();
  SetSelText("");
}

void Edit::PasteFromClipboard() {
  if (readOnly_) return;
  if (Form* form = OwningForm()) SetSelText(form->App().GetServices().Clipboard->Text());
}

void Edit::TextChangedByUser(std::string text, int selStart, int selLength) {
  // The change event runs here with the caret at selStart and nothing selected; the reported
  // selection is set after it.
  if (text != text_) ReplaceText(std::move(text), selStart);
  Select(selStart, selLength);
}

void Edit::DoEnter() {
  // Selecting before the base class's enter step leaves that step the last word on the selection.
  if (autoSelect_) SelectAll();
  WinControl::DoEnter();
}

void Edit::UserClickAt(int caret) {
  if (!VisibleInForm() || !EnabledInForm()) return;
  // The focus must come in before the caret is placed: entering may select the whole text, and
  // SetSelStart then drops that selection.
  if (!Focused()) SetFocus();
  SetSelStart(caret);
  Click();
}

// When extending, the anchor stays put and the selection grows or shrinks as the caret moves.
// Clamping lets callers pass caret_ - 1 at the start or caret_ + 1 at the end.
void Edit::MoveCaret(int caret, bool extend) {
  caret_ = std::clamp(caret, 0, TextLength());
  if (!extend) anchor_ = caret_;
  Changed(Property::Selection);
}

void Edit::HandleKeyDown(VirtualKey key, ShiftState shift) {
  const bool extend = (shift & ssShift) != 0;
  switch (key) {
    case VkLeft:
      // Without Shift, an arrow first collapses a selection to its edge: with characters 1 to 3
      // selected, Left goes to 1 and Right to 3.
      if (!extend && SelLength() > 0) return MoveCaret(SelStart(), false);
      return MoveCaret(caret_ - 1, extend);
    case VkRight:
      if (!extend && SelLength() > 0) return MoveCaret(SelStart() + SelLength(), false);
      return MoveCaret(caret_ + 1, extend);
    case VkHome:
      return MoveCaret(0, extend);
    case VkEnd:
      return MoveCaret(TextLength(), extend);
    case VkDelete:
      if (readOnly_) return;
      if (SelLength() == 0) {
        if (caret_ >= TextLength()) return;
        // With nothing selected, the character behind the caret is selected so that SetSelText can
        // remove it.
        Select(caret_, 1);
      }
      SetSelText("");
      return;
    default:
      return;
  }
}

void Edit::HandleChar(Char key) {
  switch (key) {
    case 3:  // Ctrl+C
      return CopyToClipboard();
    case 22:  // Ctrl+V
      return PasteFromClipboard();
    case 24:  // Ctrl+X
      return CutToClipboard();
    case 8:  // Backspace
      if (readOnly_) return;
      if (SelLength() == 0) {
        if (caret_ == 0) return;
        Select(caret_ - 1, 1);
      }
      SetSelText("");
      return;
    default:
      // The other control codes are not text and are dropped.
      if (key < 32 || readOnly_) return;
      SetSelText(EncodeChar(key));
  }
}

Memo::Memo(Component& owner, std::string name, WinControl* parent)
    : Edit(owner, std::move(name), parent) {}

// Accepts a bare LF as well as CR LF. "a\r\nb\r\n" first yields "a", "b" and an empty rest, which
// is dropped; an empty text gives no lines.
std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  const std::string& text = Text();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  // A line break at the very end starts no line of its own.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  SetText(std::move(text));
  Changed(Property::Lines);
}

void Memo::AddLine(std::string_view line) {
  std::string text = Text();
  // The break goes in front of the new line, and only if the text does not already end with one.
  if (!text.empty() && !text.ends_with("\n")) text += "\r\n";
  text += line;
  SetText(std::move(text));
  Changed(Property::Lines);
}

void Memo::SetScrollBars(ScrollBars bars) {
  scrollBars_ = bars;
  Changed(Property::Appearance);
}

// A multi-line edit keeps its caret where it was when the focus comes back:
// the edit's select-all is skipped on purpose.
void Memo::DoEnter() {
  WinControl::DoEnter();  // NOLINT(bugprone-parent-virtual-call)
}

void Memo::HandleChar(Char key) {
  // Return is handled here because Edit::HandleChar would drop it as a control code.
  if (key == '\r') {
    if (wantReturns_ && !ReadOnly()) SetSelText("\r\n");
    return;
  }
  Edit::HandleChar(key);
}

// The plain look: the whole client area in the control's colour, no frame, and the text at the
// native left margin.
EditPaintPlan Edit::PlanPaint(const EditPaintMetrics& metrics) const {
  EditPaintPlan plan;
  plan.RectLeft = metrics.ClientLeft;
  plan.RectTop = metrics.ClientTop;
  plan.RectRight = metrics.ClientRight;
  plan.RectBottom = metrics.ClientBottom;
  plan.TextX = metrics.ClientLeft + metrics.EditLeftMargin;
  plan.TextY = metrics.ClientTop;
  plan.TextColor = GetFont().Colour;
  plan.Brush = GetColor();
  return plan;
}

}  // namespace r10::ui
