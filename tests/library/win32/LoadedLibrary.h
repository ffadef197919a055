// A DLL loaded as the host loads it, its exports looked up by name, and the
// check every host call shares: it returned, and left the stack as it was.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "HostCalls.h"

namespace r10::host {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* name) : module_(LoadLibraryA(name)) {}
  ~LoadedLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  HMODULE Module() const { return module_; }
  FARPROC Export(const char* name) const { return GetProcAddress(module_, name); }
  template <class Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(Export(name)));
  }
  bool Unload() {
    const bool freed = FreeLibrary(module_) != 0;
    module_ = nullptr;
    return freed;
  }

 private:
  HMODULE module_;
};

inline void ExpectBalanced(const CallOutcome& outcome, const char* what) {
  EXPECT_FALSE(outcome.Raised) << what << ": " << Describe(outcome);
  ASSERT_TRUE(outcome.StackDelta.has_value()) << what;
  EXPECT_EQ(*outcome.StackDelta, 0) << what;
}

}  // namespace r10::host
