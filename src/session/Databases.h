// Which driver a connect identifier ("SERVER NAME") needs: a plant database
// file opens the embedded engine; anything else names an Oracle server, which
// this build cannot reach yet.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "db/Driver.h"
#include "platform/DateTime.h"

namespace r10::session {

// The driver for `serverName`. One embedded driver serves every plant file.
// Raises r10::Error naming an Oracle identifier.
std::shared_ptr<db::Driver> DriverForServerName(std::string_view serverName);

// The clock behind SYSDATE of the embedded engine: the machine's local time
// unless a test sets its own.
void SetEmbeddedServerClock(std::function<platform::TDateTime()> clock);

}  // namespace r10::session
