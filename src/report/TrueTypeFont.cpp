/*
 * Wraps one TrueType font through HarfBuzz: the constructor checks it and reads its names, style,
 * embedding permission and metrics, Advance measures single characters, and Subset builds a
 * smaller font file for a set of characters. All of them work on the face and font kept in
 * Handles, which read the bytes held by this object. Metrics and advances are in thousandths of an
 * em, whatever the font's own units.
 */
#include "report/TrueTypeFont.h"

#include <hb.h>

#include <cmath>
#include <hb-ot.h>
#include <hb-subset.h>

#include "platform/Error.h"

namespace r10::report {
namespace {

// HarfBuzz objects released on every path.
struct Blob {
  hb_blob_t* blob;
  explicit Blob(hb_blob_t* b) : blob(b) {}
  ~Blob() { hb_blob_destroy(blob); }
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;

  // The view points into the blob and is valid only while the blob lives.
  std::string_view Bytes() const {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    return data ? std::string_view(data, length) : std::string_view();
  }
};

// Big-endian fields of a table; 0 past its end.
std::uint16_t U16(std::string_view table, std::size_t offset) {
  if (offset + 2 > table.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(table[offset]) << 8 |
                                    static_cast<unsigned char>(table[offset + 1]));
}
int S16(std::string_view table, std::size_t offset) {
  return static_cast<std::int16_t>(U16(table, offset));
}

std::string Name(hb_face_t* face, hb_ot_name_id_t id) {
  // The first call only asks for the length, which excludes the terminator. The second is given
  // room for it and sets size to the length written, so the resize drops the terminator again.
  unsigned size = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
  if (size == 0) return {};
  std::string text(size + 1, '\0');
  ++size;
  hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, text.data());
  text.resize(size);
  return text;
}

// fsType bits: restricted licence, no subsetting, bitmaps only.
constexpr std::uint16_t kRestricted = 0x0002, kNoSubsetting = 0x0100, kBitmapOnly = 0x0200;

}  // namespace

// Held by pointer and filled step by step. When the constructor throws, the finished hb_ member
// still releases both handles, although the destructor of TrueTypeFont does not run.
struct TrueTypeFont::Handles {
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  ~Handles() {
    hb_font_destroy(font);
    hb_face_destroy(face);
  }
};

TrueTypeFont::TrueTypeFont(std::string bytes, unsigned index, std::string origin)
    : bytes_(std::move(bytes)), origin_(std::move(origin)), hb_(std::make_unique<Handles>()) {
  {
    // The face reads the bytes in place: they stay with this object.
    Blob blob(hb_blob_create(bytes_.data(), static_cast<unsigned>(bytes_.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    // The face takes its own reference to the blob, so the local one may go at the end of this
    // scope.
    hb_->face = hb_face_create(blob.blob, index);
  }
  hb_->font = hb_font_create(hb_->face);
  const Blob glyf(hb_face_reference_table(hb_->face, HB_TAG('g', 'l', 'y', 'f')));
  const Blob head(hb_face_reference_table(hb_->face, HB_TAG('h', 'e', 'a', 'd')));
  const unsigned upem = hb_face_get_upem(hb_->face);
  // A font with CFF outlines has no glyf table and is turned away here. The 54 bytes are a whole
  // head table, so the fixed offsets read from it below lie inside it.
  if (hb_face_get_glyph_count(hb_->face) == 0 || glyf.Bytes().empty() || head.Bytes().size() < 54 ||
      upem == 0) {
    throw Error("Erro ao gerar o PDF: \"" + origin_ + "\" não é uma fonte TrueType.");
  }
  family_ = Name(hb_->face, HB_OT_NAME_ID_FONT_FAMILY);
  for (const char c : Name(hb_->face, HB_OT_NAME_ID_POSTSCRIPT_NAME)) {
    // Other characters are dropped, not replaced: "Foo Bar-Bold" becomes "FooBar-Bold".
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || (c >= '0' && c <= '9') || c == '-' || c == '_') postScriptName_ += c;
  }
  if (postScriptName_.empty()) postScriptName_ = "Font";

  const std::string_view h = head.Bytes();
  const std::uint16_t macStyle = U16(h, 44);
  bold_ = (macStyle & 1) != 0;
  italic_ = (macStyle & 2) != 0;

  const Blob os2(hb_face_reference_table(hb_->face, HB_TAG('O', 'S', '/', '2')));
  const std::string_view o = os2.Bytes();
  // Reads as 0 when the font has no OS/2 table, which counts as no restriction.
  const std::uint16_t fsType = U16(o, 8);
  mayEmbedSubset_ = (fsType & (kRestricted | kNoSubsetting | kBitmapOnly)) == 0;

  // With 2048 units per em, 1466 units give 716. The parameter is a double because upem is
  // unsigned: integer arithmetic would turn a negative descent into a huge number.
  const auto perMille = [upem](double units) {
    return static_cast<int>(std::lround(units * 1000 / upem));
  };
  metrics_.BBox = {perMille(S16(h, 36)), perMille(S16(h, 38)), perMille(S16(h, 40)),
                   perMille(S16(h, 42))};
  hb_position_t value = 0;
  if (hb_ot_metrics_get_position(hb_->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value))
    metrics_.Ascent = perMille(value);
  if (hb_ot_metrics_get_position(hb_->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value))
    metrics_.Descent = perMille(value);
  // A cap height that is missing or not positive is replaced by the ascent, so Ascent must be set
  // first.
  metrics_.CapHeight =
      hb_ot_metrics_get_position(hb_->font, HB_OT_METRICS_TAG_CAP_HEIGHT, &value) && value > 0
          ? perMille(value)
          : metrics_.Ascent;
  metrics_.ItalicAngle =
      static_cast<int>(std::lround(hb_style_get_value(hb_->font, HB_STYLE_TAG_SLANT_ANGLE)));
  // The usual estimate from the weight class (400: 87, 700: 166).
  const double weight = o.size() >= 6 ? U16(o, 4) : (bold_ ? 700 : 400);
  // The square is truncated, not rounded: for 400, 6.15 squared is 37.87 and adds 37.
  metrics_.StemV = 50 + static_cast<int>(weight / 65 * (weight / 65));
}

// Defined here because destroying hb_ needs the complete Handles type, which the header does not
// have.
TrueTypeFont::~TrueTypeFont() = default;

// Returns -1 for a character the font lacks, which keeps it apart from a glyph of zero width. An
// advance of 1139 units at 2048 per em gives about 556.15.
double TrueTypeFont::Advance(char32_t character) const {
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(hb_->font, character, &glyph)) return -1;
  return hb_font_get_glyph_h_advance(hb_->font, glyph) * 1000.0 / hb_face_get_upem(hb_->face);
}

unsigned TrueTypeFont::GlyphCount() const {
  return hb_face_get_glyph_count(hb_->face);
}

std::string TrueTypeFont::Subset(const std::vector<char32_t>& characters) const {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input == nullptr) throw Error("Erro ao gerar o PDF: memória insuficiente.");
  // The set belongs to the input and is released with it.
  hb_set_t* unicodes = hb_subset_input_unicode_set(input);
  for (const char32_t c : characters)
    hb_set_add(unicodes, c);
  // Viewers scale outlines without the hinting instructions, which would
  // triple the size of each font.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag :
       {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
        HB_TAG('k', 'e', 'r', 'n'), HB_TAG('h', 'd', 'm', 'x'), HB_TAG('L', 'T', 'S', 'H'),
        HB_TAG('V', 'D', 'M', 'X'), HB_TAG('g', 'a', 's', 'p'), HB_TAG('D', 'S', 'I', 'G')})
    hb_set_add(drop, tag);
  hb_face_t* subset = hb_subset_or_fail(hb_->face, input);
  // Released before the check, so the throw below leaks nothing.
  hb_subset_input_destroy(input);
  if (subset == nullptr) {
    throw Error("Erro ao gerar o PDF: não foi possível reduzir a fonte \"" + origin_ + "\".");
  }
  const Blob program(hb_face_reference_blob(subset));
  hb_face_destroy(subset);
  // Copied, because the blob is released on return.
  return std::string(program.Bytes());
}

}  // namespace r10::report
