/*
 * Checks the folders the library works out for itself and the expansion of the Documents macro in
 * file names. Folder texts end with a separator, so a file name can be appended directly. The last
 * test changes HOME for the whole process and has to put it back.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/HostPaths.h"

namespace r10::platform {
namespace {

TEST(HostPathsTest, FoldersExistAndEndWithASeparator) {
  for (const std::string& folder : {HostExecutableDirectory(), LibraryDirectory()}) {
    // An assertion that stops the test, because back() on an empty string is undefined.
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

TEST(HostPathsTest, TheDocumentsFolderMacroBecomesTheUsersFolder) {
  const std::string documents = MyDocumentsDirectory();
  ASSERT_FALSE(documents.empty());
  EXPECT_EQ(documents.back(), static_cast<char>(std::filesystem::path::preferred_separator));
  EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(documents))) << documents;
#ifdef _WIN32
  const std::string sub = "Relat\\Report.pdf";
#else
  const std::string sub = "Relat/Report.pdf";
#endif
  // The backslash after the macro is dropped, since the folder already ends with a separator.
  // Later backslashes turn into the system's separator only in names that held the macro:
  // C:\Relatorios\Report.pdf comes back unchanged on every system.
  const struct {
    const char* name;
    std::string expanded;
  } cases[] = {
      {"($MyDocuments)\\Report.pdf", documents + "Report.pdf"},
      {"($MyDocuments)Report.pdf", documents + "Report.pdf"},
      {"($MyDocuments)\\Relat\\Report.pdf", documents + sub},
      {"C:\\Relatorios\\Report.pdf", "C:\\Relatorios\\Report.pdf"},
      {"Report.pdf", "Report.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandFolderMacros(c.name), c.expanded) << c.name;
}

#ifndef _WIN32
// Without a Documents folder the home folder holds the file; without a home,
// the working folder.
TEST(HostPathsTest, TheDocumentsFolderFallsBackToHomeThenTheWorkingFolder) {
  const char* saved = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may no longer hold after setenv or unsetenv.
  const std::string savedHome = saved != nullptr ? saved : "";
  const auto home = std::filesystem::temp_directory_path() / "r10-home-test";
  // Leftovers of an interrupted run could include a Documents folder, which would spoil the first
  // lookup.
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  const std::string bare = MyDocumentsDirectory();
  std::filesystem::create_directory(home / "Documents");
  // HOME is the same as for the first lookup, so an answer remembered from that call would fail
  // here.
  const std::string withDocuments = MyDocumentsDirectory();
  unsetenv("HOME");
  const std::string none = MyDocumentsDirectory();
  // A HOME that was not set at the start simply stays unset. The comparisons wait until the
  // environment and the disk are restored.
  if (saved != nullptr) setenv("HOME", savedHome.c_str(), 1);
  std::filesystem::remove_all(home);
  EXPECT_EQ(bare, home.string() + "/");
  EXPECT_EQ(withDocuments, (home / "Documents").string() + "/");
  EXPECT_EQ(none, "./");
}
#endif

}  // namespace
}  // namespace r10::platform
