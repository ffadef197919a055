// The library's life from load to LibExit: the library-wide instances, the
// load sequence that creates them, the calling order the host must keep, and
// what each export does behind its binary stub.
//
// The instances are created in load order and released by LibExit in its own
// order; nothing released is touched again, and every export after LibExit is
// refused with an error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fieldmaps/FieldMaps.h"
#include "library/ExecutaRelatorio.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/FormatSettings.h"
#include "session/GlobalLibrary.h"
#include "ui/Application.h"

namespace r10::library {

enum class LibraryState { Loaded, Connected, Exited };

// Longest settings text read from the host, terminator excluded.
inline constexpr std::size_t kSettingsTextLimit = 1 << 20;

class LibraryRuntime {
 public:
  // `application` is the library's own application object: it owns the
  // dialogs and every report form, and outlives the runtime.
  LibraryRuntime(platform::FormatSettings& formatSettings, ui::Application& application);
  LibraryRuntime(const LibraryRuntime&) = delete;
  LibraryRuntime& operator=(const LibraryRuntime&) = delete;
  ~LibraryRuntime();

  // What process attach runs: unit initialisation (the field maps), then
  // the load sequence.
  void Attach();
  // What process detach runs: unit finalisation (the field maps).
  void Detach();

  // The exports, with their arguments already decoded. `settings` is the
  // host's NUL-terminated ANSI text and may be null.
  void DBSyncXE(const char* settings);
  void SetEmpresa(double company);
  void Ex_F_RMapaRegistroPHV10(bool modal);
  void LibExit();

  // How Ex_F_RMapaRegistroPHV10 makes its report form: a TF_RMapaRegistroPHV10
  // of the library's application object unless another is set.
  using ReportFormFactory = std::function<std::unique_ptr<TReportFormHandle>()>;
  void SetReportFormFactory(ReportFormFactory factory) { reportFormFactory_ = std::move(factory); }
  // The clocks and the warning box of ExecutaRelatorio (the server clock is
  // always the data module's connection).
  void SetLocalClock(const platform::Clock& clock) { localClock_ = &clock; }
  void SetWarning(std::function<void(const std::string&)> warning) {
    warning_ = std::move(warning);
  }

  LibraryState State() const;
  // Each creation and release of a library-wide object, in order:
  // "create Global_Library", "release Global_Library", ...
  const std::vector<std::string>& Journal() const { return journal_; }

  ui::Application& Application() const { return application_; }

  // Library-wide instances; a cleared reference was released. The dialogs
  // are forms of the library's application object.
  std::unique_ptr<session::TGlobal_Library> Global_Library;
  lookup::TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;
  lookup::TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;
  fieldmaps::TFieldMaps FieldMaps;
  // The newest report form; non-modal forms stay alive until unload, a modal
  // one is released when its run ends (and this reference cleared).
  TReportFormHandle* F_RMapaRegistroPHV10 = nullptr;
  std::size_t ReportFormCount() const { return reportForms_.size(); }

 private:
  struct LoadStep;
  struct ExitStep;
  static const LoadStep kLoadSequence[];
  static const ExitStep kExitSequence[];

  void RefuseAfterExit(std::string_view exportName) const;
  void Record(std::string_view action, std::string_view object);

  platform::FormatSettings& formatSettings_;
  ui::Application& application_;
  ReportFormFactory reportFormFactory_;
  const platform::Clock* localClock_;
  std::function<void(const std::string&)> warning_;
  std::vector<std::unique_ptr<TReportFormHandle>> reportForms_;
  std::vector<std::string> journal_;
  bool exited_ = false;
};

}  // namespace r10::library
