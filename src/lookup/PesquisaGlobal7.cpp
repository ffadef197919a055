/*
 * Runs a search dialog from the caller's SELECT to the value of the confirmed row. Open builds the
 * statement, loads the rows through Reabre, prepares the field list and waits in ShowModal;
 * meanwhile searches and title clicks alter the same query and call Reabre again. The form's tag
 * carries the mode from Open to FormShow: 1 for a word search, 0 for a plain list. Menu items, the
 * double click and Return go through the three buttons, so each action has a single handler.
 */
#include "lookup/PesquisaGlobal7.h"

#include "platform/Error.h"
#include "platform/Text.h"
#include "ui/Application.h"

namespace r10::lookup {
namespace {

// Compared with upper-cased field names, so it has to stay in capitals.
constexpr const char* kRowId = "ROWID";

// cdsMain is open only while the dialog is shown.
struct CloseOnExit {
  db::DataSet& DataSet;
  ui::DBGrid& Grid;
  // Runs on confirmation, on cancelling and when Open throws. The grid is told after the close so
  // that it does not go on showing the old rows.
  ~CloseOnExit() {
    DataSet.Close();
    Grid.DataChanged();
  }
};

}  // namespace

// The data set is built on query and DataSource1 on the data set, so these three members must keep
// their declaration order in the class.
TF_PesquisaGlobal7::TF_PesquisaGlobal7(ui::Application& app, db::Connection& connection)
    : ui::Form(app, "F_PesquisaGlobal7"), query(connection) {
  query.SetName("query");
  cdsMain.SetName("cdsMain");
  SetCaption("Pesquisa ");
  // Set before the controls are made, because their bounds are computed from the client width and
  // height.
  SetClientSize(506, 360);
  SetFont(ui::Font{"MS Sans Serif", -11, ui::clWindowText, false, false});
  SetPosition(ui::FormPosition::ScreenCenter);

  const TBarraPesquisa bar = MakeBarraPesquisa(*this);
  Panel_ToolBar = bar.Panel_ToolBar;
  Panel_TopToolBar = bar.Panel_TopToolBar;
  ToolBar2 = bar.ToolBar2;
  B_OK = bar.B_OK;
  B_Cancela = bar.B_Cancela;
  ToolButton2 = bar.ToolButton2;
  Panel2 = bar.Panel2;
  B_Localiza = bar.B_Localiza;
  Bevel_Panel = bar.Bevel_Panel;

  Panel1 = &Make<ui::Panel>("Panel1", this);
  Panel1->SetAlign(ui::Align::Top);
  Panel1->SetBounds(0, 37, ClientWidth(), 54);
  Panel1->SetBevelOuter(ui::BevelCut::None);
  Panel1->SetTabOrder(1);
  const TCamposPesquisa fields = MakeCamposPesquisa(*this, *Panel1);
  ComboBox1 = fields.ComboBox1;
  ComboBox2 = fields.ComboBox2;
  Word_Search = fields.Word_Search;
  const TRadiosLetras radios = MakeRadiosLetras(*this, *Panel1, 435);
  RadioMaiuscula = radios.RadioMaiuscula;
  RadioMinuscula = radios.RadioMinuscula;
  RadioIdentico = radios.RadioIdentico;

  DBGrid1 = &Make<ui::DBGrid>("DBGrid1", this);
  DBGrid1->SetAlign(ui::Align::Client);
  // The tool bar's 37 plus Panel1's 54 give the top of 91, which leaves 269 of the 360 pixels for
  // the grid.
  DBGrid1->SetBounds(0, 91, ClientWidth(), ClientHeight() - 91);
  DBGrid1->SetTabOrder(2);
  DBGrid1->SetTabsBetweenColumns(true);
  ConfiguraGrade(*DBGrid1);
  DBGrid1->SetSource(&DataSource1);

  const TMenusPesquisa menus = MakeMenusPesquisa(*this);
  PopupMenu1 = menus.PopupMenu1;
  Pesquisar1 = menus.Pesquisar1;
  N1 = menus.N1;
  OK1 = menus.OK1;
  Cancela1 = menus.Cancela1;
  PopupMenu2 = menus.PopupMenu2;
  Localizar1 = menus.Localizar1;
  SetPopupMenu(PopupMenu1);
  DBGrid1->SetPopupMenu(PopupMenu1);
  // The search field gets the second menu, where Return searches; in the form's own menu Return
  // confirms the dialog.
  Word_Search->SetPopupMenu(PopupMenu2);
  SetActiveControl(Word_Search);

  // The handlers are virtual and called through this, so an override in a derived dialog receives
  // the events without being bound again.
  OnShow = [this](ui::Component& s) { FormShow(s); };
  B_OK->OnClick = [this](ui::Component& s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component& s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](ui::Component& s) { B_LocalizaClick(s); };
  DBGrid1->OnDblClick = [this](ui::Component& s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](ui::DBGrid&, int column) { DBGrid1TitleClick(column); };
  Pesquisar1->OnClick = [this](ui::Component& s) { Pesquisar1Click(s); };
  OK1->OnClick = [this](ui::Component& s) { OK1Click(s); };
  Cancela1->OnClick = [this](ui::Component& s) { Cancela1Click(s); };
  Localizar1->OnClick = [this](ui::Component& s) { Localizar1Click(s); };
  Word_Search->OnChange = [this](ui::Component& s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](ui::Component& s, ui::VirtualKey& key, ui::ShiftState shift) {
    Word_SearchKeyDown(s, key, shift);
  };
}

// Closing first makes the next Open run the statement as it now stands. If that fails, the old
// rows are already gone, so the grid is refreshed before the error travels on. ROWID is hidden
// again after each successful run.
void TF_PesquisaGlobal7::Reabre() {
  cdsMain.Close();
  try {
    cdsMain.Open();
  } catch (...) {
    DBGrid1->DataChanged();
    throw;
  }
  DBGrid1->DataChanged();
  cdsMainAfterOpen();
}

db::Variant TF_PesquisaGlobal7::Open(const std::string& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style,
                                     const std::string& OrderField) {
  cdsMain.Close();
  // The caller's SELECT becomes an inner query, so conditions and ordering can name its result
  // columns. The two marker lines keep a place for the condition and the ordering that later
  // clicks put in.
  query.SetSQL({"SELECT * FROM (", SQL, ")", kClausulaWhere, kClausulaOrderBy});
  const std::string_view order = platform::Trim(OrderField);
  if (!order.empty()) query.AddSQL("ORDER BY " + IdentificadorSQL(order));
  // Declared before Reabre so that a failing first run is cleaned up too. It closes the data set
  // only after the result has been read.
  const CloseOnExit closing{cdsMain, *DBGrid1};
  Reabre();

  if (Style == pgWordSearch) {
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    const std::vector<std::string> names = cdsMain.FieldNames();
    ComboBox1->SetItems(names);
    int rowId = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (platform::UpperCase(names[i]) == kRowId) rowId = static_cast<int>(i);
    }
    // Counted with ROWID still in the list, then ROWID goes.
    ComboBox1->SetItemIndex(DefaultField - 1);
    // With the fields ROWID, CODIGO and NOME and a DefaultField of 2, index 1 selects CODIGO, and
    // then item 0 is removed. Callers thus count ROWID although the user never sees it in the
    // list.
    if (rowId >= 0) ComboBox1->DeleteItem(rowId);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
    SetTag(1);
  } else {
    B_Localiza->SetVisible(false);
    Panel1->SetVisible(false);
    // Disabled along with the hidden panel, so that the menu offers no search on fields that are
    // not shown.
    Pesquisar1->SetEnabled(false);
    SetTag(0);
  }

  db::Variant result = db::Variant::Null();
  if (ShowModal() == ui::ModalResult::OK) {
    // Checked only after a confirmation. Testing for less than 1 first keeps a negative number
    // from being cast to a huge unsigned one; column 1 then becomes index 0.
    if (ResultField < 1 || static_cast<std::size_t>(ResultField) > cdsMain.FieldCount()) {
      throw Error("Pesquisa: o resultado não tem a coluna " + std::to_string(ResultField) + ".");
    }
    result = cdsMain.Fields(static_cast<std::size_t>(ResultField) - 1).Value();
  }
  return result;
}

void TF_PesquisaGlobal7::FormShow(ui::Component&) {
  if (Tag() == 1) {
    Word_Search->SetFocus();
    // The text of the previous search is still there; selecting it lets the user type over it.
    Word_Search->SelectAll();
  } else {
    DBGrid1->SetFocus();
  }
}

// Hides the column in the grid only. The field stays in cdsMain, so ResultField still counts it.
void TF_PesquisaGlobal7::cdsMainAfterOpen() {
  const auto& columns = DBGrid1->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (platform::UpperCase(columns[i].FieldName) == kRowId) {
      DBGrid1->Column(static_cast<int>(i)).Visible = false;
    }
  }
}

void TF_PesquisaGlobal7::Word_SearchChange(ui::Component&) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal7::B_LocalizaClick(ui::Component&) {
  // Lives until the handler is left, whichever of its exits is taken.
  const ui::HourGlass hourGlass(App());
  TrocaCondicao(query, LinhaCondicao(ComboBox1->Text(),
                                     ModoEscolhido({RadioMaiuscula, RadioMinuscula, RadioIdentico}),
                                     ComboBox2->Text(), Word_Search->Text()));
  Reabre();
  // The number of rows decides what follows: with none the dialog stays open on an empty grid,
  // with one the row is confirmed at once, and with several the user chooses.
  if (cdsMain.IsEmpty()) return;
  cdsMain.First();
  cdsMain.Next();
  // Stepping once past the first row tells one row from several without counting them all.
  if (!cdsMain.Eof()) {
    cdsMain.First();
    DBGrid1->SetRow(0);
    // Has to leave the handler here; otherwise control would reach the OK click below and confirm
    // the first of several rows.
    ui::Abort();
  }
  B_OK->Click();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column) {
  const ui::HourGlass hourGlass(App());
  // Orders by the field name behind the column, not by its title. An index outside the grid's
  // columns makes at() throw before the query is changed.
  TrocaOrdenacao(query, DBGrid1->Columns().at(static_cast<std::size_t>(column)).FieldName);
  Reabre();
}

void TF_PesquisaGlobal7::B_OKClick(ui::Component&) {
  // Setting the result is what ends ShowModal; Open then reads the value from the current row of
  // cdsMain.
  SetModalResult(ui::ModalResult::OK);
}

void TF_PesquisaGlobal7::B_CancelaClick(ui::Component&) {
  SetModalResult(ui::ModalResult::Cancel);
}

void TF_PesquisaGlobal7::DBGrid1DblClick(ui::Component&) {
  B_OK->Click();
}

void TF_PesquisaGlobal7::OK1Click(ui::Component&) {
  B_OK->Click();
}

void TF_PesquisaGlobal7::Cancela1Click(ui::Component&) {
  B_Cancela->Click();
}

void TF_PesquisaGlobal7::Pesquisar1Click(ui::Component&) {
  B_Localiza->Click();
}

void TF_PesquisaGlobal7::Localizar1Click(ui::Component&) {
  B_Localiza->Click();
  // Moves the focus from the search field to the rows found; reached only if the click returns
  // normally.
  DBGrid1->SetFocus();
}

void TF_PesquisaGlobal7::Word_SearchKeyDown(ui::Component&, ui::VirtualKey& key, ui::ShiftState) {
  if (key == ui::VkReturn) B_Localiza->Click();
}

}  // namespace r10::lookup
