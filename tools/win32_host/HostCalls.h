// Calls into r10.dll exactly as the ERP host makes them: the register and
// stack contents of each export's convention, garbage in every register the
// export must ignore, the stack pointer compared before and after, and any
// structured exception caught and described instead of ending the process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace r10::host {

// Put into every register an export must not read.
inline constexpr std::uint32_t kGarbageEax = 0xA5A5A501;
inline constexpr std::uint32_t kGarbageEdx = 0xA5A5A502;
inline constexpr std::uint32_t kGarbageEcx = 0xA5A5A503;

struct CallOutcome {
  // Bytes the stack pointer moved across the call beyond what the convention
  // removes; 0 for a balanced call. Empty when the call raised.
  std::optional<std::int32_t> StackDelta;
  bool Raised = false;
  DWORD ExceptionCode = 0;
  DWORD ExceptionFlags = 0;
  std::vector<ULONG_PTR> Parameters;
  // For the library's own failure code: the message the first parameter
  // points to, copied while it was valid.
  std::u16string Message;
};

CallOutcome CallDBSyncXE(FARPROC fn, const char* settings);
CallOutcome CallSetEmpresa(FARPROC fn, double company);
CallOutcome CallEx_F_RMapaRegistroPHV10(FARPROC fn, std::uint32_t edx);
CallOutcome CallLibExit(FARPROC fn);

// The names in a loaded module's export table, in table order.
std::vector<std::string> ExportedNames(HMODULE module);

// Text for logs and assertion messages (UTF-8).
std::string Describe(const CallOutcome& outcome);

}  // namespace r10::host
