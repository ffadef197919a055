// The data module: owner of the library's one database connection, which
// every form and routine of the library uses by the name
// "Global_Library.DBXConnection", and of the daily text log.
#pragma once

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

  static TGlobal_LibraryServices System();
};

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
