/*
 * Compares a test's text with its golden file, or writes the file when R10_UPDATE_GOLDEN is set to
 * something other than an empty string or 0. Both directions use binary streams, so the bytes
 * compared are the bytes that were written. Whole strings decide the result; the texts are split
 * into lines and diffed only afterwards, to word the failure.
 */
#include "report/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace r10::report::testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// A line diff ("-" expected, "+" actual, " " both) from the longest common
// subsequence, with up to two lines of context around each change.
std::string Diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = a.size(), m = b.size();
  // lcs[i][j] is the length of the longest common subsequence of a from line i and b from line j.
  // The extra row and column stay 0 for an exhausted side, so the backward fill can read i + 1 and
  // j + 1 without bounds checks.
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::vector<std::pair<char, std::string>> script;
  std::size_t i = 0, j = 0;
  // Walks forward along the table. On a tie the expected line goes first, so a replaced line reads
  // "-" then "+".
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      script.push_back({' ', a[i++]});
      ++j;
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      script.push_back({'-', a[i++]});
    } else {
      script.push_back({'+', b[j++]});
    }
  }
  std::string out;
  constexpr std::size_t kContext = 2;
  for (std::size_t k = 0; k < script.size(); ++k) {
    bool near = false;
    for (std::size_t d = (k >= kContext ? k - kContext : 0); d < script.size() && d <= k + kContext;
         ++d)
      near = near || script[d].first != ' ';
    if (near) out += std::string(1, script[k].first) + script[k].second + "\n";
  }
  return out;
}

}  // namespace

void ExpectMatchesGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(R10_GOLDEN_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("R10_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    std::ofstream out(path, std::ios::binary);
    out << actual;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no golden file " << path
                         << " (run the test with R10_UPDATE_GOLDEN=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() != actual) {
    ADD_FAILURE() << "output differs from " << path << " (R10_UPDATE_GOLDEN=1 rewrites it):\n"
                  << Diff(Lines(expected.str()), Lines(actual));
  }
}

}  // namespace r10::report::testing
