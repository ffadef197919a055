#include "report/Golden.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace r10::report::testing {

void ExpectMatchesGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(R10_GOLDEN_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("R10_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    std::ofstream out(path, std::ios::binary);
    out << actual;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden file " << path
                         << " (run the test with R10_UPDATE_GOLDEN=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), actual)
      << "golden file " << path << " differs (R10_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace r10::report::testing
