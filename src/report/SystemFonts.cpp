/*
 * Picks the font to embed for a face by trying two families in order and returning the first that
 * parses, bears the family name asked for, has the right style and permits a subset. Each refusal
 * adds its reason to a list, which becomes part of the error when both families fail.
 * FindSystemFont runs the same choice over the system's loader.
 */
#include "report/SystemFonts.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::report {
namespace {

const char* StyleName(Face face) {
  switch (face) {
    case Face::Regular:
      return "normal";
    case Face::Bold:
      return "negrito";
    case Face::Italic:
      return "itálico";
    case Face::BoldItalic:
      return "negrito itálico";
  }
  return "normal";
}

}  // namespace

std::shared_ptr<const TrueTypeFont> ChooseFont(Face face, const FontLoader& load) {
  const bool bold = IsBold(face), italic = IsItalic(face);
  std::string reasons;
  for (const char* family : {"Arial", "Liberation Sans"}) {
    std::string reason;
    if (std::optional<InstalledFont> installed = load(family, bold, italic)) {
      try {
        // The bytes are moved but the origin is copied, because the handler below still names it.
        auto font = std::make_shared<const TrueTypeFont>(std::move(installed->Bytes),
                                                         installed->Index, installed->Origin);
        if (!platform::SameText(font->Family(), family)) {
          reason = "não instalada (o sistema oferece " + font->Family() + ")";
        } else if (font->Bold() != bold || font->Italic() != italic) {
          reason = std::string("sem o estilo ") + StyleName(face);
        } else if (!font->MayEmbedSubset()) {
          reason = "a licença não permite incorporá-la";
        } else {
          return font;
        }
      } catch (const Error&) {
        // A file that does not parse only rules out this family; the loop goes on to the next.
        reason = "\"" + installed->Origin + "\" não é uma fonte TrueType";
      }
    } else {
      reason = "não instalada";
    }
    reasons += (reasons.empty() ? "" : "; ") + std::string(family) + ": " + reason;
  }
  throw Error(std::string("Erro ao gerar o PDF: nenhuma fonte Arial ou Liberation Sans (") +
              StyleName(face) + ") que possa ser incorporada (" + reasons +
              "). Instale a Arial ou o pacote fonts-liberation.");
}

std::shared_ptr<const TrueTypeFont> FindSystemFont(Face face) {
  return ChooseFont(face, LoadSystemFont);
}

}  // namespace r10::report
