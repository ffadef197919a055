#include "library/ExportFailure.h"

#include "platform/Text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace r10::library {
namespace {

struct Failure {
  std::string Utf8;
#ifdef _WIN32
  std::u16string Utf16;
#endif
};

// The host calls every export on its user-interface thread. A thread_local
// with a destructor would pin the DLL in memory (MinGW's runtime refuses to
// unload a module with pending thread-exit destructors), so FreeLibrary after
// LibExit could never unload it.
Failure& CurrentFailure() {
  static Failure failure;
  return failure;
}

}  // namespace

void ClearExportFailure() {
  Failure& failure = CurrentFailure();
  failure.Utf8.clear();
#ifdef _WIN32
  failure.Utf16.clear();
#endif
}

const std::string& LastExportFailure() {
  return CurrentFailure().Utf8;
}

void ReportExportFailure(std::string message) {
  Failure& failure = CurrentFailure();
  // Whatever a failure quotes, no password leaves the library.
  failure.Utf8 = platform::MaskSecrets(message);
#ifdef _WIN32
  failure.Utf16 = platform::Utf8ToUtf16(failure.Utf8);
  const ULONG_PTR arguments[2] = {reinterpret_cast<ULONG_PTR>(failure.Utf16.c_str()),
                                  static_cast<ULONG_PTR>(failure.Utf16.size())};
  RaiseException(kExportFailureCode, EXCEPTION_NONCONTINUABLE, 2, arguments);
#endif
}

}  // namespace r10::library
