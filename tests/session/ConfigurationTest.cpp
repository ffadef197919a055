#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "session/Configuration.h"
#include "support/TempFolder.h"

namespace r10::session {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Sets the role password variable for one test and restores it afterwards.
class RoleVariable {
 public:
  explicit RoleVariable(const char* value) { Set(value); }
  ~RoleVariable() { Set(nullptr); }
  RoleVariable(const RoleVariable&) = delete;
  RoleVariable& operator=(const RoleVariable&) = delete;

 private:
  static void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(kRolePasswordVariable, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      unsetenv(kRolePasswordVariable);
    } else {
      setenv(kRolePasswordVariable, value, 1);
    }
#endif
  }
};

class RolePasswordTest : public ::testing::Test {
 protected:
  void WriteConfiguration(const char* text) {
    std::ofstream(folder.Path() / kConfigurationFileName) << text;
  }

  test::TempFolder folder;
};

TEST_F(RolePasswordTest, ComesFromTheFileBesideTheLibrary) {
  const RoleVariable unset(nullptr);
  WriteConfiguration("KARVO_USER_ROLE_PASSWORD = FILEPASSWORD123\n");
  EXPECT_EQ(RolePassword(folder.Text()), "FILEPASSWORD123");
}

TEST_F(RolePasswordTest, TheEnvironmentWins) {
  const RoleVariable set("ENVPASSWORD456");
  WriteConfiguration("KARVO_USER_ROLE_PASSWORD=FILEPASSWORD123\n");
  EXPECT_EQ(RolePassword(folder.Text()), "ENVPASSWORD456");
}

TEST_F(RolePasswordTest, MissingEverywhereIsAnErrorThatSaysWhereToSetIt) {
  const RoleVariable unset(nullptr);
  for (const char* configuration : {"", "KARVO_USER_ROLE_PASSWORD=\n", "OTHER=1\n"}) {
    WriteConfiguration(configuration);
    try {
      RolePassword(folder.Text());
      FAIL() << "no error for: " << configuration;
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), AllOf(HasSubstr(kRolePasswordSetting), HasSubstr("r10.conf"),
                                      HasSubstr(kRolePasswordVariable)));
    }
  }
}

}  // namespace
}  // namespace r10::session
