/*
 * Checks how a StripCursor divides a tall strip of drawing operations among pages. Positions in a
 * strip count from its top; ChooseBreak proposes how much fits a space, Take hands out that much,
 * moved to a position on the page, and TakeAll hands out the rest. After a Take, what remains is
 * measured from the cut, with a repeated column header added on top where one applies.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "report/Strip.h"

// GCC 12 at -O2 takes the text alternative of a DrawOp built from a RectOp
// for one whose string may be unset (a known false alarm of its
// -Wmaybe-uninitialized with std::variant).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace r10::report {
namespace {

// Row i is anchored at its top, i * rowHeight, with its number as text and its baseline 100 below.
// Breaks lie only between rows, not at 0 or at the end.
Strip Rows(int count, Micro rowHeight) {
  Strip s;
  for (int i = 0; i < count; ++i) {
    TextOp t;
    t.Baseline = i * rowHeight + 100;
    t.Text = std::to_string(i);
    s.Add(t, i * rowHeight);
    if (i > 0) s.Breaks.push_back(i * rowHeight);
  }
  s.Height = count * rowHeight;
  return s;
}

// For a space of 5500 the largest break is 5000, which lies inside the keep 2000..6000, so the
// choice falls back to the keep's start, 2000. The keep is 4000 tall, so a capacity of 3000 could
// never hold it and it is ignored. A result of 0 means that no break fits.
TEST(StripTest, ChooseBreakHonoursSpaceAndKeeps) {
  Strip s = Rows(10, 1000);  // breaks at 1000..9000
  s.Keeps.push_back({2000, 6000});
  const StripCursor cursor(std::move(s));
  const struct {
    const char* Name;
    Micro Space;
    Micro Capacity;
    bool IgnoreKeeps;
    Micro Expected;
  } cases[] = {
      {"largest break in the space", 8500, 20000, false, 8000},
      {"exactly the space", 9000, 20000, false, 9000},
      {"inside a keep: before it", 5500, 20000, false, 2000},
      {"keep taller than a page counts for nothing", 5500, 3000, false, 5000},
      {"ignoring keeps", 5500, 20000, true, 5000},
      {"nothing fits", 900, 20000, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor.ChooseBreak(c.Space, c.Capacity, c.IgnoreKeeps), c.Expected) << c.Name;
  }
}

// A text goes whole to the page of its anchor, while boxes and lines are cut at 2000. The rule
// from 500 to 3500 ends at 10000 + 2000 on the first page; its other 1500 run from 500 to 2000 on
// the second. Row 2 has its baseline at 2100 - 2000 + 500 = 600.
TEST(StripTest, TakeHandsOutRowsAndCutsCrossingBoxes) {
  Strip s = Rows(4, 1000);
  RectOp frame;
  frame.Y = 0;
  frame.H = 4000;
  s.Add(frame, 0);
  LineOp rule;
  rule.X1 = rule.X2 = 50;
  rule.Y1 = 500;
  rule.Y2 = 3500;
  s.Add(rule, 0);
  StripCursor cursor(std::move(s));

  std::vector<DrawOp> page1, page2;
  cursor.Take(2000, 10000, page1);
  EXPECT_EQ(cursor.Remaining(), 2000);
  ASSERT_EQ(page1.size(), 4u);  // rows 0 and 1, upper frame and rule, in anchor order
  EXPECT_EQ(std::get<TextOp>(page1[0]).Baseline, 10100);
  EXPECT_EQ(std::get<RectOp>(page1[1]).Y, 10000);
  EXPECT_EQ(std::get<RectOp>(page1[1]).H, 2000);
  EXPECT_EQ(std::get<LineOp>(page1[2]).Y2, 12000);
  EXPECT_EQ(std::get<TextOp>(page1[3]).Text, "1");

  cursor.TakeAll(500, page2);
  ASSERT_EQ(page2.size(), 4u);  // lower frame and rule, rows 2 and 3
  EXPECT_EQ(std::get<RectOp>(page2[0]).Y, 500);
  EXPECT_EQ(std::get<RectOp>(page2[0]).H, 2000);
  EXPECT_EQ(std::get<LineOp>(page2[1]).Y1, 500);
  EXPECT_EQ(std::get<LineOp>(page2[1]).Y2, 2000);
  EXPECT_EQ(std::get<TextOp>(page2[2]).Text, "2");
  EXPECT_EQ(std::get<TextOp>(page2[2]).Baseline, 600);
}

// The cut at 3000 falls inside the header's range 1000..6000, so the header's 400 count as part of
// what remains. Row 3 then starts at 400 and has its baseline at 500; after 2400 more, the header
// comes again above row 5.
TEST(StripTest, RowsMovedOnStartWithTheirColumnHeader) {
  Strip s = Rows(6, 1000);
  auto header = std::make_shared<Strip>();
  header->Height = 400;
  TextOp caption;
  caption.Baseline = 300;
  caption.Text = "Lote";
  header->Add(caption, 0);
  s.Repeats.push_back({1000, 6000, header});  // rows 1..5 under a header
  StripCursor cursor(std::move(s));

  std::vector<DrawOp> page1, page2, page3;
  cursor.Take(3000, 0, page1);
  EXPECT_EQ(cursor.Remaining(), 400 + 3000);
  // The header and two rows fit in 2500; keep cutting below the header.
  EXPECT_EQ(cursor.ChooseBreak(2500, 100000, false), 2400);
  cursor.Take(2400, 0, page2);
  ASSERT_EQ(page2.size(), 3u);
  EXPECT_EQ(std::get<TextOp>(page2[0]).Text, "Lote");
  EXPECT_EQ(std::get<TextOp>(page2[0]).Baseline, 300);
  EXPECT_EQ(std::get<TextOp>(page2[1]).Text, "3");
  EXPECT_EQ(std::get<TextOp>(page2[1]).Baseline, 500);
  cursor.TakeAll(0, page3);
  ASSERT_EQ(page3.size(), 2u);
  EXPECT_EQ(std::get<TextOp>(page3[0]).Text, "Lote");
  EXPECT_EQ(std::get<TextOp>(page3[1]).Text, "5");
  EXPECT_EQ(std::get<TextOp>(page3[1]).Baseline, 500);
}

}  // namespace
}  // namespace r10::report
