// Text at the library's edges. Internally every text is UTF-8; the host speaks
// 8-bit Windows ANSI (code page 1252 on the plant's machines) and Windows
// itself UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace r10::platform {

// Windows-1252 to UTF-8. The five bytes 1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control of the same value, as Windows maps
// them, so no byte is ever lost or rejected.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character 1252 cannot show becomes '?'; an invalid
// UTF-8 sequence counts as one such character.
std::string Utf8ToCp1252(std::string_view text);

// The machine's ANSI code page to UTF-8: the real code page on Windows,
// Windows-1252 elsewhere.
std::string AnsiToUtf8(std::string_view text);

// UTF-8 to the machine's ANSI code page: the real code page on Windows (a
// character it lacks becomes its best fit or '?'), Windows-1252 elsewhere.
std::string Utf8ToAnsi(std::string_view text);

// UTF-8 to UTF-16. An invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Equal without regard to letter case (ASCII and Latin-1 letters).
bool SameText(std::string_view a, std::string_view b);

// Upper case of ASCII and Latin-1 letters; everything else unchanged but
// invalid UTF-8, which becomes U+FFFD.
std::string UpperCase(std::string_view text);
// Lower case of the same letters.
std::string LowerCase(std::string_view text);

// Removes leading and trailing blanks and control characters (every
// character up to U+0020), as the host's own trimming does.
std::string_view Trim(std::string_view text);

// A text fit to quote in a message when it may hold secrets: a settings
// value whose lines ran together ("plant.db USER NAME=X PASSWORD=Y"), a
// statement. Whatever follows PASSWORD, PWD or SENHA and their "=" or ":"
// up to the end of its line, and the word after IDENTIFIED BY, become "***"
// (any case, full-width forms and other blanks read as their ASCII).
std::string MaskSecrets(std::string_view text);
// A server name as a message quotes it: up to its first blank, control
// character, ";" or "=" and at most 100 characters ("…" where cut), secrets
// masked besides.
std::string ServerNameForMessages(std::string_view serverName);

}  // namespace r10::platform
