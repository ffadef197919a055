// An application on the Win32 backend, with message boxes and the beep
// replaced by the headless doubles, and a user who acts through real window
// messages: keys are posted to the window with the keyboard focus and
// translated by the message loop, clicks are posted to the window clicked.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/win32/Win32Backend.h"

namespace r10::ui::testing {

// GDI objects the process holds. Windows counts them; Wine answers 0 there,
// and keeps them in the shared handle table its PEB points to.
inline int LiveGdiObjects() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return static_cast<int>(counted);
  struct Entry {
    std::uint64_t Object;
    std::uint32_t Owner;
    std::uint16_t Unique;
    std::uint8_t Type;
    std::uint8_t Flags;
    std::uint64_t User;
  };
  static_assert(sizeof(Entry) == 24);
  // The process environment block, and its pointer to the table, where each
  // architecture's layout puts them. (GCC 12 misreads its own segment-read
  // intrinsics as out-of-bounds accesses, hence the assembly.)
  const unsigned char* peb = nullptr;
#ifdef _WIN64
  __asm__("movq %%gs:0x60, %0" : "=r"(peb));
  constexpr std::size_t tableOffset = 0xF8;
#else
  __asm__("movl %%fs:0x30, %0" : "=r"(peb));
  constexpr std::size_t tableOffset = 0x94;
#endif
  const auto* table = *reinterpret_cast<const Entry* const*>(peb + tableOffset);
  if (table == nullptr) return -1;
  int live = 0;
  for (int i = 0; i < 0x10000; ++i)
    live += table[i].Type != 0 ? 1 : 0;
  return live;
}

inline BOOL CALLBACK CountWindow(HWND, LPARAM counted) {
  ++*reinterpret_cast<int*>(counted);
  return TRUE;
}

inline BOOL CALLBACK CountWindowAndChildren(HWND window, LPARAM counted) {
  ++*reinterpret_cast<int*>(counted);
  EnumChildWindows(window, CountWindow, counted);
  return TRUE;
}

// The windows of this thread: top-level ones and all their children.
inline int LiveWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
  return count;
}

class Win32Fixture : public ::testing::Test {
 protected:
  Win32Fixture() {
    auto& settings = platform::LibraryFormatSettings();
    settings.DecimalSeparator = ",";
    settings.ThousandSeparator = ".";
    settings.DateSeparator = "/";
    settings.ShortDateFormat = "dd/mm/yyyy";
  }
  ~Win32Fixture() override {
    if (scriptWindow_ != nullptr) DestroyWindow(scriptWindow_);
    platform::LibraryFormatSettings() = saved_;
  }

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

  // Runs `script` from the next message a loop takes: inside a modal form's
  // loop, as the user acting there. The script pumps what it posts itself
  // (Press, Click, Type), so each action is handled before the next.
  void RunInLoop(std::function<void()> script) {
    if (scriptWindow_ == nullptr) {
      WNDCLASSW description{};
      description.lpfnWndProc = ScriptProc;
      description.lpszClassName = L"R10TestScript";
      RegisterClassW(&description);
      scriptWindow_ = CreateWindowExW(0, L"R10TestScript", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, nullptr, nullptr);
    }
    script_ = std::move(script);
    SetWindowLongPtrW(scriptWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&script_));
    PostMessageW(scriptWindow_, WM_APP, 0, 0);
  }

  NotifyEvent Logs(std::string what) {
    return [this, what](Component& sender) { log.push_back(what + " " + sender.Name()); };
  }

  static LRESULT CALLBACK ScriptProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_APP) return DefWindowProcW(window, message, w, l);
    auto* script =
        reinterpret_cast<std::function<void()>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (script != nullptr && *script) {
      const std::function<void()> run = std::move(*script);
      *script = nullptr;
      run();
    }
    return 0;
  }

  HWND scriptWindow_ = nullptr;
  std::function<void()> script_;
  platform::FormatSettings saved_ = platform::LibraryFormatSettings();
  Win32Backend backend;
  ScriptedMessageBoxes boxes;
  CountingBeeper beeper;
  Application app{backend, TestServices(backend, boxes, beeper)};
  std::vector<std::string> log;
};

}  // namespace r10::ui::testing
