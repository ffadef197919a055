// `r10 demo-db`: creates the embedded plant database of a demo plant day.
#pragma once

#include <string>
#include <vector>

namespace r10::tool {

// Runs the command with its arguments (after "demo-db"); returns the exit code.
int RunDemoDatabase(const std::vector<std::string>& arguments);

}  // namespace r10::tool
