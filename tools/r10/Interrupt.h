// Files removed when the command is interrupted (SIGINT, SIGTERM, SIGHUP)
// while the guard lives: the temporary a report or a plant database is
// being written to, and its journals. The signal then ends the process as
// it would have. Linux; a no-op on Windows.
#pragma once

#include <string>
#include <vector>

namespace r10::tool {

class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::string& path);
  // At most four; empty paths are left out.
  explicit RemoveOnInterrupt(const std::vector<std::string>& paths);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
};

}  // namespace r10::tool
