// The system's reason for a failed file operation, as a user reads it: a
// Portuguese sentence for the causes a user can act on (a full disk, a
// missing folder, no permission), the system's own text otherwise (Windows
// gives it in the user's language).
#pragma once

#include <string>

namespace r10::platform {

// The reason behind a C library call's errno.
std::string ErrnoReason(int error);
#ifdef _WIN32
// The reason behind a Windows call's GetLastError().
std::string WindowsReason(unsigned long error);
#endif

}  // namespace r10::platform
