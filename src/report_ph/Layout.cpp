/*
 * Builds the printed document in memory when the layout object is constructed. The constructor
 * sets up the page and creates the bands of the main report, then hands the pipelines to the Build
 * methods, which fill those bands with captions, fields and nested sub-reports. Elements belong to
 * their bands; the members only point at the ones that later code needs to reach. Building binds
 * fields to pipelines by address and reads no data, so values are fetched when the report prints.
 */
#include "report_ph/Layout.h"

#include <initializer_list>

#include "report_ph/LayoutParts.h"

namespace r10::report_ph {

using namespace layout;
using report::Align;
using report::Band;

// The pipelines are kept by address in the report, its fields and a print handler, so they must
// outlive this object. The struct itself may be a temporary, since it only carries references.
TLayoutRelatorio::TLayoutRelatorio(const TPipelinesRelatorio& pipelines) {
  report::Report& r = ppRelatorio;
  r.PaperWidth = Mm(297);
  r.PaperHeight = Mm(210);
  // The margins fix the printable width: 297 - 2 * 6.35 = 284.30 mm, the value of kPageWidthMm.
  // Change paper or margins and that constant must follow, or full-width frames and rules no
  // longer end at the margin.
  r.MarginLeft = r.MarginTop = r.MarginRight = r.MarginBottom = Mm(6.35);
  r.DocumentName = "Report";
  r.Source = &pipelines.ppBDEPipeline1;

  ppHeaderBand1 = &Named(r.AddPageHeader(Mm(47.63)), "ppHeaderBand1");

  ppGroup1 = &r.AddGroup("ID_CAMARA");
  ppGroup1->NewPage = true;
  ppGroup1->ReprintHeader = true;
  ppGroup1->HeaderWithOrphanFooter = true;
  // The group owns this band through a unique_ptr, and ppGroupHeaderBand1 merely points into it.
  // Assigning a new Header later would leave that member dangling; the footer below works the same
  // way.
  ppGroup1->Header = std::make_unique<Band>(Band::Kind::GroupHeader, Mm(29.90));
  ppGroupHeaderBand1 = &Named(*ppGroup1->Header, "ppGroupHeaderBand1");
  ppGroupHeaderBand1->GrowsToFit = true;
  ppGroup1->Footer = std::make_unique<Band>(Band::Kind::GroupFooter, Mm(3.97));
  ppGroupFooterBand1 = &Named(*ppGroup1->Footer, "ppGroupFooterBand1");
  ppGroupFooterBand1->GrowsToFit = true;

  ppDetailBand1 = &Named(r.AddDetail(Mm(3.70)), "ppDetailBand1");
  ppDetailBand1->GrowsToFit = true;
  // This limit is on the main report's own detail band, one per chamber opening. The measurement
  // rows print in a child report inside that band and have a detail band of their own.
  ppDetailBand1->MaxPerPage = 30;

  ppSummaryBand1 = &Named(r.AddSummary(Mm(13.23)), "ppSummaryBand1");
  ppSummaryBand1->GrowsToFit = true;

  ppFooterBand1 = &Named(r.AddPageFooter(Mm(22.49)), "ppFooterBand1");

  // From here on the bands must exist, because each Build method dereferences the band member it
  // fills. BuildGroupHeader takes a second pipeline for its batch list, and BuildTotals a second
  // one for the legend.
  BuildPageHeader(pipelines.ppBDEPipeline1);
  BuildGroupHeader(pipelines.ppBDEPipeline1, pipelines.ppBDEPipeline5);
  BuildMeasurements(pipelines.ppBDEPipeline2);
  BuildTotals(pipelines.ppBDEPipeline3, pipelines.ppBDEPipeline4);
  BuildReasons(pipelines.ppBDEPipeline6);
  BuildPageFooter(pipelines.ppBDEPipeline1);
}

// Captions sit in a column that ends near 27 mm and their values start at 28.05 mm. The three
// filter labels get stand-by captions here and are kept in members so their text can be replaced
// before printing.
void TLayoutRelatorio::BuildPageHeader(report::Pipeline& main) {
  Band& b = *ppHeaderBand1;
  // Only the place of the picture is set; no image is loaded here.
  ppImage1 = &Put(b.Add<report::Image>(), "ppImage1", {0.00, 1.06, 44.98, 16.40});
  // Right-aligned auto-size texts hang from their right edge, kept exact.
  AddLabel(b, "ppLabel12", "Registro de pH em Meias Carcaças",
           {186.27, 11.11, 283.63 - 186.27, 5.82}, {14, kBold, Align::Right, kAuto});
  // The frame is filled white, so it is added before the texts that lie over it. It ends at 17.49
  // + 29.90 = 47.39 mm, just inside the band's 47.63.
  AddBox(b, "ppShape30", {0.00, 17.49, kPageWidthMm, 29.90});

  AddLabel(b, "ppLabel13", "Linha Produção:", {2.12, 18.79, 24.87, 3.44},
           {8, kBold, Align::Right, kFixed});
  AddField(b, "ppDBText6", main, "DESCRICAO_LINHA", {28.05, 18.79, 105.30, 3.44}, {8});
  AddLabel(b, "ppLabel14", "Data do Abate:", {5.29, 22.75, 21.70, 3.44},
           {8, kBold, Align::Right, kAuto});
  AddField(b, "ppDBText10", main, "DATA_ABATE", {28.05, 22.75, 26.99, 3.44}, {8}).DisplayFormat =
      "dd/mm/yyyy";
  AddLabel(b, "ppLabel25", "Habilitação:", {10.90, 26.72, 16.09, 3.39},
           {8, kBold, Align::Right, kAuto});
  ppLblProcedencia = &AddLabel(b, "ppLblProcedencia", "LblProcedencia", {28.05, 26.72, 18.71, 3.30},
                               {8, kPlain, Align::Left, kAuto});
  AddLabel(b, "ppLabel26", "Lote:", {19.95, 30.69, 6.77, 3.30}, {8, kBold, Align::Right, kAuto});
  ppLblLote = &AddLabel(b, "ppLblLote", "LblLote", {28.05, 30.69, 8.80, 3.30},
                        {8, kPlain, Align::Left, kAuto});
  AddLabel(b, "ppLabel27", "Câmara:", {15.90, 34.40, 11.09, 3.30}, {8, kBold, Align::Right, kAuto});
  ppLblCamara = &AddLabel(b, "ppLblCamara", "LblCamara", {28.05, 34.40, 13.21, 3.30},
                          {8, kPlain, Align::Left, kAuto});
  AddLabel(b, "ppLabel16", "Situação:", {14.29, 38.10, 12.70, 3.44},
           {8, kBold, Align::Left, kAuto});
  AddField(b, "ppDBText15", main, "SITUACAO_FILTRO", {28.05, 38.10, 26.99, 3.44}, {8});
  AddField(b, "ppDBText21", main, "SIF", {265.81, 42.09, 270.25 - 265.81, 3.30},
           {8, kItalic, Align::Right, kAuto});

  // With no pen width only the grey fill shows. The tag ends at 40.77 + 6.35 = 47.12 mm, so it
  // stays clear of the frame's bottom edge.
  report::Shape& tag = AddBox(b, "ppShape31", {272.37, 40.77, 10.58, 6.35});
  tag.BrushColor = kLightGrey;
  tag.PenWidth = 0;
  AddLabel(b, "ppLabel29", "R10", {274.49, 41.56, 7.14, 4.76}, {11, kBold, Align::Right, kAuto});
}

// Fills the header of a chamber from top to bottom: title bar, the four date and time lines on the
// left, head count and batch list on the right, and last the column headings of the measurement
// table.
void TLayoutRelatorio::BuildGroupHeader(report::Pipeline& main, report::Pipeline& batches) {
  Band& b = *ppGroupHeaderBand1;
  ppShape5 = &AddBox(b, "ppShape5", {0.00, 0.00, kPageWidthMm, 22.88});
  // The batch list can make this band taller than designed, as the band grows to fit; the frame is
  // set to grow with it.
  ppShape5->GrowsWithBand = true;
  report::Shape& titleBar = AddBox(b, "ppShape9", {0.27, 0.27, 244.48, 4.76});
  titleBar.BrushColor = titleBar.PenColor = kSilver;
  AddLabel(b, "ppLabel3", "Câmara:", {3.97, 0.79, 12.70, 3.70}, {9, kBold, Align::Left, kAuto});
  AddField(b, "ppDBText8", main, "DESCRICAO_CAMARA", {17.46, 0.79, 79.38, 3.70}, {9, kBold});
  // The black fill needs the white font set on the field below: Style gives black text, which
  // would vanish here.
  AddBox(b, "ppShape23", {243.68, 0.00, 40.48, 5.03}).BrushColor = report::kBlack;
  AddField(b, "ppDBText5", main, "DESC_MATURACA", {244.48, 0.53, 38.63, 3.70},
           {9, kBold, Align::Centre})
      .TextFont.Color = report::kWhite;

  // In this format notation "nn" is the minutes, because "mm" already means the month.
  constexpr const char* kDateTime = "dd/mm/yyyy hh:nn:ss";
  struct Moment {
    const char* label;
    const char* caption;
    Box captionBox;
    const char* field;
    const char* name;
    Box fieldBox;
  };
  // The list type is spelled out because nested braces alone give the loop no type to deduce.
  for (const Moment& m : std::initializer_list<Moment>{
           {"ppLabel5",
            "Fechamento:",
            {7.14, 5.82, 19.32, 3.18},
            "DATA_FECHAMENTO_CAMARA",
            "ppDBText2",
            {27.25, 5.82, 40.48, 3.18}},
           {"ppLabel6",
            "Abertura:",
            {12.17, 9.79, 14.29, 3.18},
            "DATA_ABERTURA_CAMARA",
            "ppDBText3",
            {27.25, 9.79, 40.48, 3.18}},
           {"ppLabel23",
            "Data Início Coleta:",
            {0.79, 13.49, 26.19, 3.18},
            "DATA_INICIO_COLETA",
            "ppDBText19",
            {27.25, 13.49, 40.48, 3.18}},
           {"ppLabel24",
            "Data Final Coleta:",
            {0.00, 17.20, 26.46, 3.18},
            "DATA_FIM_COLETA",
            "ppDBText20",
            {27.25, 17.20, 40.48, 3.18}},
       }) {
    AddLabel(b, m.label, m.caption, m.captionBox, {8, kBold, Align::Right, kAuto});
    AddField(b, m.name, main, m.field, m.fieldBox, {8}).DisplayFormat = kDateTime;
  }

  AddLabel(b, "ppLabel11", "Total Horas:", {69.59, 16.93, 16.40, 3.44},
           {8, kBold, Align::Left, kAuto});
  AddField(b, "ppDBText7", main, "TOTAL_HORAS", {87.84, 16.93, 17.46, 3.43}, {8}).BlankWhenZero =
      true;
  AddLabel(b, "ppLabel18", "Número de Carcaças na Câmara:", {196.32, 12.97, 47.36, 3.39},
           {8, kBold, Align::Left, kAuto});
  ppDBText17 = &AddField(b, "ppDBText17", main, "TOTAL_CABECAS_CAMARA",
                         {245.80, 12.97, 17.46, 3.43}, {8, kPlain, Align::Right});
  ppDBText17->BlankWhenZero = true;
  AddLabel(b, "ppLabel19", "Identificação dos Lotes:", {196.32, 16.93, 33.87, 3.44},
           {8, kBold, Align::Left, kAuto});

  // The batch numbers, seven to a row.
  ppSubReport2 = &AddSubReport(b, "ppSubReport2", {231.51, 16.40, 47.89, 3.97}, batches);
  // The other four sub-reports set this to true; the batch list alone may be split.
  ppSubReport2->KeepTogether = false;
  ppChildReport2 = &ppSubReport2->Report();
  ppChildReport2->AddColumnHeader(0);
  ppDetailBand3 = &Named(ppChildReport2->AddDetail(Mm(4.76)), "ppDetailBand3");
  ppChildReport2->AddColumnFooter(0);
  // The columns start about 5.59 mm apart. A batch number ends 0.79 + 3.18 = 3.97 mm into its
  // column, so a wider field or a closer pitch would run into the next number.
  for (double left : {3.81, 9.40, 14.99, 20.57, 26.16, 31.75, 37.34})
    ppChildReport2->ColumnLefts.push_back(Mm(left));
  ppDBText18 = &AddField(*ppDetailBand3, "ppDBText18", batches, "LOTE", {0.79, 0.53, 3.18, 3.43},
                         {7, kPlain, Align::Right});
  ppDBText18->BlankWhenZero = true;

  AddMeasurementHeadings(b);
}

void TLayoutRelatorio::BuildPageFooter(report::Pipeline& main) {
  Band& b = *ppFooterBand1;
  // Each signature rule is centred over its caption: the first has its middle at 3.44 + 58.74 / 2
  // = 32.81 mm, and its caption at 13.49 + 38.63 / 2, the same point. Move the two together.
  for (const auto& [name, left] :
       {std::pair{"ppLine4", 3.44}, std::pair{"ppLine8", 112.71}, std::pair{"ppLine9", 224.63}})
    AddRule(b, name, {left, 12.97, 58.74, kRuleHeightMm}, report::Line::Position::Top);
  AddLabel(b, "ppLabel20", "Inspetor de Qualidade", {13.49, 13.49, 38.63, 3.44},
           {8, kBold, Align::Centre, kFixed});
  AddLabel(b, "ppLabel21", "Supervisor de Qualidade", {122.77, 13.49, 38.63, 3.44},
           {8, kBold, Align::Centre, kFixed});
  AddLabel(b, "ppLabel22", "Garantia de Qualidade", {234.69, 13.49, 38.63, 3.44},
           {8, kBold, Align::Centre, kFixed});
  AddRule(b, "ppLine6", {0.00, 19.05, kPageWidthMm, kRuleHeightMm}, report::Line::Position::Top);
  AddLabel(b, "ppLabel17", "MIRVALTO Software", {0.79, 19.32, 25.82, 3.30},
           {8, kPlain, Align::Left, kAuto});
  AddLabel(b, "ppNomeUsuario", "Usuario:", {104.51, 19.32, 10.58, 3.18},
           {8, kPlain, Align::Left, kAuto});
  AddField(b, "ppDBText12", main, "USUARIO", {116.68, 19.32, 51.07, 3.18}, {8});
  // Caption and date are separate elements, so code that hides the emission date has to change
  // both.
  ppLabel7 = &AddLabel(b, "ppLabel7", "Emissão:", {221.99, 19.32, 11.64, 3.18},
                       {8, kPlain, Align::Left, kAuto});
  ppSystemVariable1 =
      &Put(b.Add<report::SystemVariable>(), "ppSystemVariable1", {234.42, 19.32, 14.29, 3.70});
  Style(*ppSystemVariable1, {8, kPlain, Align::Left, kAuto});
  ppSystemVariable1->What = report::SystemVariable::Variable::PrintDate;
  ppSystemVariable1->DisplayFormat = "dd/mm/yyyy";
  ppSystemVariable2 =
      &Put(b.Add<report::SystemVariable>(), "ppSystemVariable2", {268.55, 19.32, 11.11, 3.18});
  Style(*ppSystemVariable2, {8, kPlain, Align::Left, kAuto});
  ppSystemVariable2->What = report::SystemVariable::Variable::PageDescription;
}

// The result still belongs to its band and is valid only as long as this layout.
report::Element* TLayoutRelatorio::FindElement(std::string_view name) {
  return FindIn(ppRelatorio, name);
}

}  // namespace r10::report_ph
