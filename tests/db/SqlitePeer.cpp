// Another program on a plant file, for the tests of what a run meets when
// someone else uses the file:
//   sqlite_peer hold DB       takes the file's exclusive lock, says "locked",
//                             and gives it back at the next line of input
//   sqlite_peer exec DB SQL   runs the SQL (no busy wait) and closes
// Exits 0 when all went through, 1 with SQLite's message otherwise.
#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>

namespace {

int Fail(sqlite3* db) {
  std::fprintf(stderr, "sqlite_peer: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 2 ? argv[1] : "";
  if (!((command == "hold" && argc == 3) || (command == "exec" && argc == 4))) {
    std::fprintf(stderr, "usage: sqlite_peer hold DB | sqlite_peer exec DB SQL\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Fail(db);
  if (command == "exec") {
    if (sqlite3_exec(db, argv[3], nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(db);
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
  }
  if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(db);
  std::printf("locked\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(db);
  sqlite3_close(db);
  return 0;
}
