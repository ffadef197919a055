// screenshot OUTDIR [SCREEN...]: shows each screen as a real window and
// saves what the display shows as OUTDIR/SCREEN.png. Made to run under Wine
// on a virtual X display (scripts/screenshot); any Windows desktop works.
#include <windows.h>

#include <shellapi.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "Capture.h"
#include "PngWriter.h"
#include "Screens.h"

namespace r10::tool {
namespace {

// The narrow streams take char, not char8_t, so the UTF-8 bytes are copied over unchanged.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void Usage() {
  std::cerr << "usage: screenshot OUTDIR [SCREEN...]\n  screens (all when none is named):\n";
  for (const Screen& s : Screens())
    std::cerr << "    " << s.Name << ": " << s.What << "\n";
}

// A screen may bring its own way of closing; without one the window is simply destroyed.
void Close(const Screen& screen, HWND window) {
  if (screen.Close != nullptr) {
    screen.Close(window);
  } else {
    DestroyWindow(window);
  }
}

// Unavailable means that Show returned no window and gave a reason; Failed means that an exception
// was caught. Run gives them different exit codes.
enum class Outcome { Saved, Unavailable, Failed };

// Turns standard exceptions into Failed, so that one broken screen does not stop those after it. A
// non-null window means that it still has to be closed.
Outcome Take(const Screen& screen, const std::filesystem::path& folder) {
  std::string why;
  HWND window = nullptr;
  try {
    // Such a screen hands back a finished picture, so there is no window here to settle, capture
    // or close.
    if (screen.TakeModal != nullptr) {
      const Shot shot = screen.TakeModal();
      const std::filesystem::path file = folder / (std::string(screen.Name) + ".png");
      WritePng(file, shot.Width, shot.Height, shot.Rgb);
      std::cout << screen.Name << ": " << Utf8(file) << " (" << shot.Width << " x " << shot.Height
                << ")\n";
      return Outcome::Saved;
    }
    window = screen.Show(why);
    if (window == nullptr) {
      std::cout << screen.Name << ": not available: " << why << "\n";
      return Outcome::Unavailable;
    }
    Settle(window);
    const Shot shot = CaptureWindow(window);
    Close(screen, window);
    // Cleared at once, so that an error while writing the PNG does not close the window a second
    // time in the handler.
    window = nullptr;
    const std::filesystem::path file = folder / (std::string(screen.Name) + ".png");
    WritePng(file, shot.Width, shot.Height, shot.Rgb);
    std::cout << screen.Name << ": " << Utf8(file) << " (" << shot.Width << " x " << shot.Height
              << ")\n";
    return Outcome::Saved;
  } catch (const std::exception& e) {
    if (window != nullptr) Close(screen, window);
    std::cout << screen.Name << ": failed: " << e.what() << "\n";
    return Outcome::Failed;
  }
}

// Returns 2 for bad arguments, 1 when the folder is missing or a screen failed, 3 when some were
// unavailable but none failed, and 0 when all were saved.
int Run(const std::vector<std::wstring>& arguments) {
  if (arguments.empty() || arguments[0].starts_with(L"-")) {
    Usage();
    return 2;
  }
  std::vector<const Screen*> chosen;
  // All names are checked before the first screen is shown, so a misspelt one leaves no partial
  // output. A name given twice is taken twice.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const Screen* found = nullptr;
    for (const Screen& s : Screens()) {
      if (std::filesystem::path(s.Name).wstring() == arguments[i]) found = &s;
    }
    if (found == nullptr) {
      std::cerr << "unknown screen: " << Utf8(std::filesystem::path(arguments[i])) << "\n";
      Usage();
      return 2;
    }
    chosen.push_back(found);
  }
  if (chosen.empty()) {
    for (const Screen& s : Screens())
      chosen.push_back(&s);
  }
  const std::filesystem::path folder(arguments[0]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // This test decides, not the error code, so a folder that already exists is accepted.
  if (!std::filesystem::is_directory(folder)) {
    std::cerr << "cannot create the folder " << Utf8(folder) << "\n";
    return 1;
  }
  int failed = 0, unavailable = 0;
  for (const Screen* s : chosen) {
    switch (Take(*s, folder)) {
      case Outcome::Saved:
        break;
      case Outcome::Unavailable:
        ++unavailable;
        break;
      case Outcome::Failed:
        ++failed;
        break;
    }
  }
  if (failed > 0) return 1;
  return unavailable > 0 ? 3 : 0;
}

}  // namespace
}  // namespace r10::tool

int main() {
  // The arguments as UTF-16: the folder may hold any character.
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  // Starts at 1 because the first word is the program itself.
  for (int i = 1; i < count; ++i)
    arguments.emplace_back(words[i]);
  // The strings were copied above; this single call frees the whole array.
  LocalFree(words);
  return r10::tool::Run(arguments);
}
