#include "platform/HostPaths.h"

#ifdef _WIN32
#include <windows.h>

#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace r10::platform {
namespace {

std::string DirectoryOf(const std::filesystem::path& file) {
  std::u8string folder = file.parent_path().u8string();
  folder.push_back(static_cast<char8_t>(std::filesystem::path::preferred_separator));
  return std::string(folder.begin(), folder.end());
}

#ifdef _WIN32
std::filesystem::path ModuleFile(HMODULE module) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}
#endif

}  // namespace

std::string HostExecutableDirectory() {
#ifdef _WIN32
  return DirectoryOf(ModuleFile(nullptr));
#else
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("./") : DirectoryOf(executable);
#endif
}

std::string LibraryDirectory() {
#ifdef _WIN32
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&LibraryDirectory), &module);
  return DirectoryOf(ModuleFile(module));
#else
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryDirectory), &info) == 0 || info.dli_fname == nullptr) {
    return HostExecutableDirectory();
  }
  std::error_code error;
  const auto file = std::filesystem::canonical(info.dli_fname, error);
  return error ? HostExecutableDirectory() : DirectoryOf(file);
#endif
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace r10::platform
