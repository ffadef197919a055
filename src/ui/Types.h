// Plain values the widget toolkit's core and its backends share: keys, shift
// states, colours, fonts, alignments and modal results. Colours are 24-bit
// with red in the low byte; a value with the high byte 0xFF names the system
// colour of that index (Windows' COLOR_ constants), which the backend resolves.
#pragma once

#include <cstdint>
#include <string>

namespace r10::ui {

using Color = std::uint32_t;

inline constexpr Color clBlack = 0x000000;
inline constexpr Color clWhite = 0xFFFFFF;
inline constexpr Color clRed = 0x0000FF;
inline constexpr Color clNavy = 0x800000;
inline constexpr Color clSilver = 0xC0C0C0;
inline constexpr Color clGray = 0x808080;
// System colours, resolved by the backend from the machine's scheme.
inline constexpr Color clBtnFace = 0xFF00000F;
inline constexpr Color clBtnShadow = 0xFF000010;
inline constexpr Color clWindow = 0xFF000005;
inline constexpr Color clWindowText = 0xFF000008;
inline constexpr Color clWindowFrame = 0xFF000006;
inline constexpr Color clGrayText = 0xFF000011;

constexpr Color Rgb(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

struct Font {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels, as Windows counts it
  Color Colour = clWindowText;
  bool Bold = false;
  bool Ansi = false;  // ANSI character set rather than the default one
  bool operator==(const Font&) const = default;
};

// Modifier keys and mouse buttons held while a key or click arrives.
enum ShiftState : unsigned {
  ssNone = 0,
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
};
constexpr ShiftState operator|(ShiftState a, ShiftState b) {
  return static_cast<ShiftState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Only the keyboard modifiers: what shortcuts and "exactly Ctrl" tests compare.
constexpr ShiftState KeyModifiers(ShiftState s) {
  return static_cast<ShiftState>(s & (ssShift | ssAlt | ssCtrl));
}

// Windows virtual-key codes; letters and digits are their upper-case ASCII code.
// (Names of their own: windows.h defines the VK_ names as macros.)
using VirtualKey = std::uint16_t;
enum Key : VirtualKey {
  VkBack = 0x08,
  VkTab = 0x09,
  VkReturn = 0x0D,
  VkEscape = 0x1B,
  VkSpace = 0x20,
  VkPageUp = 0x21,
  VkPageDown = 0x22,
  VkEnd = 0x23,
  VkHome = 0x24,
  VkLeft = 0x25,
  VkUp = 0x26,
  VkRight = 0x27,
  VkDown = 0x28,
  VkDelete = 0x2E,
  VkF1 = 0x70,
  VkF3 = 0x72,
  VkF4 = 0x73,
  VkF24 = 0x87,
  VkComma = 0xBC,
  VkMinus = 0xBD,
  VkPeriod = 0xBE,
};

// A typed character: a Unicode code point; 0 means "no character".
using Char = char32_t;

// A menu shortcut: a key and the modifiers that must be held, exactly.
struct ShortCut {
  VirtualKey Key = 0;
  ShiftState Shift = ssNone;
  bool operator==(const ShortCut&) const = default;
  explicit operator bool() const { return Key != 0; }
};

enum class ModalResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No };

enum class Alignment { LeftJustify, RightJustify, Center };
enum class Align { None, Top, Bottom, Left, Right, Client };
enum class BevelCut { None, Lowered, Raised };
enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
enum class BorderStyle { None, Single };
enum class FormBorderStyle { None, Single, Sizeable, Dialog };
enum class FormPosition { Designed, ScreenCenter, MainFormCenter };
enum class WindowState { Normal, Minimized, Maximized };
enum class ScrollBars { None, Horizontal, Vertical, Both };
enum class Cursor { Default, HourGlass };

enum BorderIcons : unsigned {
  biNone = 0,
  biSystemMenu = 1,
  biMinimize = 2,
  biMaximize = 4,
};

}  // namespace r10::ui
