#include "report_ph/RegistroPH.h"

#include "platform/Text.h"
#include "session/ServerRoutines.h"

namespace r10::report_ph {
namespace {

constexpr report::Colour kRed = 255;
constexpr report::Colour kWhite = 16777215;
constexpr report::Colour kBlack = 0;

}  // namespace

TRegistroPH::TRegistroPH(db::Connection& connection)
    : Dados(connection),
      connection_(connection),
      layout_({ppBDEPipeline1_, ppBDEPipeline2_, ppBDEPipeline3_, ppBDEPipeline4_, ppBDEPipeline5_,
               ppBDEPipeline6_}) {
  layout_.ppRelatorio.BeforePrint = [this] { ppRelatorioBeforePrint(); };
  layout_.ppHeaderBand1->BeforePrint = [this] { ppHeaderBand1BeforePrint(); };
  layout_.ppGroupHeaderBand1->BeforePrint = [this] { ppGroupHeaderBand1BeforePrint(); };
  layout_.ppDetailBand1->BeforePrint = [this] { ppDetailBand1BeforePrint(); };
  layout_.ppDetailBand5->BeforePrint = [this] { ppDetailBand5BeforePrint(); };
  layout_.ppSummaryBand2->BeforePrint = [this] { ppSummaryBand2BeforePrint(); };
  layout_.ppSummaryBand1->BeforePrint = [this] { ppSummaryBand1BeforePrint(); };
}

void TRegistroPH::LeDataEmissao(double codigoEmpresa) {
  ImprimiDataEmissao = LeImprimiDataEmissao(connection_, codigoEmpresa);
}

void TRegistroPH::Prepara(const TParametrosRelatorio& parametros) {
  PreparaFiltroCamara(connection_, parametros.Camaras, Filtros);
  PreparaFiltroLote(connection_, parametros.Lotes, Filtros);
  PreparaFiltroProcedencia(connection_, parametros.Destinos, Filtros);
  AbreRelatorio(parametros.Escolhas);
}

void TRegistroPH::AbreRelatorio(const TEscolhasRelatorio& escolhas) {
  escolhas_ = escolhas;
  MeiasCarcacas = 0;
  // Every statement of the run reads one state of the plant: a commit by
  // someone else meanwhile cannot make a chamber's header contradict its
  // rows. It ends with the run's last statement (the reasons table); a run
  // that fails keeps it until the next run or until the connection closes
  // (the connection may go before this object: nothing here touches it at
  // the end).
  connection_.EndSnapshot();
  connection_.BeginSnapshot();
  Dados.AbreRelatorio(escolhas_, Filtros);
  if (Dados.cds_Relatorio.IsEmpty()) connection_.EndSnapshot();
}

void TRegistroPH::FinalizaLeitura() {
  connection_.EndSnapshot();
}

std::unique_ptr<report::Generator> TRegistroPH::Gera(const report::GenerateOptions& options) {
  return std::make_unique<report::Generator>(layout_.ppRelatorio, options);
}

void TRegistroPH::ppRelatorioBeforePrint() {
  report::Image& logo = *layout_.ppImage1;
  if (logo.Visible && logo.Tag == 0) {
    // Marked first: the logo is fetched at most once per report object.
    logo.Tag = 1;
    try {
      if (const auto bitmap = session::LogotipoEmpresa(connection_)) {
        auto picture = std::make_shared<report::Picture>();
        picture->Width = bitmap->Width();
        picture->Height = bitmap->Height();
        picture->Rgb = bitmap->Rgb();
        logo.Bitmap = std::move(picture);
      }
    } catch (...) {
      // The report prints without a logo.
    }
  }
  layout_.ppLblCamara->Caption = Filtros.listaCamaraFiltro;
  layout_.ppLblLote->Caption = Filtros.listaLoteFiltro;
  layout_.ppLblProcedencia->Caption = Filtros.listaProcedenciaFiltro;
}

void TRegistroPH::ppHeaderBand1BeforePrint() {
  layout_.ppSystemVariable1->Visible = ImprimiDataEmissao;
  layout_.ppLabel7->Visible = ImprimiDataEmissao;
}

void TRegistroPH::ppGroupHeaderBand1BeforePrint() {
  Dados.AbreLotes(escolhas_, Filtros);
}

void TRegistroPH::ppDetailBand1BeforePrint() {
  Dados.ppDetailBand1BeforePrint(escolhas_, Filtros);
  MeiasCarcacas += Dados.cds_RelatorioItem.RecordCount();
}

void TRegistroPH::ppDetailBand5BeforePrint() {
  const std::string anomalias = Dados.cds_RelatorioItem.FieldByName("ANOMALIAS").AsString();
  const bool marked = !platform::Trim(anomalias).empty();
  layout_.ppShape18->BrushColor = marked ? kRed : kWhite;
  layout_.ppDBText24->TextFont.Color = marked ? kWhite : kBlack;
}

void TRegistroPH::ppSummaryBand2BeforePrint() {
  Dados.PreparaLegendas(escolhas_, Filtros);
  Dados.AbreLegenda();
}

void TRegistroPH::ppSummaryBand1BeforePrint() {
  layout_.ppSubReport5->Visible = Dados.AbreLegendaAnomalias();
  connection_.EndSnapshot();
}

}  // namespace r10::report_ph
