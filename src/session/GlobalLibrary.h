// The data module: owner of the library's one database connection, which
// every form and routine of the library uses by the name
// "Global_Library.DBXConnection".
#pragma once

#include "db/Connection.h"

namespace r10::session {

class TGlobal_Library {
 public:
  TGlobal_Library();
  TGlobal_Library(const TGlobal_Library&) = delete;
  TGlobal_Library& operator=(const TGlobal_Library&) = delete;
  ~TGlobal_Library();

  db::Connection DBXConnection{"DBXConnection"};
};

}  // namespace r10::session
