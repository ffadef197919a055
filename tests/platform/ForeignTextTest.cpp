/*
 * Checks that C text at an address of unknown quality is either read whole or refused with
 * std::nullopt, without the process faulting. GuardedPage places texts against the edge of
 * readable memory, and a mapped file covers the case where the page is mapped but has nothing
 * behind it.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/ForeignText.h"
#include "support/GuardedPage.h"
#include "support/TempFolder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <sys/mman.h>
#endif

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
  // The limit has to cover the terminator too: "12345" needs six bytes and is refused at 5, while
  // "1234" fits exactly.
  EXPECT_EQ(ReadForeignCString("12345", 5), std::nullopt);
  EXPECT_EQ(ReadForeignCString("1234", 5), "1234");
}

TEST(ReadForeignCStringTest, UnterminatedTextRunningIntoAnUnreadablePageIsRefused) {
  // The next page unmapped, or mapped with no access (PROT_NONE).
  for (const bool mappedWithoutAccess : {false, true}) {
    GuardedPage page(mappedWithoutAccess);
    // The limit of 1 << 20 lies far beyond the text, so it is the unreadable page that ends the
    // read, not the limit.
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

#ifndef _WIN32
TEST(ReadForeignCStringTest, TextRunningPastTheEndOfAMappedFileIsRefused) {
  // A file of one page without a NUL, mapped over two: reading the second
  // page, past the file's end, is SIGBUS.
  test::TempFolder folder;
  const std::string path = folder.Text() + "settings.txt";
  const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // The file fills its page to the last byte. With a shorter one the system would fill the rest of
  // the page with zeros, and the first zero would end the text before the second page is touched.
  std::ofstream(path, std::ios::binary) << std::string(pageSize - 1, 'A') + "B";
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  void* mapped = mmap(nullptr, 2 * pageSize, PROT_READ, MAP_SHARED, descriptor, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  const auto* text = static_cast<const char*>(mapped);
  EXPECT_EQ(ReadForeignCString(text, 1 << 20), std::nullopt);
  // Starts on the final 'B', so one byte can be read before the fault.
  EXPECT_EQ(ReadForeignCString(text + pageSize - 1, 1 << 20), std::nullopt);
  munmap(mapped, 2 * pageSize);
  close(descriptor);
}
#endif

TEST(ReadForeignCStringTest, PointerIntoUnmappedMemoryIsRefused) {
  GuardedPage page;
  EXPECT_EQ(ReadForeignCString(page.PastTheEnd() + 16, 1 << 20), std::nullopt);
}

}  // namespace
}  // namespace r10::platform
