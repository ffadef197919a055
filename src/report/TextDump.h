// A readable, stable text form of pages: one line per draw operation, all
// geometry in micrometres. Golden tests compare it with committed files.
#pragma once

#include <string>
#include <vector>

#include "report/Page.h"

namespace r10::report {

std::string DumpPage(const Page& page);
std::string DumpPages(const std::vector<Page>& pages);

}  // namespace r10::report
