/*
 * Checks the conversions between Windows-1252, UTF-8 and UTF-16, the case and trimming helpers,
 * and the two functions that keep secrets out of messages. Input that cannot be converted does not
 * fail: it turns into '?' on the way to 1252 and into U+FFFD on the way to or from UTF-16.
 */
#include <gtest/gtest.h>
#include <string>

#include "platform/Text.h"

namespace r10::platform {
namespace {

TEST(Cp1252Test, BytesBecomeTheirCharacters) {
  // The first literal is split after \xE7 because a hex escape takes in every hex digit that
  // follows, and the 'a' of "as" is one.
  const struct {
    std::string Ansi;
    std::string Utf8;
  } cases[] = {
      {"Meias Carca\xE7"
       "as",
       "Meias Carcaças"},
      {"Situa\xE7\xE3o", "Situação"},
      {"\x80 \x8A\x9F", "€ ŠŸ"},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      // Bytes 1252 leaves undefined keep their value as C1 controls.
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.Ansi), c.Utf8);
    // Running the table backwards as well shows that the undefined bytes survive a round trip.
    EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Ansi);
  }
}

TEST(Cp1252Test, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  // One character gives one question mark, even though this one takes three bytes in UTF-8. Broken
  // input is counted differently: a cut-off sequence gives one mark, an overlong one gives a mark
  // for each byte.
  EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                         "b"),
            "a?b");                           // U+4E2D
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");     // truncated sequence
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");  // overlong '/'
}

TEST(Utf16Test, RoundTripsIncludingSurrogatePairs) {
  const std::string text = "pH ação \xF0\x9F\x90\x84";  // U+1F404
  const std::u16string wide = Utf8ToUtf16(text);
  // U+1F404 lies above U+FFFF and takes two units, D83D and DC04.
  EXPECT_EQ(wide, u"pH ação \U0001F404");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf16Test, InvalidInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  // A high surrogate needs a low one after it; here 'x' follows, so the surrogate alone is
  // replaced and 'x' is kept.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800}) + u"x"), "\xEF\xBF\xBDx");
}

TEST(SameTextTest, IgnoresCaseOfAsciiAndLatinLetters) {
  const struct {
    const char* A;
    const char* B;
    bool Same;
  } cases[] = {
      {"SERVER NAME", "server name", true},
      {"Server Name", "SERVER NAME", true},
      {"SERVER NAME ", "SERVER NAME", false},
      {"SERVERNAME", "SERVER NAME", false},
      {"AÇÃO", "ação", true},
      {"", "", true},
      {"a", "", false},
      {"×", "÷", false},
      // ASCII first, then accented letters further on.
      {"ID_AÇÃO_x", "id_ação_X", true},
      {"ID_AÇÃO", "ID_AÇÃ", false},
      {"id", "IDÇ", false},
      // Letters only: signs 0x20 apart are different characters.
      {"A@", "a`", false},
      {"[", "{", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SameText(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

TEST(UpperCaseTest, RaisesAsciiAndLatinLetters) {
  // ÿ stays as it is: its capital, U+0178, lies outside the Latin-1 block where the other pairs
  // stand 0x20 apart. ÷ sits in the range of the small letters without being one.
  EXPECT_EQ(UpperCase("lote açúcar ÿ÷"), "LOTE AÇÚCAR ÿ÷");
  EXPECT_EQ(UpperCase("id_lote{`~}"), "ID_LOTE{`~}");
  EXPECT_EQ(UpperCase("çx"), "ÇX");
}

TEST(LowerCaseTest, LowersAsciiAndLatinLettersOnly) {
  EXPECT_EQ(LowerCase("LOTE AÇÚCAR Þ×ß"), "lote açúcar þ×ß");
  EXPECT_EQ(LowerCase("ID_LOTE[@]Ÿ"), "id_lote[@]Ÿ");
  // The way back works for ÿ only because UpperCase leaves it alone; LowerCase would not turn Ÿ
  // into ÿ.
  EXPECT_EQ(LowerCase(UpperCase("mÃe é ÿ")), "mãe é ÿ");
}

TEST(TrimTest, RemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(Trim(" \t\r\n\x01segredo \x1F"), "segredo");
  EXPECT_EQ(Trim("a b"), "a b");
  EXPECT_EQ(Trim(" \x02 "), "");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // no-break space is not a control character
}

TEST(MaskSecretsTest, PasswordsAndRolePasswordsNeverSurvive) {
  // Two rules apply. After a password name with '=' or ':' the mask runs to the end of the line,
  // since the value may hold blanks and semicolons: "seg redo;DEFAULT COMPANY=1" vanishes whole,
  // while text after a line break stays. After IDENTIFIED BY only the next word is masked. An
  // empty value after '=' still gets the stars, but a bare "identified by" does not.
  const struct {
    const char* Text;
    const char* Masked;
  } cases[] = {
      {"plant.db USER NAME=KARVO PASSWORD=segredo", "plant.db USER NAME=KARVO PASSWORD=***"},
      {"plant.db;USER NAME=KARVO;password = seg redo;DEFAULT COMPANY=1",
       "plant.db;USER NAME=KARVO;password =***"},
      {"a\tPassWord=segredo\r\nDEFAULT COMPANY=1", "a\tPassWord=***\r\nDEFAULT COMPANY=1"},
      {"PASSWORD=", "PASSWORD=***"},
      // The word up to the next blank: a ';' may belong to it.
      {"SET ROLE KARVO_USER IDENTIFIED BY Segredo2024; x",
       "SET ROLE KARVO_USER IDENTIFIED BY *** x"},
      {"set role r identified  by\tsegredo", "set role r identified  by\t***"},
      // Only ASCII blanks part a statement's words: a no-break space
      // belongs to the password, wherever it stands.
      {"IDENTIFIED BY\t\xC2\xA0segredo x", "IDENTIFIED BY\t*** x"},
      {"IDENTIFIED BY seg\xC2\xA0redo x", "IDENTIFIED BY *** x"},
      // Nothing secret: unchanged.
      {"ORA-01017: invalid username/password; logon denied",
       "ORA-01017: invalid username/password; logon denied"},
      {"PASSWORDS are not kept", "PASSWORDS are not kept"},
      // Other spellings that reached a message before.
      {"plant.db PWD=segredo", "plant.db PWD=***"},
      {"plant.db PASSWORD: segredo", "plant.db PASSWORD:***"},
      {"plant.db PASSWORD\xC2\xA0=segredo", "plant.db PASSWORD\xC2\xA0=***"},
      {"plant.db \xEF\xBC\xB0\xEF\xBC\xA1\xEF\xBC\xB3\xEF\xBC\xB3\xEF\xBC\xB7"
       "\xEF\xBC\xAF\xEF\xBC\xB2\xEF\xBC\xA4\xEF\xBC\x9Dsegredo",
       "plant.db \xEF\xBC\xB0\xEF\xBC\xA1\xEF\xBC\xB3\xEF\xBC\xB3\xEF\xBC\xB7"
       "\xEF\xBC\xAF\xEF\xBC\xB2\xEF\xBC\xA4\xEF\xBC\x9D***"},
      {"plant.db senha=segredo\nDEFAULT COMPANY=1", "plant.db senha=***\nDEFAULT COMPANY=1"},
      {"identified by", "identified by"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaskSecrets(c.Text), c.Masked) << c.Text;
}

// A server name is quoted up to where a settings text run into it could
// begin: whatever secret spelling follows never reaches the message.
TEST(MaskSecretsTest, AServerNameIsQuotedUpToItsFirstBlankOrSeparator) {
  // Outer blanks go first, then the name is cut. A line break ends it without a mark, while a cut
  // at a blank, a control character or a semicolon adds "…". Length is limited too: 150 letters
  // give the first 100 and the mark.
  const struct {
    std::string Name;
    std::string Quoted;
  } cases[] = {
      {" plant.db\nUSER NAME=K\nPASSWORD=x", "plant.db"},
      {"plant.db PASSWORD=x y", "plant.db…"},
      {"plant.db\x01PWD=x", "plant.db…"},
      {"plant.db;senha=x", "plant.db…"},
      {"plant.db\xC2\xA0\xEF\xBC\xB0WD=x", "plant.db…"},
      {"C:\\Dados\\planta-ção.db", "C:\\Dados\\planta-ção.db"},
      {"PLANTA", "PLANTA"},
      {std::string(150, 'x'), std::string(100, 'x') + "…"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ServerNameForMessages(c.Name), c.Quoted) << c.Name;
}

}  // namespace
}  // namespace r10::platform
