/*
 * Writes log entries into a temporary folder and compares whole files byte by byte. The clock and
 * the regional settings belong to the fixture, so a test moves time or changes separators between
 * calls and the module sees it. An entry goes to LogPDV under the host folder, in a file named
 * from the caller's name and the day as yymmdd. No database takes part.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "session/GlobalLibrary.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

namespace r10::session {
namespace {

// Binary mode keeps the "\r\n" endings visible on Windows too. A file that cannot be opened reads
// as empty text.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveLogTest : public ::testing::Test {
 protected:
  // The module gets the addresses of clock and settings, so these members are declared before it
  // and outlive it.
  SaveLogTest() : module({&clock, &settings, host.Text()}) {}

  // Only builds the path; creating the folder is left to SaveLog.
  std::filesystem::path LogFile(const char* name) const { return host.Path() / "LogPDV" / name; }

  test::TempFolder host;
  test::FixedClock clock{platform::EncodeDateTime({2024, 10, 7, 14, 5, 9})};
  platform::FormatSettings settings;
  TGlobal_Library module;
};

TEST_F(SaveLogTest, EntriesByKindOfMessage) {
  // INICIO and FIM entries carry no time, and FIM adds a blank line unless INICIO is there too.
  // The match is case-sensitive: "fim" gets a time like ordinary text. The \xFA shows that the
  // file holds ú as one byte, not as UTF-8.
  const struct {
    const char* Msg;
    const char* Nome;
    const char* File;
    const char* Written;
  } cases[] = {
      {"INICIO do processo", "", "Notificacoes_241007.txt", "INICIO do processo\r\n"},
      {"FIM", "Caixa", "Caixa241007.txt", "FIM\r\n\r\n"},
      {"Venda 10", "Caixa2", "Caixa2241007.txt", "07/10/2024 14:05:09 - Venda 10\r\n"},
      {"FIM e INICIO", "Ambos", "Ambos241007.txt", "FIM e INICIO\r\n"},
      {"fim em minúsculas", "Caixa3", "Caixa3241007.txt",
       "07/10/2024 14:05:09 - fim em min\xFAsculas\r\n"},
  };
  // Each case has its own name, hence its own file: "Caixa2" gives Caixa2241007.txt holding just
  // that entry.
  for (const auto& c : cases) {
    module.SaveLog(c.Msg, c.Nome);
    EXPECT_EQ(ReadFile(LogFile(c.File)), c.Written) << c.Msg;
  }
}

TEST_F(SaveLogTest, TheFirstEntryOfTheDayCreatesTheFileAndLaterOnesAppend) {
  ASSERT_FALSE(std::filesystem::exists(host.Path() / "LogPDV"));
  module.SaveLog("Venda 1", "Caixa");
  clock.Set(platform::EncodeDateTime({2024, 10, 7, 23, 59, 59}));
  module.SaveLog("Venda 2", "Caixa");
  // Midnight exactly already belongs to the new day, so this entry opens 241008.
  clock.Set(platform::EncodeDateTime({2024, 10, 8, 0, 0, 0}));
  module.SaveLog("Venda 3", "Caixa");
  EXPECT_EQ(ReadFile(LogFile("Caixa241007.txt")),
            "07/10/2024 14:05:09 - Venda 1\r\n07/10/2024 23:59:59 - Venda 2\r\n");
  EXPECT_EQ(ReadFile(LogFile("Caixa241008.txt")), "08/10/2024 00:00:00 - Venda 3\r\n");
}

TEST_F(SaveLogTest, DateAndTimeUseTheRegionalSeparators) {
  // Changed after the module was built, and still applied. The file name has no separators and
  // stays the same.
  settings.DateSeparator = "-";
  settings.TimeSeparator = ".";
  module.SaveLog("Venda 10", "Caixa");
  EXPECT_EQ(ReadFile(LogFile("Caixa241007.txt")), "07-10-2024 14.05.09 - Venda 10\r\n");
}

TEST_F(SaveLogTest, AFolderThatCannotBeCreatedSkipsTheEntrySilently) {
  // A file where the folder should be: the folder can never be created.
  std::ofstream(host.Path() / "LogPDV") << "not a folder";
  EXPECT_NO_THROW(module.SaveLog("Venda 10", "Caixa"));
  EXPECT_EQ(ReadFile(host.Path() / "LogPDV"), "not a folder");
}

TEST_F(SaveLogTest, AFileThatCannotBeWrittenIsAnError) {
  // A folder where the day's file should be.
  std::filesystem::create_directories(LogFile("Caixa241007.txt"));
  EXPECT_THROW(module.SaveLog("Venda 10", "Caixa"), Error);
}

TEST(GlobalLibraryTest, OfflineModeIsOffFromCreation) {
  const TGlobal_Library module;
  EXPECT_FALSE(module.ePDVOFFLine());
}

}  // namespace
}  // namespace r10::session
