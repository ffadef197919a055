// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace r10::test {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("r10-test-" + std::to_string(Process()) + "-" + std::to_string(counter++));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as UTF-8 text ending with a separator, as the library's own
  // folders are given.
  std::string Text() const {
    std::u8string text = path_.u8string();
    text.push_back(static_cast<char8_t>(std::filesystem::path::preferred_separator));
    return std::string(text.begin(), text.end());
  }

 private:
  static long Process();

  std::filesystem::path path_;
};

}  // namespace r10::test

#ifdef _WIN32
#include <windows.h>
inline long r10::test::TempFolder::Process() {
  return static_cast<long>(GetCurrentProcessId());
}
#else
#include <unistd.h>
inline long r10::test::TempFolder::Process() {
  return static_cast<long>(getpid());
}
#endif
