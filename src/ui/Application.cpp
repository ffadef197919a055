#include "ui/Application.h"

#include <algorithm>
#include <utility>

#include "platform/Error.h"
#include "ui/Form.h"

namespace r10::ui {

void Abort() {
  throw SilentAbort();
}

Application::Application(Backend& backend, Services services) : backend_(backend) {
  SetServices(services);
}

Application::~Application() {
  posted_.clear();
  released_.clear();
  // The last made first: a form made by another may refer to it.
  while (!forms_.empty()) {
    std::unique_ptr<Form> last = std::move(forms_.back());
    forms_.pop_back();
    last.reset();
  }
}

void Application::SetServices(Services services) {
  if (services.MessageBoxes == nullptr || services.Beeper == nullptr ||
      services.Cursors == nullptr || services.Clipboard == nullptr ||
      services.PrintDialogs == nullptr) {
    throw Error("Application: a service is missing");
  }
  services_ = services;
}

void Application::FreeForm(Form& form) {
  auto it = std::find_if(forms_.begin(), forms_.end(),
                         [&](const std::unique_ptr<Form>& f) { return f.get() == &form; });
  if (it == forms_.end()) return;
  // Out of the lists first, so nothing the destructor runs finds it there.
  std::unique_ptr<Form> doomed = std::move(*it);
  forms_.erase(it);
  std::erase(released_, doomed.get());
  doomed.reset();
}

void Application::ReleaseForm(Form& form) {
  // Kept by address only while the form lives: freeing it drops the entry,
  // so a later form at the same address is never taken for it.
  if (std::find(released_.begin(), released_.end(), &form) == released_.end()) {
    released_.push_back(&form);
    backend_.WorkPosted();
  }
}

void Application::Post(std::function<void()> work) {
  posted_.push_back(std::move(work));
  backend_.WorkPosted();
}

void Application::ProcessMessages() {
  backend_.ProcessMessages();
  RunPosted();
  while (!released_.empty())
    FreeForm(*released_.front());
}

void Application::RunPosted() {
  // Work posted by this batch waits for the next round, so a task that
  // posts its own next step lets the native events in between.
  std::vector<std::function<void()>> batch;
  batch.swap(posted_);
  for (auto& work : batch)
    Dispatch(work);
  if (!posted_.empty()) backend_.WorkPosted();
}

Form* Application::ActiveForm() const {
  return shown_.empty() ? nullptr : shown_.back();
}

void Application::FormShown(Form& form) {
  std::erase(shown_, &form);
  shown_.push_back(&form);
}

void Application::FormHidden(Form& form) {
  std::erase(shown_, &form);
}

ModalResult Application::ShowMessageBox(const std::string& text, MessageKind kind,
                                        MessageButtons buttons, const std::string& caption) {
  MessageBoxRequest request;
  request.Kind = kind;
  request.Caption = caption.empty() ? title_ : caption;
  request.Text = text;
  request.Buttons = buttons;
  return services_.MessageBoxes->Show(request);
}

void Application::Beep() {
  services_.Beeper->Beep();
}

void Application::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  services_.Cursors->SetCursor(cursor);
}

void Application::Dispatch(const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void Application::HandleException(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    if (OnException) {
      OnException(e);
      return;
    }
    // As the platform's error box does, a text that ends in a letter, digit or
    // other character above '.' gets a closing full stop.
    std::string text = e.what();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    ShowMessageBox(text, MessageKind::Error);
  }
}

HourGlass::HourGlass(Application& app) : app_(app), previous_(app.CurrentCursor()) {
  app_.SetCursor(Cursor::HourGlass);
}

HourGlass::~HourGlass() {
  app_.SetCursor(previous_);
}

}  // namespace r10::ui
