/*
 * Asks the user for a search text in a modal dialog. The constructor lays out the box and buttons;
 * both buttons and menu items end the dialog by setting its modal result, which
 * PerguntaTextoLocalizar turns into true or false.
 */
#include "forms/Localizar.h"

#include "platform/Text.h"
#include "ui/Application.h"

namespace r10::forms {
namespace {

ui::SpeedButton& MakeButton(ui::Form& form, const char* name, int left, const char* caption) {
  auto& button = form.Make<ui::SpeedButton>(name, &form);
  // Buttons are 80 wide, so the one at 200 ends at 280, level with the text box.
  button.SetBounds(left, 62, 80, 25);
  button.SetCaption(caption);
  return button;
}

}  // namespace

TF_Localizar::TF_Localizar(ui::Application& app) : ui::Form(app, "F_Localizar") {
  SetCaption("Localizar");
  SetClientSize(290, 97);
  SetBorderStyle(ui::FormBorderStyle::Dialog);
  SetBorderIcons(ui::biSystemMenu);
  SetPosition(ui::FormPosition::ScreenCenter);
  SetColor(ui::clBtnFace);
  SetFont(ui::Font{"MS Sans Serif", -11, ui::clWindowText, false, false});

  Label1 = &Make<ui::Label>("Label1", this);
  Label1->SetBounds(10, 10, 200, 13);
  Label1->SetCaption("Texto a localizar:");
  edtTexto = &Make<ui::Edit>("edtTexto", this);
  edtTexto->SetBounds(10, 28, 270, 21);
  edtTexto->SetTabOrder(0);
  B_OK = &MakeButton(*this, "B_OK", 110, "OK");
  B_Cancela = &MakeButton(*this, "B_Cancela", 200, "Cancelar");
  SetActiveControl(edtTexto);

  // The menu carries the keyboard shortcuts: its items click the buttons, so keys and mouse take
  // one path.
  PopupMenu1 = &Make<ui::PopupMenu>("PopupMenu1");
  OK1 = &PopupMenu1->Add("OK1", "OK", {ui::VkReturn});
  Cancela1 = &PopupMenu1->Add("Cancela1", "Cancelar", {ui::VkEscape});
  SetPopupMenu(PopupMenu1);

  B_OK->OnClick = [this](ui::Component&) { SetModalResult(ui::ModalResult::OK); };
  B_Cancela->OnClick = [this](ui::Component&) { SetModalResult(ui::ModalResult::Cancel); };
  OK1->OnClick = [this](ui::Component&) { B_OK->Click(); };
  Cancela1->OnClick = [this](ui::Component&) { B_Cancela->Click(); };
}

bool PerguntaTextoLocalizar(ui::Application& app, std::string& texto) {
  auto& dialog = app.CreateForm<TF_Localizar>();
  // Frees the dialog on every way out, the early returns and exceptions included.
  struct Release {
    ui::Application& App;
    ui::Form& Dialog;
    ~Release() { App.FreeForm(Dialog); }
  } release{app, dialog};
  dialog.edtTexto->SetText(texto);
  dialog.edtTexto->SelectAll();
  if (dialog.ShowModal() != ui::ModalResult::OK) return false;
  const std::string typed = dialog.edtTexto->Text();
  // Trimming serves just the blank test: " abc " is returned with its blanks, and `texto` stays
  // unchanged whenever the answer is false.
  if (platform::Trim(typed).empty()) return false;
  texto = typed;
  return true;
}

}  // namespace r10::forms
