// A Windows test under Wine reaching the Linux system it runs on: the unix
// name of a Windows path, and poppler's tools run on a PDF the test wrote,
// waited for, their output read back. Outside Wine nothing is run.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace r10::test {

// Wine's unix name of a Windows path; empty when not under Wine.
inline std::string UnixName(const std::wstring& path) {
  using Convert = char*(CDECL*)(LPCWSTR);
  const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* unix = convert(path.c_str());
  std::string name = unix != nullptr ? unix : "";
  HeapFree(GetProcessHeap(), 0, unix);
  return name;
}

// Runs a program of the host system (found on its PATH) and waits for it:
// its exit status, or nothing when not under Wine. Wine's spawn entry point
// removes its own arguments (stdcall); declared cdecl, a 32-bit caller's
// stack pointer would be 8 bytes off after the call.
inline std::optional<int> RunOnHost(std::vector<std::string> arguments) {
  using Spawn = LONG(WINAPI*)(char* const argv[], int wait);
  const auto spawn = reinterpret_cast<Spawn>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  if (spawn == nullptr) return std::nullopt;
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  return static_cast<int>(spawn(argv.data(), TRUE));
}

// What poppler's `tool` prints for the PDF at `pdf`, written by the tool
// to a file beside it; nothing when the tool could not be run or failed.
inline std::optional<std::string> PopplerOutput(const std::string& tool,
                                                const std::filesystem::path& pdf) {
  const std::filesystem::path out = pdf.wstring() + L"." + std::wstring(tool.begin(), tool.end());
  const std::string unixPdf = UnixName(pdf.wstring());
  const std::string unixOut = UnixName(out.wstring());
  if (unixPdf.empty() || unixOut.empty()) return std::nullopt;
  // pdfinfo writes only to its standard output: a shell sends that to the file.
  const std::optional<int> status =
      tool == "pdfinfo" ? RunOnHost({"/bin/sh", "-c", "pdfinfo \"$0\" > \"$1\"", unixPdf, unixOut})
                        : RunOnHost({tool, "-enc", "UTF-8", unixPdf, unixOut});
  if (!status || *status != 0) return std::nullopt;
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  return text;
}

}  // namespace r10::test
