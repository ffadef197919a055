/*
 * Runs a modal search over a caller's SELECT and returns the keys of the chosen rows. `Open` wraps
 * the statement between marker lines, reads its field names to lay out the grid and the field
 * list, then shows the form, and `FormShow` starts the first full search. Each search rebuilds the
 * base statement, swaps in a condition line and reopens `cdsMain`. The steps share
 * `parametrosPesquisa`, which must be filled before `Open` and is reset by `Open` after OK or an
 * error and by `FormCloseQuery` otherwise. Ticks live in the rows' SEL field, which `Open` reads
 * once the dialog is accepted.
 */
#include "lookup/PesquisaGlobal7Report.h"

#include "platform/Text.h"
#include "ui/Application.h"

namespace r10::lookup {
namespace {

// In multi-choice mode the statement must return this field, and return it first: the marking
// methods look it up by name, but `Open` binds the first field to the check-box column by
// position.
constexpr const char* kCampoSelecao = "SEL";
// Kept in upper case because it is compared with upper-cased text and field names.
constexpr const char* kAtivo = "ATIVO";
constexpr const char* kInformeSituacao = "Informe uma das situações, \"Ativo\" ou \"Inativo\" !";
constexpr ui::Color kSelecionada = ui::Rgb(10, 36, 106);

// `name` serves twice, as the component's name and as the glyph's key, so renaming a button also
// changes the picture it asks for. The callers place the buttons at 3, 31 and 59, steps equal to
// the width of 28, so they touch without overlapping.
ui::SpeedButton& MakeSelectionButton(ui::Form& form, ui::Panel& panel, const char* name, int left,
                                     const char* hint) {
  auto& button = form.Make<ui::SpeedButton>(name, &panel);
  button.SetBounds(left, -1, 28, 27);
  button.SetFlat(true);
  button.SetHint(hint);
  button.SetShowHint(true);
  button.SetGlyph(ui::Glyph{name, 1});
  return button;
}

ui::Panel& MakePanel(ui::Form& form, const char* name, ui::WinControl* parent, ui::Align align,
                     int width, int height) {
  auto& panel = form.Make<ui::Panel>(name, parent);
  panel.SetAlign(align);
  panel.SetBounds(0, 0, width, height);
  panel.SetBevelOuter(ui::BevelCut::None);
  return panel;
}

// Eleven columns at fixed positions: 0 is the check box, 1 to 9 take the statement's fields and 10
// is the hidden active flag. The positions must agree with `grdColunSelecionado` and `grdAtivo`.
// Column 0 is the one left editable.
std::vector<ui::GridColumn> ColunasDaVista() {
  std::vector<ui::GridColumn> columns(11);
  columns[0].CheckBox = true;
  columns[0].Width = 41;
  columns[0].HeaderAlignment = ui::Alignment::Center;
  for (std::size_t i = 1; i <= 9; ++i) {
    columns[i].ReadOnly = true;
    columns[i].HeaderAlignment = ui::Alignment::Center;
  }
  columns[1].MinWidth = 50;
  columns[10].ReadOnly = true;
  columns[10].Visible = false;
  return columns;
}

}  // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(ui::Application& app, db::Connection& connection)
    : ui::Form(app, "F_PesquisaGlobal7Report"), query(connection) {
  query.SetName("query");
  cdsMain.SetName("cdsMain");
  SetCaption("Pesquisa ");
  SetClientSize(526, 380);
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

  Panel1 = &MakePanel(*this, "Panel1", this, ui::Align::Top, ClientWidth(), 57);
  Panel1->SetTabOrder(1);
  Panel3 = &MakePanel(*this, "Panel3", Panel1, ui::Align::Right, 87, 57);
  Panel3->SetTabOrder(1);
  const TRadiosLetras radios = MakeRadiosLetras(*this, *Panel3, 2);
  RadioMaiuscula = radios.RadioMaiuscula;
  RadioMinuscula = radios.RadioMinuscula;
  RadioIdentico = radios.RadioIdentico;
  // The 87 taken off here and below is the width of `Panel3`, docked at the right: 526 - 87 leaves
  // 439 for the search fields and the filter.
  Panel4 = &MakePanel(*this, "Panel4", Panel1, ui::Align::Client, ClientWidth() - 87, 57);
  Panel4->SetTabOrder(0);
  Panel5 = &MakePanel(*this, "Panel5", Panel4, ui::Align::Top, ClientWidth() - 87, 35);
  Panel5->SetTabOrder(0);
  const TCamposPesquisa fields = MakeCamposPesquisa(*this, *Panel5);
  ComboBox1 = fields.ComboBox1;
  ComboBox2 = fields.ComboBox2;
  Word_Search = fields.Word_Search;
  pnlAtivo = &MakePanel(*this, "pnlAtivo", Panel4, ui::Align::Client, ClientWidth() - 87, 22);
  pnlAtivo->SetTabOrder(1);
  chkAtivos = &Make<ui::CheckBox>("chkAtivos", pnlAtivo);
  chkAtivos->SetBounds(15, 0, 97, 17);
  chkAtivos->SetCaption("Ativos");
  chkAtivos->SetChecked(true);
  chkInativos = &Make<ui::CheckBox>("chkInativos", pnlAtivo);
  chkInativos->SetBounds(152, 0, 97, 17);
  chkInativos->SetCaption("Inativos");

  pnlMultiplasSelecao =
      &MakePanel(*this, "pnlMultiplasSelecao", this, ui::Align::Bottom, ClientWidth(), 25);
  b_SelecionarTodos =
      &MakeSelectionButton(*this, *pnlMultiplasSelecao, "b_SelecionarTodos", 3, "Selecionar Todos");
  b_DesmarcarTodos =
      &MakeSelectionButton(*this, *pnlMultiplasSelecao, "b_DesmarcarTodos", 31, "Desmarcar Todos");
  b_InverterSelecao = &MakeSelectionButton(*this, *pnlMultiplasSelecao, "b_InverterSelecao", 59,
                                           "Inverter Seleção");

  cxGrid1 = &Make<ui::DBGrid>("cxGrid1", this);
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1->SetBounds(0, 94, ClientWidth(), ClientHeight() - 94 - 25);
  cxGrid1->SetTabOrder(2);
  ConfiguraGrade(*cxGrid1);
  cxGrid1->SetReadOnly(false);  // the check-box column is editable
  cxGrid1->SetColumns(ColunasDaVista());
  cxGrid1->SetSource(&DataSource1);

  const TMenusPesquisa menus = MakeMenusPesquisa(*this);
  PopupMenu1 = menus.PopupMenu1;
  Pesquisar1 = menus.Pesquisar1;
  N1 = menus.N1;
  OK1 = menus.OK1;
  Cancela1 = menus.Cancela1;
  PopupMenu2 = menus.PopupMenu2;
  Localizar1 = menus.Localizar1;
  SetPopupMenu(PopupMenu1);
  cxGrid1->SetPopupMenu(PopupMenu1);
  Word_Search->SetPopupMenu(PopupMenu2);

  // The handlers call virtual methods through `this` when the event fires, so an override in a
  // derived form is the one that runs. They also tie the form to its address: it must not be moved
  // once built.
  OnCreate = [this](ui::Component& s) { FormCreate(s); };
  OnShow = [this](ui::Component& s) { FormShow(s); };
  OnCloseQuery = [this](ui::Component& s, bool& canClose) { FormCloseQuery(s, canClose); };
  B_OK->OnClick = [this](ui::Component& s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component& s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](ui::Component& s) { B_LocalizaClick(s); };
  Pesquisar1->OnClick = [this](ui::Component& s) { Pesquisar1Click(s); };
  OK1->OnClick = [this](ui::Component& s) { OK1Click(s); };
  Cancela1->OnClick = [this](ui::Component& s) { Cancela1Click(s); };
  Localizar1->OnClick = [this](ui::Component& s) { Localizar1Click(s); };
  Word_Search->OnChange = [this](ui::Component& s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](ui::Component& s, ui::VirtualKey& key, ui::ShiftState shift) {
    Word_SearchKeyDown(s, key, shift);
  };
  chkAtivos->OnClick = [this](ui::Component& s) { chkAtivosClick(s); };
  chkInativos->OnClick = [this](ui::Component& s) { chkInativosClick(s); };
  cxGrid1->OnDblClick = [this](ui::Component& s) { cxGrid1DBTableView1DblClick(s); };
  cxGrid1->OnDrawCell = [this](ui::DBGrid&, int row, int column, bool selected,
                               ui::CellStyle& style) {
    cxGrid1DBTableView1CustomDrawCell(row, column, selected, style);
  };
  b_SelecionarTodos->OnClick = [this](ui::Component& s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](ui::Component& s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](ui::Component& s) { b_InverterSelecaoClick(s); };
}

void TF_PesquisaGlobal7Report::FormCreate(ui::Component&) {
  LimpaParametros();
}

// Resets the record alone. The form's own `ResultField` is a separate member and keeps its value
// from one use to the next.
void TF_PesquisaGlobal7Report::LimpaParametros() {
  parametrosPesquisa = TParametrosPesquisa{};
}

// Gives five lines, with the WHERE marker at index 3 and the ORDER BY marker at index 4. Wrapping
// the caller's statement as T lets a condition name its result columns without touching the inner
// text. The markers are SQL comments, so the statement also runs with nothing between them.
void TF_PesquisaGlobal7Report::MontaConsultaBase() {
  query.SetSQL(
      {"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", kClausulaWhere, kClausulaOrderBy});
}

// The grid is told of the change on failure too, so that it does not go on showing rows of the
// closed data set. The error still reaches the caller.
void TF_PesquisaGlobal7Report::Reabre() {
  cdsMain.Close();
  try {
    cdsMain.Open();
  } catch (...) {
    cxGrid1->DataChanged();
    throw;
  }
  cxGrid1->DataChanged();
}

void TF_PesquisaGlobal7Report::AbreConsultaBase() {
  cdsMain.Close();
  MontaConsultaBase();
  Reabre();
}

TListaPesquisa TF_PesquisaGlobal7Report::Open() {
  TListaPesquisa lista;
  try {
    const bool multipla = Multipla();
    pnlMultiplasSelecao->SetVisible(multipla);
    cxGrid1->Column(grdColunSelecionado).Visible = multipla;
    // A reference on purpose: the name found here is written back to the record, where
    // `B_LocalizaClick` reads it to build the filter. A name given by the caller is left as it is.
    std::string& nomeAtivo = parametrosPesquisa.nomeCampoAtivo;
    if (nomeAtivo.empty() &&
        platform::UpperCase(parametrosPesquisa.Sql).find(kAtivo) != std::string::npos) {
      nomeAtivo = kAtivo;
    }
    pnlAtivo->SetVisible(!nomeAtivo.empty());
    // Column 10 stays hidden but bound, which lets the cell drawing read each row's flag.
    if (pnlAtivo->Visible()) cxGrid1->Column(grdAtivo).FieldName = nomeAtivo;
    // Only the fields are read here: the first search, which the showing
    // runs before anything is drawn, brings the rows.
    query.SetMaxRows(1);
    try {
      AbreConsultaBase();
    } catch (...) {
      query.SetMaxRows(0);
      throw;
    }
    // The limit is put back to 0 on both paths. Left at 1, it would also apply to the searches run
    // from the dialog.
    query.SetMaxRows(0);
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);

    const std::vector<std::string> names = cdsMain.FieldNames();
    ComboBox1->SetItems(names);
    int indiceAtivo = -1;
    int indiceSelecao = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string upper = platform::UpperCase(names[i]);
      const int at = static_cast<int>(i);
      // The field name is upper-cased before the test, so a `nomeCampoAtivo` in lower case would
      // never match.
      if (upper == nomeAtivo) indiceAtivo = at;
      if (multipla && upper == kCampoSelecao) indiceSelecao = at;
      // The view has ten data columns: a statement with more fails here.
      const int index = multipla ? at : at + 1;
      ui::GridColumn& column = cxGrid1->Column(index);
      column.FieldName = names[i];
      column.Caption = names[i];
      // A bound data column shows, whatever an earlier use hid; the ones
      // left over are hidden next.
      if (index > grdColunSelecionado && index < grdAtivo) column.Visible = true;
    }
    // The active flag leaves the list before `n` is taken, while SEL is still counted because it
    // occupies column 0. With SEL, A, B and ATIVO, `n` is 3 and columns 3 to 9 are hidden; with A,
    // B and ATIVO in single choice, `n` is 2 and hiding starts at 3. This relies on the flag being
    // the statement's last field.
    if (indiceAtivo >= 0) ComboBox1->DeleteItem(indiceAtivo);
    const int n = static_cast<int>(ComboBox1->Items().size());
    for (int i = multipla ? n : n + 1; i <= 9; ++i)
      cxGrid1->Column(i).Visible = false;
    if (multipla) cxGrid1->Column(grdColunSelecionado).Caption.clear();
    cxGrid1->SetBestFit(n > 3);
    cxGrid1->SetStretchColumns(n <= 3);
    // Removed after the active flag: SEL has the lower index, so the earlier deletion did not
    // shift it. From here on `DefaultField` counts the searchable fields alone, and 2 selects the
    // second of them.
    if (indiceSelecao >= 0) ComboBox1->DeleteItem(indiceSelecao);
    ComboBox1->SetItemIndex(parametrosPesquisa.DefaultField - 1);
    ComboBox2->SetItemIndex(parametrosPesquisa.DefaultOperator - 1);
    // Tells `FormShow` to put the focus in the search text instead of the grid.
    SetTag(1);

    if (ShowModal() == ui::ModalResult::OK) {
      // Created before any row is read, so accepting with nothing ticked among several rows gives
      // an empty list, which differs from the missing list of a cancel.
      lista.emplace();
      if (multipla) {
        // This is the form's 0-based `ResultField`, not the record's field of the same name. With
        // 0, multi-choice reads field 1, just past SEL, and single choice reads field 0.
        const auto coluna = static_cast<std::size_t>(ResultField + 1);
        cdsMain.First();
        // A lone row is returned without a tick, because a search that finds one row accepts the
        // dialog without marking it.
        if (cdsMain.RecordCount() == 1) {
          lista->push_back(cdsMain.Fields(coluna).Value().AsString());
        } else {
          db::Field& selecao = cdsMain.FieldByName(kCampoSelecao);
          for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
            if (!selecao.IsNull() && selecao.AsFloat() == 1) {
              lista->push_back(cdsMain.Fields(coluna).Value().AsString());
            }
          }
        }
      } else {
        lista->push_back(cdsMain.Fields(static_cast<std::size_t>(ResultField)).Value().AsString());
      }
      LimpaParametros();
    }
  } catch (...) {
    LimpaParametros();
  }
  // Reached after OK, cancel and failure alike, since the handler above does not rethrow.
  cdsMain.Close();
  cxGrid1->DataChanged();
  return lista;
}

void TF_PesquisaGlobal7Report::FormShow(ui::Component&) {
  vAtualizandoCheck = false;
  chkAtivos->SetChecked(true);
  chkInativos->SetChecked(false);
  if (Tag() == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    cxGrid1->SetFocus();
  }
  // Calls the handler itself, not the button. With an empty search text and "Contendo" the
  // condition is LIKE '%%', which matches every non-null value. If just one row comes back, the
  // dialog is accepted during this call.
  B_LocalizaClick(*B_Localiza);
}

void TF_PesquisaGlobal7Report::FormCloseQuery(ui::Component&, bool& canClose) {
  // After OK the record is left for `Open`, which clears it once the keys are read.
  if (GetModalResult() != ui::ModalResult::OK) LimpaParametros();
  canClose = true;
}

void TF_PesquisaGlobal7Report::B_LocalizaClick(ui::Component&) {
  // With both boxes clear there is no flag value to ask for, so the search stops before the
  // current rows are closed.
  if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
    App().ShowMessageBox(kInformeSituacao, ui::MessageKind::Information);
    return;
  }
  // The base statement again; it runs once, with the new condition.
  cdsMain.Close();
  // Starting from the base statement drops the filter line added by the previous search; otherwise
  // these lines would pile up.
  MontaConsultaBase();
  const ui::HourGlass hourGlass(App());
  TrocaCondicao(query, LinhaCondicao(ComboBox1->Text(),
                                     ModoEscolhido({RadioMaiuscula, RadioMinuscula, RadioIdentico}),
                                     ComboBox2->Text(), Word_Search->Text()));
  if (pnlAtivo->Visible()) {
    const std::string& nome = parametrosPesquisa.nomeCampoAtivo;
    if (chkAtivos->Checked() && chkInativos->Checked()) {
      query.AddSQL("");
    } else {
      // Lands after the ORDER BY marker. As that marker is only a comment and no ordering follows
      // it, the text still continues the WHERE condition. An ordering added before this point
      // would break the statement.
      query.AddSQL(" AND " + nome + (chkAtivos->Checked() ? " = 1 " : " = 0 "));
    }
  }
  Reabre();
  // A change of filter only refreshes the list, even when one row is left; without this test,
  // toggling a box could close the dialog.
  if (vAtualizandoCheck || cdsMain.IsEmpty()) return;
  // Stepping once past the first row tells one row from several. With several, the cursor returns
  // to the top and `Abort` leaves the handler, so the OK click below is reached with exactly one
  // row.
  cdsMain.First();
  cdsMain.Next();
  if (!cdsMain.Eof()) {
    cdsMain.First();
    cxGrid1->SetRow(0);
    ui::Abort();
  }
  B_OK->Click();
}

// The flag is cleared on both paths. If it stayed set after a failed search, later searches would
// no longer accept a single row.
void TF_PesquisaGlobal7Report::chkAtivosClick(ui::Component&) {
  vAtualizandoCheck = true;
  try {
    B_LocalizaClick(*B_Localiza);
  } catch (...) {
    vAtualizandoCheck = false;
    throw;
  }
  vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkInativosClick(ui::Component& sender) {
  chkAtivosClick(sender);
}

template <class Mark>
void TF_PesquisaGlobal7Report::MarcaTodos(Mark mark) {
  if (cdsMain.IsEmpty()) return;
  const db::Bookmark back = cdsMain.GetBookmark();
  db::Field& selecao = cdsMain.FieldByName(kCampoSelecao);
  for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
    cdsMain.Edit();
    selecao.SetAsInteger(mark(selecao.AsInteger()));
    cdsMain.Post();
  }
  cdsMain.GotoBookmark(back);
  cxGrid1->DataChanged();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick(ui::Component&) {
  MarcaTodos([](std::int32_t) { return 1; });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick(ui::Component&) {
  MarcaTodos([](std::int32_t) { return 0; });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick(ui::Component&) {
  // Any nonzero value counts as ticked and turns to 0, while `Open` accepts exactly 1, the value
  // written here for a tick.
  MarcaTodos([](std::int32_t value) { return value != 0 ? 0 : 1; });
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick(ui::Component&) {
  if (cdsMain.IsEmpty()) return;
  // Ticks the row under the cursor before accepting, so it is returned together with the rows
  // ticked earlier.
  if (Multipla()) {
    cdsMain.Edit();
    cdsMain.FieldByName(kCampoSelecao).SetAsInteger(1);
    cdsMain.Post();
    cxGrid1->DataChanged();
  }
  B_OK->Click();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(int row, int, bool selected,
                                                                 ui::CellStyle& style) {
  if (selected) {
    style.FontColor = ui::clWhite;
    style.Brush = kSelecionada;
    return;
  }
  // Only the text "1" counts as active; any other content draws the row in red. Without the filter
  // panel there is no flag to read, and unselected rows are black.
  const bool ativo = !pnlAtivo->Visible() || cxGrid1->CellText(row, grdAtivo) == "1";
  style.FontColor = ativo ? ui::clBlack : ui::clRed;
}

void TF_PesquisaGlobal7Report::B_OKClick(ui::Component&) {
  SetModalResult(ui::ModalResult::OK);
}

void TF_PesquisaGlobal7Report::B_CancelaClick(ui::Component&) {
  SetModalResult(ui::ModalResult::Cancel);
}

// The menu items go through the buttons' `Click`, so menu and toolbar share one path.
void TF_PesquisaGlobal7Report::OK1Click(ui::Component&) {
  B_OK->Click();
}

void TF_PesquisaGlobal7Report::Cancela1Click(ui::Component&) {
  B_Cancela->Click();
}

void TF_PesquisaGlobal7Report::Pesquisar1Click(ui::Component&) {
  B_Localiza->Click();
}

void TF_PesquisaGlobal7Report::Localizar1Click(ui::Component&) {
  B_Localiza->Click();
  cxGrid1->SetFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchChange(ui::Component&) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal7Report::Word_SearchKeyDown(ui::Component&, ui::VirtualKey& key,
                                                  ui::ShiftState) {
  if (key == ui::VkReturn) B_Localiza->Click();
}

}  // namespace r10::lookup
