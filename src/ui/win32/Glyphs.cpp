/*
 * Draws small button pictures with GDI, picked by name. Coordinates are given on a kGlyphSize
 * grid, and Pencil turns them into device pixels and greys the colours of a disabled picture. At
 * grid size or larger, DrawGlyph draws straight onto the target. Below that it draws into a memory
 * bitmap filled with kClear, and Shrink then averages the bitmap onto the target. Shrink blends
 * with the pixels it finds there, so the button's background has to be painted before DrawGlyph is
 * called.
 */
#include "ui/win32/Glyphs.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace r10::ui::win32 {
namespace {

// Draws with pens and brushes made on demand; disabled pictures map every
// colour to a grey of the same lightness.
class Pencil {
 public:
  Pencil(HDC dc, int left, int top, int size, bool enabled)
      : dc_(dc), left_(left), top_(top), size_(size), enabled_(enabled) {}

  // The weighted grey is squeezed into the upper half of the range, 128 to 255, so a disabled
  // picture looks pale. The red (192, 0, 0) gives grey 57 and then 128 + 28 = 156; black becomes
  // 128 and white stays 255.
  COLORREF Tone(COLORREF colour) const {
    if (enabled_) return colour;
    const int grey =
        (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    const int soft = 128 + grey / 2;
    return RGB(soft, soft, soft);
  }

  void Box(int x1, int y1, int x2, int y2, COLORREF fill, COLORREF edge) {
    WithBrushAndPen(fill, edge, [&] { Rectangle(dc_, X(x1), Y(y1), X(x2), Y(y2)); });
  }

  void Ring(int x1, int y1, int x2, int y2, COLORREF fill, COLORREF edge) {
    WithBrushAndPen(fill, edge, [&] { Ellipse(dc_, X(x1), Y(y1), X(x2), Y(y2)); });
  }

  // Draws with a solid brush and a one-pixel pen, then gives both back.
  template <class Draw>
  void WithBrushAndPen(COLORREF fill, COLORREF edge, Draw draw) {
    HBRUSH brush = CreateSolidBrush(Tone(fill));
    HPEN pen = CreatePen(PS_SOLID, 1, Tone(edge));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    draw();
    // The old objects go back first, because GDI does not delete a pen or brush properly while a
    // device context still has it selected.
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void Stroke(int x1, int y1, int x2, int y2, COLORREF colour, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, width, Tone(colour));
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    MoveToEx(dc_, X(x1), Y(y1), nullptr);
    LineTo(dc_, X(x2), Y(y2));
    SelectObject(dc_, oldPen);
    DeleteObject(pen);
  }

  void Dot(int x, int y, COLORREF colour) { SetPixel(dc_, X(x), Y(y), Tone(colour)); }

 private:
  // Multiplying before dividing keeps the fraction until the end: at size 24, grid x 5 gives 120 /
  // 16 = 7. At size 16 the result is x itself, shifted by left_.
  int X(int x) const { return left_ + x * size_ / kGlyphSize; }
  int Y(int y) const { return top_ + y * size_ / kGlyphSize; }

  HDC dc_;
  int left_, top_, size_;
  bool enabled_;
};

constexpr COLORREF kInk = RGB(64, 64, 64);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kRule = RGB(150, 150, 150);

void Page(Pencil& p, int x1, int x2) {
  p.Box(x1, 1, x2, 15, kPaper, kInk);
  // The rules fall at y 4, 6, 8 and 10, and stay two units clear of the page's sides.
  for (int y = 4; y <= 11; y += 2)
    p.Stroke(x1 + 2, y, x2 - 2, y, kRule);
}

void Preview(Pencil& p) {
  Page(p, 1, 11);
  p.Stroke(10, 10, 15, 15, RGB(120, 72, 24), 2);
  // The filled lens comes after the page and the handle, so that it covers the rules and the
  // handle's end beneath it.
  p.Ring(5, 4, 12, 11, RGB(176, 216, 248), RGB(0, 0, 128));
  p.Dot(7, 6, kPaper);
}

void Printer(Pencil& p) {
  p.Box(4, 1, 12, 7, kPaper, kInk);
  p.Stroke(5, 3, 11, 3, kRule);
  p.Stroke(5, 5, 11, 5, kRule);
  p.Box(1, 6, 15, 12, RGB(192, 192, 192), kInk);
  p.Stroke(2, 7, 14, 7, RGB(240, 240, 240));
  p.Box(4, 11, 12, 15, kPaper, kInk);
  p.Dot(12, 9, RGB(0, 176, 0));
  p.Dot(13, 9, RGB(0, 176, 0));
}

void Door(Pencil& p) {
  p.Box(2, 1, 10, 15, RGB(200, 160, 112), RGB(96, 56, 16));
  p.Box(3, 2, 7, 14, RGB(160, 104, 48), RGB(96, 56, 16));
  p.Dot(8, 8, kInk);
  p.Stroke(9, 8, 15, 8, RGB(192, 0, 0), 2);
  p.Stroke(12, 5, 15, 8, RGB(192, 0, 0), 2);
  p.Stroke(12, 11, 15, 8, RGB(192, 0, 0), 2);
}

void Tick(Pencil& p, int x, int y, COLORREF colour) {
  p.Stroke(x, y + 3, x + 2, y + 5, colour, 2);
  p.Stroke(x + 2, y + 5, x + 7, y, colour, 2);
}

void Confirm(Pencil& p) {
  p.Stroke(3, 8, 5, 10, RGB(0, 128, 0), 2);
  p.Stroke(5, 10, 13, 2, RGB(0, 128, 0), 2);
}

void Refuse(Pencil& p) {
  p.Stroke(3, 3, 13, 13, RGB(192, 0, 0), 2);
  p.Stroke(13, 3, 3, 13, RGB(192, 0, 0), 2);
}

void Magnifier(Pencil& p) {
  p.Stroke(9, 9, 15, 15, RGB(120, 72, 24), 2);
  p.Ring(1, 1, 11, 11, RGB(176, 216, 248), RGB(0, 0, 128));
  p.Dot(4, 4, kPaper);
}

// Two check boxes, one above the other, ticked as asked.
void Boxes(Pencil& p, bool upper, bool lower) {
  // Each box is 7 units high and Rectangle leaves out its bottom edge, so the boxes starting at 1
  // and 8 touch without overlapping.
  for (const auto& [top, ticked] : {std::pair{1, upper}, std::pair{8, lower}}) {
    p.Box(3, top, 10, top + 7, kPaper, kInk);
    if (ticked) Tick(p, 4, top + 1, kInk);
  }
}

// A solid triangle pointing left or right, with its tip at x.
void Arrow(Pencil& p, int tip, bool left) {
  const int direction = left ? 1 : -1;
  // Column i lies i steps behind the tip and reaches i pixels above and below row 8. LineTo leaves
  // out its end point, hence the extra 1: on the grid itself, i = 0 sets just row 8 and i = 5 sets
  // rows 3 to 13.
  for (int i = 0; i <= 5; ++i)
    p.Stroke(tip + direction * i, 8 - i, tip + direction * i, 8 + i + 1, RGB(0, 0, 128));
}

void Draw(Pencil& pencil, const std::string& name) {
  if (name == "B_Visualiza") {
    Preview(pencil);
  } else if (name == "B_Imprime") {
    Printer(pencil);
  } else if (name == "B_Sair") {
    Door(pencil);
  } else if (name == "PrimeiraPagina") {
    pencil.Stroke(4, 3, 4, 14, RGB(0, 0, 128), 2);
    Arrow(pencil, 6, true);
  } else if (name == "PaginaAnterior") {
    Arrow(pencil, 5, true);
  } else if (name == "ProximaPagina") {
    Arrow(pencil, 11, false);
  } else if (name == "UltimaPagina") {
    Arrow(pencil, 10, false);
    pencil.Stroke(12, 3, 12, 14, RGB(0, 0, 128), 2);
  } else if (name == "B_OK") {
    Confirm(pencil);
  } else if (name == "B_Cancela") {
    Refuse(pencil);
  } else if (name == "B_Localiza") {
    Magnifier(pencil);
  } else if (name == "b_SelecionarTodos") {
    Boxes(pencil, true, true);
  } else if (name == "b_DesmarcarTodos") {
    Boxes(pencil, false, false);
  } else if (name == "b_InverterSelecao") {
    Boxes(pencil, true, false);
    pencil.Stroke(12, 3, 12, 13, kInk);
    pencil.Stroke(10, 11, 12, 13, kInk);
    pencil.Stroke(14, 11, 12, 13, kInk);
  } else {
    // Names are compared exactly, case included, and one that matches nothing gets the plain page.
    Page(pencil, 3, 13);
  }
}

// Colour no picture uses: where it stays, the button shows through.
constexpr COLORREF kClear = RGB(255, 0, 255);

// How much of grid pixel `source` lies in pixel `target` of a picture of
// `size`, measured on the common grid of kGlyphSize x `size` steps.
int Overlap(int source, int target, int size) {
  // With size 12, target pixel 0 spans steps 0 to 16. Source pixel 0 (0 to 12) shares 12 steps
  // with it and source pixel 1 (12 to 24) shares 4. Pixels that don't meet give a negative
  // difference, which becomes 0.
  const int from = std::max(source * size, target * kGlyphSize);
  const int to = std::min((source + 1) * size, (target + 1) * kGlyphSize);
  return std::max(0, to - from);
}

// Paints the picture drawn on the grid (`grid`, rows of 0x00RRGGBB) at
// `size` pixels: each pixel the average of the grid pixels it covers, partly
// covered ones blended with what the button shows there.
void Shrink(const std::uint32_t* grid, HDC dc, int left, int top, int size) {
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      int red = 0, green = 0, blue = 0, inked = 0, total = 0;
      for (int sy = ty * kGlyphSize / size; sy < kGlyphSize && sy * size < (ty + 1) * kGlyphSize;
           ++sy) {
        for (int sx = tx * kGlyphSize / size; sx < kGlyphSize && sx * size < (tx + 1) * kGlyphSize;
             ++sx) {
          const int weight = Overlap(sx, tx, size) * Overlap(sy, ty, size);
          // Counts clear pixels too, so total comes to kGlyphSize squared, 256, for each target
          // pixel, while inked holds just the drawn share.
          total += weight;
          const std::uint32_t pixel = grid[sy * kGlyphSize + sx];
          // The bitmap keeps red in the high byte and COLORREF keeps it in the low one, so the
          // channels are rebuilt before the comparison with kClear.
          const COLORREF colour = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
          if (colour == kClear) continue;
          inked += weight;
          red += GetRValue(colour) * weight;
          green += GetGValue(colour) * weight;
          blue += GetBValue(colour) * weight;
        }
      }
      // An untouched pixel keeps what the button shows, and past this point inked can't be zero as
      // a divisor.
      if (inked == 0) continue;
      const COLORREF under = GetPixel(dc, left + tx, top + ty);
      const int bare = total - inked;
      auto mix = [&](int ink, int back) { return (ink + back * bare) / total; };
      // GetPixel returns CLR_INVALID outside the clipping region, for instance. With nothing to
      // blend with, the average of the drawn pixels alone is used.
      const COLORREF shown = under == CLR_INVALID
                                 ? RGB(red / inked, green / inked, blue / inked)
                                 : RGB(mix(red, GetRValue(under)), mix(green, GetGValue(under)),
                                       mix(blue, GetBValue(under)));
      SetPixel(dc, left + tx, top + ty, shown);
    }
  }
}

}  // namespace

void DrawGlyph(HDC dc, const std::string& name, int left, int top, int size, bool enabled) {
  if (size >= kGlyphSize) {
    Pencil pencil(dc, left, top, size, enabled);
    Draw(pencil, name);
    return;
  }
  // Drawn on its own grid, then shrunk: scaling the strokes instead merges
  // or drops them.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kGlyphSize;
  // A negative height makes the bitmap top-down, so row 0 comes first in memory, as Shrink's
  // indexing expects. At 32 bits a pixel the rows have no padding.
  info.bmiHeader.biHeight = -kGlyphSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC memory = CreateCompatibleDC(dc);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Either creation may have failed alone, so whichever object exists is released before falling
  // back to scaled strokes.
  if (memory == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    Pencil pencil(dc, left, top, size, enabled);
    Draw(pencil, name);
    return;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, kGlyphSize, kGlyphSize};
  HBRUSH clear = CreateSolidBrush(kClear);
  FillRect(memory, &all, clear);
  DeleteObject(clear);
  Pencil pencil(memory, 0, 0, kGlyphSize, enabled);
  Draw(pencil, name);
  // GDI may batch its drawing, so it must be flushed before the bitmap's memory is read directly.
  GdiFlush();
  Shrink(static_cast<const std::uint32_t*>(bits), dc, left, top, size);
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace r10::ui::win32
