// A grey picture of a page model's boxes, rules and pictures, painted in
// element order the way the page model means them (fill, then the outline
// centred on the edges): what a device's rendering of the same page is
// compared with. Texts are left out of the picture; TextInkFaults checks a
// rendering's texts against the boxes layout measured for them. Also reads
// the grey PGM files that poppler's pdftoppm writes, and tells where two
// pictures' ink differs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "report/Page.h"
#include "report/PdfDevice.h"

namespace r10::test {

struct GreyPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // rows top to bottom, 0 black, 255 white

  std::uint8_t At(int x, int y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
  bool Ink(int x, int y) const { return At(x, y) < 128; }
};

class PageRaster {
 public:
  PageRaster(const report::Page& page, double dpi) : scale_(dpi / 25400.0) {
    // Whole pixels covering the paper, as poppler sizes its pictures.
    picture_.Width = static_cast<int>(std::ceil(page.Width * scale_));
    picture_.Height = static_cast<int>(std::ceil(page.Height * scale_));
    picture_.Pixels.assign(
        static_cast<std::size_t>(picture_.Width) * static_cast<std::size_t>(picture_.Height), 255);
    for (const report::DrawOp& op : page.Ops) {
      if (const auto* r = std::get_if<report::RectOp>(&op)) Paint(*r);
      if (const auto* l = std::get_if<report::LineOp>(&op)) Paint(*l);
      if (const auto* i = std::get_if<report::ImageOp>(&op)) Paint(*i);
    }
  }

  const GreyPicture& Picture() const { return picture_; }

 private:
  int Pixel(double micro) const { return static_cast<int>(std::floor(micro * scale_ + 0.5)); }

  static std::uint8_t Grey(report::Colour c) {
    return static_cast<std::uint8_t>(std::lround(
        0.299 * report::RedOf(c) + 0.587 * report::GreenOf(c) + 0.114 * report::BlueOf(c)));
  }

  // The pixels whose centres lie in [x1, x2) x [y1, y2), micrometres; a band
  // thinner than a pixel still paints the pixels its middle crosses.
  void Fill(double x1, double y1, double x2, double y2, std::uint8_t grey) {
    auto range = [this](double a, double b, int limit) {
      int from = Pixel(a), to = Pixel(b);
      if (to <= from) {
        from = static_cast<int>(std::floor((a + b) / 2 * scale_));
        to = from + 1;
      }
      return std::pair{std::clamp(from, 0, limit), std::clamp(to, 0, limit)};
    };
    const auto [left, right] = range(x1, x2, picture_.Width);
    const auto [top, bottom] = range(y1, y2, picture_.Height);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        picture_.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.Width) +
                        static_cast<std::size_t>(x)] = grey;
  }

  void Paint(const report::RectOp& r) {
    if (r.Filled) Fill(r.X, r.Y, r.X + r.W, r.Y + r.H, Grey(r.Brush));
    if (r.PenWidth <= 0) return;
    const double half = r.PenWidth / 2.0;
    const std::uint8_t pen = Grey(r.Pen);
    Fill(r.X - half, r.Y - half, r.X + r.W + half, r.Y + half, pen);
    Fill(r.X - half, r.Y + r.H - half, r.X + r.W + half, r.Y + r.H + half, pen);
    Fill(r.X - half, r.Y - half, r.X + half, r.Y + r.H + half, pen);
    Fill(r.X + r.W - half, r.Y - half, r.X + r.W + half, r.Y + r.H + half, pen);
  }

  void Paint(const report::LineOp& l) {
    const double half = l.Weight / 2.0;
    const double x1 = std::min(l.X1, l.X2), x2 = std::max(l.X1, l.X2);
    const double y1 = std::min(l.Y1, l.Y2), y2 = std::max(l.Y1, l.Y2);
    if (l.Y1 == l.Y2) Fill(x1, y1 - half, x2, y1 + half, Grey(l.Color));
    if (l.X1 == l.X2) Fill(x1 - half, y1, x1 + half, y2, Grey(l.Color));
  }

  // A picture as its average grey: its place is what the comparison needs.
  void Paint(const report::ImageOp& i) {
    if (!i.Image || i.Image->Rgb.empty()) return;
    double sum = 0;
    for (const std::uint8_t v : i.Image->Rgb)
      sum += v;
    Fill(i.X, i.Y, i.X + i.W, i.Y + i.H,
         static_cast<std::uint8_t>(sum / static_cast<double>(i.Image->Rgb.size())));
  }

  double scale_;  // pixels per micrometre
  GreyPicture picture_;
};

// A binary PGM ("P5", 8 bits) as pdftoppm -gray writes it; empty on error.
inline GreyPicture ReadPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  GreyPicture picture;
  if (!in || magic != "P5" || maximum != 255 || width <= 0 || height <= 0) return picture;
  picture.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  in.read(reinterpret_cast<char*>(picture.Pixels.data()),
          static_cast<std::streamsize>(picture.Pixels.size()));
  if (!in) return {};
  picture.Width = width;
  picture.Height = height;
  return picture;
}

// The ink pixels of `a` (inside [top, bottom) rows) with no ink of `b`
// within `radius` pixels: where `a` draws something `b` does not.
inline std::vector<std::pair<int, int>> InkMissingFrom(const GreyPicture& a, const GreyPicture& b,
                                                       int top, int bottom, int radius) {
  std::vector<std::pair<int, int>> missing;
  const int width = std::min(a.Width, b.Width);
  bottom = std::min({bottom, a.Height, b.Height});
  for (int y = std::max(top, 0); y < bottom; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!a.Ink(x, y)) continue;
      bool near = false;
      for (int dy = -radius; dy <= radius && !near; ++dy)
        for (int dx = -radius; dx <= radius && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < b.Width && ny < b.Height && b.Ink(nx, ny);
        }
      if (!near) missing.emplace_back(x, y);
    }
  }
  return missing;
}

#ifndef _WIN32
// Poppler's picture of `page` as the PDF device writes it, at `dpi`, grey and
// without anti-aliasing (a pixel is ink or not); its files go to `folder`.
// Empty when pdftoppm is missing or fails.
inline GreyPicture PopplerPicture(const report::Page& page, int dpi, const std::string& folder) {
  const std::string pdf = folder + "page.pdf";
  report::PdfDevice device;
  device.AddPage(page);
  device.Save(pdf, 1);
  const std::string command = "pdftoppm -gray -aa no -aaVector no -singlefile -r " +
                              std::to_string(dpi) + " '" + pdf + "' '" + folder + "page' 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return ReadPgm(folder + "page.pgm");
}
#endif

// What is wrong with the texts of `page` in `rendered` (a picture of it at
// `dpi`), against `model` (its PageRaster): ink that is neither the model's
// nor inside a text's box (from its left end to the advance layout measured,
// from Arial's ascent above the baseline to its descent below), and dark
// texts whose ink does not reach from near their left end to near their
// measured right end. `bearing` is the room, in em, a glyph may leave
// between its ink and its advance's ends. Empty when the texts lie where
// layout put them.
inline std::vector<std::string> TextInkFaults(const GreyPicture& rendered, const GreyPicture& model,
                                              const report::Page& page, double dpi,
                                              double bearing = 0.12) {
  const double scale = dpi / 25400.0;
  const int width = std::min(rendered.Width, model.Width);
  const int height = std::min(rendered.Height, model.Height);
  const auto modelInk = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < width && ny < height && model.Ink(nx, ny)) return true;
      }
    return false;
  };
  struct Box {
    int Left, Top, Right, Bottom, Room;
    const report::TextOp* Text;
  };
  std::vector<Box> boxes;
  for (const report::DrawOp& op : page.Ops) {
    const auto* t = std::get_if<report::TextOp>(&op);
    if (!t || std::none_of(t->Text.begin(), t->Text.end(), [](char c) {
          return static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
        }))
      continue;  // nothing to see
    const double em = t->Font.sizeCentiPt / 100.0 * 25400 / 72 * scale;
    boxes.push_back({static_cast<int>(std::floor(t->X * scale)) - 1,
                     static_cast<int>(std::floor(t->Baseline * scale - 0.905 * em)) - 1,
                     static_cast<int>(std::ceil((t->X + t->Width) * scale)) + 1,
                     static_cast<int>(std::ceil(t->Baseline * scale + 0.212 * em)) + 1,
                     static_cast<int>(std::ceil(bearing * em)) + 2, t});
  }
  std::vector<std::string> faults;
  int stray = 0;
  std::pair<int, int> firstStray;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!rendered.Ink(x, y) || modelInk(x, y)) continue;
      const bool inBox = std::any_of(boxes.begin(), boxes.end(), [x, y](const Box& b) {
        return x >= b.Left && x <= b.Right && y >= b.Top && y <= b.Bottom;
      });
      if (!inBox && stray++ == 0) firstStray = {x, y};
    }
  if (stray > 0) {
    faults.push_back(std::to_string(stray) + " ink pixels outside every text box, first at (" +
                     std::to_string(firstStray.first) + "," + std::to_string(firstStray.second) +
                     ")");
  }
  for (const Box& b : boxes) {
    const report::Colour c = b.Text->Color;
    if (0.299 * report::RedOf(c) + 0.587 * report::GreenOf(c) + 0.114 * report::BlueOf(c) >= 128)
      continue;  // light text on a dark fill: not ink
    int left = -1, right = -1;
    for (int y = std::max(b.Top, 0); y <= b.Bottom && y < height; ++y)
      for (int x = std::max(b.Left, 0); x <= b.Right && x < width; ++x) {
        if (!rendered.Ink(x, y) || modelInk(x, y)) continue;
        left = left < 0 ? x : std::min(left, x);
        right = std::max(right, x);
      }
    const bool reaches = left >= 0 && left <= b.Left + 1 + b.Room && right >= b.Right - 1 - b.Room;
    if (!reaches) {
      faults.push_back("\"" + b.Text->Text + "\": box " + std::to_string(b.Left) + ".." +
                       std::to_string(b.Right) + ", ink " + std::to_string(left) + ".." +
                       std::to_string(right));
    }
  }
  return faults;
}

}  // namespace r10::test
