/*
 * Turns name=value text into a list of pairs in file order and looks names up in it. Load reads
 * the whole file into memory and hands it to Parse, which skips lines it cannot use instead of
 * failing.
 */
#include "platform/ConfigFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::platform {

ConfigFile ConfigFile::Load(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open sets the fail bit without the end-of-file bit, which is what this test catches.
  if (!in.good() && !in.eof()) {
    const std::u8string name = file.u8string();
    throw Error("Não foi possível ler o arquivo de configuração " +
                std::string(name.begin(), name.end()) + ".");
  }
  return Parse(text.str());
}

ConfigFile ConfigFile::Parse(std::string_view text) {
  ConfigFile config;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    // Without a final newline, end is the text's size, so start passes it and the loop stops.
    start = end + 1;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // The first '=' splits the line, so "a=b=c" gives the value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    config.items_.emplace_back(std::string(Trim(line.substr(0, equals))),
                               std::string(Trim(line.substr(equals + 1))));
  }
  return config;
}

std::optional<std::string> ConfigFile::Value(std::string_view name) const {
  // The first match wins when a name is repeated.
  for (const auto& [key, value] : items_) {
    if (SameText(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value =
      std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at one moment, on one thread
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace r10::platform
