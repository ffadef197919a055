/*
 * Checks how a settings text is split into lines and how a value is found by its name. Nothing is
 * trimmed at this level: blanks belong to the name or the value they stand in, and the trimming
 * expected of DBSyncXE happens after the lookup.
 */
#include <gtest/gtest.h>

#include "library/SettingsText.h"

namespace r10::library {
namespace {

// A name matches without regard to case, the first matching line wins, and the first equals sign
// ends the name, so "PASSWORD=a=b=" gives "a=b=". A missing name and an empty value both give an
// empty string.
TEST(SettingsTextTest, ValuesByName) {
  const struct {
    const char* Case;
    const char* Text;
    const char* Name;
    const char* Value;
  } cases[] = {
      {"LF lines", "SERVER NAME=plant\nUSER NAME=u", "USER NAME", "u"},
      {"CR lines", "SERVER NAME=plant\rUSER NAME=u", "USER NAME", "u"},
      {"CR LF lines", "SERVER NAME=plant\r\nUSER NAME=u\r\n", "USER NAME", "u"},
      {"LF CR is two line ends", "A=1\n\rB=2", "B", "2"},
      {"last line without an end", "A=1\nPASSWORD=pw", "PASSWORD", "pw"},
      {"lower-case name", "server name=plant", "SERVER NAME", "plant"},
      {"mixed-case lookup", "SERVER NAME=plant", "Server Name", "plant"},
      {"first = splits", "PASSWORD=a=b=", "PASSWORD", "a=b="},
      {"value untrimmed", "PASSWORD=  pw \t", "PASSWORD", "  pw \t"},
      {"blank before = is part of the name", "SERVER NAME =plant", "SERVER NAME", ""},
      {"blank before the name too", " SERVER NAME=plant", "SERVER NAME", ""},
      {"first line wins", "USER NAME=first\nUSER NAME=second", "USER NAME", "first"},
      {"first line wins across case", "user name=first\nUSER NAME=second", "USER NAME", "first"},
      {"line without = never matches", "USER NAME\nUSER NAME=u", "USER NAME", "u"},
      {"absent name", "A=1", "PASSWORD", ""},
      {"empty text", "", "PASSWORD", ""},
      {"empty value", "DEFAULT COMPANY=", "DEFAULT COMPANY", ""},
      {"empty name", "=x", "", "x"},
      {"control characters stay in the value", "PASSWORD=\x01p\x7F", "PASSWORD", "\x01p\x7F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TSettingsText::Parse(c.Text).Value(c.Name), c.Value) << c.Case;
  }
}

TEST(SettingsTextTest, SplitsLinesAtEveryKindOfLineEnd) {
  EXPECT_EQ(TSettingsText::Parse("a\r\nb\rc\nd").Lines(),
            (std::vector<std::string>{"a", "b", "c", "d"}));
  // An empty line between two others is kept, but a line end closing the text adds no further
  // line.
  EXPECT_EQ(TSettingsText::Parse("a\n\nb\n").Lines(), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(TSettingsText::Parse("").Lines().empty());
}

}  // namespace
}  // namespace r10::library
