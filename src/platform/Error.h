// The library's one exception type. Its message is the user-facing text
// (Portuguese, UTF-8) or a database's own message, unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace r10 {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace r10
