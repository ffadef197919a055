// The Win32 backend: real windows for the toolkit's forms. A form's windows
// are made the first time it is shown, as a top-level window owned by the
// library's hidden application window; every control becomes a child window
// (system classes where Windows has the control, classes of our own painted
// here for the graphic ones). Native input is turned into the core's user
// entry points inside `Application::Dispatch`; the core's state is copied
// onto the windows when it reports a change, and the notifications that
// copying causes are not taken for the user's.
//
// Only built for Windows. Window handles appear as `void*` so this header
// does not bring in <windows.h>.
#pragma once

#include <memory>

#include "ui/Backend.h"
#include "ui/Services.h"

namespace r10::ui {

struct Services;

namespace win32 {
class Realiser;
}

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // The machine's services: message boxes, beep, cursor, clipboard and the
  // print dialog.
  Services NativeServices();

  // For a DLL about to be unloaded, once every backend and window is gone:
  // Windows keeps a DLL's window classes after the unload.
  static void UnregisterWindowClasses();

  // The window realising `component` (for a radio group, its group box), or
  // null while it has none.
  void* WindowOf(const Component& component) const;
  // The window that takes the keyboard focus for `control`.
  void* FocusWindowOf(const WinControl& control) const;

  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void DestroyForm(Form& form) override;
  void Changed(Component& component, Property what) override;
  void FocusChanged(Form& form, WinControl* control) override;
  void RunModal(Form& form) override;
  void ProcessMessages() override;
  void WorkPosted() override;

 private:
  std::unique_ptr<win32::Realiser> realiser_;
  std::unique_ptr<MessageBoxService> messageBoxes_;
  std::unique_ptr<BeepService> beeper_;
  std::unique_ptr<CursorService> cursors_;
  std::unique_ptr<ClipboardService> clipboard_;
  std::unique_ptr<PrintDialogService> printDialogs_;
};

}  // namespace r10::ui
