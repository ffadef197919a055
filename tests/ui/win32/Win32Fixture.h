// An application on the Win32 backend, with message boxes and the beep
// replaced by the headless doubles, and a user who acts through real window
// messages: keys are posted to the window with the keyboard focus and
// translated by the message loop, clicks are posted to the window clicked.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/win32/Win32Backend.h"

namespace r10::ui::testing {

class Win32Fixture : public ::testing::Test {
 protected:
  Win32Fixture() {
    auto& settings = platform::LibraryFormatSettings();
    settings.DecimalSeparator = ",";
    settings.ThousandSeparator = ".";
    settings.DateSeparator = "/";
    settings.ShortDateFormat = "dd/mm/yyyy";
  }
  ~Win32Fixture() override { platform::LibraryFormatSettings() = saved_; }

  static Services TestServices(Win32Backend& native, ScriptedMessageBoxes& boxes,
                               CountingBeeper& beeper) {
    Services services = native.NativeServices();
    services.MessageBoxes = &boxes;
    services.Beeper = &beeper;
    return services;
  }

  HWND Window(const Component& component) const {
    return static_cast<HWND>(backend.WindowOf(component));
  }
  HWND FocusWindow(const WinControl& control) const {
    return static_cast<HWND>(backend.FocusWindowOf(control));
  }
  void Pump() { app.ProcessMessages(); }

  // A key pressed and released with the modifiers held, at the window with
  // the keyboard focus.
  void Press(UINT key, ShiftState shift = ssNone) {
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE state[256];
    GetKeyboardState(state);
    if ((shift & ssShift) != 0) state[VK_SHIFT] = 0x80;
    if ((shift & ssCtrl) != 0) state[VK_CONTROL] = 0x80;
    if ((shift & ssAlt) != 0) state[VK_MENU] = 0x80;
    SetKeyboardState(state);
    PostKey(GetFocus(), key, shift);
    Pump();
    SetKeyboardState(saved);
  }

  // Posts the key's messages without handling them: for a modal loop to take.
  static void PostKey(HWND target, UINT key, ShiftState shift = ssNone) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    const bool alt = (shift & ssAlt) != 0;
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    const LPARAM context = alt ? (1 << 29) : 0;
    PostMessageW(target, down, key, 1 | scan | context);
    PostMessageW(target, up, key, 1 | scan | context | (1 << 30) | (1u << 31));
  }

  // Types each character with the key the keyboard layout has for it.
  void Type(const std::string& text) {
    for (char c : text) {
      const SHORT code = VkKeyScanW(static_cast<WCHAR>(static_cast<unsigned char>(c)));
      ASSERT_NE(code, -1) << "no key types '" << c << "'";
      Press(LOBYTE(code), (HIBYTE(code) & 1) != 0 ? ssShift : ssNone);
    }
  }

  static void PostClick(HWND target, int x, int y) {
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  void Click(HWND target, int x = 3, int y = 3) {
    PostClick(target, x, y);
    Pump();
  }

  std::string NativeText(HWND window) const {
    wchar_t text[512] = {};
    const int length = GetWindowTextW(window, text, 512);
    std::string out;
    for (int i = 0; i < length; ++i) {
      // The tests' texts are Latin-1.
      const auto c = static_cast<unsigned>(text[i]);
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  NotifyEvent Logs(std::string what) {
    return [this, what](Component& sender) { log.push_back(what + " " + sender.Name()); };
  }

  platform::FormatSettings saved_ = platform::LibraryFormatSettings();
  Win32Backend backend;
  ScriptedMessageBoxes boxes;
  CountingBeeper beeper;
  Application app{backend, TestServices(backend, boxes, beeper)};
  std::vector<std::string> log;
};

}  // namespace r10::ui::testing
