// A TrueType font program read with HarfBuzz: what the PDF device needs to
// embed it (its names, style, embedding rights, the metrics of its font
// descriptor) and subsets of it holding only the glyphs a document uses.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace r10::report {

class TrueTypeFont {
 public:
  // `bytes` is a font file, or a collection and the font's index in it.
  // `origin` names where it came from, for messages. A program HarfBuzz
  // cannot read, or one with no TrueType outlines, is an r10::Error.
  TrueTypeFont(std::string bytes, unsigned index, std::string origin);
  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;

  const std::string& Origin() const { return origin_; }
  const std::string& Family() const { return family_; }
  // A PDF name: letters, digits, '-' and '_' only; never empty.
  const std::string& PostScriptName() const { return postScriptName_; }
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  // Whether the licence lets a document carry a subset of it (OS/2 fsType).
  bool MayEmbedSubset() const { return mayEmbedSubset_; }

  // In thousandths of an em, as a PDF font descriptor wants them.
  struct DescriptorMetrics {
    std::array<int, 4> BBox{};  // left, bottom, right, top
    int Ascent = 0;
    int Descent = 0;
    int CapHeight = 0;
    int ItalicAngle = 0;  // degrees, negative when leaning right
    int StemV = 0;        // from the weight class: TrueType has no stem width
  };
  const DescriptorMetrics& Metrics() const { return metrics_; }

  // The advance of a character in thousandths of an em, or -1 when the font
  // has no glyph for it.
  double Advance(char32_t character) const;
  unsigned GlyphCount() const;

  // A font program of the glyphs of `characters` (and .notdef) with a cmap
  // for them: no hinting and no layout tables, which a PDF viewer never
  // uses. r10::Error when HarfBuzz fails.
  std::string Subset(const std::vector<char32_t>& characters) const;

 private:
  struct Handles;

  std::string bytes_;
  std::string origin_;
  std::unique_ptr<Handles> hb_;
  std::string family_;
  std::string postScriptName_;
  bool bold_ = false;
  bool italic_ = false;
  bool mayEmbedSubset_ = true;
  DescriptorMetrics metrics_;
};

}  // namespace r10::report
