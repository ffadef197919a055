// Shrinking a drawing to a thumbnail: each pixel the rounded mean of its
// block, channel by channel, so a rule one pixel thick in a block of four
// comes out light grey, not black, and white paper stays white.
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "ui/win32/viewer/BoxFilter.h"

namespace r10::ui::viewer {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

// One target pixel from a block of `factor` x `factor` where `ink(x, y)`
// says which source pixels are black.
template <class Ink>
std::uint32_t OnePixel(int factor, Ink ink) {
  std::vector<std::uint32_t> source(static_cast<std::size_t>(factor * factor), kWhite);
  for (int y = 0; y < factor; ++y)
    for (int x = 0; x < factor; ++x)
      if (ink(x, y)) source[static_cast<std::size_t>(y * factor + x)] = kBlack;
  std::vector<std::uint32_t> target(1, 0xDEADBEEF);
  ShrinkByBoxes(source, 1, 1, factor, target);
  return target[0];
}

TEST(BoxFilterTest, EachPixelIsTheMeanOfItsBlock) {
  struct Case {
    const char* what;
    int factor;
    bool (*ink)(int x, int y);
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"paper", 4, [](int, int) { return false; }, kWhite},
      {"solid ink", 4, [](int, int) { return true; }, kBlack},
      {"a rule one pixel thick", 4, [](int, int y) { return y == 1; }, 0x00BFBFBF},  // 765/4
      {"half the block", 4, [](int x, int) { return x < 2; }, 0x00808080},           // 127.5 up
      {"one pixel of sixteen", 4, [](int x, int y) { return x == 3 && y == 3; }, 0x00EFEFEF},
      {"factor one copies", 1, [](int, int) { return true; }, kBlack},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OnePixel(c.factor, c.ink), c.expected) << c.what;
}

// Channels are averaged apart (no carry from one into the next), each block
// to its own pixel, rows kept apart.
TEST(BoxFilterTest, ChannelsAndBlocksStayApart) {
  // 4 x 2 source, factor 2: two target pixels.
  const std::vector<std::uint32_t> source = {
      0x00FF0000, 0x00FF0000, 0x000000FF, 0x00000001,  //
      0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000,
  };
  std::vector<std::uint32_t> target(2);
  ShrinkByBoxes(source, 2, 1, 2, target);
  EXPECT_EQ(target[0], 0x00BF4000u) << "red 3/4, green 1/4";
  EXPECT_EQ(target[1], 0x00000080u) << "blue (255 + 1 + 255 + 0) / 4 rounded";
}

TEST(BoxFilterTest, BuffersTooSmallForTheSizesAreLeftAlone) {
  const std::vector<std::uint32_t> source(15, kBlack);  // 4 x 4 needs 16
  std::vector<std::uint32_t> target(1, kWhite);
  ShrinkByBoxes(source, 1, 1, 4, target);
  EXPECT_EQ(target[0], kWhite);
  std::vector<std::uint32_t> none;
  ShrinkByBoxes(std::vector<std::uint32_t>(16, kBlack), 1, 1, 4, none);  // no crash
  ShrinkByBoxes(source, 0, 1, 4, target);
  EXPECT_EQ(target[0], kWhite);
}

}  // namespace
}  // namespace r10::ui::viewer
