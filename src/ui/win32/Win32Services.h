// The machine's services for the Win32 backend: MessageBoxW, MessageBeep,
// the hourglass, the clipboard and the common print dialog.
#pragma once

#include <string>

#include "ui/Services.h"

namespace r10::ui::win32 {

class NativeMessageBoxes : public MessageBoxService {
 public:
  ModalResult Show(const MessageBoxRequest& request) override;
};

class SystemBeeper : public BeepService {
 public:
  void Beep() override;
};

class NativeCursors : public CursorService {
 public:
  void SetCursor(Cursor cursor) override;
};

// The cursor the application asked for; the backend's windows show it.
Cursor CurrentCursor();

class NativeClipboard : public ClipboardService {
 public:
  std::string Text() const override;
  void SetText(const std::string& text) override;
};

class NativePrintDialogs : public PrintDialogService {
 public:
  bool Execute(PrintDialog& dialog) override;
};

// The window that owns a box shown now: the thread's active window, or the
// library's application window.
void* DialogOwner();

}  // namespace r10::ui::win32
