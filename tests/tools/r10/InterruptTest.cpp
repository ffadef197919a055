// An interrupted report run leaves no temporary behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Interrupt.h"
#include "support/TempFolder.h"

namespace r10::tool {
namespace {

TEST(InterruptTest, TheSignalRemovesTheFileAndStillEndsTheProcess) {
  // Forked, not run again: the child must see this folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  const test::TempFolder folder;
  const std::filesystem::path file = folder.Path() / "out.pdf.a1b2c3.tmp";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::ofstream(file) << "partial";
    EXPECT_EXIT(
        {
          const RemoveOnInterrupt guard(file.string());
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  // Once the guard is gone the file stays (it was saved under its name).
  std::ofstream(file) << "saved";
  { const RemoveOnInterrupt guard(file.string()); }
  EXPECT_TRUE(std::filesystem::exists(file));
}

// A plant database being written: the file and SQLite's journals beside it
// all go; a name left empty is no file.
TEST(InterruptTest, EveryFileOfTheGuardGoes) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const test::TempFolder folder;
  const std::filesystem::path partial = folder.Path() / "plant.db.partial";
  const std::vector<std::string> files = {partial.string(), partial.string() + "-journal", "",
                                          partial.string() + "-wal"};
  for (const std::string& file : files)
    if (!file.empty()) std::ofstream(file) << "partial";
  const std::filesystem::path other = folder.Path() / "other.db";
  std::ofstream(other) << "kept";
  EXPECT_EXIT(
      {
        const RemoveOnInterrupt guard(files);
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  for (const std::string& file : files) {
    if (!file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace r10::tool
#endif
