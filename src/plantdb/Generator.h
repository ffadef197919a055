// A realistic, deterministic plant day for the embedded database: companies
// and production lines, chambers and their openings, batches with their
// cattle owners and farms, slaughter records with two half carcasses each,
// pH values, destinations with their pH ranges, anomalies and the reasons
// for disqualification. The same options always give the same rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/DateTime.h"

struct sqlite3;

namespace r10::plantdb {

struct PlantOptions {
  std::uint32_t Seed = 20241007;
  platform::TDateTime SlaughterDate = 45572;  // 2024-10-07
  int Carcasses = 3000;                       // two half carcasses each
  int Chambers = 12;                          // active chambers of the main line
  int Batches = 0;                            // 0: one batch per 40 carcasses
};

// A database user: its name, password and the companies it may see.
struct PlantUser {
  std::string Name;
  std::string Password;
  std::vector<int> Companies;
};

// What the generator must never take from its own code.
struct PlantSecrets {
  std::string RolePassword;  // of the role KARVO_USER
  std::vector<PlantUser> Users;
};

struct PlantStatistics {
  int Companies = 0;
  int Lines = 0;
  int Chambers = 0;
  int Openings = 0;
  int Batches = 0;
  int Carcasses = 0;
  int HalfCarcasses = 0;
  int NonConforming = 0;  // half carcasses whose own result is not "EX"
  int Anomalies = 0;
  int UnknownReasonAnomalies = 0;  // codes the reasons table does not know
  // Half carcasses per chamber description, for the main line's day.
  std::map<std::string, int> HalfCarcassesByChamber;
};

// Fills an empty database that already holds the schema. Runs in one
// transaction: on failure nothing is left half-written.
PlantStatistics GeneratePlant(sqlite3* db, const PlantOptions& options,
                              const PlantSecrets& secrets);

// The chosen company's logo: a small 24-bit BMP file.
std::vector<std::uint8_t> CompanyLogoBmp();

}  // namespace r10::plantdb
