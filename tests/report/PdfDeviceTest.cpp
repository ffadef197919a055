#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "platform/Error.h"
#include "report/MemoryPipeline.h"
#include "report/PdfDevice.h"
#include "report/TestReports.h"

namespace r10::report {
namespace {

using testing::AddField;
using testing::AddLabel;
using testing::FixedOptions;
using testing::Place;
using testing::SmallPaper;

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int CountPages(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

class PdfDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("r10_pdf_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Three pages of accented rows with a filled box, a rule and a picture.
  void Build(Report& r, MemoryPipeline& data) {
    SmallPaper(r);
    r.Source = &data;
    r.DocumentName = "Registro de pH";
    Band& header = r.AddPageHeader(12000);
    AddLabel(header, "Registro de pH em Meias Carcaças", 0, 0, 80000, 5000, 12).TextFont.Bold =
        true;
    AddLabel(header, "R10", 60000, 0, 30000, 10000, 72).AutoSize = true;  // over 60 pt
    auto picture = std::make_shared<Picture>();
    picture->Width = 2;
    picture->Height = 2;
    picture->Rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    Place(header.Add<Image>(), 80000, 0, 10000, 10000).Bitmap = picture;
    Band& footer = r.AddPageFooter(5000);
    auto& page = Place(footer.Add<SystemVariable>(), 50000, 0, 40000, 3500);
    page.What = SystemVariable::Variable::PageNofM;
    page.Alignment = Align::Right;
    Band& detail = r.AddDetail(5000);
    detail.MaxPerPage = 4;
    auto& box = Place(detail.Add<Shape>(), 0, 0, 40000, 5000);
    box.BrushColor = 15658734;
    Place(detail.Add<Line>(), 0, 0, 90000, 5000).Edge = Line::Position::Bottom;
    AddField(detail, data, "TEXT", 1000, 500, 38000).TextFont.Color = Rgb(0, 0, 128);
    AddLabel(detail, "Motivo Desclassificação", 41000, 500, 10000);  // cut at its box
  }

  fs::path dir_;
};

TEST_F(PdfDeviceTest, WritesEveryPageWithAccentsAndThePageCount) {
  MemoryPipeline data({"TEXT"});
  for (int i = 1; i <= 10; ++i)
    data.AddRow({Value::Text("Câmara " + std::to_string(i) + " – Não Conforme")});
  Report r;
  Build(r, data);
  const fs::path out = dir_ / "out.pdf";
  WritePdf(r, FixedOptions(), out.string());

  const std::string pdf = ReadFile(out);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(CountPages(pdf), 3);
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));

#ifndef _WIN32
  // Poppler reads it back: the pages, the accented texts and the resolved count.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const fs::path text = dir_ / "out.txt";
    const std::string command = "pdftotext -layout '" + out.string() + "' '" + text.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string extracted = ReadFile(text);
    EXPECT_NE(extracted.find("Registro de pH em Meias Carcaças"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Câmara 10 – Não Conforme"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Page 3 of 3"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("R10"), std::string::npos) << extracted;
    EXPECT_EQ(extracted.find("Page 3 of {"), std::string::npos);
  }
#endif
}

TEST_F(PdfDeviceTest, UnwritableTargetIsAnErrorAndLeavesNoFile) {
  MemoryPipeline data({"TEXT"}, {{Value::Text("x")}});
  Report r;
  Build(r, data);
  const fs::path out = dir_ / "missing" / "out.pdf";
  EXPECT_THROW(WritePdf(r, FixedOptions(), out.string()), Error);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

TEST_F(PdfDeviceTest, ReplacesAnExistingFile) {
  MemoryPipeline data({"TEXT"}, {{Value::Text("x")}});
  Report r;
  Build(r, data);
  const fs::path out = dir_ / "out.pdf";
  std::ofstream(out) << "old";
  WritePdf(r, FixedOptions(), out.string());
  EXPECT_EQ(CountPages(ReadFile(out)), 1);
}

}  // namespace
}  // namespace r10::report
