/*
 * Calls functions of a 32-bit x86 module with chosen register contents and reports how far they
 * moved the stack pointer, or what they raised. The public calls pack their arguments into a
 * struct and hand it with a thunk to RunGuarded, which links an SEH handler into the thread's
 * chain; the thunk runs the assembly and stores the stack delta. On an exception CatchAll fills
 * the same CallOutcome and jumps back into RunGuarded. ExportedNames and Describe stand apart from
 * this path.
 */
#include "HostCalls.h"

#include <cstdio>
#include <cstring>

#include "library/ExportFailure.h"
#include "platform/Text.h"

namespace r10::host {
namespace {

constexpr DWORD kUnwindingFlags = 0x2 | 0x4;  // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND

// An SEH registration record on the stack, extended with what the handler
// needs to bring control back to RunGuarded.
struct SehFrame {
  // Windows reads these first two fields as its own registration record, so their place and order
  // are fixed.
  SehFrame* Next;
  void* Handler;
  void* JumpBuffer[5];
  CallOutcome* Outcome;
};

SehFrame* ReadSehHead() {
  SehFrame* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

// The memory clobber makes the compiler store the frame's fields before the frame is linked; the
// handler reads them from there.
void WriteSehHead(SehFrame* head) {
  asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

void Capture(const EXCEPTION_RECORD& record, CallOutcome& outcome) {
  outcome.Raised = true;
  outcome.ExceptionCode = record.ExceptionCode;
  outcome.ExceptionFlags = record.ExceptionFlags;
  outcome.Parameters.assign(record.ExceptionInformation,
                            record.ExceptionInformation + record.NumberParameters);
  // The first parameter points to UTF-16 text, the second is its length in char16_t units, so no
  // terminator is needed.
  if (record.ExceptionCode == library::kExportFailureCode && record.NumberParameters >= 2) {
    const auto* text = reinterpret_cast<const char16_t*>(record.ExceptionInformation[0]);
    if (text != nullptr) outcome.Message.assign(text, record.ExceptionInformation[1]);
  }
}

extern "C" EXCEPTION_DISPOSITION __cdecl CatchAll(EXCEPTION_RECORD* record, void* establisher,
                                                  CONTEXT* /*context*/, void* /*dispatcher*/) {
  // Handlers are called again while the stack unwinds; that is no new exception, so there is
  // nothing to capture.
  if ((record->ExceptionFlags & kUnwindingFlags) != 0) return ExceptionContinueSearch;
  auto* frame = static_cast<SehFrame*>(establisher);
  // Copied before RtlUnwind, while the raising frames, where the record and its text may live,
  // still stand.
  Capture(*record, *frame->Outcome);
  // Unwind the frames above ours, then resume after the call in RunGuarded.
  RtlUnwind(establisher, nullptr, record, nullptr);
  __builtin_longjmp(frame->JumpBuffer, 1);
}

__attribute__((noinline)) void RunGuarded(void (*thunk)(void*), void* context,
                                          CallOutcome& outcome) {
  // Has to be a local: Windows expects registration records on the thread's own stack.
  SehFrame frame{};
  frame.Handler = reinterpret_cast<void*>(&CatchAll);
  frame.Outcome = &outcome;
  frame.Next = ReadSehHead();
  WriteSehHead(&frame);
  if (__builtin_setjmp(frame.JumpBuffer) == 0) thunk(context);
  // Reached after a normal return and after the jump alike. The volatile read takes Next from
  // memory, not from a register the jump may have left stale.
  WriteSehHead(static_cast<SehFrame* volatile&>(frame.Next));
}

// Calls `fn` with the three registers of the register convention and returns
// how far the stack pointer moved.
__attribute__((noinline)) std::int32_t InvokeRegisters(FARPROC fn, std::uint32_t eax,
                                                       std::uint32_t edx, std::uint32_t ecx) {
  // edi keeps the stack pointer from before the call, and the callee must preserve it. A callee
  // ending in `ret 4` gives 4, a plain `ret` 0; esp is then put back either way.
  asm volatile(
      "movl %%esp, %%edi\n\t"
      "call *%%esi\n\t"
      "movl %%esp, %%eax\n\t"
      "subl %%edi, %%eax\n\t"
      "movl %%edi, %%esp\n\t"
      : "+a"(eax), "+d"(edx), "+c"(ecx)
      : "S"(fn)
      : "edi", "memory", "cc");
  return static_cast<std::int32_t>(eax);
}

// stdcall with one double: the high half pushed first, garbage in the
// registers; the callee removes the 8 bytes.
__attribute__((noinline)) std::int32_t InvokeStdcallDouble(FARPROC fn, double value) {
  std::uint32_t halves[2];
  std::memcpy(halves, &value, sizeof value);
  std::uint32_t low = halves[0];
  std::uint32_t delta;
  std::uint32_t scratch;
  // edi is taken before the two pushes, so a callee that removes the 8 bytes gives 0 and one that
  // leaves them gives -8. ecx carries the low half and takes its garbage only after the push.
  asm volatile(
      "movl %%esp, %%edi\n\t"
      "pushl %%ebx\n\t"
      "pushl %%ecx\n\t"
      "movl %[eax], %%eax\n\t"
      "movl %[edx], %%edx\n\t"
      "movl %[ecx], %%ecx\n\t"
      "call *%%esi\n\t"
      "movl %%esp, %%eax\n\t"
      "subl %%edi, %%eax\n\t"
      "movl %%edi, %%esp\n\t"
      : "=a"(delta), "+c"(low), "=d"(scratch)
      : "S"(fn),
        "b"(halves[1]), [eax] "i"(kGarbageEax), [edx] "i"(kGarbageEdx), [ecx] "i"(kGarbageEcx)
      : "edi", "memory", "cc");
  return static_cast<std::int32_t>(delta);
}

struct RegisterCall {
  FARPROC Fn;
  std::uint32_t Eax, Edx, Ecx;
  CallOutcome* Outcome;
};

void RunRegisterCall(void* context) {
  auto* call = static_cast<RegisterCall*>(context);
  // When the function raises, this assignment never happens and StackDelta keeps its initial
  // state.
  call->Outcome->StackDelta = InvokeRegisters(call->Fn, call->Eax, call->Edx, call->Ecx);
}

CallOutcome CallWithRegisters(FARPROC fn, std::uint32_t eax, std::uint32_t edx, std::uint32_t ecx) {
  CallOutcome outcome;
  RegisterCall call{fn, eax, edx, ecx, &outcome};
  RunGuarded(&RunRegisterCall, &call, outcome);
  return outcome;
}

struct DoubleCall {
  FARPROC Fn;
  double Value;
  CallOutcome* Outcome;
};

void RunDoubleCall(void* context) {
  auto* call = static_cast<DoubleCall*>(context);
  call->Outcome->StackDelta = InvokeStdcallDouble(call->Fn, call->Value);
}

}  // namespace

CallOutcome CallDBSyncXE(FARPROC fn, const char* settings) {
  // The pointer travels in ecx, the third register; the cast needs 32-bit pointers.
  return CallWithRegisters(fn, kGarbageEax, kGarbageEdx, reinterpret_cast<std::uint32_t>(settings));
}

CallOutcome CallSetEmpresa(FARPROC fn, double company) {
  CallOutcome outcome;
  DoubleCall call{fn, company, &outcome};
  RunGuarded(&RunDoubleCall, &call, outcome);
  return outcome;
}

CallOutcome CallEx_F_RMapaRegistroPHV10(FARPROC fn, std::uint32_t edx) {
  return CallWithRegisters(fn, kGarbageEax, edx, kGarbageEcx);
}

CallOutcome CallLibExit(FARPROC fn) {
  return CallWithRegisters(fn, kGarbageEax, kGarbageEdx, kGarbageEcx);
}

// Header addresses are offsets from the load address, so `module` must be mapped as an image, not
// as a data file. Exports by ordinal alone have no name and do not appear.
std::vector<std::string> ExportedNames(HMODULE module) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  if (entry.Size == 0) return names;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
  }
  return names;
}

std::string Describe(const CallOutcome& outcome) {
  char buffer[96];
  if (!outcome.Raised) {
    std::snprintf(buffer, sizeof buffer, "returned, stack delta %ld",
                  static_cast<long>(outcome.StackDelta.value_or(0)));
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "raised 0x%08lX",
                static_cast<unsigned long>(outcome.ExceptionCode));
  // The message is added outside the fixed buffer, so its length does not matter.
  std::string text = buffer;
  if (!outcome.Message.empty()) text += ": " + platform::Utf16ToUtf8(outcome.Message);
  return text;
}

}  // namespace r10::host
