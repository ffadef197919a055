// One small report per layout behaviour, each compared with its golden text
// dump in golden/. Paper 100 x 80 mm, 5 mm margins (see TestReports.h).
#include <gtest/gtest.h>

#include "report/Golden.h"
#include "report/MemoryPipeline.h"
#include "report/TestReports.h"
#include "report/TextDump.h"

namespace r10::report {
namespace {

using testing::AddField;
using testing::AddLabel;
using testing::ExpectMatchesGolden;
using testing::FixedOptions;
using testing::Place;
using testing::SmallPaper;

std::string Dump(Report& report) {
  return DumpPages(GenerateAll(report, FixedOptions()));
}

// Keeps the rows of one group next to each other, in the order given: {"A", 2} yields (A, A1) and
// (A, A2). The second column is unique per row, so the dump shows which rows landed on which page.
std::vector<MemoryPipeline::Row> GroupRows(const std::vector<std::pair<std::string, int>>& groups) {
  std::vector<MemoryPipeline::Row> rows;
  for (const auto& [group, count] : groups) {
    for (int i = 1; i <= count; ++i)
      rows.push_back({Value::Text(group), Value::Text(group + std::to_string(i))});
  }
  return rows;
}

// Page header 8 mm, page footer 6 mm: 56 mm of body. Group header 6 mm,
// detail 5 mm, group footer 5 mm.
void GroupedReport(Report& r, MemoryPipeline& data, bool reprint) {
  SmallPaper(r);
  // The report keeps a pointer to the data, so the caller's pipeline has to outlive the dump.
  r.Source = &data;
  Band& header = r.AddPageHeader(8000);
  AddLabel(header, "Cabeçalho", 0, 1000, 40000);
  Band& footer = r.AddPageFooter(6000);
  // The body is 90 mm wide between the margins, so 60 + 30 mm puts the right-aligned page number
  // against the right margin.
  auto& page = Place(footer.Add<SystemVariable>(), 60000, 1000, 30000, 3500);
  page.What = SystemVariable::Variable::PageNofM;
  page.Alignment = Align::Right;
  page.TextFont.Size = 8;
  Group& g = r.AddGroup("GRP");
  g.NewPage = true;
  g.ReprintHeader = reprint;
  g.Header = std::make_unique<Band>(Band::Kind::GroupHeader, 6000);
  AddLabel(*g.Header, "Grupo", 0, 1000, 15000).TextFont.Bold = true;
  AddField(*g.Header, data, "GRP", 16000, 1000, 20000);
  g.Footer = std::make_unique<Band>(Band::Kind::GroupFooter, 5000);
  AddLabel(*g.Footer, "Fim do grupo", 0, 500, 40000);
  Band& detail = r.AddDetail(5000);
  AddField(detail, data, "ITEM", 5000, 500, 30000);
}

TEST(LayoutGoldenTest, GroupStartsOnNewPageAndReprintsItsHeader) {
  // A: 2 rows on page 1. B: header + 10 rows fill page 2; the last 2 rows and
  // the footer go to page 3 under the reprinted header.
  MemoryPipeline data({"GRP", "ITEM"}, GroupRows({{"A", 2}, {"B", 12}}));
  // The 56 mm body is 6 mm of header plus 10 rows of 5 mm, so B11 is the first row that cannot
  // fit. Page 3 then holds 6 + 2 x 5 + 5 = 21 mm. Changing a band height in GroupedReport moves
  // these breaks and the golden text with them.
  Report r;
  GroupedReport(r, data, true);
  ExpectMatchesGolden("group_new_page_reprint", Dump(r));
}

TEST(LayoutGoldenTest, OrphanGroupFooterGetsItsHeader) {
  // C: header + 10 rows fill page 1 exactly; the footer alone goes to page 2,
  // where the header (not reprinted otherwise) is printed above it.
  MemoryPipeline data({"GRP", "ITEM"}, GroupRows({{"C", 10}}));
  // After 6 + 10 x 5 = 56 mm nothing is left for the 5 mm footer. Passing false for the reprint
  // means that a header on page 2 can come only from the rule about lone footers, not from
  // ReprintHeader.
  Report r;
  GroupedReport(r, data, false);
  ExpectMatchesGolden("orphan_footer_header", Dump(r));
}

// A detail band holding a kept-together sub-report whose rows the detail's
// handler loads for each record.
TEST(LayoutGoldenTest, KeepTogetherMovesWhenItDoesNotFitAndSplitsWhenTallerThanAPage) {
  MemoryPipeline main({"ID", "COUNT"}, {{Value::Number(1), Value::Number(4)},
                                        {Value::Number(2), Value::Number(6)},
                                        {Value::Number(3), Value::Number(13)},
                                        {Value::Number(4), Value::Number(15)}});
  // Starts without rows; the detail's handler supplies them record by record.
  MemoryPipeline items({"TEXT"});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  // The band is designed at 5 mm but has to hold sub-reports of 25 to 80 mm, so it must be allowed
  // to grow.
  detail.GrowsToFit = true;
  // Runs before the band's sub-report is laid out, while `main` stands on the record about to
  // print. A sub-report is 5 mm of title plus 5 mm per row, so COUNT picks the case: 13 gives 70
  // mm, exactly a page body, and 15 gives 80 mm, more than any page holds.
  detail.BeforePrint = [&] {
    const int id = static_cast<int>(main.FieldValue("ID").AsNumber());
    const int count = static_cast<int>(main.FieldValue("COUNT").AsNumber());
    std::vector<MemoryPipeline::Row> rows;
    for (int i = 1; i <= count; ++i)
      rows.push_back({Value::Text(std::to_string(id) + "." + std::to_string(i))});
    // Replaces the previous record's rows rather than adding to them; otherwise record 2 would
    // also print the rows of record 1.
    items.SetRows(std::move(rows));
  };
  auto& sub = Place(detail.Add<SubReport>(), 0, 0, 90000, 5000);
  sub.KeepTogether = true;
  ChildReport& child = sub.Report();
  child.Source = &items;
  // The title reads `main`, not the child's own source: a band of a sub-report can print a field
  // of the outer report's current record.
  AddField(child.AddTitle(5000), main, "ID", 0, 500, 20000);
  AddField(child.AddDetail(5000), items, "TEXT", 10000, 500, 20000);
  // Body 70 mm. Page 1: record 1 (title + 4 rows, 25 mm) and record 2 (35 mm)
  // fit. Record 3 (70 mm) does not fit in the 10 mm left but fits a page:
  // it moves whole to page 2. Record 4 (80 mm) is taller than a page: it
  // starts on page 3 and is split between rows.
  ExpectMatchesGolden("keep_together", Dump(r));
}

TEST(LayoutGoldenTest, SubReportColumnHeaderRepeatsAboveRowsMovedToTheNextPage) {
  // Column header 4 mm + 16 rows of 5 mm: 13 rows under the header on page 1
  // (69 of 70 mm), the header again and 3 rows on page 2.
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  MemoryPipeline items({"N"});
  // A 14th row under the first header would need 4 + 14 x 5 = 74 mm, hence the break after 13. The
  // second page takes 4 + 3 x 5 = 19 mm.
  for (int i = 1; i <= 16; ++i)
    items.AddRow({Value::Number(i)});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  detail.GrowsToFit = true;
  auto& sub = Place(detail.Add<SubReport>(), 0, 0, 90000, 5000);
  ChildReport& child = sub.Report();
  child.Source = &items;
  Band& heading = child.AddColumnHeader(4000);
  Place(heading.Add<Shape>(), 0, 0, 30000, 4000).BrushColor = 12632256;
  AddLabel(heading, "Número", 1000, 300, 20000).TextFont.Bold = true;
  AddField(child.AddDetail(5000), items, "N", 1000, 500, 20000);
  ExpectMatchesGolden("column_header_repeat", Dump(r));
}

// The shape of a chamber's totals: a group footer holding a kept-together
// sub-report whose summary band holds a sum and another sub-report; the
// report's summary hides its own sub-report from its handler; a region's
// switch hides its elements.
TEST(LayoutGoldenTest, NestedSubReportsSumsRegionsAndHiddenSubReport) {
  MemoryPipeline main({"CAMARA"}, {{Value::Text("Câmara 1")}, {Value::Text("Câmara 1")}});
  MemoryPipeline totals({"STATUS", "QTDE"}, {{Value::Text("Conforme"), Value::Number(7)},
                                             {Value::Text("Não Conforme"), Value::Number(2)}});
  MemoryPipeline legend({"DESCRICAO"}, {{Value::Text("Exportação")}});
  // One row is enough to make the sub-report print, so its absence from the dump is due to the
  // handler hiding it and not to an empty source.
  MemoryPipeline reasons({"CODIGO"}, {{Value::Number(11)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Group& g = r.AddGroup("CAMARA");
  g.Header = std::make_unique<Band>(Band::Kind::GroupHeader, 5000);
  AddField(*g.Header, main, "CAMARA", 0, 0, 40000);
  g.Footer = std::make_unique<Band>(Band::Kind::GroupFooter, 4000);
  // The footer's 4 mm cannot hold its sub-report, whose title and two rows already take 12 mm
  // before the summary, so the footer has to grow.
  g.Footer->GrowsToFit = true;
  r.AddDetail(3000);  // two openings of one chamber: two details, one header and footer

  auto& totalsSub = Place(g.Footer->Add<SubReport>(), 0, 0, 90000, 4000);
  totalsSub.KeepTogether = true;
  ChildReport& t = totalsSub.Report();
  t.Source = &totals;
  AddLabel(t.AddTitle(4000), "Total de Meias Carcaças", 0, 0, 40000).TextFont.Bold = true;
  Band& row = t.AddDetail(4000);
  AddField(row, totals, "STATUS", 0, 0, 30000);
  DBText& count = AddField(row, totals, "QTDE", 30000, 0, 10000);
  count.Alignment = Align::Right;
  Band& totalsSummary = t.AddSummary(10000);
  totalsSummary.GrowsToFit = true;
  // Sums QTDE over the rows of `totals`: 7 + 2 = 9. Its left edge and width repeat those of the
  // QTDE field above, so the total lines up under the counts.
  auto& sum = Place(totalsSummary.Add<Calc>(), 30000, 0, 10000, 3500);
  sum.Source = &totals;
  sum.Field = "QTDE";
  sum.Alignment = Align::Right;
  sum.TextFont.Size = 8;
  // Second level of nesting: a sub-report inside the summary of a sub-report. It starts 5 mm down,
  // clear of the 3.5 mm sum, and its single 4 mm row ends at 9 mm, within the 10 mm band.
  auto& legendSub = Place(totalsSummary.Add<SubReport>(), 0, 5000, 90000, 4000);
  legendSub.KeepTogether = true;
  legendSub.Report().Source = &legend;
  AddField(legendSub.Report().AddDetail(4000), legend, "DESCRICAO", 5000, 0, 40000);

  Band& summary = r.AddSummary(8000);
  summary.GrowsToFit = true;
  auto& reasonsSub = Place(summary.Add<SubReport>(), 0, 0, 90000, 4000);
  reasonsSub.Report().Source = &reasons;
  AddField(reasonsSub.Report().AddDetail(4000), reasons, "CODIGO", 0, 0, 10000);
  auto& region = Place(summary.Add<Region>(), 50000, 0, 40000, 8000);
  // Added to the band and not to the region, although it starts inside the region's area (50 to 90
  // mm across, 0 to 8 mm down). Belonging to the region is what hides an element, not lying over
  // it, so this label must still print.
  AddLabel(summary, "Fora da região", 50000, 4000, 40000);
  Label& inside = region.Add<Label>();
  Place(inside, 50000, 0, 40000, 3500).Caption = "Na região";
  // Neither the label in the region nor the elements of the sub-report are touched here: switching
  // off the container has to be enough.
  summary.BeforePrint = [&] {
    reasonsSub.Visible = false;
    region.Visible = false;
  };
  ExpectMatchesGolden("nested_subreports", Dump(r));
}

TEST(LayoutGoldenTest, MultiColumnSubReportWrapsToNewRowsAndSums) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  MemoryPipeline batches({"LOTE"});
  // Seven batches in three columns make rows of 3, 3 and 1. At 4 mm a row plus the 4 mm summary
  // the sub-report needs 16 mm, and it starts 1 mm down, so the 10 mm band must grow. The sum is
  // 101 + 102 + ... + 107 = 728.
  for (int i = 1; i <= 7; ++i)
    batches.AddRow({Value::Number(100 + i)});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(10000);
  detail.GrowsToFit = true;
  auto& frame = Place(detail.Add<Shape>(), 0, 0, 90000, 10000);
  // Lets the frame follow the band's final height; with its designed 10 mm it would end above the
  // last rows.
  frame.GrowsWithBand = true;
  AddLabel(detail, "Lotes:", 0, 1000, 15000).TextFont.Bold = true;
  auto& sub = Place(detail.Add<SubReport>(), 20000, 1000, 60000, 4000);
  ChildReport& child = sub.Report();
  child.Source = &batches;
  // Left edges within the sub-report: three columns 20 mm apart fill its 60 mm. The 15 mm field at
  // 1 mm stays inside its column.
  child.ColumnLefts = {0, 20000, 40000};
  AddField(child.AddDetail(4000), batches, "LOTE", 1000, 300, 15000);
  Band& summary = child.AddSummary(4000);
  auto& sum = Place(summary.Add<Calc>(), 40000, 300, 15000, 3500);
  sum.Source = &batches;
  sum.Field = "LOTE";
  sum.Alignment = Align::Right;
  sum.DisplayFormat = "#,0";
  ExpectMatchesGolden("multi_column", Dump(r));
}

TEST(LayoutGoldenTest, AutoSizeAlignmentWordWrapFittingAndOpaqueText) {
  // One text that word wrap has to break into lines and one that is a single short word, so the
  // dump covers centring in both cases.
  MemoryPipeline main({"STATUS"}, {{Value::Text("Hold: sample mislabelled, second probe required")},
                                   {Value::Text("OK")}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& title = r.AddTitle(12000);
  // Right-aligned auto-size keeps its right edge (60 mm) and grows left;
  // left-aligned grows right from 62 mm.
  AddLabel(title, "Registro de pH", 50000, 0, 10000, 5000, 12).Alignment = Align::Right;
  // AddLabel has just appended the label, so back() is that label and the cast on the next line is
  // valid. Both lines must stay ahead of the next AddLabel, which makes another element the last
  // one.
  title.Elements.back()->Name = "right";
  static_cast<Label&>(*title.Elements.back()).AutoSize = true;
  // The designed width of 1 mm is far too narrow for the text, so the width in the dump can come
  // only from the auto-size.
  AddLabel(title, "Linha: 3", 62000, 0, 1000).AutoSize = true;
  AddLabel(title, "centro", 0, 6000, 30000).Alignment = Align::Centre;
  // Wider than its fixed box even at 5.6 pt (70 % of 8 pt): cut at its end
  // with a mark; a shorter text only shrinks.
  AddLabel(title, "Supervisor de Qualidade", 32000, 6000, 15000).Alignment = Align::Centre;
  AddLabel(title, "Inspetor 0123", 50000, 6000, 15000).Alignment = Align::Centre;
  Label& opaque = AddLabel(title, "R10", 70000, 6000, 15000);
  opaque.Transparent = false;
  opaque.BackColor = 15658734;
  opaque.Alignment = Align::Right;
  Band& detail = r.AddDetail(6000);
  DBText& status = AddField(detail, main, "STATUS", 0, 300, 30000, 5500);
  status.WordWrap = true;
  status.Alignment = Align::Centre;
  ExpectMatchesGolden("autosize_wrap", Dump(r));
}

TEST(LayoutGoldenTest, DisplayFormatsBlankWhenZeroAndSystemVariables) {
  // Day, month, hour, minute and second are five different single digits, so swapped parts or a
  // lost leading zero show up in the dump.
  const double when = platform::EncodeDateTime({2024, 4, 5, 7, 8, 9, 0});
  // The second row holds the odd cases: a zero for BlankWhenZero, a negative number for the part
  // of the format after the semicolon, and two empty values. In the first row 6.125 is exact in
  // binary, so printing two decimals is a true tie and the golden text pins which way it rounds.
  MemoryPipeline main({"PH", "PESO", "DATA", "NOTE"},
                      {{Value::Number(6.125), Value::Number(1234567.5), Value::Date(when),
                        Value::Text("Meias Carcaças")},
                       {Value::Number(0), Value::Number(-2.25), Value(), Value()}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& header = r.AddPageHeader(5000);
  auto& date = Place(header.Add<SystemVariable>(), 0, 0, 30000, 3500);
  date.What = SystemVariable::Variable::PrintDate;
  date.DisplayFormat = "dd/mm/yyyy";
  auto& page = Place(header.Add<SystemVariable>(), 60000, 0, 30000, 3500);
  page.What = SystemVariable::Variable::PageDescription;
  Band& detail = r.AddDetail(5000);
  DBText& ph = AddField(detail, main, "PH", 0, 0, 10000);
  ph.DisplayFormat = "#,0.00;-#,0.00";
  ph.BlankWhenZero = true;
  ph.Alignment = Align::Right;
  DBText& peso = AddField(detail, main, "PESO", 11000, 0, 20000);
  peso.DisplayFormat = "#,0.000;-#,0.000";
  peso.Alignment = Align::Right;
  // Minutes are "nn" because "mm" already means the month.
  AddField(detail, main, "DATA", 32000, 0, 30000).DisplayFormat = "dd/mm/yyyy hh:nn:ss";
  AddField(detail, main, "NOTE", 63000, 0, 27000).TextFont.Italic = true;
  ExpectMatchesGolden("formats", Dump(r));
}

TEST(LayoutGoldenTest, EmptyReportMakesOneBlankPage) {
  MemoryPipeline main({"ID"});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  // The page header and the title both have a label, so a blank page in the dump means that they
  // were left out and not that they had nothing to print.
  AddLabel(r.AddPageHeader(8000), "Cabeçalho", 0, 0, 40000);
  AddLabel(r.AddTitle(8000), "Título", 0, 0, 40000);
  r.AddPageFooter(6000);
  ExpectMatchesGolden("empty_report", Dump(r));
}

TEST(LayoutGoldenTest, EmptySubReportPrintsNothingNotEvenTitleOrSummary) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}, {Value::Number(2)}});
  // Only record 1 sees this row. The handler empties the pipeline at record 2 and never refills
  // it, which works because record 2 is the last.
  MemoryPipeline items({"TEXT"}, {{Value::Text("linha")}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  detail.GrowsToFit = true;
  // Record 2 has no items.
  detail.BeforePrint = [&] {
    if (main.FieldValue("ID").AsNumber() == 2) items.SetRows({});
  };
  AddField(detail, main, "ID", 0, 0, 5000);
  auto& sub = Place(detail.Add<SubReport>(), 10000, 0, 80000, 5000);
  ChildReport& child = sub.Report();
  child.Source = &items;
  AddLabel(child.AddTitle(4000), "Título", 0, 0, 20000);
  AddField(child.AddDetail(4000), items, "TEXT", 0, 0, 20000);
  AddLabel(child.AddSummary(4000), "Sumário", 0, 0, 20000);
  // Printed right after record 2, so its position in the dump also shows how much height the empty
  // sub-report took.
  Band& summary = r.AddSummary(5000);
  AddLabel(summary, "Fim", 0, 0, 20000);
  ExpectMatchesGolden("empty_subreport", Dump(r));
}

TEST(LayoutGoldenTest, AtMostNDetailBandsPerPage) {
  MemoryPipeline main({"ID"});
  for (int i = 1; i <= 7; ++i)
    main.AddRow({Value::Number(i)});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  // By height alone 14 bands of 5 mm fit in the 70 mm body, so all 7 rows would share a page. The
  // limit alone splits them 3, 3 and 1.
  detail.MaxPerPage = 3;
  AddField(detail, main, "ID", 0, 0, 10000);
  ExpectMatchesGolden("max_details_per_page", Dump(r));
}

TEST(LayoutGoldenTest, HandlerHidesAndRecoloursPerRow) {
  MemoryPipeline main({"ID", "OK"}, {{Value::Number(1), Value::Text("S")},
                                     {Value::Number(2), Value::Text("N")},
                                     {Value::Number(3), Value::Text("S")}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& detail = r.AddDetail(5000);
  auto& cell = Place(detail.Add<Shape>(), 0, 0, 30000, 5000);
  DBText& id = AddField(detail, main, "ID", 1000, 500, 10000);
  Label& warning = AddLabel(detail, "Não conforme", 40000, 500, 30000);
  // Sets every property for both outcomes. The elements are shared by all records and keep what
  // was last set, so without the "ok" values record 3 would print with the warning and colours of
  // record 2.
  detail.BeforePrint = [&] {
    const bool ok = main.FieldValue("OK").AsText() == "S";
    warning.Visible = !ok;
    cell.BrushColor = ok ? kWhite : Rgb(255, 0, 0);
    id.TextFont.Color = ok ? kBlack : kWhite;
  };
  ExpectMatchesGolden("handler_hides_recolours", Dump(r));
}

TEST(LayoutGoldenTest, ShapesLinesAndStretchedPicture) {
  MemoryPipeline main({"ID"}, {{Value::Number(1)}});
  Report r;
  SmallPaper(r);
  r.Source = &main;
  Band& title = r.AddTitle(20000);
  auto picture = std::make_shared<Picture>();
  picture->Width = 4;
  picture->Height = 2;
  // Three bytes per pixel: 4 x 2 pixels make 24 bytes.
  picture->Rgb.assign(4 * 2 * 3, 0x80);
  auto& image = Place(title.Add<Image>(), 0, 0, 40000, 10000);
  // The height limits the scale: 10 mm / 2 pixels = 5 mm per pixel, against 40 mm / 4 = 10 across.
  // The width becomes 4 x 5 = 20 mm, which leaves 10 mm on each side.
  image.Bitmap = picture;  // 2:1 into 4:1: 20 x 10 mm, centred
  auto& tag = Place(title.Add<Shape>(), 50000, 0, 10000, 6000);
  tag.PenWidth = 0;
  tag.BrushColor = 15658734;
  auto& box = Place(title.Add<Shape>(), 62000, 0, 10000, 6000);
  box.Filled = false;
  box.PenColor = 12632256;
  // A line has a box like other elements, and Edge names the side of it that is meant: here the
  // top of a 90 x 1 mm box, below it the left of a 0.3 x 5 mm one. Both boxes start at the same
  // corner.
  auto& top = Place(title.Add<Line>(), 0, 12000, 90000, 1000);
  top.Edge = Line::Position::Top;
  auto& left = Place(title.Add<Line>(), 0, 12000, 300, 5000);
  left.Edge = Line::Position::Left;
  left.Weight = 265;
  ExpectMatchesGolden("shapes_lines_picture", Dump(r));
}

}  // namespace
}  // namespace r10::report
