#include <filesystem>
#include <gtest/gtest.h>

#include "platform/HostPaths.h"

namespace r10::platform {
namespace {

TEST(HostPathsTest, FoldersExistAndEndWithASeparator) {
  for (const std::string& folder : {HostExecutableDirectory(), LibraryDirectory()}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), static_cast<char>(std::filesystem::path::preferred_separator));
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(folder))) << folder;
  }
  // Linked into this test executable, the library's folder is the executable's.
  EXPECT_EQ(HostExecutableDirectory(), LibraryDirectory());
}

TEST(HostPathsTest, Utf8PathsKeepTheirAccents) {
  // (compared as a whole: GoogleTest here cannot print char8_t strings)
  EXPECT_TRUE(PathFromUtf8("Relatórios").filename().u8string() == u8"Relatórios");
}

}  // namespace
}  // namespace r10::platform
