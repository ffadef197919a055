// GDI drawing of a page onto any device context (screen, printer, metafile)
// at any scale. Windows only. Texts are placed character by character with
// the shared metrics, so they land where layout put them whatever the
// device's own font widths are.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include "report/Page.h"

namespace r10::report {

// Where the page goes on the device: the device pixel of the paper's
// top-left corner and the device pixels per millimetre on each axis.
struct GdiViewport {
  int Left = 0;
  int Top = 0;
  double PixelsPerMmX = 1;
  double PixelsPerMmY = 1;
};

// The viewport of a device at a zoom (1.0 = the paper's real size), from
// the device's own resolution.
GdiViewport ViewportForDevice(HDC dc, double zoom, int left = 0, int top = 0);

// The viewport of a printer page at the paper's real size: the device's
// origin is the corner of its printable area, so the paper's corner lies at
// minus the physical offset.
GdiViewport ViewportForPrinter(HDC dc);

// Paints the paper white and draws the page. Leaves the device context's
// state as it found it.
void PaintPage(HDC dc, const Page& page, const GdiViewport& viewport);

}  // namespace r10::report

#endif
