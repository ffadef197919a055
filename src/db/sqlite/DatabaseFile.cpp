#include "db/sqlite/DatabaseFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"

namespace r10::db::sqlite {
namespace {

std::uint32_t BigEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i)
    value = (value << 8) | bytes[i];
  return value;
}

// The file's first bytes, read through SQLite's own descriptor: closing any
// other descriptor of the file would drop every lock this process holds on
// it (POSIX), and a write-ahead-log file read without its lock can be
// checkpointed and its log removed under the reader. False when nothing
// could be read.
bool ReadHeader(sqlite3* db, std::array<unsigned char, 100>& header) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr) {
    return false;
  }
  return file->pMethods->xRead(file, header.data(), static_cast<int>(header.size()), 0) ==
         SQLITE_OK;
}

// The cause of a failed read of the file, as its user can act on it.
std::string Cause(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "está em uso por outro programa, que não o liberou a tempo: tente de novo quando "
             "ele terminar.";
    case SQLITE_NOTADB:
      return "não é um banco de dados SQLite.";
    case SQLITE_FULL:
      return "não pôde ser lido: o disco, ou a pasta temporária do sistema, está cheio.";
    case SQLITE_READONLY:
      if (rc == SQLITE_READONLY_ROLLBACK) {
        return "tem uma gravação interrompida a desfazer, e não pode ser gravado: dê permissão "
               "de escrita ao arquivo e à sua pasta, ou abra-o uma vez como um usuário que a "
               "tenha.";
      }
      return "não pode ser lido sem gravar ao lado dele (o registro de escrita antecipada, "
             "-wal e -shm): dê permissão de escrita à sua pasta.";
    case SQLITE_CORRUPT:
      return "está danificado (verificação do SQLite: " + std::string(sqlite3_errmsg(db)) + ").";
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "não pode ser lido: sem permissão, ou a pasta não existe.";
    default:
      return "não pode ser lido (" + std::string(sqlite3_errmsg(db)) + ").";
  }
}

// A URI component with its %XX escapes decoded, as SQLite reads it.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void CheckDatabaseName(const std::string& name) {
  // SQLite reads a name as a URI only when it begins so, in lower case.
  if (name.rfind("file:", 0) != 0) return;
  std::string_view query(name);
  const std::size_t mark = query.find('?');
  if (mark == std::string_view::npos) return;
  query = query.substr(mark + 1);
  query = query.substr(0, query.find('#'));
  std::string refused;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string option = Unescaped(query.substr(0, end));
    if (!option.empty() && option != "mode=ro") refused += (refused.empty() ? "" : ", ") + option;
    if (end == std::string_view::npos) break;
    query = query.substr(end + 1);
  }
  if (!refused.empty()) {
    throw Error("O banco de dados \"" + platform::ServerNameForMessages(name) +
                "\" traz opções que não são aceitas (" + refused +
                "): use o caminho do arquivo, ou file:caminho?mode=ro.");
  }
}

void CheckDatabaseFile(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name == nullptr || *name == '\0') return;
  const std::string file = "O banco de dados \"" + std::string(name) + "\" ";
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(platform::PathFromUtf8(name), error);
  if (error) throw Error(file + "não pode ser lido.");
  if (size == 0) return;  // a new database
  std::array<unsigned char, 100> header{};
  if (!ReadHeader(db, header) || std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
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
  // One read transaction for the check, under the connection's busy
  // timeout: a writer's lock is waited for, never taken for damage.
  int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "?";
        rc = SQLITE_OK;
      }
    }
    // The extended code, for a cause worth telling apart.
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    const std::string cause = rc != SQLITE_OK ? Cause(db, rc) : std::string();
    sqlite3_finalize(check);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw Error(file + cause);
  } else {
    throw Error(file + Cause(db, sqlite3_extended_errcode(db)));
  }
  if (verdict != "ok")
    throw Error(file + "está danificado (verificação do SQLite: " + verdict + ").");
}

}  // namespace r10::db::sqlite
