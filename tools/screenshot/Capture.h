// Taking a picture of a window as the display shows it. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace r10::tool {

struct Shot {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;  // rows from the top, R, G, B
};

// Runs the window's messages until it has painted and the display has
// caught up.
void Settle(HWND window);

// The window's rectangle, frame included, read back from the screen, so
// that child controls appear as drawn. Raises r10::Error when nothing was
// captured: a single colour means no display showed the window.
Shot CaptureWindow(HWND window);

}  // namespace r10::tool
