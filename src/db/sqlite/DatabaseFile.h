// What a database file must be before a session uses it. A file cut short
// (a copy that stopped, a full disk) still opens and answers, wrongly: rows
// missing, others doubled. So does a file SQLite finds damaged.
#pragma once

#include <sqlite3.h>

namespace r10::db::sqlite {

// Refuses (r10::Error naming the file and the cause) a file that is no
// SQLite database, one shorter than its header says (rollback-journal files;
// a WAL file's pages may wait in its log), and one that fails SQLite's quick
// check (about 20 ms for the demo plant day's 1 MB). An empty file (a new
// database) and an in-memory database pass.
void CheckDatabaseFile(sqlite3* db);

}  // namespace r10::db::sqlite
