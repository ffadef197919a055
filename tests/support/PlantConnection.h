// A connection to a generated plant as its user KARVO, company 1, the way a
// host's settings open it.
#pragma once

#include "db/Connection.h"
#include "session/Databases.h"
#include "support/PlantFile.h"

namespace r10::test {

inline void ConnectToPlant(db::Connection& connection, const PlantFile& plant) {
  connection.SetDriver(session::DriverForServerName(plant.Path()));
  connection.SetDatabase(plant.Path());
  connection.SetUserName(PlantFile::kUser);
  connection.SetPassword(PlantFile::kPassword);
  connection.SetParam("DEFAULT COMPANY", "1");
  connection.Open();
}

}  // namespace r10::test
