// Reading a NUL-terminated string that another program handed us, without
// trusting it to be terminated or readable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace r10::platform {

// A copy of the text at `text` up to its terminating NUL. Scans at most
// `limit` bytes and never touches memory the process cannot read (on Linux
// the kernel copies it, failing where a read would fault, a file-backed page
// past its file's end included): a text that is not terminated within the
// limit, or that runs into such memory, yields nothing. A null pointer is
// the empty text.
std::optional<std::string> ReadForeignCString(const char* text, std::size_t limit);

}  // namespace r10::platform
