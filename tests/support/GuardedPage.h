// Memory that ends in an unreadable page, for text a host failed to
// terminate.
#pragma once

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <sys/mman.h>
#endif

namespace r10::test {

// Two pages of which only the first can be read: text written at its end
// runs straight into memory the process cannot touch.
class GuardedPage {
 public:
  // The second page is unmapped (reserved only on Windows), or with
  // `mappedWithoutAccess` mapped but with no access at all (PROT_NONE,
  // PAGE_NOACCESS), which no residency query can tell from a readable one.
  explicit GuardedPage(bool mappedWithoutAccess = false) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_ = info.dwPageSize;
    base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(base_, size_, MEM_COMMIT, PAGE_READWRITE);
    if (mappedWithoutAccess) VirtualAlloc(base_ + size_, size_, MEM_COMMIT, PAGE_NOACCESS);
#else
    size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapping =
        mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = static_cast<char*>(mapping);
    if (mappedWithoutAccess) {
      mprotect(base_ + size_, size_, PROT_NONE);
    } else {
      munmap(base_ + size_, size_);
    }
#endif
    mapped_ = mappedWithoutAccess;
  }
  ~GuardedPage() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, mapped_ ? 2 * size_ : size_);
#endif
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  // Writes `text` so that it ends at the page's last readable byte, with or
  // without its terminator.
  const char* PlaceAtEnd(const char* text, bool terminated) {
    const std::size_t length = std::strlen(text) + (terminated ? 1 : 0);
    char* start = base_ + size_ - length;
    std::memcpy(start, text, length);
    return start;
  }
  const char* PastTheEnd() const {
    return base_ + size_;
  }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace r10::test
