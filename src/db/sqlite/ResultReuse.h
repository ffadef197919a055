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

// A kept answer as bytes (db/PackedRows.h): a whole day's rows then weigh
// less than the copy a repeat hands out. Unpacking gives the rows back value
// for value.
std::string PackRows(const std::vector<std::vector<Variant>>& rows);
std::vector<std::vector<Variant>> UnpackRows(std::string_view packed);

}  // namespace r10::db::sqlite
