// Printing a report: the pages a print dialog's answer names, and the print
// job from the preview on the headless backend: to a PDF file (real), the
// progress window and its "Cancelar", errors of the output.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "NumberedLines.h"
#include "forms/Preview7.h"
#include "forms/ReportPrinting.h"
#include "support/PdfPages.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::forms {
namespace {

using testing::NumberedLines;

// One row of the table: the dialog's answer, then the one-based page shown, then the pages
// expected in printing order. from and to stay 0 where the range is not PageNums, and what names
// the row when it fails.
struct ChosenCase {
  const char* what;
  ui::PrintRange range;
  int from, to, copies;
  bool collate, toFile;
  int current;
  std::vector<int> pages;
};

TEST(ChosenPagesTest, RangesCopiesAndCollation) {
  using ui::PrintRange;
  // The report's length sets the clipping: 4 to 99 ends at 5, and 7 to 9 lies wholly beyond it and
  // chooses nothing rather than falling back to the last page.
  const int count = 5;
  const ChosenCase cases[] = {
      {"all", PrintRange::All, 0, 0, 1, true, false, 2, {1, 2, 3, 4, 5}},
      {"the page shown", PrintRange::CurrentPage, 0, 0, 1, true, false, 4, {4}},
      {"a range", PrintRange::PageNums, 2, 4, 1, true, false, 0, {2, 3, 4}},
      {"a range given backwards", PrintRange::PageNums, 4, 2, 1, true, false, 0, {2, 3, 4}},
      {"a range past the end", PrintRange::PageNums, 4, 99, 1, true, false, 0, {4, 5}},
      {"a range wholly past the end", PrintRange::PageNums, 7, 9, 1, true, false, 0, {}},
      {"page 0 is page 1", PrintRange::PageNums, 0, 1, 1, true, false, 0, {1}},
      {"collated copies", PrintRange::PageNums, 1, 2, 2, true, false, 0, {1, 2, 1, 2}},
      {"uncollated copies", PrintRange::PageNums, 1, 2, 2, false, false, 0, {1, 1, 2, 2}},
      {"one copy in a file", PrintRange::All, 0, 0, 3, true, true, 0, {1, 2, 3, 4, 5}},
      {"no copies is one", PrintRange::PageNums, 3, 3, 0, true, false, 0, {3}},
  };
  for (const ChosenCase& c : cases) {
    ui::HeadlessBackend backend;
    ui::Application app{backend, backend.HeadlessServices()};
    ui::Form& form = app.CreateForm<ui::Form>("F");
    ui::PrintDialog dialog(form, "PrintDialog1");
    dialog.Range = c.range;
    dialog.FromPage = c.from;
    dialog.ToPage = c.to;
    dialog.Copies = c.copies;
    dialog.Collate = c.collate;
    dialog.PrintToFile = c.toFile;
    // The order matters as well as the set: pages 1 to 2 twice are 1, 2, 1, 2 collated and 1, 1,
    // 2, 2 uncollated. With PrintToFile set, three copies still give each page once.
    EXPECT_EQ(ChosenPages(dialog, count, c.current), c.pages) << c.what;
  }
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the PDF's bytes as written. A file that cannot be opened reads as an empty
  // string, so the caller's check of the content is what fails.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the preview on the headless backend. The members' order is part of the setup: file is built
// from folder, app from backend, user and preview from app, and destruction in reverse lets app go
// before the backend it was given.
class PreviewPrintingTest : public ::testing::Test {
 protected:
  // Shows the preview; `script` runs as the user once page 1 exists.
  void Run(std::function<void()> script) {
    // The answer is set before Execute, which returns only once the modal form is closed, so
    // script outlives the reference the lambda holds. The scripts end with Esc for that reason.
    backend.AnswerNextModal([&](ui::Form&) { script(); });
    preview.Execute(pages.report);
  }
  // The print dialog's next answer: print to `file` what `choose` sets.
  void PrintToFile(std::function<void(ui::PrintDialog&)> choose = nullptr) {
    backend.PrintDialogs.Answer([this, choose](ui::PrintDialog& dialog) {
      // Recorded before the fields change, so asked holds what the preview offered, not the
      // answer. choose comes last and can override the file name set here.
      asked.push_back(dialog);
      dialog.PrintToFile = true;
      dialog.FileName = file.string();
      if (choose) choose(dialog);
      return true;
    });
  }
  TF_Imprimindo* Progress() {
    for (const auto& form : app.Forms())
      if (auto* window = dynamic_cast<TF_Imprimindo*>(form.get())) return window;
    return nullptr;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& box : backend.MessageBoxes.Shown())
      if (box.Kind == ui::MessageKind::Error) texts.push_back(box.Text);
    return texts;
  }

  struct Asked {
    Asked(const ui::PrintDialog& d)  // NOLINT(google-explicit-constructor)
        : MaxPage(d.MaxPage), CurrentPage(d.CurrentPage), AllowCurrent(d.AllowCurrentPage()) {}
    int MaxPage, CurrentPage;
    bool AllowCurrent;
  };

  NumberedLines pages;
  test::TempFolder folder;
  std::filesystem::path file = folder.Path() / "Report.pdf";
  std::vector<Asked> asked;
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  TCF_Preview7& preview = app.CreateForm<TCF_Preview7>();
};

TEST_F(PreviewPrintingTest, CtrlPWhilePagesAreMadeFinishesThemAndPrintsThePageShown) {
  PrintToFile([](ui::PrintDialog& dialog) { dialog.Range = ui::PrintRange::CurrentPage; });
  Run([&] {
    app.ProcessMessages();  // page 2 made, the others not yet
    user.Click(*preview.SpeedButton5);
    ASSERT_TRUE(preview.ppViewer1->Generating());
    // The dialog, the making of the remaining pages and the output all happen inside this key
    // press, so the checks below see the finished job.
    user.PressKey('P', ui::ssCtrl);
    EXPECT_FALSE(preview.ppViewer1->Generating()) << "printing made the rest";
    EXPECT_EQ(preview.ppViewer1->PageCount(), NumberedLines::kPages);
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_TRUE(preview.Enabled());
    user.PressKey(ui::VkEscape);
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].MaxPage, 0) << "the count was not known yet";
  EXPECT_TRUE(asked[0].AllowCurrent);
  EXPECT_EQ(asked[0].CurrentPage, 2);
  const std::string pdf = ReadFile(file);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(test::PdfPageCount(pdf), 1);
  EXPECT_TRUE(Errors().empty());
#ifndef _WIN32
  // The text is compared only where the shell finds pdftotext; elsewhere the page count above is
  // the whole check. Finding Linha 58, page 1's last line, would mean that page 1 was printed as
  // well.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const auto text = folder.Path() / "Report.txt";
    const std::string command = "pdftotext '" + file.string() + "' '" + text.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string extracted = ReadFile(text);
    EXPECT_NE(extracted.find("Linha 59"), std::string::npos) << "page 2's first line";
    EXPECT_EQ(extracted.find("Linha 58\n"), std::string::npos) << extracted;
  }
#endif
}

TEST_F(PreviewPrintingTest, CancelWhileThePagesAreMadeWritesNothingAndGivesTheWindowBack) {
  PrintToFile([this](ui::PrintDialog&) {
    // The user's click on "Cancelar" comes with the job's first round.
    app.Post([this] {
      ASSERT_NE(Progress(), nullptr);
      EXPECT_FALSE(preview.Enabled()) << "the preview waits for the job";
      EXPECT_EQ(Progress()->Caption(), "Imprimindo");
      user.Click(*Progress()->B_Cancelar);
    });
  });
  Run([&] {
    user.PressKey('P', ui::ssCtrl);
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_TRUE(preview.Enabled());
    // Fewer pages than the report has shows that Cancelar stopped the making itself, not just the
    // output.
    EXPECT_LT(preview.ppViewer1->PageCount(), NumberedLines::kPages);
    user.PressKey(ui::VkEscape);
  });
  EXPECT_FALSE(std::filesystem::exists(file));
  // Counts every entry in the folder, so a temporary under any name fails the check, not just
  // Report.pdf.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            0)
      << "no temporary left";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PreviewPrintingTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
  PrintToFile([this](ui::PrintDialog& dialog) {
    dialog.FileName = (folder.Path() / "missing" / "Report.pdf").string();
  });
  Run([&] {
    preview.ppViewer1->LastPage();
    // The bound ends the loop even if the pages never finish. All must be made before the click,
    // so that the dialog is offered the real count as MaxPage instead of 0.
    for (int round = 0; round < 100 && preview.ppViewer1->Generating(); ++round)
      app.ProcessMessages();
    user.Click(*preview.B_Imprime);
    user.PressKey(ui::VkEscape);
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].MaxPage, NumberedLines::kPages) << "the count is known once all are made";
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Progress(), nullptr);
  EXPECT_TRUE(preview.Enabled());
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

#ifndef _WIN32
TEST_F(PreviewPrintingTest, WithoutPrintersThePrinterPathSaysSo) {
  // Accepting without setting PrintToFile sends the job to a printer, and the error is expected to
  // suggest printing to a file instead.
  backend.PrintDialogs.Answer([](ui::PrintDialog&) { return true; });
  Run([&] {
    user.Click(*preview.B_Imprime);
    user.PressKey(ui::VkEscape);
  });
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("imprima em arquivo"), std::string::npos) << Errors()[0];
  EXPECT_TRUE(preview.Enabled());
}
#endif

}  // namespace
}  // namespace r10::forms
