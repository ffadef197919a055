// Which driver a connect identifier ("SERVER NAME") needs: a plant database
// file opens the embedded engine; anything else names an Oracle server,
// reached through ODBC as the library's configuration says.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "db/Driver.h"
#include "platform/DateTime.h"

namespace r10::session {

// The driver for `serverName`. One embedded driver serves every plant file;
// an Oracle identifier gets the ODBC driver of the configuration in
// `libraryFolder` (the library's own folder by default), the same object as
// long as that configuration stays the same (so an open session stays
// open). Raises r10::Error when the ODBC access is not configured.
std::shared_ptr<db::Driver> DriverForServerName(std::string_view serverName);
std::shared_ptr<db::Driver> DriverForServerName(std::string_view serverName,
                                                const std::string& libraryFolder);

// The clock behind SYSDATE of the embedded engine: the machine's local time
// unless a test sets its own.
void SetEmbeddedServerClock(std::function<platform::TDateTime()> clock);

// The host's worker thread, on which connections to the embedded engine
// opened afterwards read ahead what they are told of; null for none (the
// library's own default: it starts no thread).
void SetEmbeddedServerWorker(std::shared_ptr<db::Worker> worker);

}  // namespace r10::session
