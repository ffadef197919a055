/*
 * Passes a UTF-8 warning to the user, converted to UTF-16 for the wide Windows call and ended with
 * a newline on stderr elsewhere.
 */
#include "platform/MessageBox.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/Text.h"
#else
#include <cstdio>
#endif

namespace r10::platform {

void ShowWarning(const std::string& text) {
#ifdef _WIN32
  const std::u16string wide = Utf8ToUtf16(text);
  // With no owner window, MB_TASKMODAL is what disables the calling thread's other top-level
  // windows meanwhile.
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wide.c_str()), L"Aviso",
              MB_OK | MB_ICONWARNING | MB_TASKMODAL);
#else
  std::fprintf(stderr, "%s\n", text.c_str());
#endif
}

}  // namespace r10::platform
