// The command line's values as a person types them.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Arguments.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "support/TempFolder.h"

namespace r10::tool {
namespace {

using Entries = std::vector<std::string>;

// Checks the tool's argument helpers: splitting a list, parsing a date, reading a settings file
// within a limit, and refusing an output path that names an input. The first two work on text
// alone; the other two get real files in a temporary folder, since links, folders and missing
// files decide their result. Dates and settings files have their messages compared whole, so a
// change of wording there has to be made here too.
TEST(ArgumentsTest, ListEntriesLoseTheBlanksAroundThem) {
  // An empty list has no entries, but an empty piece beside a comma counts as one: the three
  // commas of the last case make four entries.
  const struct {
    const char* List;
    Entries Expected;
  } cases[] = {
      {"UE,MI", {"UE", "MI"}},
      {"UE, MI", {"UE", "MI"}},
      {" 12 ,\t15 ", {"12", "15"}},
      {"UE", {"UE"}},
      {"", {}},
      // Empty entries stay as blank memo lines, which the filters skip.
      {"UE,,MI, ", {"UE", "", "MI", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListEntries(c.List), c.Expected) << "'" << c.List << "'";
}

TEST(ArgumentsTest, OnlyAFullDayMonthAndFourDigitYearIsADate) {
  EXPECT_EQ(SlaughterDate("07/10/2024"), platform::EncodeDateTime({2024, 10, 7}));
  // 2024 is a leap year, so this day exists; 31/02 below has the right shape and is refused by the
  // calendar.
  EXPECT_EQ(SlaughterDate("29/02/2024"), platform::EncodeDateTime({2024, 2, 29}));
  // Several of these have the right ten characters, such as "07/10/20x4" and "+7/10/2024", so
  // length alone cannot decide; the latter would also pass a number parser that takes a sign.
  for (const char* bad :
       {"07/10/24", "7/10/2024", "07/1/2024", "07/10/02024", "07-10-2024", " 07/10/2024",
        "07/10/2024 ", "07/10/20x4", "31/02/2024", "00/10/2024", "07/13/2024", "", "+7/10/2024"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { SlaughterDate(bad); },
                ::testing::ThrowsMessage<Error>(::testing::StrEq(
                    std::string("Data do abate inválida: '") + bad +
                    "' (use dd/mm/aaaa, com dia e mês de dois dígitos e o ano de quatro).")));
  }
}

TEST(ArgumentsTest, ASettingsFileIsReadUpToItsLimitAndRefusedWithItsCause) {
  const test::TempFolder folder;
  // Binary, so that the byte counts hold on Windows too. The stream is closed before the path is
  // returned, and the reader finds the whole text.
  const auto write = [&folder](const char* name, const std::string& text) {
    std::ofstream(folder.Path() / name, std::ios::binary) << text;
    return (folder.Path() / name).string();
  };
  // The limit is inclusive: 16 bytes are read, 17 are refused.
  constexpr std::size_t kLimit = 16;
  EXPECT_EQ(ReadSettingsFile(write("full.txt", std::string(kLimit, 'x')), kLimit),
            std::string(kLimit, 'x'));
  EXPECT_EQ(ReadSettingsFile(write("empty.txt", ""), kLimit), "");
  const std::string quoted = "O arquivo de configuração \"";
  // The text with the zero byte is given its length, 13, as a plain literal would end at the zero.
  // "USER NAME=a" takes 11 bytes, so the zero is the 12th: the message counts from one. At 13
  // bytes it stays under the limit, which leaves the zero as the only cause.
  const struct {
    std::string Path;
    std::string Message;
  } refused[] = {
      {folder.Text() + "sub", quoted + folder.Text() + "sub\" é uma pasta."},
      {write("long.txt", std::string(kLimit + 1, 'x')),
       quoted + folder.Text() + "long.txt\" passa de 16 bytes."},
      {write("with-zero-byte.txt", std::string("USER NAME=a\0b", 13)),
       // ("nul.txt" would be Windows' null device)
       quoted + folder.Text() + "with-zero-byte.txt\" tem um byte nulo (posição 12)."},
      {folder.Text() + "missing.txt",
       "Não foi possível ler o arquivo de configuração \"" + folder.Text() + "missing.txt\"."},
#ifndef _WIN32
      // Endless: read one byte past the limit, no further.
      {"/dev/zero", quoted + "/dev/zero\" passa de 16 bytes."},
#endif
  };
  // The table above holds just the path; the folder has to exist before the loop, or it would be
  // reported as a file that cannot be read.
  std::filesystem::create_directory(folder.Path() / "sub");
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Path);
    EXPECT_THAT([&] { ReadSettingsFile(r.Path, kLimit); },
                ::testing::ThrowsMessage<Error>(::testing::StrEq(r.Message)));
  }
}

// However the plant file or the settings file is spelled (another path to
// it, a link), the report is not written over it.
TEST(ArgumentsTest, TheOutputMayNotBeAFileTheRunReads) {
  const test::TempFolder folder;
  const std::filesystem::path plant = folder.Path() / "plant.db";
  const std::filesystem::path settings = folder.Path() / "r10.conf";
  std::ofstream(plant) << "plant";
  std::ofstream(settings) << "SERVER NAME=plant.db";
  std::filesystem::create_directory(folder.Path() / "sub");
  // A hard link's path resolves to itself, so comparing resolved paths would miss it; the files'
  // identity has to be compared.
  std::filesystem::create_hard_link(plant, folder.Path() / "hard.db");
  // The plant file, its journal still to come, the settings, the program.
  const std::vector<std::string> inputs = {plant.string(), plant.string() + "-journal",
                                           settings.string(), RunningProgram(), ""};
  // An empty name stands for no file, and the program's entry among the refused outputs would then
  // test nothing.
  ASSERT_FALSE(RunningProgram().empty());
  // The journal is never created here, so it has no identity to compare: its folder must be
  // resolved and the name matched.
  std::vector<std::string> refused = {plant.string(),
                                      settings.string(),
                                      (folder.Path() / "sub" / ".." / "plant.db").string(),
                                      (folder.Path() / "hard.db").string(),
                                      (folder.Path() / "sub" / ".." / "plant.db-journal").string(),
                                      RunningProgram()};
#ifndef _WIN32
  // Through a link to the folder (Wine makes none).
  std::filesystem::create_directory_symlink(folder.Path(), folder.Path() / "link");
  refused.push_back((folder.Path() / "link" / "plant.db").string());
  refused.push_back((folder.Path() / "link" / "plant.db-journal").string());
#endif
  for (const std::string& output : refused) {
    SCOPED_TRACE(output);
    EXPECT_THAT(
        [&] { CheckOutputIsNotAnInput(output, inputs); },
        ::testing::ThrowsMessage<Error>(::testing::HasSubstr("é o arquivo que esta execução lê")));
  }
  // Allowed are a new file, an existing folder that is no input, and a neighbour of the plant file
  // that the inputs do not list.
  for (const std::string& output :
       {(folder.Path() / "report.pdf").string(), (folder.Path() / "sub").string(),
        (folder.Path() / "plant.db-wal").string()}) {
    SCOPED_TRACE(output);
    EXPECT_NO_THROW(CheckOutputIsNotAnInput(output, inputs));
  }
  // An Oracle server name is no file.
  EXPECT_NO_THROW(CheckOutputIsNotAnInput(plant.string(), {"PLANTA_PROD", ""}));
}

}  // namespace
}  // namespace r10::tool
