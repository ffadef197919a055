// The screens the screenshot tool can show. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace r10::tool {

struct Screen {
  const char* Name;  // also the picture's file name, without ".png"
  const char* What;
  // Shows the screen as a top-level window and returns it; null when this
  // build cannot show it, with the reason in `why`. Raises r10::Error when
  // building the screen fails.
  HWND (*Show)(std::string& why);
  // Takes the shown window down again; null for a plain DestroyWindow.
  void (*Close)(HWND window) = nullptr;
};

const std::vector<Screen>& Screens();

}  // namespace r10::tool
