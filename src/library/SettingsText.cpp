/*
 * Turns the host's settings bytes into lines and finds values by name. The bytes pass through
 * SettingsTextToUtf8, then Parse, then RefuseNamesWithBlanks, before the values are used. Value
 * scans the stored lines on each call, so their order decides between duplicates.
 */
#include "library/SettingsText.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::library {

TSettingsText TSettingsText::Parse(std::string_view text) {
  TSettingsText settings;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      settings.lines_.emplace_back(text.substr(start));
      break;
    }
    settings.lines_.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // Treats CR LF as one line end. In "A=1\r\nB=2" the CR is at 3, start becomes 4 and then 5,
    // where B stands; without the skip an empty line would be stored.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return settings;
}

std::string TSettingsText::Value(std::string_view name) const {
  for (const std::string& line : lines_) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (platform::SameText(std::string_view(line).substr(0, equals), name)) {
      return line.substr(equals + 1);
    }
  }
  return {};
}

}  // namespace r10::library

namespace r10::library {

std::string SettingsTextToUtf8(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) return std::string(bytes.substr(kByteOrderMark.size()));
  return platform::AnsiToUtf8(bytes);
}

void RefuseNamesWithBlanks(const TSettingsText& text) {
  for (const char* setting :
       {kSettingServerName, kSettingUserName, kSettingPassword, kSettingDefaultCompany}) {
    // A setting that already has a value passes, even if another line repeats its name with
    // blanks. One that is absent or empty is searched for below.
    if (!text.Value(setting).empty()) continue;
    for (const std::string& line : text.Lines()) {
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string_view name = std::string_view(line).substr(0, equals);
      if (name != platform::Trim(name) && platform::SameText(platform::Trim(name), setting)) {
        throw Error(std::string("O texto de configuração da conexão tem a linha de ") + setting +
                    " com espaços em volta do nome (\"" + std::string(name) +
                    "=\"): o nome deve vir colado ao \"=\", como em \"" + setting + "=\".");
      }
    }
  }
}

}  // namespace r10::library
