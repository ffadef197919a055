// The library's four exports. In r10.dll they keep the host's binary
// conventions: DBSyncXE and Ex_F_RMapaRegistroPHV10 take their arguments in
// registers (EAX, EDX, ECX, as GCC's regparm(3)), SetEmpresa is stdcall and
// LibExit reads nothing. A failure leaves an export as a Windows structured
// exception (see ExportFailure.h). In the Linux shared library they are plain
// C functions and a failure is read with R10LastError.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define R10_REGISTER_CALL __attribute__((regparm(3)))
#define R10_STDCALL __attribute__((stdcall))
#define R10_EXPORT
#else
#define R10_REGISTER_CALL
#define R10_STDCALL
#define R10_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

#ifdef _WIN32
// ECX: the settings text; EAX and EDX are ignored.
R10_EXPORT R10_REGISTER_CALL void DBSyncXE(std::uint32_t eax, std::uint32_t edx,
                                           const char* settings);
// EDX: the modal flag, of which only the low byte counts; EAX is ignored.
R10_EXPORT R10_REGISTER_CALL void Ex_F_RMapaRegistroPHV10(std::uint32_t eax, std::uint32_t modal);
#else
R10_EXPORT void DBSyncXE(const char* settings);
// Only the low byte of `modal` counts, as in the DLL.
R10_EXPORT void Ex_F_RMapaRegistroPHV10(std::uint32_t modal);
// The UTF-8 message of the last export call if it failed, or null when it
// succeeded. Valid until the next export call.
R10_EXPORT const char* R10LastError();
#endif

R10_EXPORT R10_STDCALL void SetEmpresa(double company);
R10_EXPORT void LibExit();
}
