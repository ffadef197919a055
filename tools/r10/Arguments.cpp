/*
 * Turns the text of command line options into checked values, reads the settings file and keeps
 * the output off the run's inputs. The functions share no state; bad input ends in an Error whose
 * Portuguese message quotes the offending option, text or path. RunningProgram is the exception:
 * it returns an empty string on failure, which CheckOutputIsNotAnInput skips in its list.
 */
#include "Arguments.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"

namespace r10::tool {

// stoi stops at the first character that is not part of the number, so the count it used must
// equal the text's length: "12x" uses 2 of 3 and is refused. Empty or overflowing text makes it
// throw and leaves value at 0, which the lower bound catches.
int PositiveNumber(const std::string& option, const std::string& text) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value < 1) {
    throw Error("O valor de " + option + " deve ser um número inteiro positivo: '" + text + "'.");
  }
  return value;
}

double Number(const std::string& option, const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Empty text needs its own test: used and size are both 0, and no lower bound on the value would
  // catch it.
  if (text.empty() || used != text.size()) {
    throw Error("O valor de " + option + " deve ser um número: '" + text + "'.");
  }
  return value;
}

platform::TDateTime SlaughterDate(const std::string& text) {
  const Error invalid("Data do abate inválida: '" + text +
                      "' (use dd/mm/aaaa, com dia e mês de dois dígitos e o ano de quatro).");
  // The length is tested first, so the fixed positions exist. With digits checked as well, stoi
  // below cannot fail or take a sign or a blank.
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') throw invalid;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') throw invalid;
  const auto number = [&text](std::size_t at, std::size_t length) {
    return std::stoi(text.substr(at, length));
  };
  try {
    // The parts go in as year, month, day: "05/03/2024" gives 2024, 3, 5. An Error raised for them
    // is replaced by the one that quotes the text.
    return platform::EncodeDateTime({number(6, 4), number(3, 2), number(0, 2)});
  } catch (const Error&) {
    throw invalid;
  }
}

std::string ReadSettingsFile(const std::string& path, std::size_t limit) {
  const std::string file = "O arquivo de configuração \"" + path + "\" ";
  const std::filesystem::path native = platform::PathFromUtf8(path);
  std::error_code error;
  // Asked before opening, because on Linux a folder can be opened as a stream and fails only when
  // read. A missing path gives false here and is reported by the open below.
  if (std::filesystem::is_directory(native, error)) throw Error(file + "é uma pasta.");
  std::ifstream in(native, std::ios::binary);
  if (!in) throw Error("Não foi possível ler o arquivo de configuração \"" + path + "\".");
  // Read a piece at a time up to one byte past the limit: a settings file is
  // a few lines, and a buffer of the whole limit (a mebibyte) would be
  // cleared and held for them.
  std::string text;
  char piece[4096];
  while (text.size() <= limit && in) {
    // With a limit of 5000 the pieces are 4096 and 905 bytes, and the 5001st byte proves the file
    // too long. A short last read ends the loop, but gcount still tells how much of it to keep.
    const std::size_t want = std::min(sizeof piece, limit + 1 - text.size());
    in.read(piece, static_cast<std::streamsize>(want));
    text.append(piece, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets the fail flag too, so only bad means a read error.
  if (in.bad()) throw Error("Não foi possível ler o arquivo de configuração \"" + path + "\".");
  if (text.size() > limit) {
    throw Error(file + "passa de " + std::to_string(limit) + " bytes.");
  }
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    throw Error(file + "tem um byte nulo (posição " + std::to_string(nul + 1) + ").");
  }
  return text;
}

void CheckOutputIsNotAnInput(const std::string& output, const std::vector<std::string>& inputs) {
  const std::filesystem::path out = platform::PathFromUtf8(output);
  std::error_code error;
  const bool outputExists = std::filesystem::exists(out, error);
  const std::filesystem::path outPlace = std::filesystem::weakly_canonical(out, error);
  for (const std::string& input : inputs) {
    if (input.empty()) continue;
    const std::filesystem::path in = platform::PathFromUtf8(input);
    bool same = false;
    if (outputExists && std::filesystem::exists(in, error)) {
      // By identity: another name, a link or a hard link of the same file.
      same = std::filesystem::equivalent(out, in, error);
    } else {
      // A file still to come (a journal) is the one at that place.
      std::error_code ignored;
      // An empty outPlace means that the path could not be resolved; without the test, two
      // unresolved paths would count as the same file.
      same = !outPlace.empty() && outPlace == std::filesystem::weakly_canonical(in, ignored);
    }
    if (same) {
      throw Error("O relatório não pode ser gravado em \"" + output +
                  "\": é o arquivo que esta execução lê (\"" + input + "\").");
    }
  }
}

std::string RunningProgram() {
#ifdef _WIN32
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  // A name that does not fit is cut and reported with the buffer's full size, so that length
  // counts as unknown rather than as a path.
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  return platform::Utf16ToUtf8(std::u16string(name.begin(), name.end()));
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
#endif
}

std::vector<std::string> ListEntries(const std::string& list) {
  std::vector<std::string> entries;
  // Empty text gives no entries, but a comma always separates two: "UE," gives "UE" and an empty
  // entry.
  if (list.empty()) return entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    entries.emplace_back(platform::Trim(
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

}  // namespace r10::tool
