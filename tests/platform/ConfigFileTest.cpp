/*
 * Checks how settings text of name=value lines is parsed and looked up, fed in directly through
 * Parse or written to a temporary folder and read through Load. A name without a value to give
 * yields std::nullopt.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "platform/ConfigFile.h"
#include "support/TempFolder.h"

namespace r10::platform {
namespace {

TEST(ConfigFileTest, ReadsNamesWithoutRegardToCaseAndTrimsBlanks) {
  const ConfigFile config = ConfigFile::Parse(
      "# role of every session\r\n"
      "  KARVO_USER_ROLE_PASSWORD =  ABC123=X  \r\n"
      "; another comment\n"
      "no equals sign\n"
      "empty=\n"
      "karvo_user_role_password=second");
  // The name occurs twice in different case and the first one wins. Only the first '=' splits the
  // line, so the value keeps its own.
  EXPECT_EQ(config.Value("karvo_user_role_password"), "ABC123=X");
  EXPECT_EQ(config.Value("EMPTY"), "");
  EXPECT_EQ(config.Value("no equals sign"), std::nullopt);
  EXPECT_EQ(config.Value("absent"), std::nullopt);
}

TEST(ConfigFileTest, AMissingFileIsAnEmptyConfiguration) {
  test::TempFolder folder;
  EXPECT_EQ(ConfigFile::Load(folder.Path() / "r10.conf").Value("A"), std::nullopt);
}

TEST(ConfigFileTest, LoadsAFile) {
  test::TempFolder folder;
  std::ofstream(folder.Path() / "r10.conf") << "A = 1\n";
  EXPECT_EQ(ConfigFile::Load(folder.Path() / "r10.conf").Value("a"), "1");
}

}  // namespace
}  // namespace r10::platform
