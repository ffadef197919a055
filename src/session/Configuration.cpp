#include "session/Configuration.h"

#include "platform/ConfigFile.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"

namespace r10::session {

std::string ConfiguredSecret(const std::string& libraryFolder, const char* setting,
                             const char* variable, const std::string& what) {
  if (auto value = platform::EnvironmentValue(variable); value && !value->empty()) return *value;
  const std::string file = libraryFolder + kConfigurationFileName;
  const auto config = platform::ConfigFile::Load(platform::PathFromUtf8(file));
  if (auto value = config.Value(setting); value && !value->empty()) return *value;
  throw Error(what + " não está configurada: defina " + setting + " em " + file +
              " ou a variável de ambiente " + variable + ".");
}

std::string RolePassword(const std::string& libraryFolder) {
  return ConfiguredSecret(libraryFolder, kRolePasswordSetting, kRolePasswordVariable,
                          "A senha do papel KARVO_USER");
}

}  // namespace r10::session
