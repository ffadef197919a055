// Keys of the embedded engine's kept results: a statement and its
// parameter values. The connection decides when a kept result is stale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/Driver.h"
#include "db/Variant.h"

namespace r10::db::sqlite {

// The statement and its parameter values; numbers by their exact bits.
std::string ResultKey(std::string_view sql, const ParamValues& params);

// A statement whose answer depends on the moment it runs.
bool ReadsTheClock(std::string_view sql);

}  // namespace r10::db::sqlite
