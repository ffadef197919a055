#include "report/PdfDevice.h"

#include <hpdf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/Text.h"
#include "report/Generator.h"
#include "report/Report.h"

namespace r10::report {
namespace {

// Content streams are written in tenths of a point (one "0.1 0 0 0.1 0 0 cm"
// per page), so every coordinate is a short integer: libharu prints reals
// with five decimals, which would double the content it compresses.
constexpr double kUnitsPerPoint = 10;
// libharu refuses larger font sizes; in tenths of a point that is 60 pt, and
// larger texts are drawn in points.
constexpr double kMaxFontUnits = 600;

// Micrometres to tenths of a point, rounded half away from zero.
double ToUnits(Micro micro) {
  const std::int64_t scaled = static_cast<std::int64_t>(micro) * 720;
  return static_cast<double>(scaled >= 0 ? (scaled + 12700) / 25400 : -((12700 - scaled) / 25400));
}

void HPDF_STDCALL OnHpdfError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  auto* status = static_cast<std::pair<HPDF_STATUS, HPDF_STATUS>*>(data);
  if (status->first == 0) *status = {error, detail};
}

}  // namespace

struct PdfDevice::Impl {
  HPDF_Doc doc = nullptr;
  std::pair<HPDF_STATUS, HPDF_STATUS> error{0, 0};
  HPDF_Font fonts[4] = {};
  std::map<const Picture*, std::pair<std::shared_ptr<const Picture>, HPDF_Image>> images;
  struct Pending {
    HPDF_Page page;
    double height;
    Micro microHeight;
    TextOp text;
  };
  std::vector<Pending> pending;

  // Graphics state of the page being drawn.
  HPDF_Page page = nullptr;
  double pageHeight = 0;  // units
  Micro pageMicroHeight = 0;
  bool inText = false;
  int font = -1;
  std::int32_t fontSize = -1;
  Colour fill = 0xFFFFFFFF, stroke = 0xFFFFFFFF;
  double lineWidth = -1;
  enum class Path { None, Stroke, Fill, FillStroke } path = Path::None;

  void Check() const {
    if (error.first != 0) {
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, "Erro ao gerar o PDF (libharu 0x%04X, detalhe %u).",
                    static_cast<unsigned>(error.first), static_cast<unsigned>(error.second));
      throw Error(buffer);
    }
  }

  HPDF_Font Font(Face face) {
    const int i = static_cast<int>(face);
    if (!fonts[i]) fonts[i] = HPDF_GetFont(doc, BaseFontName(face), "WinAnsiEncoding");
    return fonts[i];
  }

  void FlushPath() {
    switch (path) {
      case Path::None:
        break;
      case Path::Stroke:
        HPDF_Page_Stroke(page);
        break;
      case Path::Fill:
        HPDF_Page_Fill(page);
        break;
      case Path::FillStroke:
        HPDF_Page_FillStroke(page);
        break;
    }
    path = Path::None;
  }

  void EndText() {
    if (inText) HPDF_Page_EndText(page);
    inText = false;
  }

  void SetFill(Colour c) {
    if (fill == c) return;
    HPDF_Page_SetRGBFill(page, RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f);
    fill = c;
  }

  void SetStroke(Colour c, Micro width) {
    const double units = std::max(1.0, ToUnits(width));
    if (stroke != c) {
      HPDF_Page_SetRGBStroke(page, RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f);
      stroke = c;
    }
    if (lineWidth != units) {
      HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(units));
      lineWidth = units;
    }
  }

  // Starts or continues a path of the given kind with the given colours.
  void BeginPath(Path kind, Colour brush, Colour pen, Micro penWidth) {
    const bool fillChanges = (kind == Path::Fill || kind == Path::FillStroke) && fill != brush;
    const bool strokeChanges = (kind == Path::Stroke || kind == Path::FillStroke) &&
                               (stroke != pen || lineWidth != std::max(1.0, ToUnits(penWidth)));
    if (path != kind || fillChanges || strokeChanges) FlushPath();
    if (kind == Path::Fill || kind == Path::FillStroke) SetFill(brush);
    if (kind == Path::Stroke || kind == Path::FillStroke) SetStroke(pen, penWidth);
    path = kind;
  }

  void Draw(const RectOp& r) {
    EndText();
    const bool outline = r.PenWidth > 0;
    if (!r.Filled && !outline) return;
    const Path kind = r.Filled && outline ? Path::FillStroke : r.Filled ? Path::Fill : Path::Stroke;
    BeginPath(kind, r.Brush, r.Pen, r.PenWidth);
    const double x = ToUnits(r.X), y = ToUnits(r.Y), w = ToUnits(r.X + r.W) - x,
                 h = ToUnits(r.Y + r.H) - y;
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(pageHeight - y - h),
                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
  }

  void Draw(const LineOp& l) {
    EndText();
    BeginPath(Path::Stroke, 0, l.Color, l.Weight);
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(ToUnits(l.X1)),
                     static_cast<HPDF_REAL>(pageHeight - ToUnits(l.Y1)));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(ToUnits(l.X2)),
                     static_cast<HPDF_REAL>(pageHeight - ToUnits(l.Y2)));
  }

  void Draw(const ImageOp& i) {
    if (!i.Image || i.Image->Width <= 0 || i.Image->Height <= 0) return;
    EndText();
    FlushPath();
    auto it = images.find(i.Image.get());
    if (it == images.end()) {
      HPDF_Image image =
          HPDF_LoadRawImageFromMem(doc, i.Image->Rgb.data(), static_cast<HPDF_UINT>(i.Image->Width),
                                   static_cast<HPDF_UINT>(i.Image->Height), HPDF_CS_DEVICE_RGB, 8);
      Check();
      it = images.emplace(i.Image.get(), std::make_pair(i.Image, image)).first;
    }
    const double x = ToUnits(i.X), y = ToUnits(i.Y), w = ToUnits(i.X + i.W) - x,
                 h = ToUnits(i.Y + i.H) - y;
    HPDF_Page_DrawImage(page, it->second.second, static_cast<HPDF_REAL>(x),
                        static_cast<HPDF_REAL>(pageHeight - y - h), static_cast<HPDF_REAL>(w),
                        static_cast<HPDF_REAL>(h));
  }

  void Draw(const TextOp& t) {
    if (t.PageCountPending) {
      pending.push_back({page, pageHeight, pageMicroHeight, t});
      return;
    }
    if (t.Text.empty()) return;
    FlushPath();
    if (t.Clipped) {
      DrawClipped(t);
      return;
    }
    if (t.Font.sizeCentiPt * kUnitsPerPoint / 100.0 > kMaxFontUnits) {
      DrawLarge(t);
      return;
    }
    if (!inText) {
      HPDF_Page_BeginText(page);
      inText = true;
    }
    const int face = static_cast<int>(t.Font.face);
    if (face != font || t.Font.sizeCentiPt != fontSize) {
      const double size = t.Font.sizeCentiPt * kUnitsPerPoint / 100.0;
      HPDF_Page_SetFontAndSize(page, Font(t.Font.face), static_cast<HPDF_REAL>(size));
      font = face;
      fontSize = t.Font.sizeCentiPt;
    }
    SetFill(t.Color);
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(ToUnits(t.X)),
                      static_cast<HPDF_REAL>(pageHeight - ToUnits(t.Baseline)),
                      Encoded(t.Text).c_str());
  }

  // A text cut at its box: its own saved graphics state with a clipping
  // path. What the state restore undoes, the tracked state forgets too.
  void DrawClipped(const TextOp& t) {
    EndText();
    const int oldFont = font;
    const std::int32_t oldSize = fontSize;
    const Colour oldFill = fill;
    HPDF_Page_GSave(page);
    const double x = ToUnits(t.ClipX), y = ToUnits(t.ClipY), w = ToUnits(t.ClipX + t.ClipW) - x,
                 h = ToUnits(t.ClipY + t.ClipH) - y;
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(pageHeight - y - h),
                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
    HPDF_Page_Clip(page);
    HPDF_Page_EndPath(page);
    TextOp unclipped = t;
    unclipped.Clipped = false;
    Draw(unclipped);
    EndText();
    HPDF_Page_GRestore(page);
    font = oldFont;
    fontSize = oldSize;
    fill = oldFill;
  }

  // A text too large for libharu in tenths of a point: drawn in points in
  // its own graphics state.
  void DrawLarge(const TextOp& t) {
    EndText();
    const Colour oldFill = fill;
    HPDF_Page_GSave(page);
    HPDF_Page_Concat(page, static_cast<HPDF_REAL>(kUnitsPerPoint), 0, 0,
                     static_cast<HPDF_REAL>(kUnitsPerPoint), 0, 0);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, Font(t.Font.face),
                             static_cast<HPDF_REAL>(t.Font.sizeCentiPt / 100.0));
    fill = 0xFFFFFFFF;
    SetFill(t.Color);
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(MicroToPoints(t.X)),
                      static_cast<HPDF_REAL>(MicroToPoints(pageMicroHeight - t.Baseline)),
                      Encoded(t.Text).c_str());
    HPDF_Page_EndText(page);
    HPDF_Page_GRestore(page);
    fill = oldFill;
  }

  static std::string Encoded(const std::string& text) {
    for (const char c : text)
      if (static_cast<unsigned char>(c) >= 0x80) return platform::Utf8ToCp1252(text);
    return text;
  }

  void BeginPage(const Page& p) {
    page = HPDF_AddPage(doc);
    Check();
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(MicroToPoints(p.Width)));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(MicroToPoints(p.Height)));
    HPDF_Page_Concat(page, static_cast<HPDF_REAL>(1 / kUnitsPerPoint), 0, 0,
                     static_cast<HPDF_REAL>(1 / kUnitsPerPoint), 0, 0);
    pageHeight = ToUnits(p.Height);
    pageMicroHeight = p.Height;
    inText = false;
    font = -1;
    fontSize = -1;
    fill = 0;  // the PDF defaults: black fill and stroke, width 1
    stroke = 0;
    lineWidth = 1;
    path = Path::None;
  }

  void EndPage() {
    EndText();
    FlushPath();
    Check();
  }
};

PdfDevice::PdfDevice() : impl_(std::make_unique<Impl>()) {
  impl_->doc = HPDF_New(OnHpdfError, &impl_->error);
  if (!impl_->doc) throw Error("Erro ao gerar o PDF: memória insuficiente.");
  HPDF_SetCompressionMode(impl_->doc, HPDF_COMP_ALL);
  impl_->Check();
}

PdfDevice::~PdfDevice() {
  if (impl_->doc) HPDF_Free(impl_->doc);
}

void PdfDevice::SetTitle(const std::string& title) {
  HPDF_SetInfoAttr(impl_->doc, HPDF_INFO_TITLE, platform::Utf8ToCp1252(title).c_str());
  impl_->Check();
}

void PdfDevice::SetCompression(bool compress) {
  HPDF_SetCompressionMode(impl_->doc, compress ? HPDF_COMP_ALL : HPDF_COMP_NONE);
  impl_->Check();
}

void PdfDevice::AddPage(const Page& page) {
  Impl& d = *impl_;
  d.BeginPage(page);
  for (const DrawOp& op : page.Ops)
    std::visit([&d](const auto& o) { d.Draw(o); }, op);
  d.EndPage();
}

void PdfDevice::Save(const std::string& path, int pageCount) {
  Impl& d = *impl_;
  for (auto& p : d.pending) {
    ResolvePageCount(p.text, pageCount);
    d.page = p.page;
    d.pageHeight = p.height;
    d.pageMicroHeight = p.microHeight;
    d.inText = false;
    d.font = -1;
    d.fontSize = -1;
    d.fill = 0xFFFFFFFF;
    d.path = Impl::Path::None;
    // The page's content ended outside any text object; its colours are
    // unknown here, so set them again.
    d.Draw(p.text);
    d.EndPage();
  }
  d.pending.clear();

  const std::string temporary = path + ".tmp";
  if (HPDF_SaveToFile(d.doc, temporary.c_str()) != HPDF_OK || d.error.first != 0) {
    std::remove(temporary.c_str());
    if (d.error.first == 0) d.error.first = HPDF_FILE_IO_ERROR;
    if (d.error.first == HPDF_FILE_IO_ERROR || d.error.first == HPDF_FILE_OPEN_ERROR) {
      throw Error("Não foi possível gravar o arquivo \"" + path + "\".");
    }
    d.Check();
  }
#ifdef _WIN32
  std::remove(path.c_str());  // rename does not replace a file there
#endif
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Error("Não foi possível gravar o arquivo \"" + path + "\".");
  }
}

void WritePdf(Report& report, const GenerateOptions& options, const std::string& path) {
  PdfDevice device;
  device.SetTitle(report.DocumentName);
  Generator generator(report, options);
  Page page;
  while (generator.NextPage(page))
    device.AddPage(page);
  device.Save(path, generator.PageCount());
}

}  // namespace r10::report
