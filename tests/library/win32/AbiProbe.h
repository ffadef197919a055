// The interface probe: the export stubs of r10.dll linked to targets that
// record what arrived, so a host can check each export's binary convention.
#pragma once

#include <cstdint>

struct AbiProbeRecord {
  int Attaches;
  int Detaches;
  int DBSyncCalls;
  const char* SettingsPointer;
  char Settings[64];
  int SetEmpresaCalls;
  double Company;
  int ReportCalls;
  int Modal;
  int LibExitCalls;
};

extern "C" {
AbiProbeRecord* AbiProbeState();
// The next call of any export fails with this UTF-8 message.
void AbiProbeFailNext(const char* message);
}
