// Process attach and detach: unit initialisation and the load sequence on
// attach, unit finalisation on detach. A failing load makes the load fail.
#include "library/ExportTargets.h"

#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
  try {
    if (reason == DLL_PROCESS_ATTACH) r10::library::targets::OnProcessAttach();
    if (reason == DLL_PROCESS_DETACH) r10::library::targets::OnProcessDetach();
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}
#else
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// exit() runs every exit handler, the destructors of the library's statics
// (the runtime among them) included, before the libraries' own destructors;
// dlclose runs this library's destructor first. A host that leaves without
// dlclose (a C program, Python's ctypes) must not have the destructor work on
// a destroyed runtime: on exit the process's end takes everything.
bool exiting = false;

void MarkExiting() {
  exiting = true;
}

__attribute__((constructor)) void OnLoad() {
  try {
    r10::library::targets::OnProcessAttach();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "r10: the library failed to load: %s\n", error.what());
    std::abort();
  }
  // Registered by this library: dlclose runs it only after OnUnload.
  std::atexit(MarkExiting);
}

__attribute__((destructor)) void OnUnload() {
  if (exiting) return;
  try {
    r10::library::targets::OnProcessDetach();
  } catch (...) {
  }
}

}  // namespace
#endif
