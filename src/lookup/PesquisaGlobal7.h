// TF_PesquisaGlobal7: the single-choice search dialog. The caller hands it
// any SELECT; the dialog wraps it between marker lines, runs it on the data
// module's connection, shows every field in a read-only grid, narrows the
// rows by a search condition (field, operator, text, letter case), orders
// them by a title click, and returns one column of the row the user confirms.
// One instance serves every call: each `Open` rebuilds the statement and the
// field list; the search text and letter-case mode carry over.
#pragma once

#include <string>
#include <string_view>

#include "db/DataSet.h"
#include "db/Query.h"
#include "db/Variant.h"
#include "forms/DataSetRows.h"
#include "lookup/LookupParts.h"
#include "ui/Form.h"

namespace r10::lookup {

class TF_PesquisaGlobal7 : public ui::Form {
 public:
  TF_PesquisaGlobal7(ui::Application& app, db::Connection& connection);

  // Shows the rows of `SQL` and returns column `ResultField` (1-based) of the
  // row the user confirms, or Null when the user cancels or closes the
  // dialog. `DefaultField` and `DefaultOperator` are 1-based items of the
  // field and operator lists; `OrderField` orders the rows at start (empty:
  // none). Errors while preparing the rows reach the caller.
  db::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                   pgStyle Style, const std::string& OrderField);

  std::string Predicado(std::string_view operador, std::string_view valor) const {
    return lookup::Predicado(operador, valor);
  }

  // Handlers bound by the form description.
  virtual void FormShow(ui::Component& sender);
  virtual void B_OKClick(ui::Component& sender);
  virtual void B_CancelaClick(ui::Component& sender);
  virtual void B_LocalizaClick(ui::Component& sender);
  virtual void DBGrid1DblClick(ui::Component& sender);
  virtual void DBGrid1TitleClick(int column);
  virtual void Pesquisar1Click(ui::Component& sender);
  virtual void OK1Click(ui::Component& sender);
  virtual void Cancela1Click(ui::Component& sender);
  virtual void Localizar1Click(ui::Component& sender);
  virtual void Word_SearchChange(ui::Component& sender);
  virtual void Word_SearchKeyDown(ui::Component& sender, ui::VirtualKey& key, ui::ShiftState shift);
  virtual void cdsMainAfterOpen();

  db::Query query;
  db::DataSet cdsMain{query};
  forms::DataSetRows DataSource1{cdsMain};

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar2;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::ToolButton* ToolButton2;
  ui::Panel* Panel2;
  ui::SpeedButton* B_Localiza;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::Edit* Word_Search;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::DBGrid* DBGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* N1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar1;

 private:
  // Runs the statement again and shows its rows (none when it fails).
  void Reabre();
};

}  // namespace r10::lookup
