// A file removed when the command is interrupted (SIGINT, SIGTERM, SIGHUP)
// while the guard lives: the temporary a report is being written to. The
// signal then ends the process as it would have. Linux; a no-op on Windows.
#pragma once

#include <string>

namespace r10::tool {

class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::string& path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
};

}  // namespace r10::tool
