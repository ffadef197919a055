#include <gtest/gtest.h>

#include "platform/ForeignText.h"
#include "support/GuardedPage.h"

namespace r10::platform {
namespace {

using test::GuardedPage;

TEST(ReadForeignCStringTest, ReadsUpToTheTerminator) {
  EXPECT_EQ(ReadForeignCString("SERVER NAME=x\n", 100), "SERVER NAME=x\n");
  EXPECT_EQ(ReadForeignCString("", 100), "");
}

TEST(ReadForeignCStringTest, NullIsTheEmptyText) {
  EXPECT_EQ(ReadForeignCString(nullptr, 10), "");
}

TEST(ReadForeignCStringTest, TextLongerThanTheLimitIsRefused) {
  EXPECT_EQ(ReadForeignCString("12345", 5), std::nullopt);
  EXPECT_EQ(ReadForeignCString("1234", 5), "1234");
}

TEST(ReadForeignCStringTest, UnterminatedTextRunningIntoAnUnreadablePageIsRefused) {
  // The next page unmapped, or mapped with no access (PROT_NONE).
  for (const bool mappedWithoutAccess : {false, true}) {
    GuardedPage page(mappedWithoutAccess);
    EXPECT_EQ(ReadForeignCString(page.PlaceAtEnd("PASSWORD=abc", false), 1 << 20), std::nullopt)
        << mappedWithoutAccess;
    EXPECT_EQ(ReadForeignCString(page.PastTheEnd(), 1 << 20), std::nullopt) << mappedWithoutAccess;
  }
}

TEST(ReadForeignCStringTest, TextEndingOnTheLastReadableByteIsRead) {
  GuardedPage page;
  EXPECT_EQ(ReadForeignCString(page.PlaceAtEnd("USER NAME=u", true), 1 << 20), "USER NAME=u");
  EXPECT_EQ(ReadForeignCString(page.PlaceAtEnd("", true), 1 << 20), "");
}

TEST(ReadForeignCStringTest, PointerIntoUnmappedMemoryIsRefused) {
  GuardedPage page;
  EXPECT_EQ(ReadForeignCString(page.PastTheEnd() + 16, 1 << 20), std::nullopt);
}

}  // namespace
}  // namespace r10::platform
