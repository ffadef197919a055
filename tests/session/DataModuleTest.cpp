/*
 * Opens a connection through the data module and checks what opening leaves behind: role, language
 * settings and company, or an error and no session. A test first sets parameters, role password or
 * offline mode on its fixture, then opens, since the set-up reads them at that moment. Results are
 * read back with Scalar as text, so number formatting is under test too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "platform/Error.h"

namespace r10::session {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::SessionFixture;

const char* const kCompany = "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL";

TEST(DataModuleTest, EveryConnectSetsRoleLanguageAndTheDefaultCompany) {
  const struct {
    const char* DefaultCompany;  // null: parameter absent
    const char* Company;
  } cases[] = {
      {"1", "1"},   {"2", "2"},     {"", "0"},
      {"abc", "0"}, {nullptr, "0"}, {"2,5", "2,5"},  // shown with the regional separator
      {"2.5", "0"},                                  // the regional decimal separator is the comma
      {" 1 ", "1"},
  };
  for (const auto& c : cases) {
    SessionFixture session;
    // An absent parameter and an empty one are separate cases, though both must end as company 0.
    if (c.DefaultCompany != nullptr)
      session.Connection().SetParam("DEFAULT COMPANY", c.DefaultCompany);
    session.Connection().Open();
    EXPECT_EQ(session.Scalar(kCompany), c.Company)
        << (c.DefaultCompany ? c.DefaultCompany : "absent");
    // The role reads the plant; the language settings give the comma.
    EXPECT_EQ(session.Scalar("SELECT TO_CHAR(1.5, 'FM990D00') FROM KARVO_FIS.EMPRESA WHERE "
                             "CODIGO_EMPRESA = 1"),
              "1,50");
  }
}

TEST(DataModuleTest, SetEmpresaLastsUntilAReconnectRestoresTheDefault) {
  SessionFixture session;
  session.Connection().SetParam("DEFAULT COMPANY", "1");
  // No Open comes before this call, yet the query below must see 7 and not the default 1.
  session.Module().SetEmpresa(7);
  EXPECT_EQ(session.Scalar(kCompany), "7");
  session.Connection().Close();
  session.Connection().Open();
  EXPECT_EQ(session.Scalar(kCompany), "1");
}

TEST(DataModuleTest, AFailingRoleStopsTheSetUpAndLeavesNoSession) {
  const struct {
    const char* Password;
    const char* Error;
  } cases[] = {
      {"WRONGPASSWORD123", "ORA-01979"},
      {"", "apenas letras e dígitos"},
      {"ABC; DROP", "apenas letras e dígitos"},
      {"7ABCDEF", "começar por uma letra"},
  };
  for (const auto& c : cases) {
    SessionFixture session;
    session.SetRolePassword(c.Password);
    try {
      session.Connection().Open();
      // FAIL returns from the whole test, so the remaining passwords are not tried once one
      // connects.
      FAIL() << "connected with " << c.Password;
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.Error));
      // An empty string is a substring of any message, so the check below would fail for the empty
      // password.
      if (*c.Password != '\0') {
        EXPECT_THAT(error.what(), Not(HasSubstr(c.Password)));
      }
    }
    EXPECT_FALSE(session.Connection().Connected());
  }
}

TEST(DataModuleTest, AnOfflineModuleLeavesTheSessionUnprepared) {
  SessionFixture session;
  // Must come before Open, which then succeeds without the role; only the query below fails.
  session.Module().SetePDVOFFLine(true);
  session.Connection().Open();
  EXPECT_THAT([&] { session.Scalar("SELECT COUNT(*) FROM KARVO_FIS.EMPRESA"); },
              ::testing::ThrowsMessage<Error>(HasSubstr("ORA-00942")));
}

TEST(DataModuleTest, ReleasingTheModuleClosesItsConnection) {
  // Held by pointer so that the release is a step of the test, with the connection still open.
  auto session = std::make_unique<SessionFixture>();
  session->Connection().Open();
  EXPECT_TRUE(session->Connection().Connected());
  session.reset();  // under the sanitizers: nothing leaks, nothing is used after release
}

}  // namespace
}  // namespace r10::session
