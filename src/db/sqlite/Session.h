// The state of one database session of the embedded engine: who is logged
// on, the language settings, the enabled roles, and whatever the server
// packages registered from outside keep per session (a current company...).
#pragma once

#include <map>
#include <set>
#include <string>

#include "db/Variant.h"
#include "db/sqlite/OracleFormat.h"
#include "platform/DateTime.h"

namespace r10::db::sqlite {

struct Session {
  std::string User;  // upper case
  // The server's defaults until a language-settings procedure changes them.
  std::string NlsDateFormat = "DD-MON-RR";
  NumericCharacters Numeric;
  std::set<std::string> Roles;
  // Package state by name, e.g. "KARVO.PKG_KARVO.EMPRESA".
  std::map<std::string, Variant> Values;
  // SYSDATE: one value for the whole of a statement's run.
  platform::TDateTime Now = 0;
};

}  // namespace r10::db::sqlite
