// Values of the command line's options, with the clear errors a person
// needs when one is wrong.
#pragma once

#include <string>

#include "platform/DateTime.h"

namespace r10::tool {

// A whole positive integer.
int PositiveNumber(const std::string& option, const std::string& text);
// A number as written in C (a point for decimals).
double Number(const std::string& option, const std::string& text);
// A slaughter date as dd/mm/yyyy.
platform::TDateTime SlaughterDate(const std::string& text);

}  // namespace r10::tool
