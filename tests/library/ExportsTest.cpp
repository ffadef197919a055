// The Linux shared library's C boundary: loaded with dlopen as the
// command-line host loads it, failures read through R10LastError.
#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

#include "support/PlantFile.h"

namespace {

using ::testing::HasSubstr;

class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(R10_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    dbSync_ = Resolve<void (*)(const char*)>("DBSyncXE");
    setEmpresa_ = Resolve<void (*)(double)>("SetEmpresa");
    report_ = Resolve<void (*)(std::uint32_t)>("Ex_F_RMapaRegistroPHV10");
    libExit_ = Resolve<void (*)()>("LibExit");
    lastError_ = Resolve<const char* (*)()>("R10LastError");
  }
  void TearDown() override {
    // TearDown also runs when SetUp's assertion stopped the test, and library_ is then null.
    if (library_ != nullptr) dlclose(library_);
  }

  template <class Fn>
  Fn Resolve(const char* name) {
    void* symbol = dlsym(library_, name);
    // EXPECT, because ASSERT needs a function returning void; the caller gets null for a name not
    // found.
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Fn>(symbol);
  }

  // Null means no error, and building a string from null is undefined, so it becomes empty here.
  // Checks for success compare lastError_() itself with null.
  std::string LastError() const {
    const char* message = lastError_();
    return message == nullptr ? std::string() : message;
  }

  void* library_ = nullptr;
  void (*dbSync_)(const char*) = nullptr;
  void (*setEmpresa_)(double) = nullptr;
  void (*report_)(std::uint32_t) = nullptr;
  void (*libExit_)() = nullptr;
  const char* (*lastError_)() = nullptr;
};

TEST_F(ExportsTest, CallsFollowTheLibrarysLifeAndFailuresAreReadableAfterwards) {
  const r10::test::PlantFile plant;
  dbSync_(plant.Settings("DEFAULT COMPANY=1").c_str());
  EXPECT_EQ(lastError_(), nullptr) << LastError();
  setEmpresa_(2);
  EXPECT_EQ(lastError_(), nullptr) << LastError();
  dbSync_("SERVER NAME=missing.db\nUSER NAME=karvo\nPASSWORD=segredo");
  EXPECT_THAT(LastError(), HasSubstr("ORA-12154"));
  EXPECT_THAT(LastError(), ::testing::Not(HasSubstr("segredo")));
  // Lines run together: the password is in the server name the error names,
  // however it is spelt.
  for (const char* separator : {" ", ";", "\t", "\x01", "\xA0"}) {
    // Five separators by six spellings give 30 settings texts, such as SERVER NAME=missing.db;USER
    // NAME=karvo;PWD=segredo, each on one line.
    for (const char* key :
         {"PASSWORD=", "PWD=", "PASSWORD:", "PASSWORD\xA0=", "SENHA=", "Password = "}) {
      dbSync_((std::string("SERVER NAME=missing.db") + separator + "USER NAME=karvo" + separator +
               key + "segredo")
                  .c_str());
      // Requiring the server name proves that there is a message, so the password is not absent
      // merely because the text is empty.
      EXPECT_THAT(LastError(), HasSubstr("missing.db")) << separator << key;
      EXPECT_THAT(LastError(), ::testing::Not(HasSubstr("segredo"))) << separator << key;
    }
  }
  libExit_();
  // The last dbSync_ call failed, so null here shows that LibExit clears the error as well.
  EXPECT_EQ(lastError_(), nullptr);
  libExit_();  // a second LibExit is harmless
  EXPECT_EQ(lastError_(), nullptr);

  // After LibExit further calls are refused, DBSyncXE included, and the message names the export
  // that was called.
  dbSync_("SERVER NAME=plant.db");
  EXPECT_THAT(LastError(), HasSubstr("DBSyncXE foi recusada"));
  setEmpresa_(7);
  EXPECT_THAT(LastError(), HasSubstr("SetEmpresa foi recusada"));
  report_(1);
  EXPECT_THAT(LastError(), HasSubstr("Ex_F_RMapaRegistroPHV10 foi recusada"));
}

TEST_F(ExportsTest, OnlyTheLibrarysOwnNamesAreExported) {
  // Mangled C++ names of internal functions, which must stay hidden. The strings encode namespace
  // and parameter types, so they have to follow a change of either.
  EXPECT_EQ(dlsym(library_, "_ZN3r107library14LibraryRuntime8DBSyncXEEPKc"), nullptr);
  EXPECT_EQ(
      dlsym(library_, "_ZN3r108platform8SameTextESt17basic_string_viewIcSt11char_traitsIcEES4_"),
      nullptr);
}

}  // namespace
