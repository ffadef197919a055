// A real R10 document to look at: a small plant day generated into a
// throwaway database, run through the whole report.
#pragma once

#include <vector>

#include "report/Page.h"

namespace r10::tool {

// The pages, their page counts resolved. Raises r10::Error when the plant
// cannot be made or the report fails.
std::vector<report::Page> SamplePlantDayPages();

}  // namespace r10::tool
