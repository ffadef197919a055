#include <gtest/gtest.h>

#include "report/Strip.h"

namespace r10::report {
namespace {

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

TEST(StripTest, ChooseBreakHonoursLimitsAndKeeps) {
  Strip s = Rows(10, 1000);  // breaks at 1000..9000
  s.Keeps.push_back({2000, 6000});
  const struct {
    const char* Name;
    Micro Limit;
    Micro Capacity;
    bool IgnoreKeeps;
    Micro Expected;
  } cases[] = {
      {"largest break under the limit", 8500, 20000, false, 8000},
      {"exact limit", 9000, 20000, false, 9000},
      {"inside a keep: before it", 5500, 20000, false, 2000},
      {"keep taller than a page counts for nothing", 5500, 3000, false, 5000},
      {"ignoring keeps", 5500, 20000, true, 5000},
      {"nothing fits", 900, 20000, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseBreak(s, c.Limit, c.Capacity, c.IgnoreKeeps), c.Expected) << c.Name;
  }
}

TEST(StripTest, SplitMovesRowsAndCutsCrossingBoxes) {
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
  s.Keeps.push_back({1000, 3000});

  Strip top = SplitStrip(s, 2000);
  EXPECT_EQ(top.Height, 2000);
  EXPECT_EQ(s.Height, 2000);
  ASSERT_EQ(top.Ops.size(), 4u);  // rows 0 and 1, upper frame and rule
  ASSERT_EQ(s.Ops.size(), 4u);
  EXPECT_EQ(std::get<TextOp>(s.Ops[0]).Text, "2");
  EXPECT_EQ(std::get<TextOp>(s.Ops[0]).Baseline, 100);
  EXPECT_EQ(std::get<RectOp>(top.Ops[2]).H, 2000);
  EXPECT_EQ(std::get<RectOp>(s.Ops[2]).Y, 0);
  EXPECT_EQ(std::get<RectOp>(s.Ops[2]).H, 2000);
  EXPECT_EQ(std::get<LineOp>(top.Ops[3]).Y2, 2000);
  EXPECT_EQ(std::get<LineOp>(s.Ops[3]).Y2, 1500);
  EXPECT_EQ(s.Breaks, std::vector<Micro>{1000});
  ASSERT_EQ(s.Keeps.size(), 1u);
  EXPECT_EQ(s.Keeps[0], (std::pair<Micro, Micro>{0, 1000}));
}

}  // namespace
}  // namespace r10::report
