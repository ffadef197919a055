// Delimited text read the lenient way of the host platform's string lists:
// blanks and control characters around items are dropped and also end an
// item, a quoted item loses its quotes (a doubled quote inside stands for
// one), and consecutive delimiters or one at the very end give empty items.
//   "01, 08"     -> "01", "08"
//   "01,,08,"    -> "01", "", "08", ""
//   "\"a b\",c"  -> "a b", "c"
//   "a b"        -> "a", "b"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace r10::platform {

std::vector<std::string> SplitDelimitedText(std::string_view text, char delimiter = ',',
                                            char quote = '"');

}  // namespace r10::platform
