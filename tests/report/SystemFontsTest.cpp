/*
 * Checks which font ChooseFont settles on for a face, and what its error says when there is none.
 * A FakeSystem stands for the installed fonts: its loader answers a family and style with prepared
 * bytes, which may deliberately be of another family, style or licence than the key says.
 * ChooseFont has to judge the font by those bytes, and passes from Arial to Liberation Sans when
 * they do not suit. The last test runs the real LoadSystemFont and needs Liberation Sans
 * installed.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "report/FontBytes.h"
#include "report/SystemFonts.h"

namespace r10::report {
namespace {

using testing::LiberationSans;
using testing::WithFamily;
using testing::WithFsType;

// What a system has: the bytes a family gives in a style ("Arial" and
// "Arial bold"); anything else is missing.
class FakeSystem {
 public:
  void Install(const std::string& key, std::string bytes) { fonts_[key] = std::move(bytes); }
  // The loader keeps a pointer to this object, so the FakeSystem must outlive it.
  FontLoader Loader() {
    return [this](std::string_view family, bool bold, bool italic) -> std::optional<InstalledFont> {
      // Builds the key in the order family, bold, italic; Install must be given the same spelling,
      // such as "Arial bold italic", or the font counts as missing.
      std::string key(family);
      if (bold) key += " bold";
      if (italic) key += " italic";
      asked_.push_back(key);
      const auto it = fonts_.find(key);
      if (it == fonts_.end()) return std::nullopt;
      // The error messages quote this origin, so the expected texts below depend on its form.
      return InstalledFont{it->second, 0, "/fontes/" + key + ".ttf"};
    };
  }
  const std::vector<std::string>& Asked() const { return asked_; }

 private:
  std::map<std::string, std::string> fonts_;
  std::vector<std::string> asked_;
};

// Arial where the system has it, else Liberation Sans; never a font in the
// wrong style, of another family or whose licence forbids embedding.
TEST(SystemFontsTest, ArialIsChosenWhereTheSystemHasItElseLiberationSans) {
  // Both Arials are Liberation Sans with the family name replaced, so the tests need no real
  // Arial; glyphs and style stay those of the source font.
  const std::string regular = LiberationSans(), bold = LiberationSans(true, false);
  const std::string arial = WithFamily(regular, "Arial"), arialBold = WithFamily(bold, "Arial");
  // Each case but the first two spoils Arial in one way: a licence that forbids embedding
  // (0x0002), regular bytes under the bold key, Liberation Sans under Arial's key, or bytes that
  // are no font. None of these may end the search with an error while Liberation Sans is still to
  // be tried.
  const struct {
    const char* Name;
    Face Wanted;
    std::map<std::string, std::string> Installed;
    std::string Family;  // chosen
  } cases[] = {
      {"Arial installed", Face::Regular, {{"Arial", arial}, {"Liberation Sans", regular}}, "Arial"},
      {"only Liberation Sans", Face::Bold, {{"Liberation Sans bold", bold}}, "Liberation Sans"},
      {"Arial forbids embedding",
       Face::Bold,
       {{"Arial bold", WithFsType(arialBold, 0x0002)}, {"Liberation Sans bold", bold}},
       "Liberation Sans"},
      {"Arial only in another style (synthesised bold)",
       Face::Bold,
       {{"Arial bold", arial}, {"Liberation Sans bold", bold}},
       "Liberation Sans"},
      {"the system substitutes Liberation Sans for Arial",
       Face::Regular,
       {{"Arial", regular}, {"Liberation Sans", regular}},
       "Liberation Sans"},
      {"Arial broken",
       Face::Regular,
       {{"Arial", "?"}, {"Liberation Sans", regular}},
       "Liberation Sans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeSystem system;
    for (const auto& [key, bytes] : c.Installed)
      system.Install(key, bytes);
    const auto font = ChooseFont(c.Wanted, system.Loader());
    EXPECT_EQ(font->Family(), c.Family);
    EXPECT_EQ(font->Bold(), IsBold(c.Wanted));
    EXPECT_TRUE(font->MayEmbedSubset());
  }
}

// The message gives one reason per family, in the order they are tried. In the last case the bytes
// under Arial's key are wrong twice, in family and for want of bold, and the family is what gets
// reported; Liberation Sans has the right family, so there the missing style is named. In the
// second case 0x0200 permits embedding bitmaps only, which rules out an outline font.
TEST(SystemFontsTest, WithNeitherFontTheErrorSaysWhyEachWasPassedOver) {
  const std::string italic = LiberationSans(false, true);
  const struct {
    const char* Name;
    Face Wanted;
    std::map<std::string, std::string> Installed;
    std::string Message;
  } cases[] = {
      {"nothing installed",
       Face::Bold,
       {},
       "Erro ao gerar o PDF: nenhuma fonte Arial ou Liberation Sans (negrito) que possa ser "
       "incorporada (Arial: não instalada; Liberation Sans: não instalada). Instale a Arial ou o "
       "pacote fonts-liberation."},
      {"another family, a licence, a broken file",
       Face::Italic,
       {{"Arial italic", WithFsType(WithFamily(italic, "Arial"), 0x0200)},
        {"Liberation Sans italic", "not a font"}},
       "Erro ao gerar o PDF: nenhuma fonte Arial ou Liberation Sans (itálico) que possa ser "
       "incorporada (Arial: a licença não permite incorporá-la; Liberation Sans: "
       "\"/fontes/Liberation Sans italic.ttf\" não é uma fonte TrueType). Instale a Arial ou o "
       "pacote fonts-liberation."},
      {"only other styles",
       Face::BoldItalic,
       {{"Arial bold italic", italic}, {"Liberation Sans bold italic", italic}},
       "Erro ao gerar o PDF: nenhuma fonte Arial ou Liberation Sans (negrito itálico) que possa "
       "ser incorporada (Arial: não instalada (o sistema oferece Liberation Sans); Liberation "
       "Sans: sem o estilo negrito itálico). Instale a Arial ou o pacote fonts-liberation."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeSystem system;
    for (const auto& [key, bytes] : c.Installed)
      system.Install(key, bytes);
    try {
      ChooseFont(c.Wanted, system.Loader());
      // Reached only if ChooseFont returns, which must count as a failure, since the catch below
      // would then check nothing.
      ADD_FAILURE() << "chosen";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

// The system's own loader: the family asked for in the style asked for, and
// nothing (not the substitute a system offers) for a family it lacks.
TEST(SystemFontsTest, TheSystemLoaderReadsOnlyTheFamilyAskedFor) {
  // The bytes are parsed and the font itself is asked for its family and style, since a substitute
  // would otherwise pass unnoticed. All four styles are loaded because each could be mapped to a
  // wrong file on its own.
  for (const bool bold : {false, true}) {
    for (const bool italic : {false, true}) {
      const std::optional<InstalledFont> installed =
          LoadSystemFont("Liberation Sans", bold, italic);
      // An assertion that ends the test, as the lines after it dereference the optional.
      ASSERT_TRUE(installed) << "fonts-liberation is needed";
      const TrueTypeFont font(installed->Bytes, installed->Index, installed->Origin);
      EXPECT_EQ(font.Family(), "Liberation Sans") << installed->Origin;
      EXPECT_EQ(font.Bold(), bold) << installed->Origin;
      EXPECT_EQ(font.Italic(), italic) << installed->Origin;
    }
  }
  EXPECT_FALSE(LoadSystemFont("Fonte Que Não Existe", false, false));
}

}  // namespace
}  // namespace r10::report
