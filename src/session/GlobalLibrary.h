// The data module: owner of the library's one database connection, which
// every form and routine of the library uses by the name
// "Global_Library.DBXConnection", and of the daily text log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "db/Connection.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"

namespace r10::session {

// What the data module takes from the machine; tests give their own.
struct TGlobal_LibraryServices {
  platform::Clock* Clock = nullptr;
  const platform::FormatSettings* FormatSettings = nullptr;
  // Folder of the host's executable, ending with a path separator.
  std::string HostFolder;
  // The password of the role KARVO_USER, read when a session is set up.
  std::function<std::string()> RolePassword;

  static TGlobal_LibraryServices System();
};

// Run on every connect, in this order (the role's statement ends with the
// configured password).
inline constexpr const char* kSetRole = "SET ROLE KARVO_USER IDENTIFIED BY ";
inline constexpr const char* kSetNlsParameters = "BEGIN KARVO.SET_NLS_PARAMETERS; END;";
inline constexpr const char* kSetEmpresa = "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;";

inline constexpr const char* kDefaultCompany = "DEFAULT COMPANY";

class TGlobal_Library {
 public:
  TGlobal_Library();
  explicit TGlobal_Library(TGlobal_LibraryServices services);
  TGlobal_Library(const TGlobal_Library&) = delete;
  TGlobal_Library& operator=(const TGlobal_Library&) = delete;
  ~TGlobal_Library();

  // Offline point-of-sale mode; nothing in this library sets it.
  bool ePDVOFFLine() const { return FePDVOFFLine; }
  void SetePDVOFFLine(bool value) { FePDVOFFLine = value; }

  // Prepares each new session of DBXConnection: the role, the language
  // settings, then the company of "DEFAULT COMPANY" (0 when empty or not a
  // number). Stops at the first failing statement.
  void DBXConnectionAfterConnect(db::Connection& Sender);

  // Makes `codigo_empresa` the current company of the session.
  void SetEmpresa(double codigo_empresa);

  // Appends one entry to the day's log in the folder "LogPDV" beside the host
  // executable: "<Nome>yymmdd.txt", or "Notificacoes_yymmdd.txt" without a
  // name. A message containing "INICIO" is written as it is, one containing
  // "FIM" followed by an empty line, any other behind the date and time.
  // A folder that cannot be created skips the entry silently; a file that
  // cannot be written is an error.
  void SaveLog(std::string_view msg, std::string_view Nome);

  db::Connection DBXConnection{"DBXConnection"};

 private:
  TGlobal_LibraryServices services_;
  bool FePDVOFFLine = false;
};

}  // namespace r10::session
