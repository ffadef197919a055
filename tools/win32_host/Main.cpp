// r10host: a Win32 stand-in for the ERP host. Loads r10.dll, makes the calls
// named on the command line with the host's exact conventions, prints what
// each call did, calls LibExit if the script did not, and unloads.
//
//   r10host DLL [exports] [dbsync TEXT] [empresa CODE] [report EDX] [exit]...
//
// TEXT may carry \n, \r, \\ and \xNN escapes (bytes of the ANSI code page).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostCalls.h"

namespace {

std::string Unescape(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '\\' || p[1] == '\0') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (*p == 'n') {
      out.push_back('\n');
    } else if (*p == 'r') {
      out.push_back('\r');
    } else if (*p == 'x' && p[1] != '\0' && p[2] != '\0') {
      out.push_back(static_cast<char>(std::strtoul(std::string(p + 1, 2).c_str(), nullptr, 16)));
      p += 2;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

FARPROC Export(HMODULE module, const char* name) {
  FARPROC fn = GetProcAddress(module, name);
  if (fn == nullptr) {
    std::fprintf(stderr, "r10host: the library does not export %s\n", name);
    std::exit(2);
  }
  return fn;
}

int Usage() {
  std::fprintf(
      stderr, "usage: r10host DLL [exports] [dbsync TEXT] [empresa CODE] [report EDX] [exit]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == nullptr) {
    std::fprintf(stderr, "r10host: cannot load %s (error %lu)\n", argv[1],
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  bool balanced = true;
  bool exited = false;
  const auto report = [&](const char* name, const r10::host::CallOutcome& outcome) {
    std::printf("%s: %s\n", name, r10::host::Describe(outcome).c_str());
    if (outcome.StackDelta.value_or(0) != 0) balanced = false;
  };
  for (int i = 2; i < argc; ++i) {
    const std::string command = argv[i];
    const bool hasArgument = i + 1 < argc;
    if (command == "exports") {
      for (const std::string& name : r10::host::ExportedNames(module))
        std::printf("export %s\n", name.c_str());
    } else if (command == "dbsync" && hasArgument) {
      const std::string text = Unescape(argv[++i]);
      report("DBSyncXE", r10::host::CallDBSyncXE(Export(module, "DBSyncXE"), text.c_str()));
    } else if (command == "empresa" && hasArgument) {
      report("SetEmpresa",
             r10::host::CallSetEmpresa(Export(module, "SetEmpresa"), std::atof(argv[++i])));
    } else if (command == "report" && hasArgument) {
      const auto edx = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
      report("Ex_F_RMapaRegistroPHV10", r10::host::CallEx_F_RMapaRegistroPHV10(
                                            Export(module, "Ex_F_RMapaRegistroPHV10"), edx));
    } else if (command == "exit") {
      report("LibExit", r10::host::CallLibExit(Export(module, "LibExit")));
      exited = true;
    } else {
      FreeLibrary(module);
      return Usage();
    }
    std::fflush(stdout);
  }
  if (!exited) report("LibExit", r10::host::CallLibExit(Export(module, "LibExit")));
  if (!FreeLibrary(module)) {
    std::fprintf(stderr, "r10host: FreeLibrary failed\n");
    return 1;
  }
  std::printf("unloaded\n");
  return balanced ? 0 : 1;
}
