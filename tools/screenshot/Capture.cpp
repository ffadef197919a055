/*
 * Takes a picture of a window by reading the screen itself. Settle repaints the window and runs
 * messages so that its pixels reach the display; CaptureWindow then copies the visible part of its
 * rectangle into a bitmap and repacks that as RGB rows. Call Settle first, on the thread that owns
 * the window, because the copy takes whatever the screen holds at that moment.
 */
#include "Capture.h"

#include "platform/Error.h"

namespace r10::tool {
namespace {

// Empties the calling thread's queue and returns; PeekMessageW does not wait for more, unlike
// GetMessageW.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

void Settle(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The X11 driver hands painted surfaces to the X server on its own
  // schedule; half a second of messages is far more than it needs.
  for (int i = 0; i < 25; ++i) {
    Pump();
    GdiFlush();
    Sleep(20);
  }
}

Shot CaptureWindow(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // A maximised window's frame lies partly off the screen: only what the
  // screen shows can be read back.
  const RECT screenArea{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  // A window spanning -8 to 1928 on a screen of 0 to 1920 is cut to 0 to 1920. With no overlap the
  // rectangle becomes empty, and the size check below throws.
  IntersectRect(&r, &r, &screenArea);
  Shot shot;
  shot.Width = r.right - r.left;
  shot.Height = r.bottom - r.top;
  if (shot.Width <= 0 || shot.Height <= 0) throw Error("A janela não tem tamanho para capturar.");

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = shot.Width;
  info.bmiHeader.biHeight = -shot.Height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, shot.Width, shot.Height, screen, r.left, r.top,
                    SRCCOPY | CAPTUREBLT) != 0;
    // GDI may batch the copy, so it is flushed before the bits are read directly.
    GdiFlush();
    // A bitmap cannot be deleted while selected into a device context.
    SelectObject(memory, old);
  }
  if (copied) {
    const auto* bgra = static_cast<const std::uint8_t*>(bits);
    const std::size_t pixels = static_cast<std::size_t>(shot.Width) * shot.Height;
    shot.Rgb.resize(pixels * 3);
    // Rows of 32-bit pixels need no padding, so one index runs through the whole image.
    for (std::size_t i = 0; i < pixels; ++i) {
      shot.Rgb[i * 3] = bgra[i * 4 + 2];
      shot.Rgb[i * 3 + 1] = bgra[i * 4 + 1];
      shot.Rgb[i * 3 + 2] = bgra[i * 4];
    }
  }
  // Handles are released before the throw, so a failed copy leaks none.
  if (bitmap != nullptr) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) throw Error("Não foi possível ler a tela.");

  // Stops at the first pixel that differs from pixel 0.
  for (std::size_t i = 3; i < shot.Rgb.size(); i += 3) {
    if (shot.Rgb[i] != shot.Rgb[0] || shot.Rgb[i + 1] != shot.Rgb[1] ||
        shot.Rgb[i + 2] != shot.Rgb[2]) {
      return shot;
    }
  }
  throw Error(
      "A captura saiu de uma cor só: nenhuma tela mostrou a janela (o Wine usa o driver X11 "
      "com um DISPLAY?).");
}

}  // namespace r10::tool
