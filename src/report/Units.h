// Units of the report engine: lengths in integer thousandths of a millimetre
// (micrometres), colours as 24-bit values with red in the low byte.
#pragma once

#include <cstdint>

namespace r10::report {

using Micro = std::int32_t;
using Colour = std::uint32_t;

constexpr Colour kBlack = 0;
constexpr Colour kWhite = 0xFFFFFF;

constexpr int RedOf(Colour c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Colour c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

// Points (1/72 inch) to micrometres, rounded to the nearest.
constexpr Micro PointsToMicro(double points) {
  const double micro = points * 25400.0 / 72.0;
  return static_cast<Micro>(micro < 0 ? micro - 0.5 : micro + 0.5);
}

constexpr double MicroToPoints(Micro micro) {
  return micro * 72.0 / 25400.0;
}

}  // namespace r10::report
