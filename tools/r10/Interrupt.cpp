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
// What the handler may touch: a fixed buffer and plain flags.
char path_[4096];
volatile std::sig_atomic_t armed_ = 0;
struct sigaction previous_[3];

void OnSignal(int signal) {
  if (armed_) unlink(path_);
  // Ends the process the way the signal would have.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path) {
  if (path.empty() || path.size() >= sizeof path_) return;
  std::memcpy(path_, path.c_str(), path.size() + 1);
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
RemoveOnInterrupt::~RemoveOnInterrupt() = default;
#endif

}  // namespace r10::tool
