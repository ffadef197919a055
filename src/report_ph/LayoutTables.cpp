// The document's tables: the measurement rows with their heading row, the
// totals by status with the pH legend, and the disqualification reasons.
#include <array>

#include "platform/Error.h"
#include "report/Pipeline.h"
#include "report/Value.h"
#include "report_ph/ChamberRows.h"
#include "report_ph/Layout.h"
#include "report_ph/LayoutParts.h"

namespace r10::report_ph {

using namespace layout;
using report::Align;
using report::Band;

namespace {

// One entry describes a column twice: its heading in the group header and its cell in the
// measurement row. Lefts and widths are in millimetres from the band's edge. Heading and cell keep
// separate positions because they may differ slightly, as for "Sexo", with 123.30 against 123.26;
// shifting a column means changing both, with their texts.
struct Column {
  const char* HeadingBox;
  double HeadingLeft, HeadingWidth;
  const char* Caption;
  const char* CaptionName;
  double CaptionLeft, CaptionWidth;
  Align CaptionAlign;
  const char* CellBox;
  double CellBoxLeft, CellBoxWidth, CellBoxHeight;
  const char* CellText;
  const char* Field;
  double CellLeft, CellWidth;
  Align CellAlign;
  const char* Format;
};

// The part after the semicolon formats negative numbers. A pH of 5.8 gets two decimals and a
// weight of 12.5 gets three.
constexpr const char* kPh = "#,0.00;-#,0.00";
constexpr const char* kWeight = "#,0.000;-#,0.000";

// Columns 1 to 12; "Conforme Para" and the disqualification reasons differ
// in font and height and follow them. "SISBOV" and "D.I.A." both show the
// animal's day number.
constexpr Column kColumns[] = {
    {"ppShape17", 0.00, 6.88, "Lote", "ppLabel4", 0.79, 5.29, Align::Right, "ppShape21", 0.00, 6.88,
     3.18, "ppDBText27", "LOTE", 0.53, 5.56, Align::Right, ""},
    {"ppShape16", 6.62, 8.20, "Seq.", "ppLabel35", 9.00, 5.29, Align::Right, "ppShape4", 6.62, 8.20,
     3.18, "ppDBText9", "SEQUENCIAL", 7.14, 7.14, Align::Centre, ""},
    {"ppShape37", 14.55, 8.73, "Banda", "ppLabel38", 15.08, 7.67, Align::Centre, "ppShape27", 14.55,
     8.73, 3.18, "ppDBText23", "BANDA", 15.21, 7.41, Align::Centre, ""},
    {"ppShape24", 23.02, 15.88, "Habilitação", "ppLabel36", 24.08, 13.49, Align::Centre,
     "ppShape25", 23.02, 15.88, 3.18, "ppDBText22", "PROCEDENCIA", 24.47, 12.97, Align::Centre, ""},
    {"ppShape15", 38.63, 19.84, "SISBOV", "ppLabel15", 44.45, 9.26, Align::Centre, "ppShape20",
     38.63, 19.84, 3.18, "ppDBText26", "NUMERO_DIA", 39.42, 17.99, Align::Centre, ""},
    {"ppShape14", 58.21, 8.47, "pH", "ppLabel28", 60.59, 3.44, Align::Right, "ppShape19", 58.21,
     8.47, 3.18, "ppDBText25", "VALOR_PH", 59.40, 6.09, Align::Right, kPh},
    {"ppShape38", 66.41, 21.96, "D.I.A.", "ppLabel44", 74.08, 6.35, Align::Centre, "ppShape43",
     66.41, 21.96, 3.17, "ppDBText34", "NUMERO_DIA", 68.27, 17.99, Align::Centre, ""},
    {"ppShape1", 88.11, 35.44, "Idade", "ppLabel45", 103.98, 6.62, Align::Centre, "ppShape44",
     88.11, 35.44, 3.17, "ppDBText35", "IDADE", 89.96, 31.93, Align::Centre, ""},
    {"ppShape39", 123.30, 21.96, "Sexo", "ppLabel46", 131.76, 5.82, Align::Centre, "ppShape45",
     123.26, 21.96, 3.17, "ppDBText38", "SEXO", 125.14, 17.99, Align::Centre, ""},
    {"ppShape40", 144.73, 21.96, "Peso Banda", "ppLabel47", 148.17, 14.29, Align::Centre,
     "ppShape46", 144.69, 21.96, 3.17, "ppDBText36", "PESO_BANDA", 146.90, 17.16, Align::Right,
     kWeight},
    {"ppShape41", 166.16, 21.96, "Peso Total", "ppLabel48", 170.66, 12.44, Align::Centre,
     "ppShape47", 166.12, 21.96, 3.17, "ppDBText37", "PESO_TOTAL", 168.40, 17.16, Align::Right,
     kWeight},
    {"ppShape42", 187.86, 21.96, "Acabamento", "ppLabel49", 192.35, 14.29, Align::Centre,
     "ppShape48", 187.82, 21.96, 3.17, "ppDBText39", "ACABAMENTO", 189.14, 19.86, Align::Centre,
     ""},
};

// The heading boxes end at 22.27 + 7.63 = 29.90 mm, exactly the design height of the group header,
// so the first measurement row follows directly below them.
constexpr double kHeadingTop = 22.27, kHeadingHeight = 7.63;
constexpr double kCaptionTop = 25.36, kCaptionHeight = 2.91;
constexpr double kCellTextHeight = 2.91;

}  // namespace

namespace layout {

// Boxes go in first and captions in a second pass, since the boxes are filled and each overlaps
// its neighbour a little. "Lote" ends at 6.88 mm and "Seq." starts at 6.62, which makes their
// outlines meet as a single line.
void AddMeasurementHeadings(Band& b) {
  for (const Column& c : kColumns)
    AddBox(b, c.HeadingBox, {c.HeadingLeft, kHeadingTop, c.HeadingWidth, kHeadingHeight});
  // These two continue the row: the last table column ends at 187.86 + 21.96 = 209.82 mm, just
  // past the start of this box.
  AddBox(b, "ppShape2", {209.55, kHeadingTop, 55.83, kHeadingHeight});
  AddBox(b, "ppShape26", {265.09, kHeadingTop, 19.27, kHeadingHeight});
  for (const Column& c : kColumns) {
    AddLabel(b, c.CaptionName, c.Caption,
             {c.CaptionLeft, kCaptionTop, c.CaptionWidth, kCaptionHeight},
             {7, kBold, c.CaptionAlign, kAuto});
  }
  AddLabel(b, "ppLabel30", "Conforme Para", {227.54, kCaptionTop, 17.99, kCaptionHeight},
           {7, kBold, Align::Centre, kAuto});
  // One long heading broken by hand over two labels to fit a 19.27 mm box; a new wording has to be
  // split again.
  AddLabel(b, "ppLabel40", "Motivo Descla-", {266.32, 23.31, 16.67, 3.18},
           {7, kPlain, Align::Centre, kAuto});
  AddLabel(b, "ppLabel37", "ssificação", {266.30, 25.95, 11.38, 3.18},
           {7, kPlain, Align::Centre, kAuto});
}

}  // namespace layout

// Puts the measurement rows into the main detail band through a sub-report, so one opening prints
// one detail band holding all rows its item pipeline delivers. The cells use the same column table
// as the headings, which keeps the two in line.
void TLayoutRelatorio::BuildMeasurements(report::Pipeline& items) {
  ppSubReport3 = &AddSubReport(*ppDetailBand1, "ppSubReport3", {0, 0, kPageWidthMm, 3.70}, items);
  ppSubReport3->KeepTogether = true;
  ppChildReport3 = &ppSubReport3->Report();
  ppDetailBand5 = &Named(ppChildReport3->AddDetail(Mm(3.70)), "ppDetailBand5");
  ppDetailBand5->GrowsToFit = true;
  Band& b = *ppDetailBand5;

  // As with the headings, all boxes come before the texts so that no fill is laid over a value.
  for (const Column& c : kColumns)
    AddBox(b, c.CellBox, {c.CellBoxLeft, 0, c.CellBoxWidth, c.CellBoxHeight});
  for (const Column& c : kColumns) {
    AddField(b, c.CellText, items, c.Field, {c.CellLeft, 0, c.CellWidth, kCellTextHeight},
             {7, kPlain, c.CellAlign, kFixed})
        .DisplayFormat = c.Format;
  }

  // The "Conforme Para" cell, recoloured row by row while printing.
  ppRegionConformePara =
      &Put(b.Add<report::Region>(), "ppRegionConformePara", {209.52, 0.00, 55.83, 3.70});
  // Shape and text are children of the region but take their lefts from the band: both region and
  // shape start at 209.52 mm. The shape is made with Put because AddBox accepts only a band, so it
  // does not get AddBox's white fill and black outline.
  ppShape18 =
      &Put(ppRegionConformePara->Add<report::Shape>(), "ppShape18", {209.52, 0, 55.84, 3.18});
  ppDBText24 = &Put(ppRegionConformePara->Add<report::DBText>(), "ppDBText24",
                    {210.31, 0.27, 54.24, kCellTextHeight});
  Style(*ppDBText24, {6, kPlain, Align::Centre, kFixed});
  ppDBText24->Source = &items;
  ppDBText24->Field = "STATUS";
  // A long status wraps within the cell's width, and the row's band may grow to hold it.
  ppDBText24->WordWrap = true;

  AddBox(b, "ppShape6", {265.09, 0, 19.09, 3.18});
  AddField(b, "ppDBText11", items, "ANOMALIAS", {266.14, 0, 17.00, 2.65},
           {6, kPlain, Align::Centre, kFixed});
}

// Nests two levels deep: the group footer holds the totals sub-report, and the summary of that one
// holds the legend sub-report. The legend therefore comes after the chamber's total. The two
// pipelines are independent, and each child report walks its own.
void TLayoutRelatorio::BuildTotals(report::Pipeline& totals, report::Pipeline& legend) {
  ppSubReport1 =
      &AddSubReport(*ppGroupFooterBand1, "ppSubReport1", {0, 0, kPageWidthMm, 3.97}, totals);
  ppSubReport1->KeepTogether = true;
  ppChildReport1 = &ppSubReport1->Report();

  // The column heads end at 12.97 + 5.03 = 18.00 mm, level with the band's bottom, so the rows
  // join them without a gap.
  Band& title = Named(ppChildReport1->AddTitle(Mm(17.99)), "ppTitleBand1");
  ppTitleBand1 = &title;
  AddBox(title, "ppShape3", {0.00, 6.88, 63.24, 6.35}).BrushColor = kSilver;
  AddLabel(title, "ppLabel1", "Total de Meias Carcaças", {1.85, 8.20, 36.83, 3.81},
           {9, kBold, Align::Left, kAuto});
  AddBox(title, "ppShape7", {0.00, 12.97, 41.80, 5.03});
  AddBox(title, "ppShape8", {41.54, 12.97, 21.70, 5.03});
  AddLabel(title, "ppLabel8", "Status", {1.85, 14.02, 8.09, 3.26}, {8, kPlain, Align::Left, kAuto});
  AddLabel(title, "ppLabel9", "Quantidade", {45.77, 14.29, 12.62, 2.88},
           {7, kPlain, Align::Right, kAuto});

  Band& detail = Named(ppChildReport1->AddDetail(Mm(3.44)), "ppDetailBand2");
  ppDetailBand2 = &detail;
  // The rows have no boxes, only three upright rules. The last ends at 62.97 + 0.27 = 63.24 mm,
  // the right edge of the silver bar above; rule height equals band height, so the lines run on
  // from row to row.
  for (const auto& [name, left] :
       {std::pair{"ppLine5", 0.00}, std::pair{"ppLine1", 41.54}, std::pair{"ppLine3", 62.97}})
    AddRule(detail, name, {left, 0.00, 0.27, 3.44}, report::Line::Position::Left);
  AddField(detail, "ppDBText1", totals, "STATUS", {1.85, 0.27, 36.51, 2.91}, {7});
  AddField(detail, "ppDBText4", totals, "QUANTIDADE", {46.30, 0.27, 12.17, 2.91},
           {7, kPlain, Align::Right});

  Band& summary = Named(ppChildReport1->AddSummary(Mm(17.99)), "ppSummaryBand2");
  ppSummaryBand2 = &summary;
  summary.GrowsToFit = true;
  // Outline only, closing the table below its last row.
  AddBox(summary, "ppShape10", {0.00, 0.00, 63.24, 4.50}).Filled = false;
  AddRule(summary, "ppLine2", {41.54, 0.00, 0.27, 4.23}, report::Line::Position::Left);
  // Same left, width and alignment as the QUANTIDADE field of the rows, which puts the total under
  // its column.
  ppDBCalc1 = &AddSum(summary, "ppDBCalc1", totals, "QUANTIDADE", {46.30, 0.53, 12.17, 2.91},
                      {7, kPlain, Align::Right});

  // The pH legend of the chamber, inside the totals' summary.
  ppSubReport4 = &AddSubReport(summary, "ppSubReport4", {0, 9.26, kPageWidthMm, 5.03}, legend);
  ppSubReport4->KeepTogether = true;
  ppChildReport4 = &ppSubReport4->Report();
  // The silver bar is 103.98 mm wide, the sum of 72.23 and 31.75, where the second column head
  // starts and how wide it is. The heads end at the band's bottom, 8.20 + 5.03 = 13.23 mm.
  Band& legendTitle = Named(ppChildReport4->AddTitle(Mm(13.23)), "ppTitleBand3");
  ppTitleBand3 = &legendTitle;
  AddBox(legendTitle, "ppShape12", {0.00, 3.44, 103.98, 5.03}).BrushColor = kSilver;
  AddLabel(legendTitle, "ppLabel2", "Legenda", {1.32, 4.23, 13.23, 3.70},
           {9, kBold, Align::Left, kAuto});
  AddBox(legendTitle, "ppShape13", {0.00, 8.20, 72.50, 5.03});
  AddBox(legendTitle, "ppShape11", {72.23, 8.20, 31.75, 5.03});
  AddLabel(legendTitle, "ppLabel10", "Descrição", {1.32, 9.26, 12.70, 3.18},
           {8, kPlain, Align::Left, kAuto});
  // Headed by the first record's range caption.
  AddField(legendTitle, "ppDBText16", legend, "DESCRICAO_PH", {74.61, 9.26, 27.52, 3.18},
           {8, kPlain, Align::Right});

  // This band carries two sets of elements in the same place, an ordinary legend row and a heading
  // row. The handler below shows one set for each record and hides the other.
  Band& legendRow = Named(ppChildReport4->AddDetail(Mm(3.70)), "ppDetailBand4");
  ppDetailBand4 = &legendRow;
  // Plain pointers are enough here: the band owns its elements one by one through unique_ptr, so
  // adding more does not move them.
  const std::array<report::Element*, 4> row = {
      &AddBox(legendRow, "ppShape22", {0.00, 0.00, 103.98, 3.70}),
      &AddField(legendRow, "ppDBText13", legend, "DESCRICAO", {1.32, 0.27, 69.59, 2.91}, {7}),
      &AddRule(legendRow, "ppLine7", {72.23, 0.00, 0.27, 3.70}, report::Line::Position::Left),
      &AddField(legendRow, "ppDBText14", legend, "PH", {74.61, 0.27, 27.52, 2.91},
                {7, kPlain, Align::Right})};
  // The cast relies on the box being the first entry of the array; keep it there.
  static_cast<report::Shape*>(row[0])->Filled = false;
  // A chamber whose openings differ in maturation: the rows of each state
  // after the first come under a heading row of their own, the legend's
  // column heads again with that state's caption.
  const std::array<report::Element*, 4> heading = {
      &AddBox(legendRow, "ppShape49", {0.00, 0.00, 72.50, 5.03}),
      &AddBox(legendRow, "ppShape50", {72.23, 0.00, 31.75, 5.03}),
      &AddLabel(legendRow, "ppLabel50", "Descrição", {1.32, 1.06, 12.70, 3.18},
                {8, kPlain, Align::Left, kAuto}),
      &AddField(legendRow, "ppDBText40", legend, "DESCRICAO_PH", {74.61, 1.06, 27.52, 3.18},
                {8, kPlain, Align::Right})};
  // Starts out as an ordinary row until the handler has run.
  for (report::Element* element : heading)
    element->Visible = false;
  // The arrays are captured by value because they are locals of this method, while pipeline and
  // band are captured by reference and must still exist at print time. Giving ppDetailBand4
  // another BeforePrint replaces this one, and heading rows would then print as ordinary rows.
  legendRow.BeforePrint = [&legend, &legendRow, row, heading] {
    bool lead = false;
    try {
      // The kind is tested before AsNumber is called, so a null or a text value simply counts as
      // an ordinary row. Only the number 1 marks a heading.
      const report::Value value = legend.FieldValue(kCabecalhoLegenda);
      lead = value.GetKind() == report::Value::Kind::Number && value.AsNumber() == 1;
    } catch (const Error&) {
      // A legend without heading rows.
    }
    // Both sets are updated for every record, because visibility carries over from the row before.
    // After a heading record, the next ordinary one must bring the row back and hide the heading
    // again.
    for (report::Element* element : row)
      element->Visible = !lead;
    for (report::Element* element : heading)
      element->Visible = lead;
    // Matches the boxes of the set shown, 5.03 mm for a heading and 3.70 for a row. A fixed height
    // would leave gaps between rows or cut into headings.
    legendRow.Height = Mm(lead ? 5.03 : 3.70);
  };
}

// Hangs on the summary band of the main report, not on the group, so the reasons come once after
// all chambers and cover the whole run.
void TLayoutRelatorio::BuildReasons(report::Pipeline& reasons) {
  ppSubReport5 =
      &AddSubReport(*ppSummaryBand1, "ppSubReport5", {0, 3.70, kPageWidthMm, 5.03}, reasons);
  ppSubReport5->KeepTogether = true;
  ppChildReport5 = &ppSubReport5->Report();

  Band& title = Named(ppChildReport5->AddTitle(Mm(14.55)), "ppTitleBand2");
  ppTitleBand2 = &title;
  AddLabel(title, "ppLabel33", "Motivo Desclassificações", {0.53, 1.85, 38.65, 3.81},
           {9, kBold, Align::Left, kAuto});
  // The bar ends at 7.14 + 7.41 = 14.55 mm, the height of the band, so the first reason row
  // touches it.
  AddBox(title, "ppShape28", {0.27, 7.14, 166.16, 7.41}).BrushColor = kLightGrey;
  // Boxes only 0.27 mm wide serve as column dividers. Their lefts, 14.29 and 148.43, are those of
  // the second and third cell below; move them together.
  AddBox(title, "ppShape32", {14.29, 7.14, 0.27, 7.41});
  AddBox(title, "ppShape29", {148.43, 7.14, 0.27, 7.41});
  AddLabel(title, "ppLabel34", "Código", {1.32, 9.79, 11.11, 3.44},
           {8, kPlain, Align::Right, kFixed});
  AddLabel(title, "ppLabel32", "Descrição", {16.67, 9.79, 12.62, 3.26},
           {8, kPlain, Align::Left, kAuto});
  AddLabel(title, "ppLabel31", "Quantidade", {150.02, 10.05, 14.55, 3.18},
           {8, kPlain, Align::Right, kAuto});

  Band& detail = Named(ppChildReport5->AddDetail(Mm(4.76)), "ppDetailBand6");
  ppDetailBand6 = &detail;
  // Neighbouring cells overlap: this one ends at 14.82 mm and the next starts at 14.29. Being
  // filled, all three precede the fields.
  AddBox(detail, "ppShape33", {0.27, 0.00, 14.55, 4.76});
  AddBox(detail, "ppShape35", {14.29, 0.00, 134.41, 4.76});
  AddBox(detail, "ppShape34", {148.43, 0.00, 17.99, 4.76});
  AddField(detail, "ppDBText30", reasons, "CODIGO", {1.59, 0.53, 10.85, 3.44},
           {8, kPlain, Align::Right});
  AddField(detail, "ppDBText29", reasons, "DESCRICAO", {16.67, 0.53, 128.85, 3.44}, {8});
  AddField(detail, "ppDBText28", reasons, "QTDE", {151.61, 0.53, 11.38, 3.44},
           {8, kPlain, Align::Right});

  Band& summary = Named(ppChildReport5->AddSummary(Mm(10.58)), "ppSummaryBand3");
  ppSummaryBand3 = &summary;
  summary.GrowsToFit = true;
  AddBox(summary, "ppShape36", {0.27, 0.00, 166.16, 4.76});
  AddLabel(summary, "ppLabel39", "Total", {5.82, 0.79, 6.62, 3.44}, {8, kBold, Align::Left, kAuto});
  // Wider than the QTDE field above, to hold a larger number, yet with the same right edge: 145.79
  // + 17.20 and 151.61 + 11.38 both give 162.99 mm. Right alignment then lines up the digits.
  ppDBCalc2 = &AddSum(summary, "ppDBCalc2", reasons, "QTDE", {145.79, 0.79, 17.20, 3.18},
                      {8, kPlain, Align::Right});
}

}  // namespace r10::report_ph
