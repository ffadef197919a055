// A small stand-in for the plant database: the tables and columns the
// report's statements name (with their Oracle types), stand-ins for the
// server functions and procedures, and sample rows. Enough to translate,
// prepare and run every statement; the real plant database is its own module.
#pragma once

#include <memory>

#include "db/sqlite/SqliteDriver.h"
#include "platform/DateTime.h"

namespace r10::db::testing {

// A driver with the server routines registered, the role KARVO_USER
// accepting the password of the sample SET ROLE, and a fixed clock
// (7 October 2024 14:05:09).
std::shared_ptr<sqlite::SqliteDriver> MakePlantDriver();

platform::TDateTime FixedNow();

// Creates the tables (and the session's scratch table).
void CreatePlantSchema(sqlite::SqliteConnection& connection);

// One plant day on 7 October 2024: line 1 of company 12, chambers, batches,
// destinations and `halfCarcasses` half carcasses (two per slaughter record)
// spread over two chamber openings.
void FillPlantDay(sqlite::SqliteConnection& connection, int halfCarcasses);

}  // namespace r10::db::testing
