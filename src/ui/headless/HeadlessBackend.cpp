#include "ui/headless/HeadlessBackend.h"

#include <stdexcept>

#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/LookupComboBox.h"
#include "ui/Menu.h"

namespace r10::ui {
namespace {

// The virtual key a character is typed with on a Brazilian keyboard, or 0.
VirtualKey KeyOfChar(Char c) {
  if (c >= '0' && c <= '9') return static_cast<VirtualKey>(c);
  if (c >= 'a' && c <= 'z') return static_cast<VirtualKey>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<VirtualKey>(c);
  switch (c) {
    case ' ':
      return VkSpace;
    case ',':
      return VkComma;
    case '.':
      return VkPeriod;
    case '-':
      return VkMinus;
    default:
      return 0;
  }
}

// The character a key types, or 0.
Char CharOfKey(VirtualKey key, ShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  if ((shift & ssAlt) != 0) return 0;
  switch (key) {
    case VkReturn:
      return '\r';
    case VkBack:
      return 8;
    case VkEscape:
      return 27;
    case VkTab:
      return ctrl ? 0 : 9;
    default:
      break;
  }
  if (key >= 'A' && key <= 'Z') {
    if (ctrl) return static_cast<Char>(key - 'A' + 1);
    return (shift & ssShift) != 0 ? key : static_cast<Char>(key - 'A' + 'a');
  }
  if (ctrl) return 0;
  if (key >= '0' && key <= '9') return key;
  if (key == VkSpace) return ' ';
  if (key == VkComma) return ',';
  if (key == VkPeriod) return '.';
  if (key == VkMinus) return '-';
  return 0;
}

std::vector<Char> DecodeUtf8(std::string_view text) {
  std::vector<Char> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    Char c = extra == 0   ? lead
             : extra == 1 ? (lead & 0x1F)
             : extra == 2 ? (lead & 0x0F)
                          : (lead & 7);
    ++i;
    for (; extra > 0 && i < text.size(); --extra, ++i) {
      c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

ModalResult ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
  shown_.push_back(request);
  if (!answers_.empty()) {
    const ModalResult answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  const bool yesNo =
      request.Buttons == MessageButtons::YesNo || request.Buttons == MessageButtons::YesNoCancel;
  return yesNo ? ModalResult::Yes : ModalResult::OK;
}

ModalResult StreamMessageBoxes::Show(const MessageBoxRequest& request) {
  static constexpr const char* kKinds[] = {"Aviso", "Informação", "Erro", "Confirmação"};
  out_ << kKinds[static_cast<int>(request.Kind)] << ": " << request.Text << '\n';
  const bool yesNo =
      request.Buttons == MessageButtons::YesNo || request.Buttons == MessageButtons::YesNoCancel;
  return yesNo ? ModalResult::Yes : ModalResult::OK;
}

bool ScriptedPrintDialogs::Execute(PrintDialog& dialog) {
  ++shown_;
  if (scripts_.empty()) return false;
  auto script = std::move(scripts_.front());
  scripts_.pop_front();
  return script(dialog);
}

Services HeadlessBackend::HeadlessServices() {
  return Services{&MessageBoxes, &Beeper, &Cursors, &Clipboard, &PrintDialogs};
}

void HeadlessBackend::AnswerNextModal(std::function<void(Form&)> script) {
  modalScripts_.push_back(std::move(script));
}

int HeadlessBackend::ChangeCount(Property what) const {
  return changes_[static_cast<std::size_t>(what)];
}

void HeadlessBackend::ShowForm(Form&) {}
void HeadlessBackend::HideForm(Form&) {}
void HeadlessBackend::DestroyForm(Form&) {}

void HeadlessBackend::Changed(Component&, Property what) {
  ++changes_[static_cast<std::size_t>(what)];
}

void HeadlessBackend::FocusChanged(Form&, WinControl*) {}

void HeadlessBackend::RunModal(Form& form) {
  modalForms_.push_back(form.Name());
  Application& app = form.App();
  // The show event may have closed it already; the user never got to act.
  if (form.ModalDone()) return;
  if (!modalScripts_.empty()) {
    auto script = std::move(modalScripts_.front());
    modalScripts_.pop_front();
    app.Dispatch([&] { script(form); });
    app.ProcessMessages();
    if (form.ModalDone()) return;
  }
  // The user closes the window; a form that refuses leaves the user no way
  // out, which for a script is a fault of the script.
  app.Dispatch([&] { form.Close(); });
  if (!form.ModalDone())
    throw std::logic_error("headless: modal form " + form.Name() + " would not close");
}

Form& HeadlessUser::ActiveForm() const {
  Form* form = app_.ActiveForm();
  if (form == nullptr) throw std::logic_error("headless: no form is shown");
  return *form;
}

void HeadlessUser::Run(const std::function<void()>& action) {
  app_.Dispatch(action);
  app_.ProcessMessages();
}

void HeadlessUser::Focus(WinControl& control) {
  Run([&] { control.SetFocus(); });
}

void HeadlessUser::PressKey(VirtualKey key, ShiftState shift) {
  Form& form = ActiveForm();
  bool consumed = false;
  Run([&] { consumed = form.UserKeyDown(key, shift); });
  const Char c = CharOfKey(key, shift);
  if (consumed || c == 0) return;
  // The character goes to the form active now (a shortcut may have closed one).
  Form& target = ActiveForm();
  Run([&] { target.UserKeyPress(c); });
}

void HeadlessUser::Type(std::string_view text) {
  for (Char c : DecodeUtf8(text)) {
    const VirtualKey key = KeyOfChar(c);
    bool consumed = false;
    if (key != 0) {
      const ShiftState shift = (c >= 'A' && c <= 'Z') ? ssShift : ssNone;
      Form& form = ActiveForm();
      Run([&] { consumed = form.UserKeyDown(key, shift); });
    }
    if (!consumed) TypeChar(c);
  }
}

void HeadlessUser::TypeChar(Char key) {
  Form& form = ActiveForm();
  Run([&] { form.UserKeyPress(key); });
}

void HeadlessUser::Click(Control& control) {
  Run([&] { control.UserClick(); });
}

void HeadlessUser::ClickAt(Edit& edit, int caret) {
  Run([&] { edit.UserClickAt(caret); });
}

void HeadlessUser::DoubleClick(Control& control) {
  Run([&] {
    control.UserClick();
    if (control.VisibleInForm() && control.EnabledInForm()) control.DblClick();
  });
}

void HeadlessUser::Choose(ComboBox& combo, int index) {
  Run([&] { combo.UserChoose(index); });
}

void HeadlessUser::Choose(RadioGroup& group, int index) {
  Run([&] { group.UserChoose(index); });
}

void HeadlessUser::Choose(MenuItem& item) {
  Run([&] { item.Click(); });
}

void HeadlessUser::Choose(LookupComboBox& combo, int row) {
  Run([&] { combo.UserChoose(row); });
}

void HeadlessUser::ClickCell(DBGrid& grid, int row, int column) {
  Run([&] { grid.UserClickCell(row, column); });
}

void HeadlessUser::DoubleClickCell(DBGrid& grid, int row, int column) {
  Run([&] { grid.UserDoubleClickCell(row, column); });
}

void HeadlessUser::Paste(std::string_view text) {
  app_.GetServices().Clipboard->SetText(std::string(text));
  PressKey('V', ssCtrl);
}

void HeadlessUser::CloseWindow(Form& form) {
  Run([&] { form.Close(); });
}

}  // namespace r10::ui
