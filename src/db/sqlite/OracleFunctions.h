// The SQLite functions through which translated statements get Oracle's
// answers (ora_concat, ora_substr, ora_to_char, ...) and the case-sensitive
// LIKE. They read the session for its language settings, user and SYSDATE.
#pragma once

#include <sqlite3.h>

#include "db/Variant.h"
#include "db/sqlite/Session.h"

namespace r10::db::sqlite {

// `session` must outlive the database handle.
void RegisterOracleFunctions(sqlite3* db, Session* session);

// Conversions between SQLite values and variants.
Variant VariantFromValue(sqlite3_value* value);
void ResultFromVariant(sqlite3_context* context, const Variant& value);

}  // namespace r10::db::sqlite
