#include "report/PdfDevice.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"
#include "report/Generator.h"
#include "report/PdfFonts.h"
#include "report/PdfWriter.h"
#include "report/Report.h"

namespace r10::report {
namespace {

constexpr int kFaces = 4;
constexpr Colour kUnknown = 0xFFFFFFFF;  // no colour set yet in this stream

// Content streams are written in tenths of a point (one "0.1 0 0 0.1 0 0 cm"
// per page), so every coordinate is a short integer. Micrometres to tenths
// of a point, rounded half away from zero.
std::int64_t ToUnits(Micro micro) {
  const std::int64_t scaled = static_cast<std::int64_t>(micro) * 720;
  return scaled >= 0 ? (scaled + 12700) / 25400 : -((12700 - scaled) / 25400);
}

// The Windows-1252 bytes a text shows, as the shared metrics measure it: C0
// controls have no width and are left out (a font has no glyph for them, a
// viewer would draw its missing-glyph box), DEL is as wide as a blank, and
// the C1 controls of the bytes Windows-1252 leaves undefined are '?'.
std::string Encoded(const std::string& text) {
  bool plain = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    plain = plain && byte >= 0x20 && byte < 0x7F;
  }
  if (plain) return text;
  std::string encoded = platform::Utf8ToCp1252(text);
  std::erase_if(encoded, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  for (char& c : encoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x7F) c = ' ';
    if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) c = '?';
  }
  return encoded;
}

// Writes one content stream, tracking the graphics state so that runs of
// texts and of same-coloured rectangles (only filled or only outlined) cost no
// repeated operators.
class ContentWriter {
 public:
  enum class Path { None, Stroke, Fill, FillStroke };

  ContentWriter(std::string& out, std::int64_t pageHeight, std::array<UsedCodes, kFaces>& used,
                std::map<const Picture*, int>& imageIds)
      : out_(out), pageHeight_(pageHeight), used_(used), imageIds_(imageIds) {}

  // At the start of a page: PDF's defaults are black and a width of 1.
  void AssumeDefaults() {
    fill_ = stroke_ = kBlack;
    lineWidth_ = 1;
  }

  void Draw(const RectOp& r) {
    EndText();
    const bool outline = r.PenWidth > 0;
    if (!r.Filled && !outline) return;
    const Path kind = r.Filled && outline ? Path::FillStroke : r.Filled ? Path::Fill : Path::Stroke;
    BeginPath(kind, r.Brush, r.Pen, r.PenWidth);
    const std::int64_t x = ToUnits(r.X), y = ToUnits(r.Y), w = ToUnits(r.X + r.W) - x,
                       h = ToUnits(r.Y + r.H) - y;
    Numbers({x, pageHeight_ - y - h, w, h});
    out_ += "re\n";
  }

  void Draw(const LineOp& l) {
    EndText();
    BeginPath(Path::Stroke, 0, l.Color, l.Weight);
    Numbers({ToUnits(l.X1), pageHeight_ - ToUnits(l.Y1)});
    out_ += "m ";
    Numbers({ToUnits(l.X2), pageHeight_ - ToUnits(l.Y2)});
    out_ += "l\n";
  }

  void Draw(const ImageOp& i) {
    if (!i.Image || i.Image->Width <= 0 || i.Image->Height <= 0) return;
    EndText();
    FlushPath();
    const auto it = imageIds_.find(i.Image.get());
    if (it == imageIds_.end()) return;  // registered by the device before drawing
    const std::int64_t x = ToUnits(i.X), y = ToUnits(i.Y), w = ToUnits(i.X + i.W) - x,
                       h = ToUnits(i.Y + i.H) - y;
    out_ += "q ";
    Numbers({w, 0, 0, h, x, pageHeight_ - y - h});
    out_ += "cm /I";
    AppendInt(out_, it->second);
    out_ += " Do Q\n";
  }

  void Draw(const TextOp& t) {
    if (t.Text.empty()) return;
    FlushPath();
    if (t.Clipped) {
      DrawClipped(t);
      return;
    }
    const std::string text = Encoded(t.Text);
    if (text.empty()) return;
    if (!inText_) {
      out_ += "BT\n";
      inText_ = true;
      lineX_ = lineY_ = 0;
    }
    const int face = static_cast<int>(t.Font.face);
    if (face != font_ || t.Font.sizeCentiPt != fontSize_) {
      out_ += "/F";
      AppendInt(out_, face + 1);
      out_.push_back(' ');
      AppendFixed(out_, t.Font.sizeCentiPt, 1);  // centipoints to tenths of a point
      out_ += " Tf\n";
      font_ = face;
      fontSize_ = t.Font.sizeCentiPt;
    }
    SetFill(t.Color);
    // Td moves relative to the start of the previous line.
    const std::int64_t x = ToUnits(t.X), y = pageHeight_ - ToUnits(t.Baseline);
    Numbers({x - lineX_, y - lineY_});
    out_ += "Td ";
    lineX_ = x;
    lineY_ = y;
    used_[static_cast<std::size_t>(face)].Add(text);
    AppendLiteralString(out_, text);
    out_ += " Tj\n";
  }

  void Finish() {
    EndText();
    FlushPath();
  }

 private:
  void Numbers(std::initializer_list<std::int64_t> values) {
    for (const std::int64_t v : values) {
      AppendInt(out_, v);
      out_.push_back(' ');
    }
  }

  void Colour3(Colour c) {
    AppendChannel(out_, RedOf(c));
    out_.push_back(' ');
    AppendChannel(out_, GreenOf(c));
    out_.push_back(' ');
    AppendChannel(out_, BlueOf(c));
  }

  void SetFill(Colour c) {
    if (fill_ == c) return;
    Colour3(c);
    out_ += " rg\n";
    fill_ = c;
  }

  static std::int64_t WidthUnits(Micro width) { return std::max<std::int64_t>(1, ToUnits(width)); }

  void SetStroke(Colour c, Micro width) {
    if (stroke_ != c) {
      Colour3(c);
      out_ += " RG\n";
      stroke_ = c;
    }
    const std::int64_t units = WidthUnits(width);
    if (lineWidth_ != units) {
      AppendInt(out_, units);
      out_ += " w\n";
      lineWidth_ = units;
    }
  }

  void FlushPath() {
    switch (path_) {
      case Path::None:
        return;
      case Path::Stroke:
        out_ += "S\n";
        break;
      case Path::Fill:
        out_ += "f\n";
        break;
      case Path::FillStroke:
        out_ += "B\n";
        break;
    }
    path_ = Path::None;
  }

  void EndText() {
    if (inText_) out_ += "ET\n";
    inText_ = false;
  }

  // Starts or continues a path of the given kind with the given colours.
  void BeginPath(Path kind, Colour brush, Colour pen, Micro penWidth) {
    const bool fills = kind == Path::Fill || kind == Path::FillStroke;
    const bool strokes = kind == Path::Stroke || kind == Path::FillStroke;
    const bool fillChanges = fills && fill_ != brush;
    const bool strokeChanges = strokes && (stroke_ != pen || lineWidth_ != WidthUnits(penWidth));
    // A filled and outlined box is painted alone: PDF fills all of a path's
    // rectangles before it strokes any, so a later box's fill would not cover
    // an earlier box's outline as it does in element order.
    if (path_ != kind || kind == Path::FillStroke || fillChanges || strokeChanges) FlushPath();
    if (fills) SetFill(brush);
    if (strokes) SetStroke(pen, penWidth);
    path_ = kind;
  }

  // A text cut at its box: its own saved graphics state with a clipping
  // path. What the state restore undoes, the tracked state forgets too.
  void DrawClipped(const TextOp& t) {
    EndText();
    const int oldFont = font_;
    const std::int32_t oldSize = fontSize_;
    const Colour oldFill = fill_;
    const std::int64_t x = ToUnits(t.ClipX), y = ToUnits(t.ClipY),
                       w = ToUnits(t.ClipX + t.ClipW) - x, h = ToUnits(t.ClipY + t.ClipH) - y;
    out_ += "q ";
    Numbers({x, pageHeight_ - y - h, w, h});
    out_ += "re W n\n";
    TextOp unclipped = t;
    unclipped.Clipped = false;
    Draw(unclipped);
    EndText();
    out_ += "Q\n";
    font_ = oldFont;
    fontSize_ = oldSize;
    fill_ = oldFill;
  }

  std::string& out_;
  std::int64_t pageHeight_;  // units
  std::array<UsedCodes, kFaces>& used_;
  std::map<const Picture*, int>& imageIds_;
  bool inText_ = false;
  std::int64_t lineX_ = 0, lineY_ = 0;
  int font_ = -1;
  std::int32_t fontSize_ = -1;
  Colour fill_ = kUnknown, stroke_ = kUnknown;
  std::int64_t lineWidth_ = -1;
  Path path_ = Path::None;
};

// A FIFO, a device or a folder named as the output would be replaced by a
// regular file, and a device node lost with it: refused before anything is
// written. (A link to a regular file is followed and passes.)
void CheckRegularTarget(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(platform::PathFromUtf8(path), error);
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw Error("Não foi possível gravar o arquivo \"" + path + "\": não é um arquivo comum.");
  }
}

// "Could not write the file", with the system's reason when there is one.
std::string WriteFailure(const std::string& path, const std::string& reason) {
  return "Não foi possível gravar o arquivo \"" + path + "\"" +
         (reason.empty() ? std::string() : ": " + reason) + ".";
}

void AppendPoints(std::string& out, Micro micro) {
  // Four decimals of a point: far below anything a viewer shows.
  AppendFixed(out, (static_cast<std::int64_t>(micro) * 720000 + 12700) / 25400, 4);
}

}  // namespace

struct PdfDevice::Impl {
  // Stream data as it will be written: compressed or not as compression was
  // set when it was made.
  struct Data {
    std::string bytes;
    bool deflated = false;

    const char* Filter() const { return deflated ? "/Filter /FlateDecode" : ""; }
  };
  struct StoredPage {
    Micro width = 0;
    Micro height = 0;
    Data content;     // empty once written to the file
    int written = 0;  // the content's object number when it is in the file
    Data late;        // the texts waiting for the page count, made at Save
  };
  struct StoredImage {
    std::shared_ptr<const Picture> picture;  // keeps the key's address unique
    Data pixels;
  };
  struct Pending {
    std::size_t page;
    TextOp text;
  };

  std::string title;
  bool compress = true;
  Deflater deflater;
  std::string scratch;  // the page being drawn
  std::vector<StoredPage> pages;
  std::vector<StoredImage> images;
  std::map<const Picture*, int> imageIds;  // 1-based into images
  std::vector<Pending> pending;
  std::array<UsedCodes, kFaces> used;
  // The font of each face, found when its first text arrives.
  FontSource fontSource = FindSystemFont;
  std::array<std::shared_ptr<const TrueTypeFont>, kFaces> fonts;
  // Named before the pages came: the file they go to as they arrive (a
  // temporary beside the target until Save moves it over).
  std::unique_ptr<PdfFile> file;
  std::FILE* raw = nullptr;  // the file PdfFile writes, until it closes it
  TemporaryFile temporary;

  ~Impl() { Discard(); }
  // A temporary of its own beside the target.
  void Open(const std::string& path) {
    CheckRegularTarget(path);
    temporary = CreateTemporaryBeside(path);
    if (!temporary.File) throw Error(WriteFailure(path, temporary.Reason));
    raw = temporary.File;
    file = std::make_unique<PdfFile>(raw);
  }
  // Closes and removes the temporary of a file that was never saved.
  void Discard() {
    if (!file) return;
    file.reset();
    raw = nullptr;
    DiscardTemporary(temporary);
  }

  Data Packed(std::string_view bytes) {
    if (compress) return {deflater.Compress(bytes), true};
    return {std::string(bytes), false};
  }

  void Register(const ImageOp& i) {
    if (!i.Image || i.Image->Width <= 0 || i.Image->Height <= 0) return;
    if (imageIds.count(i.Image.get())) return;
    const Picture& p = *i.Image;
    const std::size_t size =
        static_cast<std::size_t>(p.Width) * static_cast<std::size_t>(p.Height) * 3;
    if (p.Rgb.size() < size) throw Error("Erro ao gerar o PDF: imagem incompleta.");
    images.push_back(
        {i.Image, Packed(std::string_view(reinterpret_cast<const char*>(p.Rgb.data()), size))});
    imageIds.emplace(i.Image.get(), static_cast<int>(images.size()));
  }

  // Finds the fonts of the faces the texts so far use: a missing font is an
  // error at the first page that needs it, not after the last.
  void FindFonts() {
    for (std::size_t face = 0; face < fonts.size(); ++face) {
      if (fonts[face] || used[face].Empty()) continue;
      fonts[face] = fontSource(static_cast<Face>(face));
      if (!fonts[face]) throw Error("Erro ao gerar o PDF: fonte não encontrada.");
    }
  }

  // The page-count texts: a second content stream of their page, drawn
  // after the first, whose colours and font it cannot know.
  void DrawPageCounts(int pageCount);
  // Takes the file; false when it could not be written.
  bool WriteFile(PdfFile& pdf);
};

PdfDevice::PdfDevice() : impl_(std::make_unique<Impl>()) {}

PdfDevice::~PdfDevice() = default;

void PdfDevice::SetTitle(const std::string& title) {
  impl_->title = title;
}

void PdfDevice::SetCompression(bool compress) {
  impl_->compress = compress;
}

void PdfDevice::SetFontSource(FontSource source) {
  impl_->fontSource = std::move(source);
}

void PdfDevice::AddPage(const Page& page) {
  Impl& d = *impl_;
  const std::size_t index = d.pages.size();
  d.scratch.clear();
  d.scratch += "0.1 0 0 0.1 0 0 cm\n";
  ContentWriter writer(d.scratch, ToUnits(page.Height), d.used, d.imageIds);
  writer.AssumeDefaults();
  for (const DrawOp& op : page.Ops) {
    if (const auto* text = std::get_if<TextOp>(&op); text && text->PageCountPending) {
      d.pending.push_back({index, *text});
      continue;
    }
    if (const auto* image = std::get_if<ImageOp>(&op)) d.Register(*image);
    std::visit([&writer](const auto& o) { writer.Draw(o); }, op);
  }
  writer.Finish();
  d.FindFonts();
  Impl::StoredPage stored{page.Width, page.Height, d.Packed(d.scratch), 0, {}};
  if (d.file) {
    stored.written = d.file->Reserve();
    d.file->Stream(stored.written, stored.content.Filter(), stored.content.bytes);
    std::string().swap(stored.content.bytes);  // gives the buffer back
  }
  d.pages.push_back(std::move(stored));
}

void PdfDevice::WriteTo(const std::string& path) {
  Impl& d = *impl_;
  if (d.file || !d.pages.empty()) throw Error("Erro ao gerar o PDF: o arquivo já foi escolhido.");
  d.Open(path);
}

const std::string& PdfDevice::Temporary() const {
  return impl_->temporary.Path;
}

void PdfDevice::Impl::DrawPageCounts(int pageCount) {
  std::size_t at = 0;
  while (at < pending.size()) {
    const std::size_t page = pending[at].page;
    scratch.clear();
    ContentWriter writer(scratch, ToUnits(pages[page].height), used, imageIds);
    for (; at < pending.size() && pending[at].page == page; ++at) {
      ResolvePageCount(pending[at].text, pageCount);
      writer.Draw(pending[at].text);
    }
    writer.Finish();
    pages[page].late = Packed(scratch);
  }
  pending.clear();
  FindFonts();
}

bool PdfDevice::Impl::WriteFile(PdfFile& pdf) {
  const int catalog = pdf.Reserve(), tree = pdf.Reserve(), info = pdf.Reserve(),
            resources = pdf.Reserve();
  std::string body;

  body = "<< /Type /Catalog /Pages ";
  AppendInt(body, tree);
  body += " 0 R >>";
  pdf.Object(catalog, body);

  body = "<< /Producer (R10)";
  if (!title.empty()) {
    body += " /Title ";
    AppendTextString(body, title);
  }
  body += " >>";
  pdf.Object(info, body);

  body = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
  for (int face = 0; face < kFaces; ++face) {
    const std::size_t index = static_cast<std::size_t>(face);
    if (used[index].Empty()) continue;
    const int number = WriteEmbeddedFont(pdf, static_cast<Face>(face), *fonts[index], used[index],
                                         compress ? &deflater : nullptr);
    body += " /F";
    AppendInt(body, face + 1);
    body.push_back(' ');
    AppendInt(body, number);
    body += " 0 R";
  }
  body += " >> /XObject <<";
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int number = pdf.Reserve();
    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    AppendInt(dictionary, images[i].picture->Width);
    dictionary += " /Height ";
    AppendInt(dictionary, images[i].picture->Height);
    dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    dictionary += images[i].pixels.Filter();
    pdf.Stream(number, dictionary, images[i].pixels.bytes);
    body += " /I";
    AppendInt(body, static_cast<std::int64_t>(i + 1));
    body.push_back(' ');
    AppendInt(body, number);
    body += " 0 R";
  }
  body += " >> >>";
  pdf.Object(resources, body);

  std::string kids;
  for (const StoredPage& page : pages) {
    const int number = pdf.Reserve();
    const int content = page.written != 0 ? page.written : pdf.Reserve();
    const int late = page.late.bytes.empty() ? 0 : pdf.Reserve();
    if (page.written == 0) pdf.Stream(content, page.content.Filter(), page.content.bytes);
    if (late) pdf.Stream(late, page.late.Filter(), page.late.bytes);
    body = "<< /Type /Page /Parent ";
    AppendInt(body, tree);
    body += " 0 R /MediaBox [0 0 ";
    AppendPoints(body, page.width);
    body.push_back(' ');
    AppendPoints(body, page.height);
    body += "] /Resources ";
    AppendInt(body, resources);
    body += " 0 R /Contents ";
    if (late) body.push_back('[');
    AppendInt(body, content);
    body += " 0 R";
    if (late) {
      body.push_back(' ');
      AppendInt(body, late);
      body += " 0 R]";
    }
    body += " >>";
    pdf.Object(number, body);
    AppendInt(kids, number);
    kids += " 0 R ";
  }

  body = "<< /Type /Pages /Count ";
  AppendInt(body, static_cast<std::int64_t>(pages.size()));
  body += " /Kids [";
  body += kids;
  body += "] >>";
  pdf.Object(tree, body);
  return pdf.Finish(catalog, info);
}

void PdfDevice::Save(const std::string& path, int pageCount) {
  Impl& d = *impl_;
  d.DrawPageCounts(pageCount);
  if (!d.file) d.Open(path);
  bool written = false;
  std::string reason;
  try {
    // The permissions of the file it replaces, not the temporary's own.
    written = SetFinalMode(d.raw, path, reason) && d.WriteFile(*d.file);
    if (!written && reason.empty()) reason = d.file->Reason();
  } catch (...) {
    d.Discard();
    throw;
  }
  d.file.reset();
  d.raw = nullptr;
  const bool moved = written && PlaceTemporary(d.temporary, path, reason);
  DiscardTemporary(d.temporary);
  if (!moved) throw Error(WriteFailure(path, reason));
}

void WritePdf(Report& report, const GenerateOptions& options, const std::string& path) {
  PdfDevice device;
  device.SetTitle(report.DocumentName);
  device.WriteTo(path);
  Generator generator(report, options);
  Page page;
  while (generator.NextPage(page))
    device.AddPage(page);
  device.Save(path, generator.PageCount());
}

}  // namespace r10::report
