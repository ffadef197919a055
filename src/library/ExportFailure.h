// How a failure leaves an export. No C++ exception may cross the boundary:
// the host is not C++.
//
// Windows: the export raises a structured exception, non-continuable, with
//   code            kExportFailureCode (0xE0523130)
//   parameter 0     pointer to the message, NUL-terminated UTF-16
//   parameter 1     the message's length in UTF-16 code units, NUL excluded
// The message stays valid until the next export call.
//
// Linux: the export returns normally and R10LastError gives the message.
#pragma once

#include <cstdint>
#include <string>

namespace r10::library {

inline constexpr std::uint32_t kExportFailureCode = 0xE0523130;

// Forgets the previous failure; every export starts with it.
void ClearExportFailure();

// Reports `message` (UTF-8) to the host. On Windows it does not return.
void ReportExportFailure(std::string message);

// The current failure's message, empty when there is none.
const std::string& LastExportFailure();

// Runs an export's body, turning any exception into a reported failure.
template <class Body>
void RunExport(Body&& body) noexcept {
  ClearExportFailure();
  std::string failure;
  try {
    body();
    return;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
  }
  if (failure.empty()) failure = "Erro desconhecido.";
  // Raised outside the handler, with no live object on this frame that the
  // host's unwinding would skip.
  ReportExportFailure(std::move(failure));
}

}  // namespace r10::library
