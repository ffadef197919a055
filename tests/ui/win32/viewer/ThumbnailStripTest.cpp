// The thumbnail panel as a real window under Wine's headless driver: what a
// picture of a page looks like (a ruled table stays a grey table, not black
// bars) and each picture sized from its own page.
#include <windows.h>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <variant>

#include "support/Dib.h"
#include "ui/win32/viewer/ThumbnailStrip.h"

namespace r10::ui::viewer {
namespace {

// A page of a register: rows 4 mm apart, each a text of 7 points over a
// rule 0.1 mm thick, down the whole page.
report::Page RuledPage(report::Micro width, report::Micro height) {
  report::Page page;
  page.Width = width;
  page.Height = height;
  report::TextOp text;
  text.X = 10000;
  text.Font.sizeCentiPt = 700;
  text.Text = "Meia carcaça 1234 lado E pH 5,72 Conforme";
  text.Width = 60000;
  page.Ops.reserve(static_cast<std::size_t>(height / 2000));
  for (report::Micro y = 20000; y + 4000 < height - 10000; y += 4000) {
    text.Baseline = y + 3000;
    page.Ops.emplace_back(std::in_place_type<report::TextOp>, text);
    report::LineOp rule;
    rule.X1 = 10000;
    rule.X2 = width - 10000;
    rule.Y1 = rule.Y2 = y + 4000;
    rule.Weight = 100;
    page.Ops.emplace_back(std::in_place_type<report::LineOp>, rule);
  }
  return page;
}

class ThumbnailStripTest : public ::testing::Test {
 protected:
  ThumbnailStripTest() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"R10ThumbnailStripTestParent";
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 700,
                              nullptr, nullptr, wc.hInstance, nullptr);
    window_ = ThumbnailStrip::Create(parent_, 7, 0, 0, 170, 600);
    strip_ = ThumbnailStrip::Of(window_);
  }
  ~ThumbnailStripTest() override { DestroyWindow(parent_); }

  std::unique_ptr<test::Dib> Painted() const {
    RECT client;
    GetClientRect(window_, &client);
    auto dib = std::make_unique<test::Dib>(client.right, client.bottom);
    SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->Dc()), PRF_CLIENT);
    return dib;
  }

  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  ThumbnailStrip* strip_ = nullptr;
};

int Brightness(COLORREF c) {
  return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
}

// Drawn straight at the picture's size every row of the table is at least a
// pixel of black text and rule, so the table turns into one black block.
// Smoothed, the rows are greys, lighter than the ink, with the paper's white
// still between the table and the page's edge.
TEST_F(ThumbnailStripTest, ATableLooksLikeGreyRowsOnWhitePaper) {
  auto pages = std::make_shared<PageList>();
  pages->push_back(RuledPage(297000, 210000));
  strip_->SetPages(pages);
  const std::unique_ptr<test::Dib> dib = Painted();
  const PixelRect picture = strip_->Layout().Picture(0, 0);
  int inked = 0, black = 0, count = 0;
  // The table's area: from 20 mm down to 10 mm above the bottom, the rules'
  // width.
  const double scale = strip_->Layout().PixelsPerMm;
  for (int y = picture.Top + static_cast<int>(22 * scale); y < picture.Bottom - 12 * scale; ++y) {
    for (int x = picture.Left + static_cast<int>(12 * scale); x < picture.Left + 60 * scale; ++x) {
      const int level = Brightness(dib->At(x, y));
      ++count;
      if (level < 250) ++inked;
      if (level < 80) ++black;
    }
  }
  ASSERT_GT(count, 1000);
  EXPECT_GT(inked, count / 2) << "the table shows";
  EXPECT_LT(black, count / 20) << black << " of " << count << " pixels nearly black";
  // Beyond the rules' right end, the paper.
  EXPECT_EQ(dib->At(picture.Right - 2, (picture.Top + picture.Bottom) / 2), RGB(255, 255, 255));
}

// A landscape page, a portrait page: one scale, the landscape one filling
// the column, the portrait one narrower and taller, the panel's colour
// beside it.
TEST_F(ThumbnailStripTest, EachPictureIsItsOwnPagesShape) {
  auto pages = std::make_shared<PageList>();
  pages->push_back(RuledPage(297000, 210000));
  pages->push_back(RuledPage(210000, 297000));
  strip_->SetPages(pages);
  const std::unique_ptr<test::Dib> dib = Painted();
  const PixelRect landscape = strip_->Layout().Picture(0, 0);
  const PixelRect portrait = strip_->Layout().Picture(1, 0);
  RECT client;
  GetClientRect(window_, &client);  // the scroll bar's width less
  EXPECT_EQ(landscape.Right - landscape.Left, client.right - 2 * 12);
  EXPECT_EQ(portrait.Right - portrait.Left, landscape.Bottom - landscape.Top);
  EXPECT_EQ(portrait.Bottom - portrait.Top, landscape.Right - landscape.Left);
  const int middle = (portrait.Top + portrait.Bottom) / 2;
  EXPECT_EQ(dib->At(portrait.Right - 2, middle), RGB(255, 255, 255)) << "the portrait paper";
  EXPECT_EQ(dib->At(portrait.Right + 4, middle), GetSysColor(COLOR_BTNFACE)) << "beside it";
  EXPECT_EQ(dib->At(landscape.Right - 2, landscape.Top + 3), RGB(255, 255, 255));
}

}  // namespace
}  // namespace r10::ui::viewer
