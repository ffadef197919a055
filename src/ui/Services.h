// Services the toolkit takes from the machine and that tests replace: message
// boxes (the user's answer), the beep, the mouse cursor, the clipboard and the
// print dialog. A backend supplies the real ones; the headless backend's are
// scripted and record what was asked of them.
#pragma once

#include <string>

#include "ui/Types.h"

namespace r10::ui {

class PrintDialog;

enum class MessageKind { Warning, Information, Error, Confirmation };
enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel };

struct MessageBoxRequest {
  MessageKind Kind = MessageKind::Information;
  std::string Caption;
  std::string Text;
  MessageButtons Buttons = MessageButtons::OK;
};

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows the box modally and returns the button the user chose.
  virtual ModalResult Show(const MessageBoxRequest& request) = 0;
};

class BeepService {
 public:
  virtual ~BeepService() = default;
  // The system's default beep.
  virtual void Beep() = 0;
};

class CursorService {
 public:
  virtual ~CursorService() = default;
  virtual void SetCursor(Cursor cursor) = 0;
};

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

class PrintDialogService {
 public:
  virtual ~PrintDialogService() = default;
  // Shows the dialog modally with the dialog's settings; on OK writes the
  // user's choices back into it and returns true.
  virtual bool Execute(PrintDialog& dialog) = 0;
};

}  // namespace r10::ui
