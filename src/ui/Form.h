// A form: a top-level window with its own focus, key preview and modal
// result.
//
// Focus follows the platform the forms were written for: moving the focus
// from A to B runs the exit events from A up to (not including) the nearest
// container holding both, then the enter events from that container's child
// down to B. When an exit or enter handler moves the focus elsewhere, the
// rest of the chain is dropped. While the form is not shown, setting the
// active control only records it; showing the form focuses it (or the first
// control in tab order) after the show event.
//
// Keys: a key going down is first matched against the shortcuts of the
// pop-up menus of the focused control and its parents (a match performs the
// item's click and nothing else happens); Alt with a letter clicks the speed
// button whose caption marks that letter with "&"; Tab moves the focus; then,
// with key preview, the form's key-down event sees it before the control. A
// character goes to the form's key-press event first (key preview) and then
// to the control, unless a handler turned it into 0.
#pragma once

#include <functional>
#include <string>

#include "ui/Component.h"

namespace r10::ui {

enum class CloseAction { None, Hide, Free };

using CloseQueryEvent = std::function<void(Component& sender, bool& canClose)>;
using CloseEvent = std::function<void(Component& sender, CloseAction& action)>;

class Form : public WinControl {
 public:
  Form(Application& app, std::string name);
  ~Form() override;

  Application& App() const { return app_; }
  Form* OwningForm() const override { return const_cast<Form*>(this); }

  // Runs the creation event; the application calls it once the most derived
  // constructor has bound every handler.
  void AfterConstruction();

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
  FormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(FormBorderStyle style);
  unsigned GetBorderIcons() const { return borderIcons_; }
  void SetBorderIcons(unsigned icons);
  FormPosition Position() const { return position_; }
  void SetPosition(FormPosition position);
  WindowState GetWindowState() const { return windowState_; }
  void SetWindowState(WindowState state);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool preview) { keyPreview_ = preview; }

  // The focused control of this form, or null when the form itself has it.
  WinControl* ActiveControl() const { return activeControl_; }
  // Moves the focus to `control`; null takes it away from every control,
  // which runs the exit events of the one that had it.
  void SetActiveControl(WinControl* control);
  // Moves the focus to the next (or previous) focusable control in tab order
  // after `current` (null: from the start), wrapping around.
  void SelectNext(WinControl* current, bool forward, bool checkTabStop);
  WinControl* FindNextControl(WinControl* current, bool forward, bool checkTabStop) const;

  ModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(ModalResult result) { modalResult_ = result; }
  bool IsModal() const { return modal_; }
  bool Showing() const { return showing_; }

  void Show();
  void Hide();
  ModalResult ShowModal();
  // Closes the form: a modal form gets the modal result Cancel, any other
  // asks the close-query event, runs the close event and hides or releases.
  void Close();
  // Destroys the form once pending messages are handled.
  void Release();
  // For the modal loop of a backend: true when the modal showing is over.
  // A modal result set by a handler ends it unless the close-query or close
  // event refuses, which clears the result.
  bool ModalDone();

  // Entry points of native keyboard input (see the file comment). A consumed
  // key (shortcut, Tab) produces no character afterwards.
  bool UserKeyDown(VirtualKey key, ShiftState shift);
  void UserKeyPress(Char key);

  NotifyEvent OnCreate;
  NotifyEvent OnShow;
  NotifyEvent OnHide;
  NotifyEvent OnDestroy;
  CloseQueryEvent OnCloseQuery;
  CloseEvent OnClose;

 private:
  friend class WinControl;
  void FocusControl(WinControl* control);
  // A control inside this form is going away: forget it without events.
  void ControlDestroyed(WinControl& control);
  bool CloseQuery();

  Application& app_;
  FormBorderStyle borderStyle_ = FormBorderStyle::Sizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  FormPosition position_ = FormPosition::Designed;
  WindowState windowState_ = WindowState::Normal;
  bool keyPreview_ = false;
  bool showing_ = false;
  bool modal_ = false;
  bool created_ = false;
  ModalResult modalResult_ = ModalResult::None;
  WinControl* activeControl_ = nullptr;
  // The innermost control whose enter events have run; the form when none.
  WinControl* focused_ = nullptr;
  unsigned focusSerial_ = 0;
};

}  // namespace r10::ui
