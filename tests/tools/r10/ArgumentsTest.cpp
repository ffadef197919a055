// The command line's values as a person types them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Arguments.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

namespace r10::tool {
namespace {

using Entries = std::vector<std::string>;

TEST(ArgumentsTest, ListEntriesLoseTheBlanksAroundThem) {
  const struct {
    const char* List;
    Entries Expected;
  } cases[] = {
      {"UE,MI", {"UE", "MI"}},
      {"UE, MI", {"UE", "MI"}},
      {" 12 ,\t15 ", {"12", "15"}},
      {"UE", {"UE"}},
      {"", {}},
      // Empty entries stay as blank memo lines, which the filters skip.
      {"UE,,MI, ", {"UE", "", "MI", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListEntries(c.List), c.Expected) << "'" << c.List << "'";
}

TEST(ArgumentsTest, OnlyAFullDayMonthAndFourDigitYearIsADate) {
  EXPECT_EQ(SlaughterDate("07/10/2024"), platform::EncodeDateTime({2024, 10, 7}));
  EXPECT_EQ(SlaughterDate("29/02/2024"), platform::EncodeDateTime({2024, 2, 29}));
  for (const char* bad :
       {"07/10/24", "7/10/2024", "07/1/2024", "07/10/02024", "07-10-2024", " 07/10/2024",
        "07/10/2024 ", "07/10/20x4", "31/02/2024", "00/10/2024", "07/13/2024", "", "+7/10/2024"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { SlaughterDate(bad); },
                ::testing::ThrowsMessage<Error>(::testing::StrEq(
                    std::string("Data do abate inválida: '") + bad +
                    "' (use dd/mm/aaaa, com dia e mês de dois dígitos e o ano de quatro).")));
  }
}

}  // namespace
}  // namespace r10::tool
