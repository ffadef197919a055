/*
 * Finds the program's settings, first in the environment and then in the configuration file of the
 * library folder. On top of that one lookup it builds the ODBC settings and fetches the role
 * password. A missing required value raises an error that names the setting, the file and the
 * variable, so the user knows where to define it.
 */
#include "session/Configuration.h"

#include <charconv>

#include "platform/ConfigFile.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"

namespace r10::session {

// An empty value counts as unset in both places, so an empty variable falls through to the file.
// Folder and file name are joined as they are: the separator must already be in one of them.
std::optional<std::string> ConfiguredSetting(const std::string& libraryFolder, const char* setting,
                                             const char* variable) {
  if (auto value = platform::EnvironmentValue(variable); value && !value->empty()) return value;
  const std::string file = libraryFolder + kConfigurationFileName;
  // Read again on each call the environment does not answer, so an edited file takes effect at the
  // next lookup.
  const auto config = platform::ConfigFile::Load(platform::PathFromUtf8(file));
  if (auto value = config.Value(setting); value && !value->empty()) return value;
  return std::nullopt;
}

// `what` opens the message and must be a feminine singular phrase to agree with "configurada".
std::string ConfiguredSecret(const std::string& libraryFolder, const char* setting,
                             const char* variable, const std::string& what) {
  if (auto value = ConfiguredSetting(libraryFolder, setting, variable)) return *value;
  const std::string file = libraryFolder + kConfigurationFileName;
  throw Error(what + " não está configurada: defina " + setting + " em " + file +
              " ou a variável de ambiente " + variable + ".");
}

db::odbc::OdbcSettings OdbcConfiguration(const std::string& libraryFolder) {
  db::odbc::OdbcSettings settings;
  // A missing value becomes an empty string here, since either the driver name or the connection
  // string alone is enough.
  settings.DriverName =
      ConfiguredSetting(libraryFolder, kOdbcDriverSetting, kOdbcDriverVariable).value_or("");
  settings.ConnectionString =
      ConfiguredSetting(libraryFolder, kOdbcConnectionStringSetting, kOdbcConnectionStringVariable)
          .value_or("");
  const std::string file = libraryFolder + kConfigurationFileName;
  if (settings.DriverName.empty() && settings.ConnectionString.empty()) {
    throw Error(std::string("O acesso ODBC ao servidor Oracle não está configurado: defina ") +
                kOdbcDriverSetting + " (o nome do driver ODBC do Oracle) ou " +
                kOdbcConnectionStringSetting + " em " + file + ", ou as variáveis de ambiente " +
                kOdbcDriverVariable + " / " + kOdbcConnectionStringVariable + ".");
  }
  // Without this setting the default of OdbcSettings stays.
  if (const auto timeout =
          ConfiguredSetting(libraryFolder, kOdbcQueryTimeoutSetting, kOdbcQueryTimeoutVariable)) {
    const std::string_view text = platform::Trim(*timeout);
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be one number: " 30 " gives 30, while "30s" leaves a rest, "-5" is
    // negative and a value too large for int sets the error code. A text of spaces passes the
    // lookup as non-empty and is refused here.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 0) {
      throw Error(std::string(kOdbcQueryTimeoutSetting) +
                  " deve ser um número inteiro de segundos (0: sem limite).");
    }
    settings.QueryTimeoutSeconds = seconds;
  }
  return settings;
}

std::string RolePassword(const std::string& libraryFolder) {
  return ConfiguredSecret(libraryFolder, kRolePasswordSetting, kRolePasswordVariable,
                          "A senha do papel KARVO_USER");
}

}  // namespace r10::session
