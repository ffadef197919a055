// The GDI device drawing into a DIB section: pixels where a box and a text
// must be (runs under Wine in the Win32 build).
#include <windows.h>

#include <cstdint>
#include <gtest/gtest.h>

#include "report/GdiDevice.h"

namespace r10::report {
namespace {

class Dib {
 public:
  Dib(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Dib() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  HDC Dc() const { return dc_; }
  bool Valid() const { return bits_ != nullptr; }
  // The pixel as a report colour (red in the low byte).
  Colour At(int x, int y) const {
    GdiFlush();
    const std::uint32_t bgra = bits_[y * width_ + x];
    return Rgb((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
  }
  int DarkPixels(int left, int top, int right, int bottom) const {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const Colour c = At(x, y);
        if (RedOf(c) < 128 && GreenOf(c) < 128 && BlueOf(c) < 128) ++dark;
      }
    return dark;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

// A 100 x 80 mm page at 4 pixels per millimetre: 400 x 320 pixels.
Page TestPage() {
  Page page;
  page.Number = 1;
  page.Width = 100000;
  page.Height = 80000;
  RectOp box;
  box.X = 10000;
  box.Y = 10000;
  box.W = 30000;
  box.H = 20000;
  box.Filled = true;
  box.Brush = Rgb(255, 0, 0);
  box.PenWidth = 250;
  box.Pen = kBlack;
  page.Ops.push_back(box);
  TextOp text;
  text.X = 50000;
  text.Baseline = 20000;
  text.Font = KeyOf(Font{"Arial", 20, true, false, kBlack});
  text.Text = "Câmara";
  text.Width = TextWidth(text.Font, text.Text);
  page.Ops.push_back(text);
  return page;
}

TEST(GdiDeviceTest, DrawsBoxAndTextWhereTheLayoutPutThem) {
  Dib dib(400, 320);
  ASSERT_TRUE(dib.Valid());
  const Page page = TestPage();
  GdiViewport vp;
  vp.PixelsPerMmX = vp.PixelsPerMmY = 4;
  PaintPage(dib.Dc(), page, vp);

  EXPECT_EQ(dib.At(100, 80), Rgb(255, 0, 0));  // inside the box
  EXPECT_EQ(dib.At(5, 5), kWhite);             // the paper
  EXPECT_EQ(dib.At(170, 80), kWhite);          // right of the box
  const Colour edge = dib.At(40, 80);          // the box's left outline
  EXPECT_LT(RedOf(edge), 128);
  // The text: ink between its left end and its measured width, above the
  // baseline (y = 80 px), none below the descenders or past its end.
  const auto& t = std::get<TextOp>(page.Ops[1]);
  const int right = (t.X + t.Width) * 4 / 1000;
  EXPECT_GT(dib.DarkPixels(200, 55, right, 80), 50);
  EXPECT_EQ(dib.DarkPixels(200, 90, 400, 320), 0);
  EXPECT_EQ(dib.DarkPixels(right + 4, 40, 400, 90), 0);
}

TEST(GdiDeviceTest, ViewportOffsetAndZoomMoveTheDrawing) {
  Dib dib(400, 320);
  GdiViewport vp;
  vp.Left = 20;
  vp.Top = 10;
  vp.PixelsPerMmX = vp.PixelsPerMmY = 2;
  PaintPage(dib.Dc(), TestPage(), vp);
  // The box spans 10..40 mm, 10..30 mm: 40..100, 30..70 px after offsets.
  EXPECT_EQ(dib.At(70, 50), Rgb(255, 0, 0));
  EXPECT_NE(dib.At(110, 50), Rgb(255, 0, 0));
  EXPECT_NE(dib.At(70, 75), Rgb(255, 0, 0));
}

TEST(GdiDeviceTest, ClippedTextStaysInsideItsBox) {
  Dib dib(400, 320);
  Page page = TestPage();
  auto& t = std::get<TextOp>(page.Ops[1]);
  t.Clipped = true;  // only the first 5 mm of the text: x 200..220 px
  t.ClipX = t.X;
  t.ClipY = 10000;
  t.ClipW = 5000;
  t.ClipH = 12000;
  GdiViewport vp;
  vp.PixelsPerMmX = vp.PixelsPerMmY = 4;
  PaintPage(dib.Dc(), page, vp);
  EXPECT_GT(dib.DarkPixels(200, 55, 220, 80), 10);
  EXPECT_EQ(dib.DarkPixels(221, 40, 400, 90), 0);
}

TEST(GdiDeviceTest, RecordsIntoAMetafileThatPlaysBackTheSame) {
  // Recorded at 4 px/mm on a reference DC, played back into a 400 x 320 DIB.
  Dib reference(400, 320);
  HDC meta = CreateEnhMetaFileW(reference.Dc(), nullptr, nullptr, nullptr);
  ASSERT_NE(meta, nullptr);
  GdiViewport vp;
  vp.PixelsPerMmX = vp.PixelsPerMmY = 4;
  PaintPage(meta, TestPage(), vp);
  HENHMETAFILE recorded = CloseEnhMetaFile(meta);
  ASSERT_NE(recorded, nullptr);

  Dib played(400, 320);
  RECT all{0, 0, 400, 320};
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(recorded, sizeof header, &header);
  // Play into the bounds the metafile recorded, so nothing is rescaled.
  RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
              header.rclBounds.bottom + 1};
  FillRect(played.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(PlayEnhMetaFile(played.Dc(), recorded, &bounds));
  DeleteEnhMetaFile(recorded);
  EXPECT_EQ(played.At(100, 80), Rgb(255, 0, 0));
  EXPECT_EQ(played.At(170, 80), kWhite);
  EXPECT_GT(played.DarkPixels(200, 55, 300, 80), 50);
}

}  // namespace
}  // namespace r10::report
