// Oracle's conversions as pure functions, at their edges.
#include <gtest/gtest.h>
#include <string>

#include "db/sqlite/OracleFormat.h"
#include "platform/Error.h"

namespace r10::db::sqlite {
namespace {

// The second argument holds the separators, decimal mark first. Doubles near 1.2e17 lie 16 apart,
// so 123456789012345678.0 is stored as 123456789012345680, and that is the text expected.
TEST(NumberTextTest, ShortestDigitsWithoutLeadingOrTrailingZeros) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{0.5, ".5"},
               {-0.5, "-.5"},
               {1.5, "1.5"},
               {100, "100"},
               {0, "0"},
               {1e20, "100000000000000000000"},
               {0.001, ".001"},
               {123456.785, "123456.785"},
               // Whole numbers, on both sides of where their digits are
               // written directly.
               {-0.0, "0"},
               {-45, "-45"},
               {999999999999999, "999999999999999"},
               {-999999999999999, "-999999999999999"},
               {1e15, "1000000000000000"},
               {123456789012345678.0, "123456789012345680"}};
  for (const auto& c : cases)
    EXPECT_EQ(NumberText(c.Value, {}), c.Text) << c.Value;
  EXPECT_EQ(NumberText(2.25, {',', '.'}), "2,25");
}

TEST(CharLengthTest, CountsCharactersAndEachBrokenSequenceAsOne) {
  // The three-byte literal is split because a hex escape swallows the hex digits after it, and the
  // 1 would join the escape. The NUL case passes its length, as a plain literal would end at the
  // NUL.
  const struct {
    std::string Text;
    std::size_t Length;
  } cases[] = {
      {"", 0},
      {"MATURAÇÃO", 9},
      {"\xE2\x82\xAC"
       "1",
       2},                      // three bytes, one character
      {"\xF0\x9F\x90\x82", 1},  // four bytes
      {"a\xC3", 2},             // cut short at the end
      {"\xC3(", 2},             // a lead byte without its follower
      {"\x80\x80", 2},          // stray continuation bytes
      {std::string("a\0b", 3), 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharLength(c.Text), c.Length) << c.Text;
}

TEST(FormatNumberTest, RoundsDecimalDigitsHalfAwayFromZero) {
  const struct {
    double Value;
    const char* Format;
    const char* Text;
  } cases[] = {
      {123456.785, "FM999900D00", "123456.79"},
      {2.675, "FM990D00", "2.68"},
      {-2.5, "FM0", "-3"},
      {0.66, "FM99.99", ".66"},
      {0.66, "FM90.99", "0.66"},
      {1, "FM990D99", "1."},
      {0.9, "FM990D90", "0.90"},
      {99999.09, "fm9.09", "#####"},
      {0, "9999", "    0"},
      {-0.4, "00", " 00"},
      {99.5, "00", "###"},
      {1234, "9,999", " 1,234"},
      // Whole numbers, the report's batch and sequence masks among them.
      {123, "00000000000000000000000000000000000000", " 00000000000000000000000000000000000123"},
      {-45, "0000", "-0045"},
      {0, "FM0000", "0000"},
      {7, "FM99", "7"},
      {-7, "FM99", "-7"},
      {100, "999", " 100"},
      {0, "FM990D00", "0.00"},
      {3, "FM999900D00", "03.00"},
      {-0.0, "90", "  0"},
      {1000, "999", "####"},
  };
  // Twice over: masks read once are kept, a few at a time.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      EXPECT_EQ(FormatNumber(c.Value, c.Format, {}), c.Text) << c.Value << " " << c.Format;
    }
  }
  // D is filled in from the argument on each call, so a kept mask must not carry the separators of
  // an earlier one.
  EXPECT_EQ(FormatNumber(1.5, "fm90D00", {',', '.'}), "1,50") << "the same mask, other characters";
  for (const char* bad : {"", "FM", "99X", "9D9D9", "9.9G9"}) {
    EXPECT_THROW(FormatNumber(1, bad, {}), Error) << bad;
  }
}

TEST(DateTextTest, FormatsAndReadsLeniently) {
  const double when = platform::EncodeDateTime({2024, 10, 7, 14, 5, 9});
  EXPECT_EQ(FormatDate(when, "DD/MM/YYYY HH24:MI:SS"), "07/10/2024 14:05:09");
  EXPECT_EQ(FormatDate(when, "DD-MON-RR"), "07-OCT-24");
  EXPECT_EQ(FormatDate(when, "FMDD/MM/YYYY"), "7/10/2024");
  EXPECT_EQ(ParseDate("07/10/2024", "DD/MM/YYYY"), platform::EncodeDateTime({2024, 10, 7}));
  // Separators need not match the mask, and missing trailing fields become zero, here the seconds.
  EXPECT_EQ(ParseDate("7-10-2024 14:05", "DD/MM/YYYY HH24:MI:SS"),
            platform::EncodeDateTime({2024, 10, 7, 14, 5, 0}));
  EXPECT_EQ(ParseDate("07-oct-24", "DD-MON-RR"), platform::EncodeDateTime({2024, 10, 7}));
  for (const char* bad : {"31/02/2024", "07/13/2024", "x", "07/10/2024 99", "07/10/2024xyz"}) {
    EXPECT_THROW(ParseDate(bad, "DD/MM/YYYY HH24"), Error) << bad;
  }
  EXPECT_THROW(ParseDate("07/10/2024", "DD-MON-RR"), Error);  // '10' is no month name
}

TEST(LikeTest, WildcardsOnCharactersCaseSensitiveWithEscape) {
  // The two underscores match ç and ã, four bytes in UTF-8, so matching goes by character. An
  // escape of 0 means none.
  EXPECT_TRUE(Like("Descrição", "Descri__o", 0));
  EXPECT_TRUE(Like("abc", "%", 0));
  EXPECT_TRUE(Like("", "%", 0));
  EXPECT_FALSE(Like("abc", "A%", 0));
  EXPECT_TRUE(Like("50%", "50\\%", '\\'));
  EXPECT_FALSE(Like("500", "50\\%", '\\'));
  EXPECT_TRUE(Like(std::string(200, 'a') + "b", "%a%a%a%a%a%a%a%b", 0));
  // With no b to find, a matcher that retried each placement of the seven a's would face about
  // 10^19 of them, so the test hangs unless backtracking is bounded.
  EXPECT_FALSE(Like(std::string(2000, 'a'), "%a%a%a%a%a%a%a%b", 0));
  // An escape that ends the pattern has nothing to escape.
  EXPECT_THROW(Like("a", "a\\", '\\'), Error);
}

}  // namespace
}  // namespace r10::db::sqlite
