#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/Text.h"
#include "report/PdfDevice.h"
#include "report/PdfFonts.h"
#include "report/SystemFonts.h"
#include "report/TrueTypeFont.h"
#include "support/PageRaster.h"
#include "support/TempFolder.h"

namespace r10::report {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TextOp Text(const std::string& text, Face face, double points, Micro x, Micro baseline) {
  TextOp t;
  t.Text = text;
  t.Font.face = face;
  t.Font.sizeCentiPt = static_cast<std::int32_t>(points * 100);
  t.Width = TextWidth(t.Font, text);
  t.X = x;
  t.Baseline = baseline;
  return t;
}

Page A4(std::vector<TextOp> texts) {
  Page page;
  page.Number = 1;
  page.Width = 297000;
  page.Height = 210000;
  for (TextOp& t : texts)
    page.Ops.push_back(std::move(t));
  return page;
}

// Accented Portuguese and more of Windows-1252's letters and signs, one
// line per face; the last ends with four of the five characters Arial and
// Helvetica give different widths (the fifth, the soft hyphen, is below).
std::vector<TextOp> FourFaces() {
  return {Text("Registro de pH em Meias Carcaças", Face::Regular, 12, 10000, 20000),
          Text("Câmara: 1 - CÂMARA DE RESFRIAMENTO 01", Face::Bold, 12, 10000, 35000),
          Text("Situação: Não Conforme – “Contusão” € 5‰", Face::Italic, 12, 10000, 50000),
          Text("Motivo Desclassificação ÀÉÎÕÜ ±µ÷¯", Face::BoldItalic, 12, 10000, 65000)};
}

// The font objects of an uncompressed PDF: each font dictionary's BaseFont
// and the bytes of its FontFile2.
struct EmbeddedFont {
  std::string BaseFont;
  std::string Program;
};

std::vector<EmbeddedFont> EmbeddedFonts(const std::string& pdf) {
  std::vector<EmbeddedFont> fonts;
  const std::regex font("/Subtype /TrueType /BaseFont /([^ /]+) .*?/FontDescriptor (\\d+) 0 R");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), font); it != std::sregex_iterator();
       ++it) {
    EmbeddedFont found{(*it)[1], ""};
    const std::string descriptor = "\n" + (*it)[2].str() + " 0 obj\n";
    const std::size_t at = pdf.find(descriptor);
    const std::size_t file = pdf.find("/FontFile2 ", at);
    const std::string number = pdf.substr(file + 11, pdf.find(' ', file + 11) - file - 11);
    const std::size_t stream = pdf.find("\n" + number + " 0 obj\n<< /Length ");
    const std::size_t length = std::stoul(pdf.substr(pdf.find("/Length ", stream) + 8));
    const std::size_t data = pdf.find(">>\nstream\n", stream) + 10;
    found.Program = pdf.substr(data, length);
    fonts.push_back(found);
  }
  return fonts;
}

std::string WriteUncompressed(const Page& page, const fs::path& out) {
  PdfDevice device;
  device.SetCompression(false);
  device.AddPage(page);
  device.Save(out.string(), 1);
  return ReadFile(out);
}

// Each face is a subset of the glyphs of its own texts: its PostScript name
// behind the six-capital tag that marks a subset, every character it draws
// and no other.
TEST(PdfFontsTest, EveryFaceEmbedsASubsetOfTheCharactersItDraws) {
  const test::TempFolder folder;
  const std::vector<TextOp> texts = FourFaces();
  const std::string pdf = WriteUncompressed(A4(texts), folder.Path() / "faces.pdf");
  const std::vector<EmbeddedFont> fonts = EmbeddedFonts(pdf);
  ASSERT_EQ(fonts.size(), 4u);
  const std::regex name("[A-Z]{6}\\+(Arial|LiberationSans)(-Bold|-Italic|-BoldItalic|MT)?.*");
  std::set<std::string> names;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    SCOPED_TRACE(fonts[i].BaseFont);
    EXPECT_TRUE(std::regex_match(fonts[i].BaseFont, name));
    names.insert(fonts[i].BaseFont.substr(7));
    const TrueTypeFont subset(fonts[i].Program, 0, fonts[i].BaseFont);
    const std::u16string drawn = platform::Utf8ToUtf16(texts[i].Text);
    const std::set<char16_t> distinct(drawn.begin(), drawn.end());
    for (const char16_t c : distinct)
      EXPECT_GE(subset.Advance(c), 0) << "no glyph for U+" << std::hex << static_cast<int>(c);
    for (const char32_t absent : {U'q', U'W', U'é', U'7'})
      EXPECT_EQ(subset.Advance(absent), -1) << static_cast<unsigned>(absent);
    // .notdef and the parts of accented letters besides the characters.
    EXPECT_LE(subset.GlyphCount(), distinct.size() + 12);
  }
  EXPECT_EQ(names.size(), 4u);
}

#ifndef _WIN32
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return output;
}

// What poppler says of the fonts, and reads back: every font embedded, as a
// subset, with a Unicode map; every accent extracted.
TEST(PdfFontsTest, PopplerListsEmbeddedSubsetsAndReadsTheTextsBack) {
  const test::TempFolder folder;
  const fs::path out = folder.Path() / "faces.pdf";
  PdfDevice device;
  device.AddPage(A4(FourFaces()));
  device.Save(out.string(), 1);

  std::istringstream listing(Output("pdffonts '" + out.string() + "'"));
  std::string line;
  int fonts = 0;
  const std::regex embedded("[A-Z]{6}\\+\\S+ +TrueType +WinAnsi +yes +yes +yes +\\d+ +0");
  while (std::getline(listing, line)) {
    if (line.starts_with("name") || line.starts_with("---")) continue;
    ++fonts;
    EXPECT_TRUE(std::regex_match(line, embedded)) << line;
  }
  EXPECT_EQ(fonts, 4);

  const std::string text = Output("pdftotext '" + out.string() + "' -");
  for (const TextOp& t : FourFaces())
    EXPECT_NE(text.find(t.Text), std::string::npos) << t.Text << "\n" << text;
}

// Poppler draws each text from its left end to the width layout measured,
// in every face and size.
TEST(PdfFontsTest, TextsAreDrawnWhereLayoutMeasuredThem) {
  std::vector<TextOp> texts = FourFaces();
  texts.push_back(Text("1", Face::Regular, 7, 10000, 80000));
  texts.push_back(Text("105000350000007 ±µ÷¯\xC2\xAD 104,970", Face::Regular, 6, 30000, 80000));
  texts.push_back(Text("Identificação dos Lotes: 1 2 3 4 5 6", Face::Bold, 7, 120000, 80000));
  texts.push_back(Text(std::string(30, 'W') + "H", Face::Regular, 20, 10000, 110000));
  texts.push_back(Text(std::string(50, 'i') + "l", Face::Bold, 20, 10000, 140000));
  const Page page = A4(texts);
  const test::TempFolder folder;
  constexpr int kDpi = 150;
  const test::GreyPicture poppler = test::PopplerPicture(page, kDpi, folder.Text());
  ASSERT_GT(poppler.Width, 0) << "poppler-utils (pdftoppm) is needed";
  const test::PageRaster model(page, kDpi);
  ASSERT_EQ(poppler.Width, model.Picture().Width);
  const std::vector<std::string> faults = test::TextInkFaults(poppler, model.Picture(), page, kDpi);
  for (const std::string& fault : faults)
    ADD_FAILURE() << fault;
}
#endif

// A font has no glyph for a control character, and a viewer may draw its
// missing-glyph box instead: what reaches the content is what the shared
// metrics measured, C0 controls as nothing, DEL as a blank, the C1 controls
// of the bytes Windows-1252 leaves undefined as '?'.
TEST(PdfFontsTest, ControlCharactersReachTheContentAsTheyWereMeasured) {
  const struct {
    const char* Text;
    const char* Shown;
  } cases[] = {{"Tab\there\r\n", "Tabhere"},
               {"DEL\x7F!", "DEL !"},
               {"C1 \xC2\x81\xC2\x9D", "C1 ??"},
               {"Situa\xC3\xA7\xC3\xA3o\x01", "Situa\xE7\xE3o"}};
  std::vector<TextOp> texts;
  for (const auto& c : cases) {
    texts.push_back(Text(c.Text, Face::Regular, 10, 10000, 20000 + 10000 * texts.size()));
    EXPECT_EQ(texts.back().Width, TextWidth(texts.back().Font, platform::Cp1252ToUtf8(c.Shown)))
        << c.Shown;
  }
  const test::TempFolder folder;
  const std::string pdf = WriteUncompressed(A4(texts), folder.Path() / "controls.pdf");
  for (const auto& c : cases)
    EXPECT_NE(pdf.find("(" + std::string(c.Shown) + ") Tj"), std::string::npos) << c.Shown;
}

// A font is asked for once per face, when the first text in that face
// arrives (a page-count text at Save), and never for a face no text uses.
TEST(PdfFontsTest, EachFaceUsedIsAskedForOnce) {
  std::map<Face, int> asked;
  PdfDevice device;
  device.SetFontSource([&asked](Face face) {
    ++asked[face];
    return FindSystemFont(face);
  });
  device.AddPage(A4({}));
  EXPECT_TRUE(asked.empty());
  for (int i = 0; i < 3; ++i)
    device.AddPage(A4({Text("Câmara", Face::Regular, 8, 10000, 20000),
                       Text("Total", Face::Bold, 8, 10000, 30000)}));
  EXPECT_EQ(asked, (std::map<Face, int>{{Face::Regular, 1}, {Face::Bold, 1}}));
  TextOp count = Text(std::string("Page 4 of ") + kPageCountMark, Face::BoldItalic, 8, 0, 200000);
  count.PageCountPending = true;
  count.BoxWidth = 100000;
  device.AddPage(A4({count}));
  EXPECT_EQ(asked.count(Face::BoldItalic), 0u);
  const test::TempFolder folder;
  device.Save(folder.Text() + "count.pdf", 5);
  EXPECT_EQ(asked,
            (std::map<Face, int>{{Face::Regular, 1}, {Face::Bold, 1}, {Face::BoldItalic, 1}}));
  EXPECT_EQ(asked.count(Face::Italic), 0u);
}

// A face without a font stops the document where it is first needed, with
// the source's message, and leaves no file, temporary or target.
TEST(PdfFontsTest, AMissingFontIsAnErrorAndLeavesNoFile) {
  const std::string message =
      "Erro ao gerar o PDF: nenhuma fonte Arial ou Liberation Sans (negrito) que possa ser "
      "incorporada.";
  const FontSource noBold = [&message](Face face) -> std::shared_ptr<const TrueTypeFont> {
    if (face == Face::Bold) throw Error(message);
    return FindSystemFont(face);
  };
  for (const bool pageCount : {false, true}) {
    SCOPED_TRACE(pageCount ? "a page-count text at Save" : "a text of a page");
    const test::TempFolder folder;
    const std::string target = folder.Text() + "out.pdf";
    try {
      PdfDevice device;
      device.SetFontSource(noBold);
      device.WriteTo(target);
      device.AddPage(A4({Text("Registro", Face::Regular, 8, 10000, 20000)}));
      TextOp bold = Text(std::string("Total ") + kPageCountMark, Face::Bold, 8, 10000, 30000);
      bold.PageCountPending = pageCount;
      device.AddPage(A4({bold}));
      device.Save(target, 2);
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_TRUE(fs::is_empty(folder.Path()));
  }
}

}  // namespace
}  // namespace r10::report
