// An interrupted report run leaves no temporary behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace r10::tool
#endif
