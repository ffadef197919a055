// Finding texts in pages: the folding of case and accents a Portuguese
// reader expects, hits in reading order, the place of a hit on its page,
// and the scroll that brings a box into view.
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "report/FontMetrics.h"
#include "ui/win32/viewer/PageSearch.h"
#include "ui/win32/viewer/ViewerGeometry.h"

namespace r10::ui::viewer {
namespace {

report::TextOp Text(std::string text, report::Micro x, report::Micro baseline) {
  report::TextOp op;
  op.X = x;
  op.Baseline = baseline;
  op.Text = std::move(text);
  op.Width = report::TextWidth(op.Font, op.Text);
  return op;
}

TEST(PageSearchTest, CaseAndAccentsFoldBothWays) {
  const struct {
    const char* Needle;
    const char* Text;
    bool Found;
  } cases[] = {
      {"ç", "AÇOUGUE", true},
      {"Ç", "açougue", true},
      {"acougue", "Açougue", true},
      {"a", "á", true},
      {"á", "a", true},
      {"nao conforme", "NÃO CONFORME", true},
      {"Não", "nao", true},
      {"camara", "Câmara", true},
      {"ÂNGULO", "angulo", true},
      {"e", "É", true},
      {"oe", "Œ", true},
      {"uber", "Über", true},
      {"n", "ñ", true},
      {"pH", "ph", true},
      {"1 000", "1\u00a0000", true},  // a no-break space is a blank
      {"o", "nº", false},             // ordinals are no letters
      {"a", "1ª", false},
      {"x", "×", false},
      {"cao", "ção ", true},
      {"acao", "AÇÃO", true},
      {"", "qualquer", false},
  };
  for (const auto& c : cases) {
    report::Page page;
    page.Ops.push_back(Text(c.Text, 0, 5000));
    EXPECT_EQ(!FindInPage(page, 0, c.Needle).empty(), c.Found) << c.Needle << " in " << c.Text;
  }
  EXPECT_EQ(FoldForSearch("Ação Çá").Text, "acao ca");
}

TEST(PageSearchTest, AHitCoversWholeCharactersOfItsRun) {
  report::Page page;
  page.Ops.push_back(Text("Situação: Não Conforme", 10000, 5000));
  const std::vector<TextHit> hits = FindInPage(page, 3, "nao");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].PageIndex, 3);
  EXPECT_EQ(page.Ops.size(), 1u);
  const std::string& text = std::get<report::TextOp>(page.Ops[0]).Text;
  EXPECT_EQ(text.substr(hits[0].Begin, hits[0].End - hits[0].Begin), "Não");
  // A needle that ends inside a letter that folds to two takes the letter.
  report::Page other;
  other.Ops.push_back(Text("Cæsar", 0, 5000));
  const std::vector<TextHit> half = FindInPage(other, 0, "ca");
  ASSERT_EQ(half.size(), 1u);
  EXPECT_EQ(std::get<report::TextOp>(other.Ops[0])
                .Text.substr(half[0].Begin, half[0].End - half[0].Begin),
            "Cæ");
}

TEST(PageSearchTest, HitsComeInReadingOrderWhateverTheDrawingOrder) {
  report::Page page;
  page.Ops.push_back(Text("lote B", 50000, 20000));  // second line, right
  page.Ops.push_back(report::LineOp{});
  page.Ops.push_back(Text("lote A", 10000, 20000));          // second line, left
  page.Ops.push_back(Text("Lote 1, lote 2", 10000, 10000));  // first line
  const std::vector<TextHit> hits = FindInPage(page, 0, "LOTE");
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].OpIndex, 3);
  EXPECT_EQ(hits[0].Begin, 0u);
  EXPECT_EQ(hits[1].OpIndex, 3);
  EXPECT_EQ(hits[1].Begin, 8u);
  EXPECT_EQ(hits[2].OpIndex, 2);
  EXPECT_EQ(hits[3].OpIndex, 0);

  EXPECT_EQ(FindOnPageAfter(page, 0, "lote", nullptr), hits[0]);
  EXPECT_EQ(FindOnPageAfter(page, 0, "lote", &hits[1]), hits[2]);
  EXPECT_EQ(FindOnPageAfter(page, 0, "lote", &hits[3]), std::nullopt);
  const TextHit elsewhere{5, 0, 0, 4};
  EXPECT_EQ(FindOnPageAfter(page, 0, "lote", &elsewhere), hits[0]);
}

TEST(PageSearchTest, TheBoxOfAHitIsWhereItsLettersAreDrawn) {
  report::Page page;
  report::TextOp op = Text("Câmara 12", 20000, 30000);
  op.Font.face = report::Face::Bold;
  op.Font.sizeCentiPt = 1200;
  page.Ops.push_back(op);
  const std::vector<TextHit> hits = FindInPage(page, 0, "12");
  ASSERT_EQ(hits.size(), 1u);
  const HitBox box = BoxOf(page, hits[0]);
  EXPECT_EQ(box.X, 20000 + report::TextWidth(op.Font, "Câmara "));
  EXPECT_EQ(box.Width, report::TextWidth(op.Font, "12"));
  EXPECT_EQ(box.Y, 30000 - report::Ascent(op.Font));
  EXPECT_EQ(box.Height, report::LineHeight(op.Font));
  // 12 pt Arial: the box is about a line of 4.9 mm, its top 3.8 mm above
  // the baseline.
  EXPECT_NEAR(box.Height, 4868, 30);
  EXPECT_NEAR(box.Y, 30000 - 3831, 30);
}

TEST(PageSearchTest, ScrollingToABoxMovesOnlyAsFarAsNeeded) {
  ViewMetrics view;
  view.ClientWidth = 800;
  view.ClientHeight = 600;
  // An A4 page at 100 %: 793 x 1122 pixels, 3.78 px/mm, 30 px of desk.
  const PageLayout layout = LayoutPage(210000, 297000, {ZoomMode::Percent, 100}, view);
  const double ppm = layout.PixelsPerMm;
  // Already in view: no move.
  EXPECT_EQ(ScrollToShow(layout, {0, 0}, 20000, 20000, 30000, 5000).Y, 0);
  // Near the foot of the page: scrolled so the box's bottom and a margin of
  // desk show at the window's bottom.
  const Point down = ScrollToShow(layout, {0, 0}, 20000, 250000, 30000, 5000);
  const int bottom = 30 + static_cast<int>(std::ceil(255 * ppm));
  EXPECT_EQ(down.Y, bottom + 30 - 600);
  const PixelRect shown = PageBoxToWindow(layout, down, 20000, 250000, 30000, 5000);
  EXPECT_GE(shown.Top, 0);
  EXPECT_LE(shown.Bottom, 600);
  // Back up near the top: the box's top a margin below the window's top.
  const Point up = ScrollToShow(layout, down, 20000, 20000, 30000, 5000);
  EXPECT_EQ(PageBoxToWindow(layout, up, 20000, 20000, 30000, 5000).Top, 30);
  // Sideways, at the right edge of the page.
  const Point right = ScrollToShow(layout, {0, 0}, 190000, 20000, 15000, 5000);
  EXPECT_GT(right.X, 0);
  EXPECT_EQ(PageBoxToWindow(layout, right, 190000, 20000, 15000, 5000).Right + 30, 800);
}

}  // namespace
}  // namespace r10::ui::viewer
