// The GDI device drawing into a DIB section: pixels where a box and a text
// must be (runs under Wine in the Win32 build).
#include <windows.h>

#include <cstdint>
#include <gtest/gtest.h>

#include "report/GdiDevice.h"
#include "support/Dib.h"

namespace r10::report {
namespace {

using test::Dib;

int DarkPixels(const Dib& dib, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const Colour c = dib.At(x, y);
      if (RedOf(c) < 128 && GreenOf(c) < 128 && BlueOf(c) < 128) ++dark;
    }
  return dark;
}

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
  EXPECT_GT(DarkPixels(dib, 200, 55, right, 80), 50);
  EXPECT_EQ(DarkPixels(dib, 200, 90, 400, 320), 0);
  EXPECT_EQ(DarkPixels(dib, right + 4, 40, 400, 90), 0);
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
  EXPECT_GT(DarkPixels(dib, 200, 55, 220, 80), 10);
  EXPECT_EQ(DarkPixels(dib, 221, 40, 400, 90), 0);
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
  EXPECT_GT(DarkPixels(played, 200, 55, 300, 80), 50);
}

}  // namespace
}  // namespace r10::report
