// A backend made the first time a form is shown. A library creates its forms
// while it is being loaded, when windows must not be made yet (the loader
// lock is held); until a form is shown there is nothing to realise, so the
// changes reported before then go nowhere.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "ui/Backend.h"

namespace r10::ui {

class DeferredBackend final : public Backend {
 public:
  using Factory = std::function<std::unique_ptr<Backend>()>;
  explicit DeferredBackend(Factory factory) : factory_(std::move(factory)) {}

  bool Made() const { return real_ != nullptr; }

  void ShowForm(Form& form) override { Real().ShowForm(form); }
  void HideForm(Form& form) override {
    if (real_) real_->HideForm(form);
  }
  void DestroyForm(Form& form) override {
    if (real_) real_->DestroyForm(form);
  }
  void Changed(Component& component, Property what) override {
    if (real_) real_->Changed(component, what);
  }
  void FocusChanged(Form& form, WinControl* control) override {
    if (real_) real_->FocusChanged(form, control);
  }
  void RunModal(Form& form) override { Real().RunModal(form); }
  void ProcessMessages() override {
    if (real_) real_->ProcessMessages();
  }
  // Posted work (the preview's next pages, released forms) runs from the
  // real backend's loop, or it would wait for the user's next input; work
  // posted before that backend exists is handed on once it is made.
  void WorkPosted() override {
    if (real_) {
      real_->WorkPosted();
    } else {
      workWaiting_ = true;
    }
  }

 private:
  Backend& Real() {
    if (!real_) {
      real_ = factory_();
      if (workWaiting_) real_->WorkPosted();
      workWaiting_ = false;
    }
    return *real_;
  }

  Factory factory_;
  std::unique_ptr<Backend> real_;
  bool workWaiting_ = false;
};

}  // namespace r10::ui
