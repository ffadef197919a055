// The four exports as the ERP host calls them: register and stack contents of
// each convention, garbage in the registers an export must ignore, the stack
// pointer checked around every call, failures as structured exceptions.
#include <windows.h>

#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "AbiProbe.h"
#include "HostCalls.h"
#include "LoadedLibrary.h"
#include "library/ExportFailure.h"
#include "platform/Text.h"
#include "support/GuardedPage.h"
#include "support/PlantFile.h"

namespace r10::host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The library's hidden window in this process. Other test programs on the
// same desktop have theirs, which FindWindow alone would also find.
HWND OwnApplicationWindow() {
  // Each search continues behind the window found before, so windows of other processes are passed
  // over until one of this process turns up or none is left.
  for (HWND window = FindWindowExW(nullptr, nullptr, L"R10Application", nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, L"R10Application", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return window;
  }
  return nullptr;
}

std::string MessageOf(const CallOutcome& outcome) {
  return platform::Utf16ToUtf8(outcome.Message);
}

// Loads the probe for each test. The counts expected below start from zero, so they rely on the
// module being loaded afresh every time.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(probe_.Module(), nullptr) << "r10_abi_probe.dll did not load";
    // Points at the record inside the probe itself, so it is valid only while probe_ keeps the
    // module loaded.
    state_ = probe_.Function<AbiProbeRecord* (*)()>("AbiProbeState")();
    failNext_ = probe_.Function<void (*)(const char*)>("AbiProbeFailNext");
  }

  LoadedLibrary probe_{"r10_abi_probe.dll"};
  AbiProbeRecord* state_ = nullptr;
  void (*failNext_)(const char*) = nullptr;
};

TEST_F(ProbeTest, LoadingRunsTheAttachHookOnce) {
  EXPECT_EQ(state_->Attaches, 1);
  EXPECT_EQ(state_->Detaches, 0);
}

// Comparing the pointer as well as the text shows that the stub hands over the host's address
// itself and not a copy. A null pointer has to arrive as null.
TEST_F(ProbeTest, DBSyncXEReadsTheSettingsPointerFromEcxOnly) {
  static const char kText[] = "SERVER NAME=plant.db\r\nUSER NAME=karvo";
  ExpectBalanced(CallDBSyncXE(probe_.Export("DBSyncXE"), kText), "DBSyncXE");
  EXPECT_EQ(state_->DBSyncCalls, 1);
  EXPECT_EQ(state_->SettingsPointer, kText);
  EXPECT_STREQ(state_->Settings, kText);
  ExpectBalanced(CallDBSyncXE(probe_.Export("DBSyncXE"), nullptr), "DBSyncXE(null)");
  EXPECT_EQ(state_->SettingsPointer, nullptr);
}

// The values are chosen so that a damaged double shows: 1e-300 and 123456789.25 would not survive
// a detour through a float, and -1.5 checks the sign. Nothing is calculated on the way, so exact
// comparison is right.
TEST_F(ProbeTest, SetEmpresaTakesItsDoubleFromTheStackAndRemovesIt) {
  for (const double company : {7.0, -1.5, 123456789.25, 0.0, 1e-300}) {
    ExpectBalanced(CallSetEmpresa(probe_.Export("SetEmpresa"), company), "SetEmpresa");
    EXPECT_EQ(state_->Company, company);
  }
  EXPECT_EQ(state_->SetEmpresaCalls, 5);
}

// Any nonzero low byte means modal. 256 is 0x100, whose low byte is 0, so it is not modal; 0x101
// ends in 01 and 0x80 is nonzero, so both are. The bits above the low byte may hold anything.
TEST_F(ProbeTest, TheReportExportReadsOnlyTheLowByteOfEdx) {
  const struct {
    std::uint32_t Edx;
    int Modal;
  } cases[] = {
      {0, 0}, {1, 1}, {256, 0}, {0x101, 1}, {0xFFFFFF00u, 0}, {0x80, 1}, {0xA5A5A5A5u, 1},
  };
  for (const auto& c : cases) {
    ExpectBalanced(CallEx_F_RMapaRegistroPHV10(probe_.Export("Ex_F_RMapaRegistroPHV10"), c.Edx),
                   "Ex_F_RMapaRegistroPHV10");
    EXPECT_EQ(state_->Modal, c.Modal) << std::hex << c.Edx;
  }
}

TEST_F(ProbeTest, LibExitReadsNothingAndLeavesTheStackAsItWas) {
  ExpectBalanced(CallLibExit(probe_.Export("LibExit")), "LibExit");
  ExpectBalanced(CallLibExit(probe_.Export("LibExit")), "LibExit");
  EXPECT_EQ(state_->LibExitCalls, 2);
}

TEST_F(ProbeTest, AFailureLeavesEveryExportAsAStructuredExceptionCarryingTheMessage) {
  // The accented letters show that the message survives the way from UTF-8 to the exception's
  // UTF-16 text and back.
  const char* const kMessage = "Falha de teste: ação não concluída";
  // A request fails one call only, so it is made again before each export.
  const std::vector<CallOutcome> outcomes = [&] {
    std::vector<CallOutcome> results;
    failNext_(kMessage);
    results.push_back(CallDBSyncXE(probe_.Export("DBSyncXE"), "A=1"));
    failNext_(kMessage);
    results.push_back(CallSetEmpresa(probe_.Export("SetEmpresa"), 3));
    failNext_(kMessage);
    results.push_back(CallEx_F_RMapaRegistroPHV10(probe_.Export("Ex_F_RMapaRegistroPHV10"), 1));
    failNext_(kMessage);
    results.push_back(CallLibExit(probe_.Export("LibExit")));
    return results;
  }();
  for (const CallOutcome& outcome : outcomes) {
    ASSERT_TRUE(outcome.Raised);
    EXPECT_EQ(outcome.ExceptionCode, library::kExportFailureCode);
    // The exception has to be marked noncontinuable, so that a handler cannot resume inside the
    // export.
    EXPECT_EQ(outcome.ExceptionFlags & EXCEPTION_NONCONTINUABLE, DWORD{EXCEPTION_NONCONTINUABLE});
    ASSERT_EQ(outcome.Parameters.size(), 2u);
    // The second parameter carries the length of the message, counted in UTF-16 units and not in
    // UTF-8 bytes.
    EXPECT_EQ(outcome.Parameters[1], outcome.Message.size());
    EXPECT_EQ(MessageOf(outcome), kMessage);
  }
  // Nothing is left over: the next call goes through normally.
  ExpectBalanced(CallSetEmpresa(probe_.Export("SetEmpresa"), 9), "SetEmpresa after failures");
  EXPECT_EQ(state_->Company, 9.0);
}

// ElementsAre compares the full list in order, so an additional export fails the test just as a
// missing one does.
TEST(ProductTest, ExportsExactlyTheFourEntryPoints) {
  LoadedLibrary library("r10.dll");
  ASSERT_NE(library.Module(), nullptr);
  EXPECT_THAT(ExportedNames(library.Module()),
              ElementsAre("DBSyncXE", "Ex_F_RMapaRegistroPHV10", "LibExit", "SetEmpresa"));
}

// The steps build on each other and cannot be reordered: the session opened first is replaced by a
// refused one, whose settings the following SetEmpresa then uses, and LibExit has to come before
// the calls that expect to be refused.
TEST(ProductTest, AFullHostSessionFromLoadToUnload) {
  const test::PlantFile plant;
  LoadedLibrary library("r10.dll");
  ASSERT_NE(library.Module(), nullptr);
  const std::string settings = plant.Settings("DEFAULT COMPANY=1");
  // Loading the DLL alone creates no window.
  EXPECT_EQ(OwnApplicationWindow(), nullptr);
  ExpectBalanced(CallDBSyncXE(library.Export("DBSyncXE"), settings.c_str()), "DBSyncXE");
  // The library's own hidden window exists from the first DBSyncXE on.
  HWND application = OwnApplicationWindow();
  ASSERT_NE(application, nullptr);
  EXPECT_FALSE(IsWindowVisible(application));
  ExpectBalanced(CallSetEmpresa(library.Export("SetEmpresa"), 2), "SetEmpresa");

  // The password holds an ANSI "é". The check below looks for its plain part "secreto", which
  // reads the same in every encoding.
  const std::string wrong =
      "SERVER NAME=" + plant.Path() + "\r\nUSER NAME=KARVO\r\nPASSWORD=caf\xE9-secreto";
  const CallOutcome logon = CallDBSyncXE(library.Export("DBSyncXE"), wrong.c_str());
  ASSERT_TRUE(logon.Raised) << Describe(logon);
  EXPECT_EQ(logon.ExceptionCode, library::kExportFailureCode);
  EXPECT_THAT(MessageOf(logon), HasSubstr("ORA-01017"));
  EXPECT_THAT(MessageOf(logon), ::testing::Not(HasSubstr("secreto")));
  // With the session refused, SetEmpresa tries to log on again and fails the same way.
  const CallOutcome noSession = CallSetEmpresa(library.Export("SetEmpresa"), 1);
  ASSERT_TRUE(noSession.Raised);
  EXPECT_THAT(MessageOf(noSession), HasSubstr("ORA-01017"));

  test::GuardedPage page;
  // The text has no terminator before the guarded page. The fault met while reading it has to
  // reach the host as the library's own exception code, not as an access violation.
  const CallOutcome unterminated =
      CallDBSyncXE(library.Export("DBSyncXE"), page.PlaceAtEnd("PASSWORD=segredo", false));
  ASSERT_TRUE(unterminated.Raised) << Describe(unterminated);
  EXPECT_EQ(unterminated.ExceptionCode, library::kExportFailureCode);
  EXPECT_THAT(MessageOf(unterminated), HasSubstr("não termina"));
  EXPECT_THAT(MessageOf(unterminated), ::testing::Not(HasSubstr("segredo")));

  ExpectBalanced(CallLibExit(library.Export("LibExit")), "LibExit");
  // The three calls run while this table is built, in the order written, and their outcomes are
  // checked afterwards.
  const struct {
    const char* Export;
    CallOutcome Outcome;
  } refused[] = {
      {"DBSyncXE", CallDBSyncXE(library.Export("DBSyncXE"), "SERVER NAME=x")},
      {"SetEmpresa", CallSetEmpresa(library.Export("SetEmpresa"), 7)},
      {"Ex_F_RMapaRegistroPHV10",
       CallEx_F_RMapaRegistroPHV10(library.Export("Ex_F_RMapaRegistroPHV10"), 1)},
  };
  for (const auto& r : refused) {
    ASSERT_TRUE(r.Outcome.Raised) << r.Export;
    EXPECT_EQ(r.Outcome.ExceptionCode, library::kExportFailureCode) << r.Export;
    EXPECT_THAT(MessageOf(r.Outcome), HasSubstr(std::string(r.Export) + " foi recusada"));
  }
  // Unlike the other exports, LibExit may be called again and returns normally.
  ExpectBalanced(CallLibExit(library.Export("LibExit")), "second LibExit");
  EXPECT_TRUE(library.Unload());
  // A null handle shows that nothing in the process still holds the library loaded.
  EXPECT_EQ(GetModuleHandleA("r10.dll"), nullptr) << "still loaded after FreeLibrary";
  EXPECT_EQ(OwnApplicationWindow(), nullptr) << "window left behind";

  // Loading again starts a new life: calls are accepted again.
  LoadedLibrary again("r10.dll");
  // The refusal after LibExit ends with the unload, so the same settings open a session again.
  ExpectBalanced(CallDBSyncXE(again.Export("DBSyncXE"), settings.c_str()), "reloaded");
}

}  // namespace
}  // namespace r10::host
