/*
 * Deletes unfinished files when a signal ends the process; on Windows the class does nothing. The
 * constructor copies the paths and installs the handler, and the destructor puts the former
 * handlers back. The state is static, so one guard may exist at a time.
 */
#include "Interrupt.h"

#ifndef _WIN32
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

namespace r10::tool {

#ifndef _WIN32
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// What the handler may touch: fixed buffers and plain flags.
constexpr std::size_t kPaths = 4;
char paths_[kPaths][4096];
volatile std::sig_atomic_t armed_ = 0;
struct sigaction previous_[3];

// Calls only functions allowed in a signal handler. The signal is blocked meanwhile, so the raised
// one ends the process when the handler returns.
void OnSignal(int signal) {
  if (armed_) {
    for (const char* path : paths_)
      if (path[0] != '\0') unlink(path);
  }
  // Ends the process the way the signal would have.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path)
    : RemoveOnInterrupt(std::vector<std::string>{path}) {}

RemoveOnInterrupt::RemoveOnInterrupt(const std::vector<std::string>& paths) {
  std::size_t kept = 0;
  for (const std::string& path : paths) {
    // Empty paths, those that do not fit with their ending zero, and those past the fourth are
    // skipped.
    if (path.empty() || path.size() >= sizeof paths_[0] || kept == kPaths) continue;
    std::memcpy(paths_[kept++], path.c_str(), path.size() + 1);
  }
  if (kept == 0) return;
  for (std::size_t i = kept; i < kPaths; ++i)
    paths_[i][0] = '\0';
  // Set once the buffers are complete, before a handler can read them.
  armed_ = 1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigfillset(&action.sa_mask);
  for (std::size_t i = 0; i < 3; ++i)
    sigaction(kSignals[i], &action, &previous_[i]);
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  if (!armed_) return;
  for (std::size_t i = 0; i < 3; ++i)
    sigaction(kSignals[i], &previous_[i], nullptr);
  armed_ = 0;
}
#else
RemoveOnInterrupt::RemoveOnInterrupt(const std::string& /*path*/) {}
RemoveOnInterrupt::RemoveOnInterrupt(const std::vector<std::string>& /*paths*/) {}
RemoveOnInterrupt::~RemoveOnInterrupt() = default;
#endif

}  // namespace r10::tool
