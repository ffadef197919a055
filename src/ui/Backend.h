// What a backend realises. The core holds all state and behaviour; it calls a
// backend when a form appears or goes, when state changes, and to run a modal
// loop. Native events travel the other way, through `NativeInput.h`.
#pragma once

#include "ui/Component.h"

namespace r10::ui {

class Backend {
 public:
  virtual ~Backend() = default;

  // The form is being shown: make its windows (the first time) and show them.
  virtual void ShowForm(Form& form) = 0;
  virtual void HideForm(Form& form) = 0;
  // The form is being destroyed: drop whatever realises it.
  virtual void DestroyForm(Form& form) = 0;
  // `component` (of a shown or hidden form) changed `what`.
  virtual void Changed(Component& component, Property what) = 0;
  // The focus moved to `control` (null: the form itself).
  virtual void FocusChanged(Form& form, WinControl* control) = 0;
  // Handles events until `form.ModalDone()` is true. Exceptions of handlers
  // run from here go to the application's default handling.
  virtual void RunModal(Form& form) = 0;
  // Handles the native events already waiting, then returns.
  virtual void ProcessMessages() = 0;
  // The application has work posted: a backend with its own event loop
  // arranges for ProcessMessages to be called from it. Without a loop
  // (headless) the caller's next ProcessMessages runs it.
  virtual void WorkPosted() {}
};

}  // namespace r10::ui
