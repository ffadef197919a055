#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/DelimitedText.h"

namespace r10::platform {
namespace {

TEST(SplitDelimitedTextTest, TheLenientRulesOfTheHostsStringLists) {
  using Items = std::vector<std::string>;
  const struct {
    const char* Text;
    Items Expected;
  } cases[] = {
      {"01,08", {"01", "08"}},
      {"01, 08", {"01", "08"}},  // a blank after a comma changes nothing
      {" 01 ,\t08 ", {"01", "08"}},
      {"01,,08", {"01", "", "08"}},
      {"01,08,", {"01", "08", ""}},
      {"01,08, ", {"01", "08"}},  // a comma then blanks only: no empty item
      {"01 08", {"01", "08"}},    // a blank ends an item
      {"\"a, b\",c", {"a, b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},
      {",", {"", ""}},
      {"", {}},
      {"   ", {}},
      {"08,08", {"08", "08"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitDelimitedText(c.Text), c.Expected) << c.Text;
}

}  // namespace
}  // namespace r10::platform
