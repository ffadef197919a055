// `r10 report`: the pH register of a plant day to PDF, through the same
// session and report code the parameter form runs.
#pragma once

#include <string>
#include <vector>

namespace r10::tool {

int RunReport(const std::vector<std::string>& arguments);

}  // namespace r10::tool
