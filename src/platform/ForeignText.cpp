#include "platform/ForeignText.h"

#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/uio.h>
#endif

namespace r10::platform {
namespace {

// How many bytes from `address` on can be read without a fault (0 when the
// page itself cannot be read). Looks at one memory region or page.
std::size_t ReadableFrom(const char* address) {
#ifdef _WIN32
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(address, &info, sizeof info) == 0) return 0;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  if (info.State != MEM_COMMIT || (info.Protect & kReadable) == 0 ||
      (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) {
    return 0;
  }
  const auto* end = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
  return static_cast<std::size_t>(end - address);
#else
  // /proc/self/maps gives each mapping's protection: a PROT_NONE mapping
  // looks resident to mincore, and reading it is a fault.
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  if (std::FILE* maps = std::fopen("/proc/self/maps", "re")) {
    char* line = nullptr;
    std::size_t capacity = 0;
    std::size_t readable = 0;
    while (getline(&line, &capacity, maps) > 0) {
      unsigned long long start = 0, end = 0;
      char permissions[5] = {};
      if (std::sscanf(line, "%llx-%llx %4s", &start, &end, permissions) != 3) continue;
      if (value < start || value >= end) continue;
      if (permissions[0] == 'r') readable = static_cast<std::size_t>(end - value);
      break;
    }
    std::free(line);
    std::fclose(maps);
    return readable;
  }
  // Without /proc: mincore fails with ENOMEM on an address that is not
  // mapped (it cannot see PROT_NONE).
  static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t page = value & ~(pageSize - 1);
  unsigned char resident = 0;
  void* pageAddress = reinterpret_cast<void*>(page);  // NOLINT(performance-no-int-to-ptr)
  if (mincore(pageAddress, pageSize, &resident) != 0 && errno == ENOMEM) {
    return 0;
  }
  return static_cast<std::size_t>(page + pageSize - value);
#endif
}

#ifndef _WIN32
// The bytes at `from` copied by the kernel, which fails (EFAULT) where a read
// of ours would fault, a file-backed page past its file's end included
// (that one is SIGBUS, which no map of the memory foretells). -1 with errno
// ENOSYS or EPERM where the call is not allowed.
ssize_t CopyOwnMemory(char* to, const char* from, std::size_t size) {
  iovec local{to, size};
  iovec remote{const_cast<char*>(from), size};  // NOLINT: the call only reads it
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
}
#endif

}  // namespace

std::optional<std::string> ReadForeignCString(const char* text, std::size_t limit) {
  if (text == nullptr) return std::string();
#ifndef _WIN32
  static const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::string copied;
  std::string page(pageSize, '\0');
  bool kernelCopies = true;
  std::size_t length = 0;
  while (length < limit && kernelCopies) {
    const char* at = text + length;
    const std::size_t toPageEnd = pageSize - reinterpret_cast<std::uintptr_t>(at) % pageSize;
    const std::size_t chunk = toPageEnd < limit - length ? toPageEnd : limit - length;
    const ssize_t got = CopyOwnMemory(page.data(), at, chunk);
    if (got < 0 && (errno == ENOSYS || errno == EPERM)) {
      kernelCopies = false;
      break;
    }
    if (got != static_cast<ssize_t>(chunk)) return std::nullopt;
    if (const void* nul = std::memchr(page.data(), '\0', chunk)) {
      copied.append(page.data(),
                    static_cast<std::size_t>(static_cast<const char*>(nul) - page.data()));
      return copied;
    }
    copied.append(page.data(), chunk);
    length += chunk;
  }
  if (kernelCopies) return std::nullopt;
#else
  std::size_t length = 0;
#endif
  // Where the kernel does not copy for us: the mappings' protections, read
  // before each region is scanned.
  while (length < limit) {
    const std::size_t readable = ReadableFrom(text + length);
    if (readable == 0) return std::nullopt;
    const std::size_t chunk = readable < limit - length ? readable : limit - length;
    if (const void* nul = std::memchr(text + length, '\0', chunk)) {
      return std::string(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text));
    }
    length += chunk;
  }
  return std::nullopt;
}

}  // namespace r10::platform
