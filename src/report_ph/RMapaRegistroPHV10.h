// TF_RMapaRegistroPHV10: the window in which the user chooses what the R10
// covers (line, slaughter date, situation, and lists of destinations,
// batches and chambers, typed or picked through the multi-choice search) and
// runs it: "Visualiza" shows it in the preview window, "Imprime" prints it.
// The form owns the report's data sets and document (TRegistroPH).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/DataSetRows.h"
#include "forms/PrintForm7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/Clock.h"
#include "report_ph/RegistroPH.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Edit.h"
#include "ui/LookupComboBox.h"

namespace r10::report_ph {

inline constexpr const char* kAvisoDataLote =
    "Atenção! Informe a Data do Abate antes de informar o Lote. ";

class TF_RMapaRegistroPHV10 : public forms::TCF_Print_Form7 {
 public:
  // The form's queries run on `connection`; its lookups use the library's
  // multi-choice dialog; `clock` gives today's date.
  TF_RMapaRegistroPHV10(ui::Application& app, db::Connection& connection,
                        lookup::TF_PesquisaGlobal7Report& pesquisa,
                        const platform::Clock& clock = platform::SystemClock());
  ~TF_RMapaRegistroPHV10() override;

  // Handlers bound by the form description.
  virtual void FormShow(ui::Component& sender);
  virtual void DBLookupComboBoxLinhaCloseUp(ui::Component& sender);
  virtual void edtDestinosExit(ui::Component& sender);
  virtual void edtLoteExit(ui::Component& sender);
  virtual void edtCamaraExit(ui::Component& sender);
  virtual void edtDestinosKeyDown(ui::Component& sender, ui::VirtualKey& key, ui::ShiftState shift);
  virtual void edtLoteKeyDown(ui::Component& sender, ui::VirtualKey& key, ui::ShiftState shift);
  virtual void b_pesquisaDestinoClick(ui::Component& sender);
  virtual void btnLoteClick(ui::Component& sender);
  virtual void btnCamaraClick(ui::Component& sender);
  void B_VisualizaClick(ui::Component& sender) override;

  // The lists as filters: scratch rows under the list's key, its flag and
  // its header text. A run prepares chambers, batches, destinations.
  void PreparaFiltroCamara();
  void PreparaFiltroLote();
  void PreparaFiltroProcedencia();

  // What "Imprime" does with the prepared report; until it is set the
  // report goes nowhere.
  std::function<void(TF_RMapaRegistroPHV10& form, report::Report& report,
                     const report::GenerateOptions& options)>
      OnImprimeRelatorio;

  TRegistroPH& Registro() { return registro_; }
  bool ImprimiDataEmissao() const { return registro_.ImprimiDataEmissao; }
  const TFiltrosRelatorio& Filtros() const { return registro_.Filtros; }
  // The choices of the controls, as a run reads them.
  TEscolhasRelatorio Escolhas() const;

  ui::Label* Label1;
  ui::LookupComboBox* DBLookupComboBoxLinha;
  ui::Label* Label2;
  ui::DateEdit* cxDateEditDataAbate;
  ui::Label* lblDestino;
  ui::Memo* edtDestinos;
  ui::SpeedButton* b_pesquisaDestino;
  ui::Label* lblDestinos;
  ui::Label* lblLote;
  ui::Memo* edtLote;
  ui::SpeedButton* btnLote;
  ui::Label* txtLote;
  ui::Label* lblCamara;
  ui::Memo* edtCamara;
  ui::SpeedButton* btnCamara;
  ui::Label* txtCamara;
  ui::RadioGroup* rgSituacao;

 private:
  // Reads the emission-date flag for the company of the current line row.
  void LeImprimiDataEmissao();
  double EmpresaDaLinha() const;
  // The steps every lookup button shares.
  void Pesquisa(std::int32_t chave, ui::Memo& memo, bool texto, const std::string& sql,
                const std::function<void()>& exitHandler);
  report::GenerateOptions OpcoesGeracao() const;

  db::Connection& connection_;
  lookup::TF_PesquisaGlobal7Report& pesquisa_;
  const platform::Clock& clock_;
  TRegistroPH registro_;
  forms::DataSetRows ds_LinhaProducao{registro_.Dados.cds_LinhaProducao};
};

}  // namespace r10::report_ph
