#include "session/Configuration.h"

#include "platform/ConfigFile.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"

namespace r10::session {

std::string RolePassword(const std::string& libraryFolder) {
  if (auto value = platform::EnvironmentValue(kRolePasswordVariable); value && !value->empty()) {
    return *value;
  }
  const std::string file = libraryFolder + kConfigurationFileName;
  const auto config = platform::ConfigFile::Load(platform::PathFromUtf8(file));
  if (auto value = config.Value(kRolePasswordSetting); value && !value->empty()) return *value;
  throw Error(std::string("A senha do papel KARVO_USER não está configurada: defina ") +
              kRolePasswordSetting + " em " + file + " ou a variável de ambiente " +
              kRolePasswordVariable + ".");
}

}  // namespace r10::session
