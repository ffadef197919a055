#include "library/ExportTargets.h"

#include "library/LibraryRuntime.h"

namespace r10::library::targets {
namespace {

LibraryRuntime& Runtime() {
  static LibraryRuntime runtime(platform::LibraryFormatSettings());
  return runtime;
}

}  // namespace

void OnProcessAttach() {
  Runtime().Attach();
}
void OnProcessDetach() {
  Runtime().Detach();
}
void DBSyncXE(const char* settings) {
  Runtime().DBSyncXE(settings);
}
void SetEmpresa(double company) {
  Runtime().SetEmpresa(company);
}
void Ex_F_RMapaRegistroPHV10(bool modal) {
  Runtime().Ex_F_RMapaRegistroPHV10(modal);
}
void LibExit() {
  Runtime().LibExit();
}

}  // namespace r10::library::targets
