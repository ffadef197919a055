// The screens the screenshot tool can show. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Capture.h"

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
  // For a screen shown modally, in place of Show and Close: shows it,
  // takes its picture from inside its modal loop and closes it.
  Shot (*TakeModal)() = nullptr;
};

const std::vector<Screen>& Screens();

}  // namespace r10::tool
