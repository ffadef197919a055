// A host that loads libr10.so and leaves without dlclose, as a C program or
// Python's ctypes does: the process must still exit cleanly (status 0).
//   r10_exit_host LIBRARY [SETTINGS|-] [libexit]
// SETTINGS goes to DBSyncXE first; "libexit" calls LibExit before leaving.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  if (argc > 2 && std::strcmp(argv[2], "-") != 0) {
    auto dbSync = reinterpret_cast<void (*)(const char*)>(dlsym(library, "DBSyncXE"));
    if (dbSync == nullptr) return 2;
    dbSync(argv[2]);
  }
  if (argc > 3 && std::strcmp(argv[3], "libexit") == 0) {
    auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
    if (libExit == nullptr) return 2;
    libExit();
  }
  return 0;  // exit() without dlclose
}
