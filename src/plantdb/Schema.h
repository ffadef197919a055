// The tables of the embedded plant database: every table and column the
// report's statements and the server routines name, in the schemas they name,
// with Oracle's declared types so that each result column reaches the
// connection's map rules with the precision and scale the plant's server
// would give it. SQLite keeps a table of schema S as the table "S.TABLE".
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace r10::plantdb {

struct TableDefinition {
  std::string_view Name;     // "KARVO_PEC.LOTE_ABATE"
  std::string_view Columns;  // the column list of CREATE TABLE, SQLite syntax
};

// Every plant table, in creation order.
const std::vector<TableDefinition>& PlantTables();

// The CREATE TABLE statements and indexes of a fresh plant database.
std::string SchemaScript();

// The scratch table KARVO.CLAUSULA_IN, created per session (a temporary
// table of each connection): each session sees only its own lists.
std::string_view ScratchTableScript();

}  // namespace r10::plantdb
