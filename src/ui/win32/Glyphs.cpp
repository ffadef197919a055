#include "ui/win32/Glyphs.h"

namespace r10::ui::win32 {
namespace {

// Draws with pens and brushes made on demand; disabled pictures map every
// colour to a grey of the same lightness.
class Pencil {
 public:
  Pencil(HDC dc, int left, int top, int size, bool enabled)
      : dc_(dc), left_(left), top_(top), size_(size), enabled_(enabled) {}

  COLORREF Tone(COLORREF colour) const {
    if (enabled_) return colour;
    const int grey =
        (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    const int soft = 128 + grey / 2;
    return RGB(soft, soft, soft);
  }

  void Box(int x1, int y1, int x2, int y2, COLORREF fill, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(Tone(fill));
    HPEN pen = CreatePen(PS_SOLID, 1, Tone(edge));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    Rectangle(dc_, X(x1), Y(y1), X(x2), Y(y2));
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void Ring(int x1, int y1, int x2, int y2, COLORREF fill, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(Tone(fill));
    HPEN pen = CreatePen(PS_SOLID, 1, Tone(edge));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    Ellipse(dc_, X(x1), Y(y1), X(x2), Y(y2));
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
  for (int y = 4; y <= 11; y += 2)
    p.Stroke(x1 + 2, y, x2 - 2, y, kRule);
}

void Preview(Pencil& p) {
  Page(p, 1, 11);
  p.Stroke(10, 10, 15, 15, RGB(120, 72, 24), 2);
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

}  // namespace

void DrawGlyph(HDC dc, const std::string& name, int left, int top, int size, bool enabled) {
  Pencil pencil(dc, left, top, size, enabled);
  if (name == "B_Visualiza") {
    Preview(pencil);
  } else if (name == "B_Imprime") {
    Printer(pencil);
  } else if (name == "B_Sair") {
    Door(pencil);
  } else {
    Page(pencil, 3, 13);
  }
}

}  // namespace r10::ui::win32
