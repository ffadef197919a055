/*
 * Keeps one invisible window and its window class for this module, both created on demand and held
 * in file-level variables without locking. Creating and destroying can be repeated, because
 * teardown clears both variables.
 */
#include "platform/ApplicationWindow.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace r10::platform {

#ifdef _WIN32
namespace {

HWND window = nullptr;
ATOM windowClass = 0;

}  // namespace

void* OwnModule() {
  HMODULE module = nullptr;
  // Looks the module up by an address inside it; the reference count is left alone, so no
  // FreeLibrary is owed.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

void* EnsureApplicationWindow() {
  // IsWindow catches a handle whose window was destroyed elsewhere; a new one is then created.
  if (window != nullptr && IsWindow(window)) return window;
  HINSTANCE instance = static_cast<HINSTANCE>(OwnModule());
  if (windowClass == 0) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = instance;
    description.lpszClassName = kApplicationWindowClass;
    windowClass = RegisterClassExW(&description);
  }
  // A tool window never shows in the task bar, and is never made visible.
  window = CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationWindowClass, L"R10", WS_POPUP, 0, 0, 0, 0,
                           nullptr, nullptr, instance, nullptr);
  return window;
}

void DestroyApplicationWindow() {
  // The window goes first: Windows will not unregister a class that still has windows.
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
  window = nullptr;
  if (windowClass != 0)
    UnregisterClassW(kApplicationWindowClass, static_cast<HINSTANCE>(OwnModule()));
  windowClass = 0;
}
#else
void* EnsureApplicationWindow() {
  return nullptr;
}
void DestroyApplicationWindow() {}
void* OwnModule() {
  return nullptr;
}
#endif

}  // namespace r10::platform
