#include "Arguments.h"

#include <cstdio>
#include <stdexcept>

#include "platform/Error.h"

namespace r10::tool {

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
  if (text.empty() || used != text.size()) {
    throw Error("O valor de " + option + " deve ser um número: '" + text + "'.");
  }
  return value;
}

platform::TDateTime SlaughterDate(const std::string& text) {
  const Error invalid("Data do abate inválida: '" + text + "' (use dd/mm/aaaa).");
  int day = 0;
  int month = 0;
  int year = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &day, &month, &year, &tail) != 3) throw invalid;
  try {
    return platform::EncodeDateTime({year, month, day});
  } catch (const Error&) {
    throw invalid;
  }
}

}  // namespace r10::tool
