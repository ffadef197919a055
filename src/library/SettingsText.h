// The connection-settings text the host hands to DBSyncXE: name=value lines.
//
// Lines end at CR, LF or CR LF, and a last line without an end counts. The
// name is everything before the first "=" and the value everything after it;
// nothing is trimmed. Names compare without regard to case and the first line
// with a name wins; a line without "=" never matches; an absent name has the
// empty value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace r10::library {

inline constexpr const char* kSettingServerName = "SERVER NAME";
inline constexpr const char* kSettingUserName = "USER NAME";
inline constexpr const char* kSettingPassword = "PASSWORD";
inline constexpr const char* kSettingDefaultCompany = "DEFAULT COMPANY";

// The host's bytes as UTF-8: the machine's ANSI code page, or UTF-8 when
// they begin with UTF-8's byte-order mark (dropped).
std::string SettingsTextToUtf8(std::string_view bytes);

class TSettingsText {
 public:
  // `text` is already converted to UTF-8.
  static TSettingsText Parse(std::string_view text);

  std::string Value(std::string_view name) const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Refuses a text whose connection setting is named with blanks around it
// ("SERVER NAME =x"): the name is not the setting's, and the session would
// otherwise open without it and fail for another reason.
void RefuseNamesWithBlanks(const TSettingsText& text);

}  // namespace r10::library
