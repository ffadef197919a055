// Installed fonts through fontconfig, as every Linux program finds them.
#include <fontconfig/fontconfig.h>
#include <fstream>

#include "platform/Text.h"
#include "report/SystemFonts.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig 2.14 loses a few bytes while it parses its configuration, once
// per process, in code built without frame pointers: the sanitizer sees only
// the library, so the library is excused. Our own fontconfig objects are
// released by Pattern below.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace r10::report {
namespace {

struct Pattern {
  FcPattern* p;
  explicit Pattern(FcPattern* pattern) : p(pattern) {}
  ~Pattern() {
    if (p) FcPatternDestroy(p);
  }
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
};

}  // namespace

std::optional<InstalledFont> LoadSystemFont(std::string_view family, bool bold, bool italic) {
  // The process's configuration, loaded once and kept: a host may use it too.
  if (!FcInit()) return std::nullopt;
  const std::string name(family);
  Pattern wanted(FcPatternCreate());
  if (!wanted.p) return std::nullopt;
  FcPatternAddString(wanted.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(wanted.p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted.p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(wanted.p, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, wanted.p, FcMatchPattern);
  FcDefaultSubstitute(wanted.p);
  FcResult result = FcResultNoMatch;
  // The closest font installed, which is another family when the one asked
  // for is missing (Arial's alias is Liberation Sans): that is not read.
  Pattern match(FcFontMatch(nullptr, wanted.p, &result));
  if (!match.p) return std::nullopt;
  bool named = false;
  FcChar8* matched = nullptr;
  for (int n = 0; !named && FcPatternGetString(match.p, FC_FAMILY, n, &matched) == FcResultMatch;
       ++n)
    named = platform::SameText(reinterpret_cast<const char*>(matched), family);
  FcChar8* file = nullptr;
  int index = 0;
  if (!named || FcPatternGetString(match.p, FC_FILE, 0, &file) != FcResultMatch) {
    return std::nullopt;
  }
  FcPatternGetInteger(match.p, FC_INDEX, 0, &index);
  InstalledFont font;
  font.Origin = reinterpret_cast<const char*>(file);
  std::ifstream in(font.Origin, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) return std::nullopt;
  font.Bytes.resize(static_cast<std::size_t>(size));
  if (!in.seekg(0).read(font.Bytes.data(), size)) return std::nullopt;
  font.Index = static_cast<unsigned>(index & 0xFFFF);  // the upper bits name a variation
  return font;
}

}  // namespace r10::report
