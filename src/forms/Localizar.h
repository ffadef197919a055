// The small dialog the preview asks for a text to find with ("Localizar"):
// a box for the text, OK and Cancelar; Enter confirms, Esc gives up.
#pragma once

#include <string>

#include "ui/Controls.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Menu.h"

namespace r10::forms {

class TF_Localizar : public ui::Form {
 public:
  explicit TF_Localizar(ui::Application& app);

  ui::Label* Label1;
  ui::Edit* edtTexto;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
};

// Asks for the text to find, starting from `texto` (selected, so typing
// replaces it). True with the text when the user confirmed a text that is
// not blank. The dialog is made for the question and released after it.
bool PerguntaTextoLocalizar(ui::Application& app, std::string& texto);

}  // namespace r10::forms
