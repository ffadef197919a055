#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "LayoutFixture.h"
#include "report/PdfDevice.h"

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
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));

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

}  // namespace
}  // namespace r10::report_ph
