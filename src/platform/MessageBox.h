// The simplest message box: a warning with one OK button, owned by no
// window. On Linux, where the library has no screen, the text goes to the
// standard error stream.
#pragma once

#include <string>

namespace r10::platform {

void ShowWarning(const std::string& text);

}  // namespace r10::platform
