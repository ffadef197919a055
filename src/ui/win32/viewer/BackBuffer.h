// An off-screen bitmap like a target DC, to paint a window's picture whole
// before one copy to the screen (no flicker). Windows only.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace r10::ui::viewer {

class BackBuffer {
 public:
  BackBuffer(HDC target, int width, int height) {
    dc_ = CreateCompatibleDC(target);
    bitmap_ = dc_ ? CreateCompatibleBitmap(target, width, height) : nullptr;
    if (bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~BackBuffer() {
    if (bitmap_) {
      SelectObject(dc_, old_);
      DeleteObject(bitmap_);
    }
    if (dc_) DeleteDC(dc_);
  }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // Null when the bitmap could not be made (out of GDI memory).
  HDC Dc() const { return bitmap_ ? dc_ : nullptr; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Answers WM_PAINT through a back buffer the size of the client area, or
// straight onto the window when no buffer can be had.
template <class PaintFunction>
void PaintBuffered(HWND window, PaintFunction paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  if (client.right > 0 && client.bottom > 0) {
    BackBuffer buffer(dc, client.right, client.bottom);
    if (buffer.Dc() != nullptr) {
      paint(buffer.Dc(), client);
      BitBlt(dc, 0, 0, client.right, client.bottom, buffer.Dc(), 0, 0, SRCCOPY);
    } else {
      paint(dc, client);
    }
  }
  EndPaint(window, &ps);
}

}  // namespace r10::ui::viewer

#endif
