// What both lookup dialogs are built of: the white tool-bar strip with OK,
// Cancela and Localizar, the search fields (field list, operator list, search
// text, letter-case radios) and the two pop-up menus with their shortcuts.
#pragma once

#include "lookup/SearchClause.h"
#include "ui/ComboBox.h"
#include "ui/Controls.h"
#include "ui/DBGrid.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Menu.h"

namespace r10::lookup {

struct TBarraPesquisa {
  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar2;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::ToolButton* ToolButton2;
  ui::Panel* Panel2;
  ui::SpeedButton* B_Localiza;
  ui::Bevel* Bevel_Panel;
};
TBarraPesquisa MakeBarraPesquisa(ui::Form& form);

struct TCamposPesquisa {
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::Edit* Word_Search;
};
// The field list, operator list and search text at their places in `panel`.
TCamposPesquisa MakeCamposPesquisa(ui::Form& form, ui::WinControl& panel);

struct TRadiosLetras {
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
};
// The three letter-case radios at `left`, tops 4, 20 and 36; upper case
// chosen.
TRadiosLetras MakeRadiosLetras(ui::Form& form, ui::WinControl& panel, int left);
TModoLetras ModoEscolhido(const TRadiosLetras& radios);

struct TMenusPesquisa {
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* N1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar1;
};
TMenusPesquisa MakeMenusPesquisa(ui::Form& form);

// Read-only, with bold titles, columns fitted to their content.
void ConfiguraGrade(ui::DBGrid& grid);

}  // namespace r10::lookup
