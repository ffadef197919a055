// The fonts the PDF device embeds, one per face: Arial where the system has
// it, else Liberation Sans, its metric-compatible free twin (Debian's
// fonts-liberation). Layout measures every text with Arial's widths
// (FontMetrics.h), so either draws what layout placed; any other font would
// not, and is never taken in their place.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "report/FontMetrics.h"
#include "report/TrueTypeFont.h"

namespace r10::report {

// What a system has installed under a family name in a style: the bytes of
// its font file (or collection and index), and where they came from. A
// system that substitutes another font for a missing one may return that:
// the choice below checks what it got.
struct InstalledFont {
  std::string Bytes;
  unsigned Index = 0;
  std::string Origin;
};
using FontLoader =
    std::function<std::optional<InstalledFont>(std::string_view family, bool bold, bool italic)>;

// The first of Arial and Liberation Sans that `load` finds in the face's
// style and whose licence allows embedding a subset. r10::Error naming the
// face and, per family, why it was passed over, when there is none.
std::shared_ptr<const TrueTypeFont> ChooseFont(Face face, const FontLoader& load);

// ChooseFont over the system's fonts: fontconfig natively, GDI on Windows
// (the TrueType data of the font GDI selects).
std::shared_ptr<const TrueTypeFont> FindSystemFont(Face face);
std::optional<InstalledFont> LoadSystemFont(std::string_view family, bool bold, bool italic);

// Where the PDF device gets the font of a face; FindSystemFont unless a
// host or a test sets another.
using FontSource = std::function<std::shared_ptr<const TrueTypeFont>(Face)>;

}  // namespace r10::report
