// The connection-settings text comes from the host as any bytes. Parsed, its
// values read, its server name and the whole text made fit for a message:
// never a crash, and no password may survive the masking that every
// message goes through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "library/SettingsText.h"
#include "platform/Text.h"

namespace {

using r10::fuzz::Check;

bool MatchesAt(std::string_view text, std::size_t at, std::string_view upperWord) {
  if (at + upperWord.size() > text.size()) return false;
  for (std::size_t k = 0; k < upperWord.size(); ++k) {
    char c = text[at + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperWord[k]) return false;
  }
  return true;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
    ++at;
  return at;
}

// Every "PASSWORD =" in a masked text is followed by "***" and the end of
// its line, and every "IDENTIFIED BY" by "***" and a blank or the end.
void CheckMasked(std::string_view masked) {
  for (std::size_t i = 0; i < masked.size(); ++i) {
    if (MatchesAt(masked, i, "PASSWORD")) {
      const std::size_t equals = SkipBlanks(masked, i + 8);
      if (equals < masked.size() && masked[equals] == '=') {
        const std::size_t end = std::min(masked.find_first_of("\r\n", equals), masked.size());
        Check(masked.substr(equals + 1, end - equals - 1) == "***", "password masked", masked);
      }
    } else if (MatchesAt(masked, i, "IDENTIFIED")) {
      const std::size_t by = SkipBlanks(masked, i + 10);
      if (by > i + 10 && MatchesAt(masked, by, "BY") && SkipBlanks(masked, by + 2) > by + 2) {
        const std::size_t secret = SkipBlanks(masked, by + 2);
        const std::string_view rest = masked.substr(secret);
        Check(rest.substr(0, 3) == "***" &&
                  (rest.size() == 3 || static_cast<unsigned char>(rest[3]) <= 0x20),
              "role password masked", masked);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const std::string text = r10::platform::AnsiToUtf8(raw);
  const auto settings = r10::library::TSettingsText::Parse(text);

  std::size_t lineBytes = 0;
  for (const std::string& line : settings.Lines()) {
    Check(line.find_first_of("\r\n") == std::string::npos, "lines hold no line end", line);
    lineBytes += line.size();
  }
  Check(lineBytes <= text.size(), "lines come from the text");

  // The first line of a name wins, whatever the case of the name asked.
  for (const std::string& line : settings.Lines()) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const std::string value = settings.Value(r10::platform::LowerCase(name));
    Check(value == settings.Value(r10::platform::UpperCase(name)), "names ignore case", name);
    break;
  }

  const std::string server = settings.Value(r10::library::kSettingServerName);
  const std::string quoted = r10::platform::ServerNameForMessages(server);
  Check(quoted.find_first_of("\r\n") == std::string::npos, "a quoted server name is one line",
        quoted);
  CheckMasked(quoted);

  const std::string masked = r10::platform::MaskSecrets(text);
  CheckMasked(masked);
  Check(r10::platform::MaskSecrets(masked) == masked, "masking twice changes nothing", masked);

  const std::string password = settings.Value(r10::library::kSettingPassword);
  const auto maskedSettings = r10::library::TSettingsText::Parse(masked);
  const std::string maskedPassword = maskedSettings.Value(r10::library::kSettingPassword);
  if (!password.empty()) {
    Check(maskedPassword == "***", "the password setting is masked", maskedPassword);
  }
  return 0;
}
