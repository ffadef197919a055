/*
 * Checks how the role password and the ODBC settings are read from a configuration file and from
 * environment variables, and how a server name selects a database driver. Each test writes the
 * file into its own temporary folder, sets or clears the variables through scoped objects, then
 * calls the function under test with that folder's path. Environment variables belong to the whole
 * process, so the scoped objects must outlive the calls they affect. The ODBC fixture builds on
 * the role password one to reuse its folder and file writer.
 */
#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "session/Configuration.h"
#include "session/Databases.h"
#include "support/TempFolder.h"

namespace r10::session {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Sets an environment variable for one test and unsets it afterwards.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) { Set(value); }
  ~Variable() { Set(nullptr); }
  // A copy would unset the variable as soon as the first of the two objects died.
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  void Set(const char* value) {
#ifdef _WIN32
    // On Windows an empty value removes the variable, so null and "" have the same effect here.
    _putenv_s(name_, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
      unsetenv(name_);
    } else {
      setenv(name_, value, 1);
    }
#endif
  }

  // Only the pointer is kept and the destructor reads it again, so the name must outlive the
  // object.
  const char* name_;
};

// The role password variable for one test.
class RoleVariable : public Variable {
 public:
  explicit RoleVariable(const char* value) : Variable(kRolePasswordVariable, value) {}
};

class RolePasswordTest : public ::testing::Test {
 protected:
  void WriteConfiguration(const char* text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it; a second write replaces the first.
    std::ofstream(folder.Path() / kConfigurationFileName) << text;
  }

  test::TempFolder folder;
};

TEST_F(RolePasswordTest, ComesFromTheFileBesideTheLibrary) {
  // Cleared first, since a value inherited from the shell would win over the file.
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

class OdbcConfigurationTest : public RolePasswordTest {
 protected:
  // These three clear the ODBC variables before the test body runs; a test may then set one again
  // with a local Variable.
  Variable driver{kOdbcDriverVariable, nullptr};
  Variable connectionString{kOdbcConnectionStringVariable, nullptr};
  Variable timeout{kOdbcQueryTimeoutVariable, nullptr};
};

TEST_F(OdbcConfigurationTest, TheFileNamesTheDriverAndTheEnvironmentWins) {
  // Only the first equals sign separates name from value: the second line must yield "DSN=planta".
  WriteConfiguration(
      "ODBC_DRIVER = Oracle in OraClient19Home1\nODBC_CONNECTION_STRING=DSN=planta\n"
      "ODBC_QUERY_TIMEOUT=30\n");
  db::odbc::OdbcSettings settings = OdbcConfiguration(folder.Text());
  EXPECT_EQ(settings.DriverName, "Oracle in OraClient19Home1");
  EXPECT_EQ(settings.ConnectionString, "DSN=planta");
  EXPECT_EQ(settings.QueryTimeoutSeconds, 30);

  const Variable other(kOdbcDriverVariable, "Oracle in instantclient_21");
  // Zero has to replace the file's 30, so it counts as a value and not as a missing setting.
  const Variable noLimit(kOdbcQueryTimeoutVariable, "0");
  settings = OdbcConfiguration(folder.Text());
  EXPECT_EQ(settings.DriverName, "Oracle in instantclient_21");
  EXPECT_EQ(settings.QueryTimeoutSeconds, 0);
}

TEST_F(OdbcConfigurationTest, NothingToReachTheServerOrABadTimeLimitIsAClearError) {
  // The first two cases give neither driver nor connection string; the other three name a driver,
  // so only the time limit can fail: a fraction, a negative number and one beyond 32 bits.
  const struct {
    const char* Configuration;
    const char* Names;
  } cases[] = {
      {"", "ODBC_DRIVER"},
      {"ODBC_DRIVER=\nODBC_CONNECTION_STRING=\n", "ODBC_CONNECTION_STRING"},
      {"ODBC_DRIVER=x\nODBC_QUERY_TIMEOUT=1.5\n", "ODBC_QUERY_TIMEOUT"},
      {"ODBC_DRIVER=x\nODBC_QUERY_TIMEOUT=-1\n", "ODBC_QUERY_TIMEOUT"},
      {"ODBC_DRIVER=x\nODBC_QUERY_TIMEOUT=99999999999\n", "ODBC_QUERY_TIMEOUT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Configuration);
    WriteConfiguration(c.Configuration);
    try {
      OdbcConfiguration(folder.Text());
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.Names));
    }
  }
}

TEST_F(OdbcConfigurationTest, AnOracleNameGetsTheConfiguredOdbcDriverAPlantFileTheEmbeddedOne) {
  WriteConfiguration("ODBC_DRIVER=Oracle in OraClient19Home1\n");
  const auto first = DriverForServerName("PLANTA", folder.Text());
  EXPECT_EQ(first->Name(), "ODBC");
  for (const char* oracle : {"srv:1521/PLANTA", "//srv.planta.local/PLANTA", "PLANTA_PROD"}) {
    // Compares pointers: with the configuration unchanged, different server names share one driver
    // object.
    EXPECT_EQ(DriverForServerName(oracle, folder.Text()), first) << oracle;
  }
  // None of these files exists, so the form of the name decides; a slash alone is not enough, as
  // "srv:1521/PLANTA" above goes to ODBC.
  for (const std::string& file :
       {folder.Text() + "plant.db", folder.Text() + "missing", std::string("C:\\planta\\dia"),
        std::string("./planta"), std::string("relative/planta.sqlite3")}) {
    EXPECT_EQ(DriverForServerName(file, folder.Text())->Name(), "SQLite") << file;
  }

  // A changed configuration is a new driver, so the session is made anew.
  WriteConfiguration("ODBC_DRIVER=Oracle in instantclient_21\n");
  // The old driver is still held by first, so a different pointer cannot be a reused address.
  EXPECT_NE(DriverForServerName("PLANTA", folder.Text()), first);

  WriteConfiguration("");
  try {
    DriverForServerName("PLANTA\nPASSWORD=segredo", folder.Text());
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    // The message may quote the name only up to its line break, keeping whatever follows out of
    // the error text.
    EXPECT_THAT(error.what(), AllOf(HasSubstr("'PLANTA'"), HasSubstr("ODBC_DRIVER"),
                                    ::testing::Not(HasSubstr("segredo"))));
  }
}

}  // namespace
}  // namespace r10::session
