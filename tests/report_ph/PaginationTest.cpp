// Where a chamber's rows break across pages: the page summaries of chambers
// around the size that just fits under the chamber block, compared with a
// golden file.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "report/Golden.h"

namespace r10::report_ph {
namespace {

using report::Page;
using report::TextOp;
using testing::Item;
using testing::RelatorioDay;
using testing::Rows;

// One line per page: the chamber block, the measurement rows (by their
// "Seq." values) and the totals it holds.
std::string Summary(const Page& page) {
  constexpr report::Micro kSeqLeft = 6350 + 6620, kSeqRight = kSeqLeft + 8200;
  std::vector<const TextOp*> texts;
  for (const auto& op : page.Ops)
    if (const auto* t = std::get_if<TextOp>(&op)) texts.push_back(t);
  std::string chamber = "-";
  bool totals = false;
  std::vector<std::string> seqs;
  for (const TextOp* t : texts) {
    if (t->Text.starts_with("Câmara 0")) chamber = t->Text;
    if (t->Text == "Total de Meias Carcaças") totals = true;
    if (t->Text != "24 a 36 meses") continue;
    // The row's "Seq." cell lies on the same baseline.
    for (const TextOp* s : texts)
      if (s->Baseline == t->Baseline && s->X >= kSeqLeft && s->X + s->Width <= kSeqRight)
        seqs.push_back(s->Text);
  }
  std::string line = "page " + std::to_string(page.Number) + ": " + chamber + ", " +
                     std::to_string(seqs.size()) + " rows";
  if (!seqs.empty()) line += " (" + seqs.front() + ".." + seqs.back() + ")";
  if (totals) line += ", totals";
  return line + "\n";
}

// 26 rows fill the first page under the chamber block and the heading row;
// from 27 on they continue on the next page under the reprinted block,
// starting on the first page, not after a page holding only the block.
TEST(PaginationTest, AChamberStartsItsRowsOnItsFirstPageWhateverItsSize) {
  std::string summaries;
  for (const int count : {26, 27, 34, 35}) {
    SCOPED_TRACE(count);
    RelatorioDay day;
    Rows rows;
    for (int i = 1; i <= count; ++i)
      rows.push_back(Item(7, i, "A", 6.0, "Mercado Interno", nullptr));
    day.itemsOf[1] = rows;
    summaries += "first opening with " + std::to_string(count) + " rows\n";
    for (const Page& page : day.Pages()) {
      const std::string line = Summary(page);
      // A chamber block with nothing under it wastes the page.
      EXPECT_FALSE(line.ends_with(" 0 rows\n")) << line;
      summaries += line;
    }
  }
  report::testing::ExpectMatchesGolden("chamber_rows_across_pages", summaries);
}

}  // namespace
}  // namespace r10::report_ph
