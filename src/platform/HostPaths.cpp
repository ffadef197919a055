/*
 * Finds the folders of the running program, of this library and of the user's documents, and puts
 * the last into names holding a macro. The folder functions return UTF-8 text ending in a
 * separator, so a file name can be appended directly. Where a lookup fails, several fall back on
 * the program's folder or on "./".
 */
#include "platform/HostPaths.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <shlobj.h>

#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace r10::platform {
namespace {

// Drops the last path component, so a caller that already has a folder must append a dummy name:
// "/home/u/x" gives "/home/u/".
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
    // A truncated name fills the buffer and returns its full size, so only a shorter length proves
    // the path complete. Otherwise the buffer doubles and the call is repeated.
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
  // An address inside this library identifies its module; a null handle would mean the host
  // program. The reference count is left alone, so there is no handle to release.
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
  // The loader may report a relative path or a link; canonical makes it absolute and resolves
  // links.
  const auto file = std::filesystem::canonical(info.dli_fname, error);
  return error ? HostExecutableDirectory() : DirectoryOf(file);
#endif
}

std::string MyDocumentsDirectory() {
#ifdef _WIN32
  wchar_t folder[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return DirectoryOf(std::filesystem::path(folder) / L"x");
  }
  return HostExecutableDirectory();
#else
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "./";
  std::error_code error;
  const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
  if (std::filesystem::is_directory(documents, error)) return DirectoryOf(documents / "x");
  return DirectoryOf(std::filesystem::path(home) / "x");
#endif
}

// Replaces the first macro only and keeps the text before it. A name without the macro comes back
// unchanged, backslashes included.
std::string ExpandFolderMacros(std::string_view name) {
  constexpr std::string_view kMacro = "($MyDocuments)";
  const std::size_t at = name.find(kMacro);
  if (at == std::string_view::npos) return std::string(name);
  std::string rest(name.substr(at + kMacro.size()));
  std::size_t skip = 0;
  // The documents folder already ends in a separator, so those after the macro are dropped:
  // "($MyDocuments)\a.txt" gives the folder followed by "a.txt".
  while (skip < rest.size() && (rest[skip] == '\\' || rest[skip] == '/'))
    ++skip;
  rest.erase(0, skip);
#ifndef _WIN32
  for (char& c : rest)
    if (c == '\\') c = '/';
#endif
  return std::string(name.substr(0, at)) + MyDocumentsDirectory() + rest;
}

// The char8_t string tells path that the bytes are UTF-8; from plain char, Windows would read them
// in the active code page.
std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace r10::platform
