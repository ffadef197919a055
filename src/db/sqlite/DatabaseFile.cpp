#include "db/sqlite/DatabaseFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/Error.h"
#include "platform/HostPaths.h"

namespace r10::db::sqlite {
namespace {

std::uint32_t BigEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i)
    value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

void CheckDatabaseFile(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name == nullptr || *name == '\0') return;
  const std::string file = "O banco de dados \"" + std::string(name) + "\" ";
  const std::filesystem::path path = platform::PathFromUtf8(name);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw Error(file + "não pode ser lido.");
  if (size == 0) return;  // a new database
  std::array<unsigned char, 100> header{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  if (!in || std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
    throw Error(file + "não é um banco de dados SQLite.");
  }
  std::uint64_t pageSize = BigEndian(&header[16], 2);
  if (pageSize == 1) pageSize = 65536;
  const bool rollbackJournal = header[18] == 1 && header[19] == 1;
  // The page count at 28 holds when the counter at 92 matches the one at 24.
  const std::uint32_t pages = BigEndian(&header[28], 4);
  const bool countValid = pages > 0 && BigEndian(&header[92], 4) == BigEndian(&header[24], 4);
  if (rollbackJournal && pageSize >= 512) {
    const std::uint64_t expected =
        countValid ? pages * pageSize : (size + pageSize - 1) / pageSize * pageSize;
    if (size < expected) {
      throw Error(file + "está incompleto: tem " + std::to_string(size) +
                  " bytes, e seu cabeçalho indica " + std::to_string(expected) + ".");
    }
  }
  sqlite3_stmt* check = nullptr;
  std::string verdict = "?";
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "?";
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(check);
  if (verdict != "ok")
    throw Error(file + "está danificado (verificação do SQLite: " + verdict + ").");
}

}  // namespace r10::db::sqlite
