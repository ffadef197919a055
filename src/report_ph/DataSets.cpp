/*
 * Holds the report's queries and fills the data sets its pages print from. AbreRelatorio opens the
 * main rows and resets what was gathered per chamber; the per-opening methods then read their keys
 * from the current row of cds_Relatorio, so it must be open and positioned first. As each row is
 * laid out, ppDetailBand1BeforePrint adds to TotalCamara and notes the opening, and AbreLegenda
 * later goes over the noted openings. PreparaLegendas instead works on the whole run and does not
 * touch the main rows.
 */
#include "report_ph/DataSets.h"

#include "platform/DelimitedText.h"
#include "report_ph/Statements.h"
#include "session/ServerRoutines.h"

namespace r10::report_ph {

TDadosRelatorio::TDadosRelatorio(db::Connection& connection)
    : Q_LinhaProducao(connection),
      Q_Relatorio(connection),
      Q_RelatorioItem(connection),
      Q_Total(connection),
      Q_Lotes(connection),
      Q_Legenda(connection),
      qLegendaAnomalias(connection),
      Q_Anomalias(connection),
      connection_(connection),
      insereQtde_(connection) {
  Q_LinhaProducao.SetSQL(kQLinhaProducao);
  Q_Relatorio.SetSQL(kQRelatorio);
  Q_RelatorioItem.SetSQL(kQRelatorioItem);
  Q_Total.SetSQL(kQTotal);
  Q_Lotes.SetSQL(kQLotes);
  Q_Legenda.SetSQL(kQLegenda);
  qLegendaAnomalias.SetSQL(kQLegendaAnomalias);
  Q_Anomalias.SetSQL(kQAnomalias);
  // The statement is set before its parameters are looked up. The pointers kept below belong to
  // insereQtde_, so its statement should not be replaced afterwards.
  insereQtde_.SetSQL(kInsereClausulaQtde);
  // Found once: the legend preparation inserts a row per half carcass.
  insereChave_ = &insereQtde_.ParamByName("CHAVE");
  insereHabilitacao_ = &insereQtde_.ParamByName("HABILITACAO");
  insereQuantidade_ = &insereQtde_.ParamByName("QTDE");
  // Re-opened for each chamber opening of the main rows.
  for (db::Query* query : {&Q_RelatorioItem, &Q_Total, &Q_Lotes})
    query->SetMaster(cds_Relatorio, {"ID_HISTORICO_ABERTURA_CAMARA", "ID_CAMARA"});
}

// Closing first makes Open fetch again with the parameters set since the last time.
void TDadosRelatorio::Reopen(db::DataSet& dataSet) {
  dataSet.Close();
  dataSet.Open();
}

void TDadosRelatorio::AbreRelatorio(const TEscolhasRelatorio& escolhas,
                                    const TFiltrosRelatorio& filtros) {
  cds_Relatorio.Close();
  Q_Relatorio.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(escolhas.IdLinhaProducao);
  Q_Relatorio.ParamByName("DATA_ABATE").SetAsDate(escolhas.DataAbate);
  Q_Relatorio.ParamByName("SITUACAO").SetAsInteger(escolhas.Situacao);
  // The flags are the 0 or 1 that the PreparaFiltro functions leave in filtros, so those must have
  // run for this choice beforehand.
  Q_Relatorio.ParamByName("FILTRARCAMARA").SetAsInteger(filtros.filtrarCamara);
  Q_Relatorio.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(filtros.filtrarProcedencia);
  Q_Relatorio.ParamByName("FILTRARLOTE").SetAsInteger(filtros.filtrarLote);
  Reopen(cds_Relatorio);
  // What was gathered has to go as well: the new run may begin with the chamber the last one ended
  // on, and its totals would carry on from the old ones. Emptying the list of openings is enough
  // to force a fresh start, so camaraSomada_ can keep its value.
  TotalCamara.Clear();
  LegendaCamara.Clear();
  aberturasSomadas_.clear();
}

// Takes both keys from the current main row. No chamber filter is passed, since ID_CAMARA already
// fixes the chamber.
void TDadosRelatorio::SetPerOpening(db::Query& query, const TEscolhasRelatorio& escolhas,
                                    const TFiltrosRelatorio& filtros) {
  query.ParamByName("ID_HISTORICO_ABERTURA_CAMARA")
      .SetAsFloat(cds_Relatorio.FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
  query.ParamByName("ID_CAMARA").SetAsFloat(cds_Relatorio.FieldByName("ID_CAMARA").AsFloat());
  query.ParamByName("SITUACAO").SetAsInteger(escolhas.Situacao);
  query.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(filtros.filtrarProcedencia);
  query.ParamByName("FILTRARLOTE").SetAsInteger(filtros.filtrarLote);
}

// Must run once per main row, in row order: a second run for the same opening would add its
// quantities to TotalCamara again.
void TDadosRelatorio::ppDetailBand1BeforePrint(const TEscolhasRelatorio& escolhas,
                                               const TFiltrosRelatorio& filtros) {
  cds_RelatorioItem.Close();
  SetPerOpening(Q_RelatorioItem, escolhas, filtros);
  Reopen(cds_RelatorioItem);
  CDS_Total.Close();
  SetPerOpening(Q_Total, escolhas, filtros);
  Reopen(CDS_Total);
  // The report groups consecutive openings of one chamber.
  const double camara = cds_Relatorio.FieldByName("ID_CAMARA").AsFloat();
  // For openings 101 and 102 of chamber 7 and then 103 of chamber 8, the list becomes {101}, {101,
  // 102} and {103}. A chamber that comes back after another one starts from zero.
  if (aberturasSomadas_.empty() || camara != camaraSomada_) {
    TotalCamara.Clear();
    aberturasSomadas_.clear();
    camaraSomada_ = camara;
  }
  // Noted for AbreLegenda, which gathers the legend over the same openings as the totals.
  aberturasSomadas_.push_back(cds_Relatorio.FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
  TotalCamara.AddSummed(CDS_Total, "QUANTIDADE", "QTDE_TOTAL");
}

void TDadosRelatorio::AbreLotes(const TEscolhasRelatorio& escolhas,
                                const TFiltrosRelatorio& filtros) {
  cds_lotes.Close();
  SetPerOpening(Q_Lotes, escolhas, filtros);
  Reopen(cds_lotes);
}

void TDadosRelatorio::InsereClausulaQtde(std::int32_t chave, const std::string& texto,
                                         double quantidade, db::IfFails seFalhar) {
  // All three parameters are set on every call, so nothing is left over from the row before.
  insereChave_->SetAsInteger(chave);
  insereHabilitacao_->SetAsString(texto);
  insereQuantidade_->SetAsFloat(quantidade);
  insereQtde_.ExecSQL(seFalhar);
}

// Passes the same six values that AbreRelatorio gives the main rows, so the legends follow the
// same selection.
void TDadosRelatorio::SetAnomalias(const TEscolhasRelatorio& escolhas,
                                   const TFiltrosRelatorio& filtros) {
  Q_Anomalias.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(escolhas.IdLinhaProducao);
  Q_Anomalias.ParamByName("DATA_ABATE").SetAsDate(escolhas.DataAbate);
  Q_Anomalias.ParamByName("SITUACAO").SetAsInteger(escolhas.Situacao);
  Q_Anomalias.ParamByName("FILTRARPROCEDENCIA").SetAsInteger(filtros.filtrarProcedencia);
  Q_Anomalias.ParamByName("FILTRARLOTE").SetAsInteger(filtros.filtrarLote);
  Q_Anomalias.ParamByName("FILTRARCAMARA").SetAsInteger(filtros.filtrarCamara);
}

void TDadosRelatorio::PreparaLegendas(const TEscolhasRelatorio& escolhas,
                                      const TFiltrosRelatorio& filtros) {
  // Both keys are emptied before the loop, or the rows of an earlier run would be counted with the
  // new ones.
  session::LimpaClausulaIn(connection_, kChaveLegendaProcedencia);
  session::LimpaClausulaIn(connection_, kChaveLegendaAnomalia);
  Q_Anomalias.Close();
  SetAnomalias(escolhas, filtros);
  Q_Anomalias.Open();
  // Found once: the loop runs once per half carcass of the day.
  const db::Field& sigla = Q_Anomalias.FieldByName("SIGLA");
  const db::Field& anomalias = Q_Anomalias.FieldByName("ANOMALIAS");
  // The two field references follow the cursor. A row with three reason codes stores one row under
  // the first key and three under the second.
  for (Q_Anomalias.First(); !Q_Anomalias.Eof(); Q_Anomalias.Next()) {
    // Uses the default IfFails::Raise, so a failure here ends the preparation, unlike one on a
    // reason code.
    InsereClausulaQtde(kChaveLegendaProcedencia, sigla.AsString(), 1);
    // Only the reason codes are skipped; the destination is already stored.
    if (anomalias.IsNull()) continue;
    for (const std::string& code : platform::SplitDelimitedText(anomalias.AsString())) {
      // One reason code that cannot be stored does not stop the others,
      // whenever the server refuses it.
      try {
        InsereClausulaQtde(kChaveLegendaAnomalia, code, 1, db::IfFails::Skip);
      } catch (...) {
      }
    }
  }
}

void TDadosRelatorio::AbreLegenda() {
  const double camara = cds_Relatorio.FieldByName("ID_CAMARA").AsFloat();
  std::vector<double> aberturas = aberturasSomadas_;
  // The noted openings may belong to another chamber, or there may be none yet. The legend then
  // covers just the opening of the current row.
  if (aberturas.empty() || camara != camaraSomada_) {
    aberturas = {cds_Relatorio.FieldByName("ID_HISTORICO_ABERTURA_CAMARA").AsFloat()};
  }
  LegendaCamara.Clear();
  // The statement takes one opening at a time, so each is fetched and merged in turn. CDS_Legenda
  // ends up with the last opening only, while LegendaCamara has them all.
  for (const double abertura : aberturas) {
    CDS_Legenda.Close();
    Q_Legenda.ParamByName("ID_HISTORICO_ABERTURA_CAMARA").SetAsFloat(abertura);
    Q_Legenda.ParamByName("ID_CAMARA").SetAsFloat(camara);
    Reopen(CDS_Legenda);
    LegendaCamara.AddDistinctByState(CDS_Legenda, "CLASSIFICACAO_RASTREABILIDADE", "MATURACAO",
                                     kCabecalhoLegenda);
  }
}

bool TDadosRelatorio::AbreLegendaAnomalias() {
  Reopen(cdsLegendaAnomalias);
  // Counted after the re-open, so the answer is about the rows just fetched.
  return cdsLegendaAnomalias.RecordCount() > 0;
}

}  // namespace r10::report_ph
