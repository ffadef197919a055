// Reading a NUL-terminated string that another program handed us, without
// trusting it to be terminated or readable.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace r10::platform {

// The text at `text` up to its terminating NUL. Scans at most `limit` bytes
// and never touches a memory page the process cannot read: a text that is not
// terminated within the limit, or that runs into an unreadable page, yields
// nothing. A null pointer is the empty text.
std::optional<std::string_view> ReadForeignCString(const char* text, std::size_t limit);

}  // namespace r10::platform
