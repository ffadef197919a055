// What a database file must be before a session uses it. A file cut short
// (a copy that stopped, a full disk) still opens and answers, wrongly: rows
// missing, others doubled. So does a file SQLite finds damaged.
#pragma once

#include <sqlite3.h>
#include <string>

namespace r10::db::sqlite {

// Refuses (r10::Error naming the file and the cause) a file that is no
// SQLite database, one shorter than its header says (rollback-journal files;
// a WAL file's pages may wait in its log), and one that fails SQLite's quick
// check (about 20 ms for the demo plant day's 1 MB). An empty file (a new
// database) and an in-memory database pass.
void CheckDatabaseFile(sqlite3* db);

// Refuses a database name that asks SQLite for more than a file: a URI
// (`file:...`) may carry no option but `mode=ro`. Others (`immutable=1`,
// `nolock=1`, `vfs=unix-none`, ...) would turn the file's locking off, and
// with it the promise that a run reads one state of the plant.
void CheckDatabaseName(const std::string& name);

}  // namespace r10::db::sqlite
