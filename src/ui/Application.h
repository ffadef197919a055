// The library's application object: owner of its forms, of the services taken
// from the machine, and of the default error handling. Every native event is
// dispatched through `Dispatch`, which is where an exception raised by a
// handler ends: the silent abort is dropped, anything else is shown in an
// error box, and the event loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Backend.h"
#include "ui/Services.h"

namespace r10::ui {

// The silent abort: ends a handler, and any handler that called it, without
// a message.
class SilentAbort final : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

struct Services {
  MessageBoxService* MessageBoxes = nullptr;
  BeepService* Beeper = nullptr;
  CursorService* Cursors = nullptr;
  ClipboardService* Clipboard = nullptr;
  PrintDialogService* PrintDialogs = nullptr;
};

class Application {
 public:
  // Every service must be given.
  Application(Backend& backend, Services services);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& GetBackend() const { return backend_; }
  const Services& GetServices() const { return services_; }
  void SetServices(Services services);

  // The title of the error boxes and of message boxes without a caption.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Creates a form the application owns; its creation event has run when
  // this returns.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& result = *form;
    forms_.push_back(std::move(form));
    result.AfterConstruction();
    return result;
  }
  // Destroys the form now.
  void FreeForm(Form& form);
  // Destroys the form once the pending messages have been handled.
  void ReleaseForm(Form& form);
  const std::vector<std::unique_ptr<Form>>& Forms() const { return forms_; }

  // Handles the pending native events, then one round of the work posted
  // for later (work posted during the round waits for the next), then the
  // released forms.
  void ProcessMessages();
  // Runs `work` later, between native events, as the handling of one.
  void Post(std::function<void()> work);
  bool WorkPending() const { return !posted_.empty(); }

  // The form the user works in: the last shown of the visible forms.
  Form* ActiveForm() const;

  ModalResult ShowMessageBox(const std::string& text, MessageKind kind,
                             MessageButtons buttons = MessageButtons::OK,
                             const std::string& caption = {});
  void Beep();
  Cursor CurrentCursor() const { return cursor_; }
  void SetCursor(Cursor cursor);

  // Runs `action` as the handling of a native event (see the file comment).
  void Dispatch(const std::function<void()>& action);
  // The default error handling: the error's text in an error box, with a
  // full stop added when it ends in a character above '.'. The silent abort
  // shows nothing. `OnException` replaces the box when set.
  void HandleException(std::exception_ptr error);
  std::function<void(const std::exception&)> OnException;

  // Kept by forms as they are shown and hidden.
  void FormShown(Form& form);
  void FormHidden(Form& form);

 private:
  void RunPosted();

  Backend& backend_;
  Services services_;
  std::string title_ = "r10";
  std::vector<std::unique_ptr<Form>> forms_;
  std::vector<Form*> shown_;
  std::vector<std::function<void()>> posted_;
  std::vector<Form*> released_;
  Cursor cursor_ = Cursor::Default;
};

// Shows the hourglass while it lives; the previous cursor comes back on every
// path out.
class HourGlass {
 public:
  explicit HourGlass(Application& app);
  ~HourGlass();
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  Application& app_;
  Cursor previous_;
};

}  // namespace r10::ui
