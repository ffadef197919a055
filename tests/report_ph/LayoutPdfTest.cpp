#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>

#include "LayoutFixture.h"
#include "report/PdfDevice.h"
#include "support/PageRaster.h"
#include "support/TempFolder.h"

namespace r10::report_ph {
namespace {

namespace fs = std::filesystem;

TEST(LayoutPdfTest, WritesTheDocumentWithItsPortugueseTexts) {
  const fs::path dir = fs::temp_directory_path() / ("r10_report_ph_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "relatorio.pdf";
  testing::RelatorioDay day;
  report::WritePdf(day.layout.ppRelatorio, testing::RelatorioDay::Options(), out.string());
  ASSERT_TRUE(fs::exists(out));
  EXPECT_GT(fs::file_size(out), 1000u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

#ifndef _WIN32
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const fs::path text = dir / "relatorio.txt";
    const std::string command = "pdftotext -layout '" + out.string() + "' '" + text.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(text, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string extracted = content.str();
    for (const char* expected :
         {"Registro de pH em Meias Carcaças", "Linha Produção:", "Habilitação:", "Câmara:",
          "Situação:", "Número de Carcaças na Câmara:", "Identificação dos Lotes:",
          "Data Início Coleta:", "Total de Meias Carcaças", "Motivo Desclassificações", "Descrição",
          "Código", "União Europeia", "Emissão:", "MATURAÇÃO", "Contusão", "ssificação", "Page 1",
          "Page 2"})
      EXPECT_NE(extracted.find(expected), std::string::npos) << expected;
    // Two pages: a form feed between them.
    EXPECT_EQ(std::count(extracted.begin(), extracted.end(), '\f'), 2);
  }
#endif
  fs::remove_all(dir);
}

#ifndef _WIN32
// The measurement table's cells overlap their neighbours by a fraction of a
// millimetre, so each cell's white fill covers the outline of the cell before
// it. Poppler's picture of the PDF must show the same lines as the page
// model painted in element order: one line per column edge, no doubled or
// thickened ones.
TEST(LayoutPdfTest, ColumnEdgesInThePdfAreThoseOfThePageModel) {
  testing::RelatorioDay day;
  std::vector<report::Page> pages = day.Pages();
  ASSERT_FALSE(pages.empty());
  report::Page page = pages[0];
  std::erase_if(page.Ops, [](const report::DrawOp& op) {
    return std::holds_alternative<report::TextOp>(op);
  });
  const test::TempFolder folder;
  constexpr int kDpi = 150;
  const test::GreyPicture poppler = test::PopplerPicture(page, kDpi, folder.Text());
  ASSERT_GT(poppler.Width, 0) << "poppler-utils (pdftoppm) is needed";
  const test::PageRaster model(page, kDpi);
  ASSERT_EQ(poppler.Width, model.Picture().Width);
  ASSERT_EQ(poppler.Height, model.Picture().Height);

  // Rounding may move an edge by a pixel; a doubled line lies three away.
  const auto describe = [](const std::vector<std::pair<int, int>>& pixels) {
    std::string text = std::to_string(pixels.size()) + " pixels, first:";
    for (std::size_t i = 0; i < pixels.size() && i < 8; ++i)
      text += " (" + std::to_string(pixels[i].first) + "," + std::to_string(pixels[i].second) + ")";
    return text;
  };
  const auto onlyPdf = test::InkMissingFrom(poppler, model.Picture(), 0, poppler.Height, 1);
  const auto onlyModel = test::InkMissingFrom(model.Picture(), poppler, 0, poppler.Height, 1);
  EXPECT_TRUE(onlyPdf.empty()) << "ink only in the PDF: " << describe(onlyPdf);
  EXPECT_TRUE(onlyModel.empty()) << "ink only in the page model: " << describe(onlyModel);
}

// The texts of the report's first page in their embedded fonts: poppler
// draws each inside the box layout measured for it, reaching its measured
// end, and nothing outside the boxes, rules and texts of the page model.
TEST(LayoutPdfTest, TextsInThePdfLieWhereLayoutMeasuredThem) {
  testing::RelatorioDay day;
  const std::vector<report::Page> pages = day.Pages();
  ASSERT_FALSE(pages.empty());
  const report::Page& page = pages[0];
  const test::TempFolder folder;
  constexpr int kDpi = 150;
  const test::GreyPicture poppler = test::PopplerPicture(page, kDpi, folder.Text());
  ASSERT_GT(poppler.Width, 0) << "poppler-utils (pdftoppm) is needed";
  const test::PageRaster model(page, kDpi);
  ASSERT_EQ(poppler.Width, model.Picture().Width);
  for (const std::string& fault : test::TextInkFaults(poppler, model.Picture(), page, kDpi))
    ADD_FAILURE() << fault;
}
#endif

}  // namespace
}  // namespace r10::report_ph
