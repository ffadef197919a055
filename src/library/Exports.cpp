// The export stubs: decode the arguments, call the target, report failure.
#include "library/Exports.h"

#include "library/ExportFailure.h"
#include "library/ExportTargets.h"

using r10::library::RunExport;
namespace targets = r10::library::targets;

namespace {

bool IsModal(std::uint32_t flag) {
  // Higher bits are masked off before the test: 0x100 counts as false, 0x101 as true.
  return (flag & 0xFF) != 0;
}

}  // namespace

extern "C" {

#ifdef _WIN32
// The two unnamed parameters take up EAX and EDX, so that the settings pointer is read from ECX.
R10_REGISTER_CALL void DBSyncXE(std::uint32_t /*eax*/, std::uint32_t /*edx*/,
                                const char* settings) {
  RunExport([&] { targets::DBSyncXE(settings); });
}

R10_REGISTER_CALL void Ex_F_RMapaRegistroPHV10(std::uint32_t /*eax*/, std::uint32_t modal) {
  RunExport([&] { targets::Ex_F_RMapaRegistroPHV10(IsModal(modal)); });
}
#else
void DBSyncXE(const char* settings) {
  RunExport([&] { targets::DBSyncXE(settings); });
}

void Ex_F_RMapaRegistroPHV10(std::uint32_t modal) {
  RunExport([&] { targets::Ex_F_RMapaRegistroPHV10(IsModal(modal)); });
}

// Does not go through RunExport, which would clear the very message it is asked for. RunExport
// replaces an empty message with a default text, so an empty string here means success.
const char* R10LastError() {
  const std::string& failure = r10::library::LastExportFailure();
  return failure.empty() ? nullptr : failure.c_str();
}
#endif

R10_STDCALL void SetEmpresa(double company) {
  RunExport([&] { targets::SetEmpresa(company); });
}

void LibExit() {
  RunExport([] { targets::LibExit(); });
}
}
