// Settings that must not be in code, read from a small text file: one
// name=value per line, names without regard to case, blanks around names and
// values ignored, lines starting with '#' or ';' are comments.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace r10::platform {

class ConfigFile {
 public:
  // A missing file is an empty configuration; a file that exists but cannot
  // be read is an error.
  static ConfigFile Load(const std::filesystem::path& file);
  static ConfigFile Parse(std::string_view text);

  std::optional<std::string> Value(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// The environment variable's value, or nothing when it is unset.
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace r10::platform
