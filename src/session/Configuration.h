// The library's own settings that must never be in its code: kept in the
// file "r10.conf" beside the library, each overridable by an environment
// variable (which wins). No value read here is ever logged or shown.
#pragma once

#include <string>

namespace r10::session {

inline constexpr const char* kConfigurationFileName = "r10.conf";

// Password of the database role KARVO_USER, enabled on every connect.
inline constexpr const char* kRolePasswordSetting = "KARVO_USER_ROLE_PASSWORD";
inline constexpr const char* kRolePasswordVariable = "R10_KARVO_USER_ROLE_PASSWORD";

// A secret from the environment variable `variable`, else from the setting
// `setting` of "r10.conf" in `libraryFolder` (ending with a separator). A
// missing or empty one is an error that names `what` and where to set it.
std::string ConfiguredSecret(const std::string& libraryFolder, const char* setting,
                             const char* variable, const std::string& what);

// The role password, as ConfiguredSecret finds it.
std::string RolePassword(const std::string& libraryFolder);

}  // namespace r10::session
