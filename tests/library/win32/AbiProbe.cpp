/*
 * Stands in for the real export targets with recorders: each export counts its call, notes its
 * argument if it has one, and then throws if a failure was asked for. The host reads the shared
 * record through AbiProbeState.
 */
#include "AbiProbe.h"

#include <cstring>
#include <string>

#include "library/ExportTargets.h"
#include "platform/Error.h"

namespace {

AbiProbeRecord record{};
std::string failNext;

// The message is cleared before the throw, so one request fails exactly one call.
void FailIfAsked() {
  if (failNext.empty()) return;
  const std::string message = std::move(failNext);
  failNext.clear();
  throw r10::Error(message);
}

}  // namespace

extern "C" AbiProbeRecord* AbiProbeState() {
  return &record;
}
extern "C" void AbiProbeFailNext(const char* message) {
  failNext = message;
}

namespace r10::library::targets {

void OnProcessAttach() {
  ++record.Attaches;
}
void OnProcessDetach() {
  ++record.Detaches;
}

void DBSyncXE(const char* settings) {
  ++record.DBSyncCalls;
  record.SettingsPointer = settings;
  // At most 63 bytes are copied into the zeroed record, so its last byte always ends the text.
  if (settings != nullptr) std::strncpy(record.Settings, settings, sizeof record.Settings - 1);
  FailIfAsked();
}

void SetEmpresa(double company) {
  ++record.SetEmpresaCalls;
  record.Company = company;
  FailIfAsked();
}

void Ex_F_RMapaRegistroPHV10(bool modal) {
  ++record.ReportCalls;
  record.Modal = modal ? 1 : 0;
  FailIfAsked();
}

void LibExit() {
  ++record.LibExitCalls;
  FailIfAsked();
}

}  // namespace r10::library::targets
