// A windowed control whose native window another module makes (the viewer
// of report pages, say): the backend asks it for its window, places and
// shows that window like any other, tells the control when the core's state
// changed, and hands it the notifications its window sends the parent.
// Window handles are void* so the core needs no platform's headers; a
// backend without windows never calls these.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Component.h"

namespace r10::ui {

class HostedControl : public WinControl {
 public:
  HostedControl(Component& owner, std::string name, WinControl* parent)
      : WinControl(owner, std::move(name), parent) {}

  // Makes the window as a child of `parent` with the control id `id`.
  virtual void* MakeWindow(void* parent, unsigned id) = 0;
  // The backend is about to destroy the window.
  virtual void WindowGone() {}
  // Copies the core's state onto the window; `what` changed.
  virtual void SyncWindow(Property what) { (void)what; }
  // A notification the window sent its parent (on Windows: the NMHDR of
  // WM_NOTIFY and the message's result); false when it is not the control's.
  virtual bool WindowNotified(const void* header, std::intptr_t& result) {
    (void)header;
    (void)result;
    return false;
  }
};

}  // namespace r10::ui
