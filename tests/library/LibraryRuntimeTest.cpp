#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "library/LibraryRuntime.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "support/GuardedPage.h"

namespace r10::library {
namespace {

using ::testing::HasSubstr;

class LibraryRuntimeTest : public ::testing::Test {
 protected:
  LibraryRuntimeTest() {
    settings.ShortDateFormat = "yyyy-mm-dd";  // anything but the library's own
    settings.DateSeparator = ".";
    runtime.Attach();
  }
  ~LibraryRuntimeTest() override { runtime.Detach(); }

  const db::Connection& Connection() const { return runtime.Global_Library->DBXConnection; }

  std::string ErrorOf(void (*call)(LibraryRuntime&)) {
    try {
      call(runtime);
    } catch (const Error& error) {
      return error.what();
    }
    return "(no error)";
  }

  platform::FormatSettings settings;
  LibraryRuntime runtime{settings};
};

TEST_F(LibraryRuntimeTest, LoadBuildsTheFieldMapsThenTheDataModuleThenTheDateFormat) {
  EXPECT_EQ(runtime.Journal(),
            (std::vector<std::string>{"create FieldMaps", "create Global_Library",
                                      "create ShortDateFormat"}));
  EXPECT_EQ(runtime.FieldMaps.MapaLoteAbate->Count(), 36u);
  EXPECT_EQ(runtime.State(), LibraryState::Loaded);
  EXPECT_FALSE(Connection().Connected());
}

TEST_F(LibraryRuntimeTest, TheShortDateFormatIsDayMonthYearWithTheRegionalSeparator) {
  EXPECT_EQ(settings.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(platform::FormatDateTime(settings.ShortDateFormat,
                                     platform::EncodeDateTime({2024, 3, 5}), settings),
            "05.03.2024");
}

TEST_F(LibraryRuntimeTest, DBSyncXEStoresTheTrimmedConnectionSettings) {
  const struct {
    const char* Case;
    const char* Text;
    const char* Database;
    const char* UserName;
    const char* Password;
  } cases[] = {
      {"plain", "SERVER NAME=plant.db\r\nUSER NAME=karvo\r\nPASSWORD=pw\r\n", "plant.db", "karvo",
       "pw"},
      {"lower-case names", "server name=plant.db\nuser name=karvo\npassword=pw", "plant.db",
       "karvo", "pw"},
      {"blanks and controls trimmed",
       "SERVER NAME= plant.db \nUSER NAME=\tkarvo\x01\nPASSWORD=  pw  ", "plant.db", "karvo", "pw"},
      {"password with =", "PASSWORD=a=b =c", "", "", "a=b =c"},
      {"blank before = misses the name", "SERVER NAME =plant.db", "", "", ""},
      {"first of two USER NAME lines", "USER NAME=first\nUSER NAME=second", "", "first", ""},
      {"ANSI text", "USER NAME=jo\xE3o\nPASSWORD=caf\xE9\x80", "", "joão", "café€"},
      {"no line ends at all", "PASSWORD=pw", "", "", "pw"},
      {"nothing", "", "", "", ""},
  };
  for (const auto& c : cases) {
    runtime.DBSyncXE(c.Text);
    EXPECT_EQ(Connection().Database(), c.Database) << c.Case;
    EXPECT_EQ(Connection().UserName(), c.UserName) << c.Case;
    EXPECT_EQ(Connection().Password(), c.Password) << c.Case;
  }
}

TEST_F(LibraryRuntimeTest, DefaultCompanyIsStoredUnchangedOrRemovedWhenEmpty) {
  const struct {
    const char* Text;
    bool Present;
    const char* Value;
  } cases[] = {
      {"DEFAULT COMPANY=12", true, "12"},
      {"DEFAULT COMPANY=abc", true, "abc"},
      {"default company= 7 ", true, " 7 "},
      {"DEFAULT COMPANY=", false, ""},
      {"DEFAULT COMPANY=12", true, "12"},
      {"SERVER NAME=x", false, ""},  // absent from a later call: removed
  };
  for (const auto& c : cases) {
    runtime.DBSyncXE(c.Text);
    EXPECT_EQ(Connection().Params().Has("DEFAULT COMPANY"), c.Present) << c.Text;
    EXPECT_EQ(Connection().Params().Value("DEFAULT COMPANY"), c.Value) << c.Text;
  }
}

TEST_F(LibraryRuntimeTest, ANullSettingsPointerIsTheEmptyText) {
  runtime.DBSyncXE("SERVER NAME=a\nUSER NAME=b\nPASSWORD=c\nDEFAULT COMPANY=1");
  runtime.DBSyncXE(nullptr);
  EXPECT_EQ(Connection().Database(), "");
  EXPECT_EQ(Connection().UserName(), "");
  EXPECT_EQ(Connection().Password(), "");
  EXPECT_FALSE(Connection().Params().Has("DEFAULT COMPANY"));
}

TEST_F(LibraryRuntimeTest, AnUnterminatedSettingsTextIsRefusedAndChangesNothing) {
  runtime.DBSyncXE("SERVER NAME=plant.db\nPASSWORD=keep");
  test::GuardedPage page;
  try {
    runtime.DBSyncXE(page.PlaceAtEnd("SERVER NAME=other\nPASSWORD=new", false));
    FAIL() << "accepted an unterminated text";
  } catch (const Error& error) {
    EXPECT_THAT(error.what(), HasSubstr("não termina"));
    EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("new")));
  }
  EXPECT_EQ(Connection().Database(), "plant.db");
  EXPECT_EQ(Connection().Password(), "keep");
}

TEST_F(LibraryRuntimeTest, ASettingsTextOverTheLimitIsRefused) {
  std::string text = "PASSWORD=" + std::string(kSettingsTextLimit - 9, 'x');
  runtime.DBSyncXE(text.c_str());
  EXPECT_EQ(Connection().Password().size(), kSettingsTextLimit - 9);
  text += 'y';
  EXPECT_THROW(runtime.DBSyncXE(text.c_str()), Error);
  EXPECT_EQ(Connection().Password().size(), kSettingsTextLimit - 9);
}

TEST_F(LibraryRuntimeTest, LibExitReleasesTheDataModuleAndRefusesEveryLaterCall) {
  runtime.LibExit();
  EXPECT_EQ(runtime.State(), LibraryState::Exited);
  EXPECT_EQ(runtime.Global_Library, nullptr);
  const struct {
    const char* Export;
    void (*Call)(LibraryRuntime&);
  } calls[] = {
      {"DBSyncXE", [](LibraryRuntime& r) { r.DBSyncXE("SERVER NAME=x"); }},
      {"SetEmpresa", [](LibraryRuntime& r) { r.SetEmpresa(7); }},
      {"Ex_F_RMapaRegistroPHV10", [](LibraryRuntime& r) { r.Ex_F_RMapaRegistroPHV10(true); }},
  };
  for (const auto& c : calls) {
    const std::string message = ErrorOf(c.Call);
    EXPECT_THAT(message, HasSubstr("LibExit")) << c.Export;
    EXPECT_THAT(message, HasSubstr(c.Export)) << c.Export;
  }
}

TEST_F(LibraryRuntimeTest, ASecondLibExitReleasesNothing) {
  runtime.LibExit();
  runtime.LibExit();
  const auto& journal = runtime.Journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "release Global_Library"), 1);
  EXPECT_EQ(runtime.State(), LibraryState::Exited);
}

TEST_F(LibraryRuntimeTest, DetachReleasesTheFieldMapsOnceWhetherOrNotLibExitRan) {
  runtime.Detach();
  runtime.Detach();
  const auto& journal = runtime.Journal();
  EXPECT_EQ(journal.back(), "release FieldMaps");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "release FieldMaps"), 1);
  EXPECT_EQ(runtime.FieldMaps.MapaLoteAbate, nullptr);
}

}  // namespace
}  // namespace r10::library
