// What the export stubs call once they have decoded their arguments. The
// product links the real targets (the library runtime); the binary-interface
// tests link a probe that records what arrived.
#pragma once

namespace r10::library::targets {

void OnProcessAttach();
void OnProcessDetach();
void DBSyncXE(const char* settings);
void SetEmpresa(double company);
void Ex_F_RMapaRegistroPHV10(bool modal);
void LibExit();

}  // namespace r10::library::targets
