/*
 * Tests LibraryRuntime directly as an object, with a headless backend in place of real windows.
 * The fixture attaches a runtime before each test and detaches it afterwards; the tests then call
 * its exports and read the outcome from the journal, the stored connection settings, the library
 * state and the error texts. They follow the runtime's life in order: what loading creates, how a
 * settings text is parsed, stored or refused, how a session opens and reopens, how report forms
 * are kept or released, and what LibExit and Detach take down. Tests that need a live session
 * create a PlantFile and pass its settings to DBSyncXE first.
 */
#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "db/Query.h"
#include "library/LibraryRuntime.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "session/Databases.h"
#include "support/FixedClock.h"
#include "support/GuardedPage.h"
#include "support/PlantFile.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::library {
namespace {

using ::testing::HasSubstr;

// The runtime works on the fixture's own settings and application objects, so a test can read from
// them what the runtime changed.
class LibraryRuntimeTest : public ::testing::Test {
 protected:
  // The settings are filled in before Attach, because Attach replaces the date format and must
  // leave the separator as it finds it.
  LibraryRuntimeTest() {
    settings.ShortDateFormat = "yyyy-mm-dd";  // anything but the library's own
    settings.DateSeparator = ".";
    runtime.Attach();
  }
  // Detach also runs after tests that have already called LibExit or Detach, so it has to accept
  // being called again.
  ~LibraryRuntimeTest() override { runtime.Detach(); }

  // Goes through Global_Library, which LibExit sets to null, so it must not be called after
  // LibExit.
  const db::Connection& Connection() const { return runtime.Global_Library->DBXConnection; }

  // Stores the settings; whether the session then opens does not matter here
  // (the settings stay assigned when it does not).
  void Store(const char* text) {
    // Only the library's own Error is swallowed; an exception of another type still fails the
    // test.
    try {
      runtime.DBSyncXE(text);
    } catch (const Error&) {
    }
  }

  // Takes a plain function pointer, so only lambdas that capture nothing can be passed.
  std::string ErrorOf(void (*call)(LibraryRuntime&)) {
    try {
      call(runtime);
    } catch (const Error& error) {
      return error.what();
    }
    // A call that went through gives this text, which contains none of the expected fragments, so
    // the caller's check fails with a readable message.
    return "(no error)";
  }

  // Asks the database which company the session holds instead of asking the runtime, so it shows
  // what really reached the session. It needs an open connection.
  std::string Company() {
    db::Query query(runtime.Global_Library->DBXConnection);
    query.SetSQL({"SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"});
    query.Open();
    return query.Fields(0).AsString();
  }

  platform::FormatSettings settings;
  // What the report forms report; outlives the runtime, which releases the
  // non-modal ones last.
  std::vector<std::string> formEvents;
  // The order of these members matters: the application refers to the backend, and the runtime to
  // the settings and the application. Members are destroyed in reverse, so the runtime goes first
  // while everything it uses still exists.
  ui::HeadlessBackend backend;
  ui::Application application{backend, backend.HeadlessServices()};
  LibraryRuntime runtime{settings, application};
};

// The whole journal is compared, so an extra, missing or reordered step fails as well.
TEST_F(LibraryRuntimeTest, LoadBuildsTheFieldMapsTheDataModuleTheDialogsThenTheDateFormat) {
  EXPECT_EQ(runtime.Journal(),
            (std::vector<std::string>{"create FieldMaps", "create Global_Library",
                                      "create F_PesquisaGlobal7", "create F_PesquisaGlobal7Report",
                                      "create ShortDateFormat"}));
  // Hidden forms of the library's own application object, on its connection.
  ASSERT_NE(runtime.F_PesquisaGlobal7, nullptr);
  // These are asserts because the lines below dereference both pointers.
  ASSERT_NE(runtime.F_PesquisaGlobal7Report, nullptr);
  EXPECT_EQ(application.Forms().size(), 2u);
  EXPECT_FALSE(runtime.F_PesquisaGlobal7->Showing());
  EXPECT_FALSE(runtime.F_PesquisaGlobal7Report->Showing());
  EXPECT_EQ(&runtime.F_PesquisaGlobal7->query.GetConnection(),
            &runtime.Global_Library->DBXConnection);
  EXPECT_EQ(runtime.FieldMaps.MapaLoteAbate->Count(), 36u);
  EXPECT_EQ(runtime.State(), LibraryState::Loaded);
  // Loading opens no session; that waits for DBSyncXE.
  EXPECT_FALSE(Connection().Connected());
}

// The slashes in the format stand for the regional separator. With the fixture's "." the date 5
// March 2024 comes out as 05.03.2024, although the format itself reads dd/mm/yyyy.
TEST_F(LibraryRuntimeTest, TheShortDateFormatIsDayMonthYearWithTheRegionalSeparator) {
  EXPECT_EQ(settings.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(platform::FormatDateTime(settings.ShortDateFormat,
                                     platform::EncodeDateTime({2024, 3, 5}), settings),
            "05.03.2024");
}

// The cases share one connection, so each call must replace all three values and not merely add to
// them: the "password with =" case follows one that stored plant.db and karvo, and expects both to
// be empty again.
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
      {"a byte-order mark: UTF-8", "\xEF\xBB\xBFSERVER NAME=planta-ção.db\nUSER NAME=jo\xC3\xA3o",
       "planta-ção.db", "joão", ""},
      {"first of two USER NAME lines", "USER NAME=first\nUSER NAME=second", "", "first", ""},
      {"ANSI text", "USER NAME=jo\xE3o\nPASSWORD=caf\xE9\x80", "", "joão", "café€"},
      {"no line ends at all", "PASSWORD=pw", "", "", "pw"},
      {"nothing", "", "", "", ""},
  };
  // Text without a byte-order mark is read as ANSI, where the byte E3 is "ã" and 80 is "€"; after
  // the mark the same "ã" has to arrive as the two bytes C3 A3. Trimming takes control characters
  // as well as blanks, so a tab before karvo and a 01 byte after it both go, while the blank
  // inside "a=b =c" stays.
  for (const auto& c : cases) {
    Store(c.Text);
    EXPECT_EQ(Connection().Database(), c.Database) << c.Case;
    EXPECT_EQ(Connection().UserName(), c.UserName) << c.Case;
    EXPECT_EQ(Connection().Password(), c.Password) << c.Case;
  }
}

// A setting's name with blanks around it is not the setting's: said so,
// instead of a session opened without it failing for another reason. The
// message names the line's name, never its value.
TEST_F(LibraryRuntimeTest, ASettingNamedWithBlanksIsRefusedByName) {
  const struct {
    const char* Text;
    // The name as written in the text, with its stray blank, since that is how the message has to
    // quote it.
    const char* Name;
  } cases[] = {
      {"SERVER NAME =plant.db\nUSER NAME=karvo", "SERVER NAME "},
      {"SERVER NAME=plant.db\n USER NAME=karvo", " USER NAME"},
      {"SERVER NAME=plant.db\nPASSWORD =segredo", "PASSWORD "},
  };
  for (const auto& c : cases) {
    // Stays empty when the call does not throw, and the first check below then fails.
    std::string error;
    try {
      runtime.DBSyncXE(c.Text);
    } catch (const Error& e) {
      error = e.what();
    }
    // For the first case this looks for ("SERVER NAME =") in the message, so the blank before the
    // equals sign is visible to whoever reads it.
    EXPECT_NE(error.find(std::string("(\"") + c.Name + "=\")"), std::string::npos) << error;
    // Only the third case carries this password; for the other two the check holds trivially.
    EXPECT_EQ(error.find("segredo"), std::string::npos) << error;
  }
}

// The order of the cases matters. Each case that expects the parameter to be gone follows one that
// stored it, so its absence proves a removal. Unlike the user name and password, the value keeps
// its blanks: " 7 " is stored as " 7 ".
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
    Store(c.Text);
    // Value gives an empty string for a missing parameter too, so only Has tells a removed
    // parameter from one stored empty.
    EXPECT_EQ(Connection().Params().Has("DEFAULT COMPANY"), c.Present) << c.Text;
    EXPECT_EQ(Connection().Params().Value("DEFAULT COMPANY"), c.Value) << c.Text;
  }
}

TEST_F(LibraryRuntimeTest, ANullSettingsPointerIsTheEmptyText) {
  // All four settings are filled first, so that finding them empty afterwards can only come from
  // the null pointer.
  Store("SERVER NAME=a\nUSER NAME=b\nPASSWORD=c\nDEFAULT COMPANY=1");
  Store(nullptr);
  EXPECT_EQ(Connection().Database(), "");
  EXPECT_EQ(Connection().UserName(), "");
  EXPECT_EQ(Connection().Password(), "");
  EXPECT_FALSE(Connection().Params().Has("DEFAULT COMPANY"));
}

TEST_F(LibraryRuntimeTest, AnUnterminatedSettingsTextIsRefusedAndChangesNothing) {
  // Next to an unmapped page, and next to a mapped one without access.
  for (const bool mappedWithoutAccess : {false, true}) {
    SCOPED_TRACE(mappedWithoutAccess);
    // Each pass starts from known values, which the refused call below must leave in place.
    Store("SERVER NAME=plant.db\nPASSWORD=keep");
    test::GuardedPage page(mappedWithoutAccess);
    try {
      // The text ends on the last readable byte with no terminator, so looking for its end runs
      // into the page behind it. That has to become an Error instead of an access violation.
      runtime.DBSyncXE(page.PlaceAtEnd("SERVER NAME=other\nPASSWORD=new", false));
      // Records the failure without leaving the test, so the second kind of page is still tried.
      ADD_FAILURE() << "accepted an unterminated text";
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr("não termina"));
      EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("new")));
    }
    // The old values show that the text is checked to its end before any of it is stored.
    EXPECT_EQ(Connection().Database(), "plant.db");
    EXPECT_EQ(Connection().Password(), "keep");
  }
}

TEST_F(LibraryRuntimeTest, ASettingsTextOverTheLimitIsRefused) {
  // "PASSWORD=" takes 9 characters, so the whole text is exactly kSettingsTextLimit long, the
  // longest that is still accepted. The terminator does not count.
  std::string text = "PASSWORD=" + std::string(kSettingsTextLimit - 9, 'x');
  Store(text.c_str());
  EXPECT_EQ(Connection().Password().size(), kSettingsTextLimit - 9);
  // One character more puts the text just over the limit.
  text += 'y';
  EXPECT_THROW(runtime.DBSyncXE(text.c_str()), Error);
  // The size is still that of the accepted password, so the refused text stored nothing.
  EXPECT_EQ(Connection().Password().size(), kSettingsTextLimit - 9);
}

TEST_F(LibraryRuntimeTest, DBSyncXEOpensTheSessionOnAPlantDatabase) {
  const test::PlantFile plant;
  runtime.DBSyncXE(plant.Settings("DEFAULT COMPANY=1").c_str());
  EXPECT_EQ(runtime.State(), LibraryState::Connected);
  // Moves the session away from its default company 1, so that the next check can tell a kept
  // session, which answers 2, from a reopened one, which would answer 1.
  runtime.SetEmpresa(2);
  EXPECT_EQ(Company(), "2");
  // The same settings again change nothing: the session and its company stay.
  runtime.DBSyncXE(plant.Settings("DEFAULT COMPANY=1").c_str());
  EXPECT_EQ(Company(), "2");
  // A differing value reconnects, and the set-up runs again.
  runtime.DBSyncXE(plant.Settings("DEFAULT COMPANY=2").c_str());
  EXPECT_EQ(Company(), "2");
  runtime.DBSyncXE(plant.Settings("DEFAULT COMPANY=1").c_str());
  // The session stood at company 2 before this call, so the change to 1 comes from the set-up that
  // runs on reconnecting.
  EXPECT_EQ(Company(), "1");
}

// The three refusals differ in cause: a wrong password for an existing database, a server name
// that is no file path and is quoted in the message, and a path to a file that does not exist.
TEST_F(LibraryRuntimeTest, RefusedSessionsKeepTheNewSettingsAndStayClosed) {
  const test::PlantFile plant;
  const struct {
    std::string Database;
    std::string Password;
    const char* Error;
  } cases[] = {
      {plant.Path(), "errada-e-secreta", "ORA-01017"},
      {"PLANTA_PRODUCAO", "x", "'PLANTA_PRODUCAO'"},
      {plant.Path() + ".missing", "x", "ORA-12154"},
  };
  for (const auto& c : cases) {
    // Every case begins with an open session, so the Loaded state checked below shows that the
    // refused call closed it and did not fall back to the old one.
    runtime.DBSyncXE(plant.Settings().c_str());
    const std::string text =
        "SERVER NAME=" + c.Database + "\nUSER NAME=KARVO\nPASSWORD=" + c.Password;
    try {
      runtime.DBSyncXE(text.c_str());
      FAIL() << text;
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.Error));
      EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("errada-e-secreta")));
    }
    EXPECT_EQ(runtime.State(), LibraryState::Loaded) << c.Error;
    // The refused values stay on the connection, so a later attempt to log on uses these and not
    // the earlier ones that worked.
    EXPECT_EQ(Connection().Database(), c.Database) << c.Error;
    EXPECT_EQ(Connection().Password(), c.Password) << c.Error;
  }
}

// Settings whose lines run together put the password into the server name;
// no connect failure may quote it, whatever the separator and the cause.
TEST_F(LibraryRuntimeTest, NoConnectFailureQuotesThePassword) {
  const test::PlantFile plant;
  const std::string secret = "Segredo-Que-Nunca-Aparece";
  const std::string notPlant = plant.Folder().Text() + "vazio.db";
  // Creates an empty file, so the name exists on disk but holds no database.
  std::ofstream(notPlant, std::ios::binary).flush();
  const std::string servers[] = {plant.Path(), plant.Path() + ".missing", "PLANTA_PRODUCAO",
                                 notPlant};
  for (const std::string& server : servers) {
    // Only the first two separators end a line. With the others everything after "SERVER NAME=" is
    // the server name, password included, and a message that quotes the server name would show it.
    for (const char* separator : {"\n", "\r\n", " ", ";", "\t", ""}) {
      const std::string text = "SERVER NAME=" + server + separator + "USER NAME=KARVO" + separator +
                               "PASSWORD=" + secret;
      SCOPED_TRACE(text);
      try {
        runtime.DBSyncXE(text.c_str());
        ADD_FAILURE() << "connected";
      } catch (const Error& error) {
        EXPECT_THAT(error.what(), ::testing::Not(HasSubstr(secret)));
        // The first word is checked on its own, so a message that cuts the password short fails as
        // well.
        EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("Segredo")));
      }
    }
  }
}

// A report form that records how it was shown.
class RecordingForm : public TReportFormHandle {
 public:
  explicit RecordingForm(std::vector<std::string>& events) : events_(events) {}
  // Recording the release in the destructor lets a test see when the runtime lets go of a form.
  ~RecordingForm() override { events_.push_back("released"); }
  void Show() override { events_.push_back("show"); }
  void ShowModal() override { events_.push_back("modal"); }

 private:
  // A reference, because forms kept by the runtime still write their release here when the fixture
  // is torn down.
  std::vector<std::string>& events_;
};

// Each non-modal call adds a form that the runtime keeps. The modal call keeps none and clears the
// pointer to the current form, though both earlier forms live on.
TEST_F(LibraryRuntimeTest, ReportFormsModalOnesReleasedNonModalOnesKept) {
  const test::PlantFile plant;
  const platform::TDateTime now = platform::EncodeDateTime({2024, 10, 7, 14, 5, 9});
  session::SetEmbeddedServerClock([now] { return now; });
  // Half a day is 12 hours, so the local clock and the server's clock clearly disagree.
  const test::FixedClock local(now + 0.5);  // far off: only a modal call cares
  std::vector<std::string>& events = formEvents;
  std::vector<std::string> warnings;
  runtime.SetLocalClock(local);
  runtime.SetWarning([&](const std::string& text) { warnings.push_back(text); });
  runtime.SetReportFormFactory([&] { return std::make_unique<RecordingForm>(events); });
  runtime.DBSyncXE(plant.Settings().c_str());

  runtime.Ex_F_RMapaRegistroPHV10(false);
  runtime.Ex_F_RMapaRegistroPHV10(false);
  EXPECT_EQ(events, (std::vector<std::string>{"show", "show"}));
  EXPECT_EQ(runtime.ReportFormCount(), 2u);
  EXPECT_NE(runtime.F_RMapaRegistroPHV10, nullptr);

  runtime.Ex_F_RMapaRegistroPHV10(true);
  // With the clocks apart, the modal call warns and releases its form without showing it:
  // "released" is added, but no "modal".
  EXPECT_EQ(events, (std::vector<std::string>{"show", "show", "released"}));
  EXPECT_EQ(warnings, std::vector<std::string>{kClockWarning});
  EXPECT_EQ(runtime.ReportFormCount(), 2u);
  EXPECT_EQ(runtime.F_RMapaRegistroPHV10, nullptr);
  // The server clock is set outside the fixture, so it is put back for the tests that follow.
  session::SetEmbeddedServerClock([] { return platform::SystemClock().Now(); });
}

TEST_F(LibraryRuntimeTest, LibExitReleasesTheDialogsThenTheDataModuleAndRefusesEveryLaterCall) {
  // Remembers where the journal of the load ends, so that only the lines added by LibExit are
  // compared.
  const std::size_t loaded = runtime.Journal().size();
  runtime.LibExit();
  EXPECT_EQ(
      std::vector<std::string>(runtime.Journal().begin() + static_cast<long>(loaded),
                               runtime.Journal().end()),
      (std::vector<std::string>{"release F_PesquisaGlobal7", "release F_PesquisaGlobal7Report",
                                "release Global_Library"}));
  EXPECT_EQ(runtime.State(), LibraryState::Exited);
  EXPECT_EQ(runtime.Global_Library, nullptr);
  EXPECT_EQ(runtime.F_PesquisaGlobal7, nullptr);
  EXPECT_EQ(runtime.F_PesquisaGlobal7Report, nullptr);
  EXPECT_TRUE(application.Forms().empty());
  const struct {
    const char* Export;
    void (*Call)(LibraryRuntime&);
  } calls[] = {
      {"DBSyncXE", [](LibraryRuntime& r) { r.DBSyncXE("SERVER NAME=x"); }},
      {"SetEmpresa", [](LibraryRuntime& r) { r.SetEmpresa(7); }},
      {"Ex_F_RMapaRegistroPHV10", [](LibraryRuntime& r) { r.Ex_F_RMapaRegistroPHV10(true); }},
  };
  // Each message must name LibExit as the reason and also the export that was refused.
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
  for (const char* released :
       {"release F_PesquisaGlobal7", "release F_PesquisaGlobal7Report", "release Global_Library"}) {
    // Counts over the whole journal, so a release repeated by the second call would give 2.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), released), 1) << released;
  }
  EXPECT_EQ(runtime.State(), LibraryState::Exited);
}

// LibExit is not called here, and the fixture's destructor adds a third Detach after these two.
TEST_F(LibraryRuntimeTest, DetachReleasesTheFieldMapsOnceWhetherOrNotLibExitRan) {
  runtime.Detach();
  runtime.Detach();
  const auto& journal = runtime.Journal();
  // The field maps are created first and released last.
  EXPECT_EQ(journal.back(), "release FieldMaps");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "release FieldMaps"), 1);
  EXPECT_EQ(runtime.FieldMaps.MapaLoteAbate, nullptr);
}

}  // namespace
}  // namespace r10::library
