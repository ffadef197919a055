/*
 * Passes the core's form, focus, modal and message calls straight to one Realiser, so no window
 * state is kept at this level. The five services are made beside it and work without it. Window
 * lookups also go through the Realiser and give null for a component it does not know.
 */
#include "ui/win32/Win32Backend.h"

#include "ui/Application.h"
#include "ui/win32/Realiser.h"
#include "ui/win32/Win32Services.h"

namespace r10::ui {

Win32Backend::Win32Backend()
    : realiser_(std::make_unique<win32::Realiser>()),
      messageBoxes_(std::make_unique<win32::NativeMessageBoxes>()),
      beeper_(std::make_unique<win32::SystemBeeper>()),
      cursors_(std::make_unique<win32::NativeCursors>()),
      clipboard_(std::make_unique<win32::NativeClipboard>()),
      printDialogs_(std::make_unique<win32::NativePrintDialogs>()) {}

// Defined here, where Realiser is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Win32Backend::~Win32Backend() = default;

void Win32Backend::UnregisterWindowClasses() {
  win32::UnregisterClasses();
}

Services Win32Backend::NativeServices() {
  // Borrowed pointers: they are good only while this backend lives.
  return Services{messageBoxes_.get(), beeper_.get(), cursors_.get(), clipboard_.get(),
                  printDialogs_.get()};
}

void* Win32Backend::WindowOf(const Component& component) const {
  win32::Native* native = realiser_->Find(component);
  return native != nullptr ? native->Window : nullptr;
}

void* Win32Backend::FocusWindowOf(const WinControl& control) const {
  return realiser_->FocusWindow(control);
}

void Win32Backend::ShowForm(Form& form) {
  realiser_->Show(form);
}

void Win32Backend::HideForm(Form& form) {
  realiser_->Hide(form);
}

void Win32Backend::DestroyForm(Form& form) {
  realiser_->Destroy(form);
}

void Win32Backend::Changed(Component& component, Property what) {
  realiser_->Changed(component, what);
}

void Win32Backend::FocusChanged(Form& form, WinControl* control) {
  realiser_->FocusChanged(form, control);
}

void Win32Backend::RunModal(Form& form) {
  realiser_->RunModal(form);
}

void Win32Backend::ProcessMessages() {
  realiser_->Pump();
}

void Win32Backend::WorkPosted() {
  realiser_->SchedulePosted();
}

}  // namespace r10::ui
