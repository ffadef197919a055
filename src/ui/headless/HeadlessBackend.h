// The headless backend: no windows. Forms live only in the core; a test or
// the command-line host plays the user through `HeadlessUser` and answers
// modal forms, message boxes and print dialogs from scripts. Every answer
// that was asked for is recorded so a test can read what the user saw.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Backend.h"
#include "ui/Services.h"

namespace r10::ui {

class Application;
class ComboBox;
class DBGrid;
class LookupComboBox;
class Control;
class Edit;
class MenuItem;
class RadioGroup;
struct Services;

// Message boxes answered from a queue; with no answer queued the box gets
// its first button (OK or Yes), as a user pressing Enter would.
class ScriptedMessageBoxes : public MessageBoxService {
 public:
  ModalResult Show(const MessageBoxRequest& request) override;
  void Answer(ModalResult answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  std::deque<ModalResult> answers_;
  std::vector<MessageBoxRequest> shown_;
};

// Message boxes for a console: each is written as one line ("Erro: text")
// to the stream and answered with its first button.
class StreamMessageBoxes : public MessageBoxService {
 public:
  explicit StreamMessageBoxes(std::ostream& out) : out_(out) {}
  ModalResult Show(const MessageBoxRequest& request) override;

 private:
  std::ostream& out_;
};

class CountingBeeper : public BeepService {
 public:
  void Beep() override { ++count_; }
  int Count() const { return count_; }
  void Reset() { count_ = 0; }

 private:
  int count_ = 0;
};

class RecordingCursors : public CursorService {
 public:
  void SetCursor(Cursor cursor) override { history_.push_back(cursor); }
  const std::vector<Cursor>& History() const { return history_; }

 private:
  std::vector<Cursor> history_;
};

class MemoryClipboard : public ClipboardService {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }

 private:
  std::string text_;
};

// Print dialogs answered by scripts that may change the dialog's choices;
// with no script queued the user cancels.
class ScriptedPrintDialogs : public PrintDialogService {
 public:
  bool Execute(PrintDialog& dialog) override;
  void Answer(std::function<bool(PrintDialog&)> script) { scripts_.push_back(std::move(script)); }
  int ShownCount() const { return shown_; }

 private:
  std::deque<std::function<bool(PrintDialog&)>> scripts_;
  int shown_ = 0;
};

class HeadlessBackend : public Backend {
 public:
  // The headless services, for `Application`.
  Services HeadlessServices();

  // Plays the user of the next form shown modally that is still open after
  // its show event. When the script returns with the form still open, the
  // user closes its window. With no script queued, the window is closed at
  // once.
  void AnswerNextModal(std::function<void(Form&)> script);
  // Names of the forms shown modally, in order.
  const std::vector<std::string>& ModalForms() const { return modalForms_; }
  // How many changes of `what` the core reported.
  int ChangeCount(Property what) const;

  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void DestroyForm(Form& form) override;
  void Changed(Component& component, Property what) override;
  void FocusChanged(Form& form, WinControl* control) override;
  void RunModal(Form& form) override;
  void ProcessMessages() override {}

  ScriptedMessageBoxes MessageBoxes;
  CountingBeeper Beeper;
  RecordingCursors Cursors;
  MemoryClipboard Clipboard;
  ScriptedPrintDialogs PrintDialogs;

 private:
  std::deque<std::function<void(Form&)>> modalScripts_;
  std::vector<std::string> modalForms_;
  std::vector<int> changes_ = std::vector<int>(static_cast<std::size_t>(Property::Window) + 1, 0);
};

// Plays the user: every action is one native event, dispatched as the
// platform would (errors of handlers end in the error box), followed by the
// handling of pending messages. Keys go to the active form.
class HeadlessUser {
 public:
  explicit HeadlessUser(Application& app) : app_(app) {}

  // Puts the focus into the control (as a click or tabbing would).
  void Focus(WinControl& control);
  // A key down and, unless it was consumed, the character it types.
  void PressKey(VirtualKey key, ShiftState shift = ssNone);
  // Types each character of the UTF-8 text (its key down, then the
  // character).
  void Type(std::string_view text);
  // Only the character, with no key down before it.
  void TypeChar(Char key);
  void Click(Control& control);
  void ClickAt(Edit& edit, int caret);
  void DoubleClick(Control& control);
  void Choose(ComboBox& combo, int index);
  void Choose(RadioGroup& group, int index);
  void Choose(MenuItem& item);
  // Picks row `row` in the drop-down list (-1: closes it without a pick).
  void Choose(LookupComboBox& combo, int row);
  // A click on a cell of a grid (row -1: the column's title).
  void ClickCell(DBGrid& grid, int row, int column);
  void DoubleClickCell(DBGrid& grid, int row, int column);
  // Copies the text into the clipboard and presses Ctrl+V.
  void Paste(std::string_view text);
  // The close box of the window.
  void CloseWindow(Form& form);

 private:
  Form& ActiveForm() const;
  void Run(const std::function<void()>& action);

  Application& app_;
};

}  // namespace r10::ui
