// The library's own settings that must never be in its code: kept in the
// file "r10.conf" beside the library, each overridable by an environment
// variable (which wins). No value read here is ever logged or shown.
#pragma once

#include <optional>
#include <string>

#include "db/odbc/OdbcDriver.h"

namespace r10::session {

inline constexpr const char* kConfigurationFileName = "r10.conf";

// Password of the database role KARVO_USER, enabled on every connect.
inline constexpr const char* kRolePasswordSetting = "KARVO_USER_ROLE_PASSWORD";
inline constexpr const char* kRolePasswordVariable = "R10_KARVO_USER_ROLE_PASSWORD";

// How an Oracle server is reached through ODBC: the installed driver's name
// (Oracle's, as its installation registered it), or a whole connection
// string (a DSN, or extra driver attributes); the login always comes from
// the host's settings. The statement time limit in seconds (0: none).
inline constexpr const char* kOdbcDriverSetting = "ODBC_DRIVER";
inline constexpr const char* kOdbcDriverVariable = "R10_ODBC_DRIVER";
inline constexpr const char* kOdbcConnectionStringSetting = "ODBC_CONNECTION_STRING";
inline constexpr const char* kOdbcConnectionStringVariable = "R10_ODBC_CONNECTION_STRING";
inline constexpr const char* kOdbcQueryTimeoutSetting = "ODBC_QUERY_TIMEOUT";
inline constexpr const char* kOdbcQueryTimeoutVariable = "R10_ODBC_QUERY_TIMEOUT";

// The value of the environment variable `variable`, else of the setting
// `setting` of "r10.conf" in `libraryFolder`; nothing when both are empty
// or missing.
std::optional<std::string> ConfiguredSetting(const std::string& libraryFolder, const char* setting,
                                             const char* variable);

// The ODBC settings as ConfiguredSetting finds them. Raises r10::Error when
// neither a driver nor a connection string is set, or the time limit is no
// whole number of seconds.
db::odbc::OdbcSettings OdbcConfiguration(const std::string& libraryFolder);

// A secret from the environment variable `variable`, else from the setting
// `setting` of "r10.conf" in `libraryFolder` (ending with a separator). A
// missing or empty one is an error that names `what` and where to set it.
std::string ConfiguredSecret(const std::string& libraryFolder, const char* setting,
                             const char* variable, const std::string& what);

// The role password, as ConfiguredSecret finds it.
std::string RolePassword(const std::string& libraryFolder);

}  // namespace r10::session
