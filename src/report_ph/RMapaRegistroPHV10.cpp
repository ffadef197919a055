/*
 * Builds the parameter window in code and carries the user's choices into the report. Showing the
 * form opens the production lines and sets the defaults; the lookup buttons then share one routine
 * that passes the memo's values through the scratch table to the search dialog. A run turns the
 * three memos into filters, opens the main rows and then previews or prints the same document. The
 * current row of the lines data set supplies the company, so that data set must be open before a
 * lookup for batches or chambers.
 */
#include "report_ph/RMapaRegistroPHV10.h"

#include <cmath>

#include "forms/Preview7.h"
#include "platform/FormatSettings.h"
#include "platform/Text.h"
#include "report_ph/LookupStatements.h"
#include "session/ServerRoutines.h"
#include "ui/Application.h"

namespace r10::report_ph {
namespace {

constexpr const char* kTodos = "<Todos>";

// The labels beside the inputs all end at x = 129, four pixels before the controls at 133: Label1
// is 54 + 75, lblCamara 93 + 36. Keep left + width at 129 when a caption changes.
ui::Label& MakeLabel(ui::Form& form, const char* name, int left, int top, int width,
                     const char* caption, bool rightAligned) {
  auto& label = form.Make<ui::Label>(name, &form);
  label.SetBounds(left, top, width, 13);
  label.SetCaption(caption);
  if (rightAligned) label.SetAlignment(ui::Alignment::RightJustify);
  return label;
}

// Sits just right of the lookup button, which ends at 216 + 23 = 239. The exit handlers change the
// caption later.
ui::Label& MakeStatus(ui::Form& form, const char* name, int top) {
  auto& label = form.Make<ui::Label>(name, &form);
  label.SetBounds(241, top, 50, 13);
  label.SetCaption(kTodas);
  label.SetFont(ui::Font{"MS Sans Serif", -11, ui::clNavy, true, true});
  return label;
}

ui::Memo& MakeMemo(ui::Form& form, const char* name, int top, int tabOrder) {
  auto& memo = form.Make<ui::Memo>(name, &form);
  memo.SetBounds(133, top, 81, 72);
  memo.SetScrollBars(ui::ScrollBars::Vertical);
  memo.SetTabOrder(tabOrder);
  return memo;
}

ui::SpeedButton& MakeLookupButton(ui::Form& form, const char* name, int top, int height) {
  auto& button = form.Make<ui::SpeedButton>(name, &form);
  button.SetBounds(216, top, 23, height);
  button.SetFlat(true);
  button.SetGlyph(ui::Glyph{"Pesquisa", 1});
  return button;
}

// A memo or line holding only spaces counts as empty, both for the captions and for the scratch
// rows.
bool Blank(const std::string& text) {
  return platform::Trim(text).empty();
}

}  // namespace

// The data source ds_LinhaProducao is built from registro_, so registro_ must stay declared before
// it in the class.
TF_RMapaRegistroPHV10::TF_RMapaRegistroPHV10(ui::Application& app, db::Connection& connection,
                                             lookup::TF_PesquisaGlobal7Report& pesquisa,
                                             const platform::Clock& clock)
    : forms::TCF_Print_Form7(app, "F_RMapaRegistroPHV10"),
      connection_(connection),
      pesquisa_(pesquisa),
      clock_(clock),
      registro_(connection) {
  SetCaption(kTituloRelatorio);
  SetClientSize(560, 502);

  Label1 = &MakeLabel(*this, "Label1", 54, 87, 75, "Linha Produção", true);
  DBLookupComboBoxLinha = &Make<ui::LookupComboBox>("DBLookupComboBoxLinha", this);
  DBLookupComboBoxLinha->SetBounds(133, 84, 353, 21);
  DBLookupComboBoxLinha->SetKeyField("ID_LINHA_PRODUCAO");
  DBLookupComboBoxLinha->SetListField("DESCRICAO");
  // The list stays without rows until FormShow opens the data set.
  DBLookupComboBoxLinha->SetListSource(&ds_LinhaProducao);
  DBLookupComboBoxLinha->SetTabOrder(1);

  Label2 = &MakeLabel(*this, "Label2", 60, 114, 69, "Data do Abate", true);
  cxDateEditDataAbate = &Make<ui::DateEdit>("cxDateEditDataAbate", this);
  cxDateEditDataAbate->SetBounds(133, 110, 140, 21);
  cxDateEditDataAbate->SetTabOrder(2);

  lblDestino = &MakeLabel(*this, "lblDestino", 76, 137, 53, "Habilitação", false);
  edtDestinos = &MakeMemo(*this, "edtDestinos", 136, 3);
  b_pesquisaDestino = &MakeLookupButton(*this, "b_pesquisaDestino", 136, 22);
  lblDestinos = &MakeStatus(*this, "lblDestinos", 139);

  lblLote = &MakeLabel(*this, "lblLote", 108, 215, 21, "Lote", true);
  edtLote = &MakeMemo(*this, "edtLote", 214, 4);
  btnLote = &MakeLookupButton(*this, "btnLote", 214, 23);
  txtLote = &MakeStatus(*this, "txtLote", 217);

  lblCamara = &MakeLabel(*this, "lblCamara", 93, 292, 36, "Câmara", true);
  edtCamara = &MakeMemo(*this, "edtCamara", 292, 5);
  btnCamara = &MakeLookupButton(*this, "btnCamara", 291, 23);
  txtCamara = &MakeStatus(*this, "txtCamara", 294);

  rgSituacao = &Make<ui::RadioGroup>("rgSituacao", this);
  rgSituacao->SetBounds(133, 372, 204, 81);
  rgSituacao->SetCaption("Situação");
  // The item order is part of the contract: Escolhas passes on the bare index and FormShow selects
  // 2, "Todas".
  rgSituacao->SetItems({"Conforme", "Não Conforme", "Todas"});
  rgSituacao->SetTabOrder(6);

  // The lambdas call virtual handlers when the event fires, so an override in a derived form is
  // reached.
  OnShow = [this](ui::Component& s) { FormShow(s); };
  DBLookupComboBoxLinha->OnCloseUp = [this](ui::Component& s) { DBLookupComboBoxLinhaCloseUp(s); };
  edtDestinos->OnExit = [this](ui::Component& s) { edtDestinosExit(s); };
  edtLote->OnExit = [this](ui::Component& s) { edtLoteExit(s); };
  edtCamara->OnExit = [this](ui::Component& s) { edtCamaraExit(s); };
  edtDestinos->OnKeyDown = [this](ui::Component& s, ui::VirtualKey& key, ui::ShiftState shift) {
    edtDestinosKeyDown(s, key, shift);
  };
  edtLote->OnKeyDown = [this](ui::Component& s, ui::VirtualKey& key, ui::ShiftState shift) {
    edtLoteKeyDown(s, key, shift);
  };
  b_pesquisaDestino->OnClick = [this](ui::Component& s) { b_pesquisaDestinoClick(s); };
  btnLote->OnClick = [this](ui::Component& s) { btnLoteClick(s); };
  btnCamara->OnClick = [this](ui::Component& s) { btnCamaraClick(s); };
  // Both report buttons run the report; the base form's guard wraps them.
  B_Visualiza->OnClick = [this](ui::Component& s) { B_VisualizaClick(s); };
  // The shared handler tells the two buttons apart by the sender's address.
  B_Imprime->OnClick = [this](ui::Component& s) { B_VisualizaClick(s); };
}

TF_RMapaRegistroPHV10::~TF_RMapaRegistroPHV10() = default;

// The data set is opened before the combo is refreshed and given a key, and the emission-date flag
// comes last because it reads the company from the open rows.
void TF_RMapaRegistroPHV10::FormShow(ui::Component&) {
  cxDateEditDataAbate->SetDate(std::floor(clock_.Now()));
  db::DataSet& linhas = registro_.Dados.cds_LinhaProducao;
  linhas.Open();
  DBLookupComboBoxLinha->DataChanged();
  // The first line becomes the default; with no lines the key is 0.
  const double linha = linhas.IsEmpty() ? 0 : linhas.FieldByName("Id_Linha_Producao").AsFloat();
  DBLookupComboBoxLinha->SetKeyValue(linha);
  rgSituacao->SetItemIndex(2);
  LeImprimiDataEmissao();
}

// Takes the company from the data set's current row, not from the combo's key. The cast is there
// because the method is const while the data set is used as non-const; no row is moved or edited.
double TF_RMapaRegistroPHV10::EmpresaDaLinha() const {
  db::DataSet& linhas = const_cast<TRegistroPH&>(registro_).Dados.cds_LinhaProducao;
  return linhas.FieldByName("codigo_empresa").AsFloat();
}

void TF_RMapaRegistroPHV10::LeImprimiDataEmissao() {
  registro_.LeDataEmissao(EmpresaDaLinha());
}

// Another line may belong to another company, so the flag that shows or hides the emission date is
// read again.
void TF_RMapaRegistroPHV10::DBLookupComboBoxLinhaCloseUp(ui::Component&) {
  LeImprimiDataEmissao();
}

// Also called by Pesquisa after a pick, not only when the focus leaves the memo.
void TF_RMapaRegistroPHV10::edtDestinosExit(ui::Component&) {
  lblDestinos->SetCaption(Blank(edtDestinos->Text()) ? kTodas : "");
}

void TF_RMapaRegistroPHV10::edtLoteExit(ui::Component&) {
  txtLote->SetCaption(Blank(edtLote->Text()) ? kTodos : "");
}

void TF_RMapaRegistroPHV10::edtCamaraExit(ui::Component&) {
  txtCamara->SetCaption(Blank(edtCamara->Text()) ? kTodas : "");
}

void TF_RMapaRegistroPHV10::edtDestinosKeyDown(ui::Component&, ui::VirtualKey& key,
                                               ui::ShiftState) {
  if (key == ui::VkF3) b_pesquisaDestino->Click();
}

// Calls the handler directly; it ignores its sender, so passing the memo does no harm.
void TF_RMapaRegistroPHV10::edtLoteKeyDown(ui::Component& sender, ui::VirtualKey& key,
                                           ui::ShiftState) {
  if (key == ui::VkF3) btnLoteClick(sender);
}

void TF_RMapaRegistroPHV10::Pesquisa(std::int32_t chave, ui::Memo& memo, bool texto,
                                     const std::string& sql,
                                     const std::function<void()>& exitHandler) {
  // Rows left by an earlier search under this key would hide values no longer in the memo.
  session::LimpaClausulaIn(connection_, chave);
  for (const std::string& line : memo.Lines()) {
    if (Blank(line)) continue;
    session::InsereClausulaIn(
        connection_, chave,
        texto ? db::Variant::String(line) : db::Variant::Integer(LineToInteger(line)));
  }
  pesquisa_.parametrosPesquisa.Sql = sql;
  pesquisa_.parametrosPesquisa.utilizaMultiplasSelecao = true;
  const lookup::TListaPesquisa lista = pesquisa_.Open();
  // Without a returned list the memo, the focus and the caption stay as they were.
  if (!lista) return;
  for (const std::string& item : *lista)
    memo.AddLine(item);
  // The focus is now in the memo, so its exit event is still to come; the handler is called by
  // hand to update the caption at once.
  memo.SetFocus();
  exitHandler();
}

void TF_RMapaRegistroPHV10::b_pesquisaDestinoClick(ui::Component&) {
  Pesquisa(kChaveProcedencia, *edtDestinos, true, SqlPesquisaDestinos(),
           [this] { edtDestinosExit(*edtDestinos); });
}

void TF_RMapaRegistroPHV10::btnLoteClick(ui::Component&) {
  // The batch statement selects by slaughter date, so a date of zero or less stops the search
  // before the scratch table is touched.
  if (cxDateEditDataAbate->Date() <= 0) {
    App().ShowMessageBox(kAvisoDataLote, ui::MessageKind::Warning);
    return;
  }
  Pesquisa(kChaveLote, *edtLote, false,
           SqlPesquisaLotes(EmpresaDaLinha(), cxDateEditDataAbate->Date()),
           [this] { edtLoteExit(*edtLote); });
}

void TF_RMapaRegistroPHV10::btnCamaraClick(ui::Component&) {
  Pesquisa(kChaveCamaraPesquisa, *edtCamara, false,
           SqlPesquisaCamaras(EmpresaDaLinha(), cxDateEditDataAbate->Date()),
           [this] { edtCamaraExit(*edtCamara); });
}

// The namespace prefix is needed in these three methods: the member of the same name would
// otherwise hide the free function.
void TF_RMapaRegistroPHV10::PreparaFiltroCamara() {
  report_ph::PreparaFiltroCamara(connection_, edtCamara->Lines(), registro_.Filtros);
}

void TF_RMapaRegistroPHV10::PreparaFiltroLote() {
  report_ph::PreparaFiltroLote(connection_, edtLote->Lines(), registro_.Filtros);
}

void TF_RMapaRegistroPHV10::PreparaFiltroProcedencia() {
  report_ph::PreparaFiltroProcedencia(connection_, edtDestinos->Lines(), registro_.Filtros);
}

TEscolhasRelatorio TF_RMapaRegistroPHV10::Escolhas() const {
  TEscolhasRelatorio escolhas;
  const ui::Variant& linha = DBLookupComboBoxLinha->KeyValue();
  escolhas.IdLinhaProducao = std::holds_alternative<double>(linha) ? std::get<double>(linha) : 0;
  escolhas.DataAbate = cxDateEditDataAbate->Date();
  escolhas.Situacao = rgSituacao->ItemIndex();
  return escolhas;
}

// Built anew for each use, so a report printed from the preview carries the time of printing, not
// that of opening.
report::GenerateOptions TF_RMapaRegistroPHV10::OpcoesGeracao() const {
  report::GenerateOptions options;
  options.Settings = platform::LibraryFormatSettings();
  options.Now = clock_.Now();
  return options;
}

// The filters must be ready before AbreRelatorio, which reads them and starts the snapshot. From
// there each path has to end that snapshot, whether the pages were all made or not.
void TF_RMapaRegistroPHV10::B_VisualizaClick(ui::Component& sender) {
  forms::TCF_Print_Form7::B_VisualizaClick(sender);
  PreparaFiltroCamara();
  PreparaFiltroLote();
  PreparaFiltroProcedencia();
  registro_.AbreRelatorio(Escolhas());
  if (&sender == B_Visualiza) {
    forms::TCF_Preview7& preview = App().CreateForm<forms::TCF_Preview7>();
    forms::CF_Preview7 = &preview;
    // Cleans up however the block is left, also by an exception from Execute.
    struct Release {
      forms::TCF_Preview7& Preview;
      TRegistroPH& Registro;
      ~Release() {
        // Clears the global only while it still points to this preview, so one set meanwhile by
        // another window survives.
        if (forms::CF_Preview7 == &Preview) forms::CF_Preview7 = nullptr;
        Preview.Release();
        // A preview closed before its last page keeps no view of the plant.
        Registro.FinalizaLeitura();
      }
    } release{preview, registro_};
    preview.OnImprime = [this](forms::TCF_Preview7&) {
      if (OnImprimeRelatorio) OnImprimeRelatorio(*this, registro_.ppRelatorio(), OpcoesGeracao());
    };
    preview.Execute(registro_.ppRelatorio(), OpcoesGeracao());
  }
  if (&sender == B_Imprime) {
    // A failed print also ends the snapshot before the error goes on to the caller.
    try {
      if (OnImprimeRelatorio) OnImprimeRelatorio(*this, registro_.ppRelatorio(), OpcoesGeracao());
    } catch (...) {
      registro_.FinalizaLeitura();
      throw;
    }
    // With no print handler set, no page is laid out and the summary band never ends the snapshot,
    // so it is ended here.
    registro_.FinalizaLeitura();
  }
}

}  // namespace r10::report_ph
