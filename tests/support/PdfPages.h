// The number of pages of a PDF our device wrote, from its page objects.
#pragma once

#include <cstddef>
#include <string>

namespace r10::test {

inline int PdfPageCount(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page /Parent"); at != std::string::npos;
       at = pdf.find("/Type /Page /Parent", at + 1))
    ++pages;
  return pages;
}

}  // namespace r10::test
