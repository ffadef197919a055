// TF_PesquisaGlobal7Report: the multi-choice search dialog through which the
// report form picks destinations, batches and chambers. The caller fills the
// one-shot parameter record and calls `Open`; the dialog lists the rows of
// the statement with an optional check-box column, offers the search panel
// and, when the statement has an active-flag column, an active/inactive
// filter, and returns the chosen rows' keys as a new list. The record goes
// back to its defaults after every use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/DataSet.h"
#include "db/Query.h"
#include "forms/DataSetRows.h"
#include "lookup/LookupParts.h"
#include "ui/Form.h"

namespace r10::lookup {

struct TParametrosPesquisa {
  std::string Sql;
  int ResultField = 1;           // carried, not consulted
  int DefaultField = 2;          // 1-based item of the field list chosen at start
  int DefaultOperator = 3;       // 1-based item of the operator list ("Contendo")
  std::string nomeCampoAtivo;    // upper case; empty: "ATIVO" when the statement names it
  pgStyle Style = pgWordSearch;  // carried: the search panel is always shown
  bool utilizaMultiplasSelecao = false;
};

// The chosen keys, in the data set's row order; none when the user cancels.
using TListaPesquisa = std::optional<std::vector<std::string>>;

class TF_PesquisaGlobal7Report : public ui::Form {
 public:
  // Grid columns with a fixed meaning.
  static constexpr int grdColunSelecionado = 0;
  static constexpr int grdAtivo = 10;

  TF_PesquisaGlobal7Report(ui::Application& app, db::Connection& connection);

  // Reads `parametrosPesquisa`, shows the dialog and returns the chosen
  // keys; none when the user cancels or anything fails (no message is shown
  // for a failure, and the list made so far, if any, is returned).
  TListaPesquisa Open();

  std::string Predicado(std::string_view operador, std::string_view valor) const {
    return lookup::Predicado(operador, valor);
  }

  TParametrosPesquisa parametrosPesquisa;
  // 0-based among the columns after SEL (multi-choice): the returned column.
  int ResultField = 0;

  virtual void FormCreate(ui::Component& sender);
  virtual void FormShow(ui::Component& sender);
  virtual void FormCloseQuery(ui::Component& sender, bool& canClose);
  virtual void B_OKClick(ui::Component& sender);
  virtual void B_CancelaClick(ui::Component& sender);
  virtual void B_LocalizaClick(ui::Component& sender);
  virtual void Pesquisar1Click(ui::Component& sender);
  virtual void OK1Click(ui::Component& sender);
  virtual void Cancela1Click(ui::Component& sender);
  virtual void Localizar1Click(ui::Component& sender);
  virtual void Word_SearchChange(ui::Component& sender);
  virtual void Word_SearchKeyDown(ui::Component& sender, ui::VirtualKey& key, ui::ShiftState shift);
  virtual void chkAtivosClick(ui::Component& sender);
  virtual void chkInativosClick(ui::Component& sender);
  virtual void cxGrid1DBTableView1DblClick(ui::Component& sender);
  virtual void cxGrid1DBTableView1CustomDrawCell(int row, int column, bool selected,
                                                 ui::CellStyle& style);
  virtual void b_SelecionarTodosClick(ui::Component& sender);
  virtual void b_DesmarcarTodosClick(ui::Component& sender);
  virtual void b_InverterSelecaoClick(ui::Component& sender);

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
  ui::Panel* Panel3;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::Panel* Panel4;
  ui::Panel* Panel5;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::Edit* Word_Search;
  ui::Panel* pnlAtivo;
  ui::CheckBox* chkAtivos;
  ui::CheckBox* chkInativos;
  ui::Panel* pnlMultiplasSelecao;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  // The grid and its table view are one control here.
  ui::DBGrid* cxGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* N1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar1;

 private:
  void AbreConsultaBase();
  void LimpaParametros();
  // Puts the base statement back in the query, without running it.
  void MontaConsultaBase();
  void Reabre();
  bool Multipla() const { return parametrosPesquisa.utilizaMultiplasSelecao; }
  // Sets SEL of every row in the view's order to `mark(current value)`.
  template <class Mark>
  void MarcaTodos(Mark mark);

  bool vAtualizandoCheck = false;  // NOLINT(readability-identifier-naming)
};

}  // namespace r10::lookup
