// Golden files: a test's text output compared with a committed file under
// tests/report/golden/. Run with R10_UPDATE_GOLDEN=1 to rewrite them.
#pragma once

#include <string>

namespace r10::report::testing {

// Compares `actual` with golden/<name>.txt; a mismatch fails the test with
// a line diff. With R10_UPDATE_GOLDEN set, writes the file instead.
void ExpectMatchesGolden(const std::string& name, const std::string& actual);

}  // namespace r10::report::testing
