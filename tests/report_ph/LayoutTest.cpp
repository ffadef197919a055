#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "report/Golden.h"
#include "report/TextDump.h"
#include "report_ph/LayoutParts.h"

namespace r10::report_ph {
namespace {

using layout::Mm;
using report::Page;
using report::RectOp;
using report::TextOp;
using testing::Item;
using testing::N;
using testing::Opening;
using testing::RelatorioDay;
using testing::Rows;
using testing::T;

std::vector<const TextOp*> TextsOf(const Page& page, const std::string& text) {
  std::vector<const TextOp*> found;
  for (const auto& op : page.Ops)
    if (const auto* t = std::get_if<TextOp>(&op); t && t->Text == text) found.push_back(t);
  return found;
}

int CountText(const std::vector<Page>& pages, const std::string& text) {
  int n = 0;
  for (const Page& p : pages)
    n += static_cast<int>(TextsOf(p, text).size());
  return n;
}

std::vector<std::string> AllTexts(const Page& page) {
  std::vector<std::string> texts;
  for (const auto& op : page.Ops)
    if (const auto* t = std::get_if<TextOp>(&op)) texts.push_back(t->Text);
  return texts;
}

// The rectangle drawn for the box of an element, found by its position.
const RectOp* RectAt(const Page& page, report::Micro x, report::Micro y) {
  for (const auto& op : page.Ops)
    if (const auto* r = std::get_if<RectOp>(&op); r && r->X == x && r->Y == y) return r;
  return nullptr;
}

constexpr report::Micro kMargin = 6350;

TEST(LayoutTest, SmallDayMatchesGoldenDump) {
  RelatorioDay day;
  auto logo = std::make_shared<report::Picture>();
  logo->Width = 2;
  logo->Height = 1;
  logo->Rgb = {255, 0, 0, 0, 0, 255};
  day.layout.ppImage1->Bitmap = logo;
  day.layout.ppDetailBand5->BeforePrint = [&day] {
    const bool flagged = !day.items.FieldValue("ANOMALIAS").AsText().empty() &&
                         day.items.FieldValue("ANOMALIAS").AsText() != "  ";
    day.layout.ppShape18->BrushColor = flagged ? report::Rgb(255, 0, 0) : report::kWhite;
    day.layout.ppDBText24->TextFont.Color = flagged ? report::kWhite : report::kBlack;
  };
  report::testing::ExpectMatchesGolden("relatorio_small_day", report::DumpPages(day.Pages()));
}

TEST(LayoutTest, EachChamberStartsAPageWithItsBlockAndTwoOpeningsShareOneGroup) {
  RelatorioDay day;
  const auto pages = day.Pages();
  ASSERT_EQ(pages.size(), 2u);
  // Chamber 10 (two openings): one header, three rows, one totals table.
  EXPECT_EQ(TextsOf(pages[0], "Câmara 01").size(), 1u);
  EXPECT_EQ(TextsOf(pages[0], "Total de Meias Carcaças").size(), 1u);
  // Two rows of the first opening; the totals are what their data set holds
  // when the footer prints (the fixture's handler leaves the last opening's).
  EXPECT_EQ(TextsOf(pages[0], "Mercado Interno").size(), 2u);
  EXPECT_EQ(TextsOf(pages[0], "Desclassificada").size(), 2u);
  EXPECT_TRUE(TextsOf(pages[0], "Câmara 02").empty());
  EXPECT_EQ(TextsOf(pages[1], "Câmara 02").size(), 1u);
  for (const Page& p : pages) {
    EXPECT_EQ(TextsOf(p, "Registro de pH em Meias Carcaças").size(), 1u);
    EXPECT_EQ(TextsOf(p, "Inspetor de Qualidade").size(), 1u);
    EXPECT_EQ(TextsOf(p, "Page " + std::to_string(p.Number)).size(), 1u);
    EXPECT_EQ(TextsOf(p, "12, 15").size(), 1u);  // the batch filter caption
    EXPECT_EQ(TextsOf(p, "<Todas>").size(), 2u);
    // The design-time captions never print once the handler ran.
    EXPECT_TRUE(TextsOf(p, "LblCamara").empty());
  }
  // The reasons table comes once, after the last chamber, with its total.
  EXPECT_EQ(CountText(pages, "Motivo Desclassificações"), 1);
  EXPECT_EQ(TextsOf(pages[1], "Motivo Desclassificações").size(), 1u);
  EXPECT_EQ(TextsOf(pages[1], "3").size(), 2u);  // 1 + 2 under "Quantidade", and "Seq." 3
}

TEST(LayoutTest, ChamberContinuingOnANewPageReprintsItsHeader) {
  RelatorioDay day;
  Rows many;
  for (int i = 1; i <= 80; ++i)
    many.push_back(Item(7, i, "A", 6.0, "Mercado Interno", nullptr));
  day.itemsOf[1] = many;
  const auto pages = day.Pages();
  ASSERT_GE(pages.size(), 3u);
  // Chamber 01 fills pages 1 and 2; each starts with the chamber block and
  // the heading row right under the page header.
  for (int p : {0, 1}) {
    SCOPED_TRACE(p);
    const auto chamber = TextsOf(pages[p], "Câmara 01");
    ASSERT_EQ(chamber.size(), 1u);
    EXPECT_EQ(TextsOf(pages[p], "Conforme Para").size(), 1u);
    EXPECT_EQ(TextsOf(pages[p], "Identificação dos Lotes:").size(), 1u);
  }
  EXPECT_EQ(TextsOf(pages[0], "Câmara 01")[0]->Baseline,
            TextsOf(pages[1], "Câmara 01")[0]->Baseline);
  // 80 rows, then chamber 02's row and its total.
  EXPECT_EQ(CountText(pages, "Mercado Interno"), 80 + 1 + 1);
}

TEST(LayoutTest, BatchListWrapsBySevenAndGrowsTheHeaderOnlyBelowItsEdge) {
  struct Case {
    int batches;
    report::Micro frameHeight;  // ppShape5
  };
  // Three rows of 4.76 mm from 16.40 mm reach 0.78 mm past the 29.90 mm band.
  report::Micro headingBaseline = 0;
  for (const Case c : {Case{7, 22880}, Case{8, 22880}, Case{15, 22880 + 780}}) {
    SCOPED_TRACE(c.batches);
    RelatorioDay day;
    Rows lots;
    for (int i = 1; i <= c.batches; ++i)
      lots.push_back({N(100 + i)});
    day.batchesOf[10] = lots;
    const auto pages = day.Pages();
    const report::Micro bandTop = kMargin + 47630;
    const RectOp* frame = RectAt(pages[0], kMargin, bandTop);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->H, c.frameHeight);
    // Batch i sits in column (i-1)%7 of row (i-1)/7.
    const auto first = TextsOf(pages[0], "101");
    ASSERT_EQ(first.size(), 1u);
    for (int i = 1; i <= c.batches; ++i) {
      const auto t = TextsOf(pages[0], std::to_string(100 + i));
      ASSERT_EQ(t.size(), 1u) << i;
      const double columns[] = {3.81, 9.40, 14.99, 20.57, 26.16, 31.75, 37.34};
      const report::Micro right = kMargin + 231510 +
                                  static_cast<report::Micro>(columns[(i - 1) % 7] * 1000 + 0.5) +
                                  790 + 3180;
      EXPECT_EQ(t[0]->X + t[0]->Width, right) << i;
      EXPECT_EQ(t[0]->Baseline - first[0]->Baseline, ((i - 1) / 7) * 4760) << i;
    }
    // The heading row keeps its place whatever the list's length.
    const auto heading = TextsOf(pages[0], "Acabamento");
    ASSERT_EQ(heading.size(), 1u);
    if (headingBaseline == 0) headingBaseline = heading[0]->Baseline;
    EXPECT_EQ(heading[0]->Baseline, headingBaseline);
  }
}

TEST(LayoutTest, ZeroHeadsAndBatchZeroPrintNothing) {
  RelatorioDay day;
  const auto pages = day.Pages();
  // Chamber 10 has 40 heads, chamber 20 has 0 and a batch numbered 0 (the
  // measurement rows' own "Lote" column has no such rule).
  EXPECT_EQ(TextsOf(pages[0], "40").size(), 1u);
  const auto texts = AllTexts(pages[1]);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "0"), 0);
  EXPECT_EQ(TextsOf(pages[1], "9").size(), 1u);
}

TEST(LayoutTest, NumbersAndDatesFollowTheRegionalSettings) {
  struct Case {
    const char* decimal;
    const char* thousand;
    const char* ph;
    const char* weight;
    const char* negativePh;
  };
  for (const Case c :
       {Case{",", ".", "5,81", "123,456", "-0,50"}, Case{".", ",", "5.81", "123.456", "-0.50"}}) {
    SCOPED_TRACE(c.decimal);
    RelatorioDay day;
    day.itemsOf[3] = {Item(31, 3, "A", -0.5, "Mercado Interno", nullptr)};
    day.itemsOf[1][0][8] = N(1234.5);
    auto options = RelatorioDay::Options();
    options.Settings.DecimalSeparator = c.decimal;
    options.Settings.ThousandSeparator = c.thousand;
    day.main.Close();
    const auto pages = report::GenerateAll(day.layout.ppRelatorio, options);
    EXPECT_EQ(TextsOf(pages[0], c.ph).size(), 1u);
    EXPECT_EQ(TextsOf(pages[0], std::string("1") + c.thousand + "234" + c.decimal + "500").size(),
              1u);
    EXPECT_EQ(TextsOf(pages[1], c.negativePh).size(), 1u);
    EXPECT_EQ(TextsOf(pages[0], "05/03/2024").size(), 1u);           // slaughter date
    EXPECT_EQ(TextsOf(pages[0], "05/03/2024 18:30:00").size(), 1u);  // closing
    EXPECT_EQ(TextsOf(pages[0], "07/03/2024").size(), 1u);           // emission date
  }
}

TEST(LayoutTest, TotalsRestartPerChamberAndSumTheirQuantities) {
  RelatorioDay day;
  day.totalsOf[3] = {{T("Mercado Interno"), N(0), N(4), N(9)}, {T("Cota"), N(1), N(5), N(9)}};
  const auto pages = day.Pages();
  // Chamber 02's totals table: its own two rows and 4 + 5.
  EXPECT_EQ(TextsOf(pages[1], "9").size(), 2u);  // the sum, and batch 9
  EXPECT_EQ(TextsOf(pages[1], "4").size(), 1u);
  EXPECT_EQ(TextsOf(pages[1], "5").size(), 1u);
  // Chamber 01's totals are what the fixture's data set holds: its last opening's.
  EXPECT_EQ(TextsOf(pages[0], "Desclassificada").size(), 2u);
}

TEST(LayoutTest, EmptyDataSetsLeaveOutTheirTablesWholly) {
  RelatorioDay day;
  day.totalsOf.clear();
  day.reasonRows.clear();
  const auto pages = day.Pages();
  for (const char* gone : {"Total de Meias Carcaças", "Legenda", "União Europeia",
                           "Motivo Desclassificações", "Total", "Código"})
    EXPECT_EQ(CountText(pages, gone), 0) << gone;
  EXPECT_EQ(CountText(pages, "Conforme Para"), 2);
}

TEST(LayoutTest, LegendIsHeadedByTheFirstRangeCaptionAndAbsentWithoutRows) {
  RelatorioDay day;
  day.legendOf[10] = {{T("União Europeia"), T("5,50 a 5,99"), T("Faixa de pH"), N(0)},
                      {T("Mercado Interno"), T("até 6,20"), T("Outra faixa"), N(0)}};
  const auto pages = day.Pages();
  EXPECT_EQ(TextsOf(pages[0], "Faixa de pH").size(), 1u);
  EXPECT_TRUE(TextsOf(pages[0], "Outra faixa").empty());
  EXPECT_EQ(TextsOf(pages[0], "até 6,20").size(), 1u);
  EXPECT_TRUE(TextsOf(pages[1], "Legenda").empty());  // chamber 20 has no legend rows
}

// A chamber whose openings differ in maturation: the second state's rows
// come under a heading row of their own with that state's caption, a taller
// row that shows neither its description nor its range.
TEST(LayoutTest, EachMaturationStateOfTheLegendAfterTheFirstComesUnderItsOwnHeading) {
  RelatorioDay day;
  day.legendOf[10] = {
      {T("UE - União Europeia"), T(">= 5,40 E <= 5,80"), T("pH Aceito"), N(0)},
      {T("UE - União Europeia"), T(">= 5,40 E <= 6,00"), T("pH Aceito Maturacao"), N(1)},
      {T("UE - União Europeia"), T(">= 5,40 E <= 6,00"), T("pH Aceito Maturacao"), N(0)},
      {T("MI - Mercado Interno"), T(">= 5,30"), T("pH Aceito Maturacao"), N(0)}};
  const auto pages = day.Pages();
  const Page& page = pages[0];
  EXPECT_EQ(TextsOf(page, "pH Aceito").size(), 1u);
  EXPECT_EQ(TextsOf(page, "pH Aceito Maturacao").size(), 1u);
  EXPECT_EQ(TextsOf(page, "Descrição").size(), 2u);
  EXPECT_EQ(TextsOf(page, ">= 5,40 E <= 6,00").size(), 1u);
  const auto europe = TextsOf(page, "UE - União Europeia");
  ASSERT_EQ(europe.size(), 2u);
  const TextOp* matured = TextsOf(page, "pH Aceito Maturacao")[0];
  EXPECT_GT(matured->Baseline, europe[0]->Baseline);
  EXPECT_LT(matured->Baseline, europe[1]->Baseline);
  EXPECT_EQ(europe[1]->Baseline - europe[0]->Baseline, Mm(3.70) + Mm(5.03));
  EXPECT_EQ(TextsOf(page, "MI - Mercado Interno")[0]->Baseline - europe[1]->Baseline, Mm(3.70));
  // The heading row's caption in the title's font.
  EXPECT_EQ(matured->Font.sizeCentiPt, TextsOf(page, "pH Aceito")[0]->Font.sizeCentiPt);
}

TEST(LayoutTest, EmissionDateFollowsItsElementsVisibilityOnEveryPage) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    RelatorioDay day;
    day.layout.ppHeaderBand1->BeforePrint = [&day, shown] {
      day.layout.ppSystemVariable1->Visible = shown;
      day.layout.ppLabel7->Visible = shown;
    };
    const auto pages = day.Pages();
    for (const Page& p : pages) {
      EXPECT_EQ(TextsOf(p, "Emissão:").size(), shown ? 1u : 0u);
      EXPECT_EQ(TextsOf(p, "07/03/2024").size(), shown ? 1u : 0u);
      EXPECT_EQ(TextsOf(p, "Usuario:").size(), 1u);
      EXPECT_EQ(TextsOf(p, "MARIA").size(), 1u);
    }
  }
}

TEST(LayoutTest, LongFilterAndSifTextsGrowAwayFromTheirAnchors) {
  RelatorioDay day;
  const std::string lots = "101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112";
  day.layout.ppRelatorio.BeforePrint = [&] { day.layout.ppLblLote->Caption = lots; };
  const auto pages = day.Pages();
  const auto lot = TextsOf(pages[0], lots);
  ASSERT_EQ(lot.size(), 1u);
  EXPECT_EQ(lot[0]->X, kMargin + 28050);
  EXPECT_FALSE(lot[0]->Clipped);
  const auto sif = TextsOf(pages[0], "SIF 1234 - Frigorífico Exemplo");
  ASSERT_EQ(sif.size(), 1u);
  EXPECT_EQ(sif[0]->X + sif[0]->Width, kMargin + 270250);
  const auto title = TextsOf(pages[0], "Registro de pH em Meias Carcaças");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->X + title[0]->Width, kMargin + 283630);
}

TEST(LayoutTest, ConformeParaCellTakesEachRowsColours) {
  RelatorioDay day;
  day.layout.ppDetailBand5->BeforePrint = [&day] {
    const bool flagged = day.items.FieldValue("STATUS").AsText() == "Desclassificada";
    day.layout.ppShape18->BrushColor = flagged ? report::Rgb(255, 0, 0) : report::kWhite;
    day.layout.ppDBText24->TextFont.Color = flagged ? report::kWhite : report::kBlack;
  };
  const auto pages = day.Pages();
  const report::Micro cellX = kMargin + 209520;
  std::vector<report::Colour> fills;
  for (const auto& op : pages[0].Ops)
    if (const auto* r = std::get_if<RectOp>(&op); r && r->X == cellX && r->H == 3180)
      fills.push_back(r->Brush);
  EXPECT_EQ(fills,
            (std::vector<report::Colour>{report::kWhite, report::kWhite, report::Rgb(255, 0, 0)}));
  EXPECT_EQ(TextsOf(pages[0], "Mercado Interno")[0]->Color, report::kBlack);
  EXPECT_EQ(TextsOf(pages[0], "Desclassificada")[0]->Color, report::kWhite);
  EXPECT_EQ(TextsOf(pages[0], "Desclassificada")[0]->Font.sizeCentiPt, 600);
}

TEST(LayoutTest, LongStatusWrapsInsideItsCellWithoutGrowingTheRow) {
  RelatorioDay day;
  const std::string longStatus =
      "Mercado Interno exceto Chile Rússia China Arábia Saudita Hong Kong Cingapura e Japão";
  day.itemsOf[1][0][11] = T(longStatus.c_str());
  const auto pages = day.Pages();
  std::vector<const TextOp*> statusParts;
  for (const auto& op : pages[0].Ops) {
    const auto* t = std::get_if<TextOp>(&op);
    if (t && t->Font.sizeCentiPt == 600 && longStatus.find(t->Text) != std::string::npos &&
        t->Text != "Mercado Interno")
      statusParts.push_back(t);
  }
  // Only the first line fits the 2.91 mm box; the rest is not printed.
  ASSERT_EQ(statusParts.size(), 1u);
  EXPECT_LT(statusParts[0]->Text.size(), longStatus.size());
  EXPECT_LE(statusParts[0]->Width, 54240);
  const auto seconds = TextsOf(pages[0], "Mercado Interno");
  ASSERT_EQ(seconds.size(), 1u);  // the second row's status
  EXPECT_EQ(seconds[0]->Baseline - statusParts[0]->Baseline, 3700);
}

TEST(LayoutTest, TotalsThatDoNotFitMoveWholeToTheNextPageUnderTheChamberHeader) {
  struct Case {
    int rows;
    std::size_t totalsPage;
  };
  // 25 rows and the second opening's row leave about 1 mm: the totals and
  // legend block moves on; 10 rows leave room for it.
  for (const Case c : {Case{10, 0}, Case{25, 1}}) {
    SCOPED_TRACE(c.rows);
    RelatorioDay day;
    Rows rows;
    for (int i = 1; i <= c.rows; ++i)
      rows.push_back(Item(7, i, "A", 6.0, "Mercado Interno", nullptr));
    day.itemsOf[1] = rows;
    const auto pages = day.Pages();
    ASSERT_EQ(pages.size(), 2 + c.totalsPage);
    const Page& totalsPage = pages[c.totalsPage];
    EXPECT_EQ(TextsOf(totalsPage, "Total de Meias Carcaças").size(), 1u);
    EXPECT_EQ(TextsOf(totalsPage, "União Europeia").size(), 1u);
    EXPECT_EQ(TextsOf(totalsPage, "Câmara 01").size(), 1u);
    if (c.totalsPage > 0) {
      EXPECT_TRUE(TextsOf(totalsPage, "Mercado Interno").empty());
    }
  }
}

// A 15-digit ID is wider than the SISBOV and D.I.A. cells at 7 pt: it prints
// whole, smaller, inside each cell; a reasons list too long even at the
// smallest size prints its start and a mark, never a text cut at both ends.
TEST(LayoutTest, WideIdsShrinkWholeAndLongReasonListsAreCutAtTheirEnd) {
  const std::string reasons = "12,15,18,21,24,27,30,33,36,39,42,45,48,5";  // 40 characters
  RelatorioDay day;
  day.itemsOf[1] = {Item(7, 1, "A", 6.0, "Mercado Interno", reasons.c_str())};
  const auto pages = day.Pages();
  // Two rows (the second opening's too), each with the ID twice.
  const auto ids = TextsOf(pages[0], "105123456789012");
  ASSERT_EQ(ids.size(), 4u);
  const report::Micro cells[] = {39420, 68270};  // SISBOV, D.I.A.: 17.99 mm each
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(ids[i]->Font.sizeCentiPt, 700);
    EXPECT_GE(ids[i]->Font.sizeCentiPt, 500);
    EXPECT_GE(ids[i]->X, kMargin + cells[i % 2]);
    EXPECT_LE(ids[i]->X + ids[i]->Width, kMargin + cells[i % 2] + 17990);
    EXPECT_FALSE(ids[i]->Clipped);
  }
  const TextOp* list = nullptr;
  for (const auto& op : pages[0].Ops)
    if (const auto* t = std::get_if<TextOp>(&op); t && t->Text.starts_with("12,15,")) list = t;
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Text.ends_with("\xE2\x80\xA6")) << list->Text;
  EXPECT_EQ(list->Font.sizeCentiPt, 500);
  EXPECT_GE(list->X, kMargin + 266140);
  EXPECT_LE(list->X + list->Width, kMargin + 266140 + 17000);
}

TEST(LayoutTest, EmptyMainDataSetGivesOneBlankPage) {
  RelatorioDay day;
  day.main.SetRows({});
  const auto pages = day.Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].Ops.empty());
  EXPECT_EQ(pages[0].Width, 297000);
  EXPECT_EQ(pages[0].Height, 210000);
}

TEST(LayoutTest, HandlersFindEveryNamedElement) {
  RelatorioDay day;
  TLayoutRelatorio& r = day.layout;
  for (const char* name :
       {"ppImage1", "ppLabel12", "ppLblCamara", "ppDBText21", "ppShape5", "ppSubReport2",
        "ppDBText18", "ppShape18", "ppDBText24", "ppRegionConformePara", "ppDBText11", "ppDBCalc1",
        "ppSubReport4", "ppDBText16", "ppSubReport5", "ppDBCalc2", "ppLine9", "ppSystemVariable2",
        "ppLabel37"})
    EXPECT_NE(r.FindElement(name), nullptr) << name;
  EXPECT_EQ(r.FindElement("ppShape18"), r.ppShape18);
  EXPECT_EQ(r.FindElement("ppNoSuchThing"), nullptr);
  EXPECT_EQ(r.ppSubReport5->Report().Detail.get(), r.ppDetailBand6);
  EXPECT_EQ(r.ppImage1->Tag, 0);
}

}  // namespace
}  // namespace r10::report_ph
