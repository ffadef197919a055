/*
 * Draws a laid-out page through GDI by turning micrometres into device pixels. PaintPage prepares
 * the device context, has a Painter fill the paper, then visits the page's operations in order, so
 * later ones cover earlier ones. The Painter holds the viewport and a font cache shared by all
 * texts of that page. Its text drawing relies on the alignment, background mode and mapping mode
 * that PaintPage sets first.
 */
#include "report/GdiDevice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/Text.h"

namespace r10::report {
namespace {

// The visitor for DrawOp, with one call operator per kind of operation. It owns the fonts it
// creates, so it cannot be copied: two copies would delete the same handles.
class Painter {
 public:
  Painter(HDC dc, const GdiViewport& vp) : dc_(dc), vp_(vp) {}
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter() {
    for (auto& [key, font] : fonts_)
      DeleteObject(font);
  }

  // Callers convert both edges of a shape rather than its size, so shapes that share an edge in
  // micrometres share a pixel too. At 96 dpi, 25400 um is 96 pixels from Left.
  int X(Micro x) const {
    return vp_.Left + static_cast<int>(std::lround(x * vp_.PixelsPerMmX / 1000));
  }
  int Y(Micro y) const {
    return vp_.Top + static_cast<int>(std::lround(y * vp_.PixelsPerMmY / 1000));
  }
  // At least one pixel, so thin lines do not vanish: 100 um at 96 dpi is 0.38 pixels and would
  // round to 0. The horizontal scale serves lines of either direction.
  int Thickness(Micro w) const {
    return std::max(1, static_cast<int>(std::lround(w * vp_.PixelsPerMmX / 1000)));
  }

  void Paper(const Page& page) {
    RECT r{X(0), Y(0), X(page.Width), Y(page.Height)};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &r, white);
    DeleteObject(white);
  }

  void operator()(const RectOp& op) {
    const bool outline = op.PenWidth > 0;
    if (!op.Filled && !outline) return;
    RECT r{X(op.X), Y(op.Y), X(op.X + op.W), Y(op.Y + op.H)};
    if (op.Filled) {
      HBRUSH brush = CreateSolidBrush(op.Brush);
      FillRect(dc_, &r, brush);
      DeleteObject(brush);
    }
    if (outline) {
      // The pen is centred on the edges, as the PDF device draws it.
      HPEN pen = CreatePen(PS_SOLID, Thickness(op.PenWidth), op.Pen);
      HGDIOBJ oldPen = SelectObject(dc_, pen);
      HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
      // Rectangle leaves out the right and bottom edge it is given, so one is added to put the
      // outline on those edges.
      Rectangle(dc_, r.left, r.top, r.right + 1, r.bottom + 1);
      SelectObject(dc_, oldBrush);
      // The old pen goes back before the delete, as GDI objects must not be deleted while
      // selected.
      SelectObject(dc_, oldPen);
      DeleteObject(pen);
    }
  }

  void operator()(const LineOp& op) {
    LOGBRUSH lb{BS_SOLID, op.Color, 0};
    // Flat caps end the line exactly at its end points; round ones would add half the thickness at
    // each end.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, Thickness(op.Weight), &lb, 0,
                            nullptr);
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, X(op.X1), Y(op.Y1), nullptr);
    LineTo(dc_, X(op.X2), Y(op.Y2));
    SelectObject(dc_, old);
    DeleteObject(pen);
  }

  void operator()(const ImageOp& op) {
    if (!op.Image || op.Image->Width <= 0 || op.Image->Height <= 0) return;
    const Picture& p = *op.Image;
    // A bottom-up 24-bit DIB: rows of BGR padded to four bytes.
    const int stride = (p.Width * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<std::size_t>(stride) * p.Height);
    for (int y = 0; y < p.Height; ++y) {
      // The source runs from the top row down without padding, so its row 0 goes to the last row
      // of the DIB. Rgb must hold Width * Height * 3 bytes.
      BYTE* row = &bits[static_cast<std::size_t>(p.Height - 1 - y) * stride];
      const std::uint8_t* src = &p.Rgb[static_cast<std::size_t>(y) * p.Width * 3];
      for (int x = 0; x < p.Width; ++x) {
        row[x * 3] = src[x * 3 + 2];
        row[x * 3 + 1] = src[x * 3 + 1];
        row[x * 3 + 2] = src[x * 3];
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = p.Width;
    info.bmiHeader.biHeight = p.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const int oldMode = SetStretchBltMode(dc_, HALFTONE);
    // GDI asks for the brush origin to be set after choosing HALFTONE, or the halftone pattern can
    // be misaligned.
    SetBrushOrgEx(dc_, 0, 0, nullptr);
    StretchDIBits(dc_, X(op.X), Y(op.Y), X(op.X + op.W) - X(op.X), Y(op.Y + op.H) - Y(op.Y), 0, 0,
                  p.Width, p.Height, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc_, oldMode);
  }

  void operator()(const TextOp& op) {
    if (op.Text.empty()) return;
    // The font stays selected after the call; PaintPage's RestoreDC puts the original back.
    SelectObject(dc_, FontFor(op.Font));
    SetTextColor(dc_, op.Color);
    const std::u16string text = platform::Utf8ToUtf16(op.Text);
    // Each character's advance from the shared metrics, rounded so that the
    // errors do not add up along the line.
    std::vector<INT> dx(text.size());
    double exact = 0;
    int placed = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::string one = platform::Utf16ToUtf8(std::u16string_view(&text[i], 1));
      exact += TextWidth(op.Font, one) * vp_.PixelsPerMmX / 1000;
      // The running total is rounded, not each advance: three advances of 5.4 pixels end at 5, 11
      // and 16, so dx is 5, 6, 5. Rounded singly they would reach only 15.
      const int next = static_cast<int>(std::lround(exact));
      dx[i] = next - placed;
      placed = next;
    }
    RECT clip{X(op.ClipX), Y(op.ClipY), X(op.ClipX + op.ClipW), Y(op.ClipY + op.ClipH)};
    ExtTextOutW(dc_, X(op.X), Y(op.Baseline), op.Clipped ? ETO_CLIPPED : 0,
                op.Clipped ? &clip : nullptr, reinterpret_cast<LPCWSTR>(text.c_str()),
                static_cast<UINT>(text.size()), dx.data());
  }

 private:
  // Creates a font on first use and returns the cached handle afterwards; the Painter deletes it,
  // not the caller. At 96 dpi, 10 pt is 13.3 pixels, so the height is -13.
  HFONT FontFor(FontKey key) {
    const auto id = std::make_pair(static_cast<int>(key.face), key.sizeCentiPt);
    auto it = fonts_.find(id);
    if (it != fonts_.end()) return it->second;
    // Negative height: the em size in pixels (points to mm to pixels).
    const int height = -std::max(
        1, static_cast<int>(std::lround(key.sizeCentiPt / 100.0 * 25.4 / 72 * vp_.PixelsPerMmY)));
    HFONT font =
        CreateFontW(height, 0, 0, 0, IsBold(key.face) ? FW_BOLD : FW_NORMAL, IsItalic(key.face),
                    FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    fonts_.emplace(id, font);
    return font;
  }

  HDC dc_;
  GdiViewport vp_;
  std::map<std::pair<int, std::int32_t>, HFONT> fonts_;
};

}  // namespace

// Dots per inch over 25.4 gives pixels per millimetre: 96 dpi is about 3.78 at zoom 1.0 and twice
// that at 2.0.
GdiViewport ViewportForDevice(HDC dc, double zoom, int left, int top) {
  GdiViewport vp;
  vp.Left = left;
  vp.Top = top;
  vp.PixelsPerMmX = GetDeviceCaps(dc, LOGPIXELSX) / 25.4 * zoom;
  vp.PixelsPerMmY = GetDeviceCaps(dc, LOGPIXELSY) / 25.4 * zoom;
  return vp;
}

// With a physical offset of 100 pixels, Left is -100, so a point 100 pixels in from the paper's
// edge falls on device x 0.
GdiViewport ViewportForPrinter(HDC dc) {
  return ViewportForDevice(dc, 1.0, -GetDeviceCaps(dc, PHYSICALOFFSETX),
                           -GetDeviceCaps(dc, PHYSICALOFFSETY));
}

void PaintPage(HDC dc, const Page& page, const GdiViewport& viewport) {
  const int saved = SaveDC(dc);
  // One logical unit is one device pixel in this mode, which is the unit X and Y compute.
  SetMapMode(dc, MM_TEXT);
  // Keeps the background behind the characters from painting over boxes and pictures drawn
  // earlier.
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  {
    Painter painter(dc, viewport);
    painter.Paper(page);
    for (const DrawOp& op : page.Ops)
      std::visit(painter, op);
    // The painter's fonts are deleted when it goes; select the originals first.
    RestoreDC(dc, saved);
  }
}

}  // namespace r10::report
