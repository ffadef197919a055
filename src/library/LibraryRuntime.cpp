/*
 * Carries the library-wide objects from load to exit. Attach builds the field maps and walks a
 * table of creation steps, while LibExit walks a second table of release steps; both write what
 * they did to the journal. In between, the exports share the data module's connection: DBSyncXE
 * configures and opens it, and the report export reads the server time through it. Attach has to
 * run before them, because they dereference Global_Library without testing it. Once LibExit has
 * set the exit flag, connecting, choosing a company and opening a report throw instead.
 */
#include "library/LibraryRuntime.h"

#include "library/SettingsText.h"
#include "platform/ApplicationWindow.h"
#include "platform/Error.h"
#include "platform/ForeignText.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "report_ph/RMapaRegistroPHV10.h"
#include "session/Databases.h"
#include "session/ServerRoutines.h"

namespace r10::library {

// Object is the name written to the journal. Create is a plain function pointer, so the lambdas in
// the table cannot capture and receive the runtime as their argument.
struct LibraryRuntime::LoadStep {
  const char* Object;
  void (*Create)(LibraryRuntime&);
};

// The result of Release decides whether LibExit journals the step, so calling LibExit twice adds
// no second set of release entries.
struct LibraryRuntime::ExitStep {
  const char* Object;
  bool (*Release)(LibraryRuntime&);  // false when the reference was already cleared
};

namespace {

// Clears the reference before the object is destroyed.
template <class T>
bool ReleaseReference(std::unique_ptr<T>& reference) {
  // The local takes over ownership and destroys the object as the function returns, after the
  // result has been computed from it.
  const std::unique_ptr<T> object = std::move(reference);
  return object != nullptr;
}

// The same for a form of the application object.
template <class T>
bool ReleaseForm(ui::Application& application, T*& reference) {
  T* form = reference;
  reference = nullptr;
  // A null reference is an ordinary case: the destructor calls this for the same dialogs that
  // LibExit may already have freed.
  if (form == nullptr) return false;
  application.FreeForm(*form);
  return true;
}

// The report form of the library's application object; released, once its
// run is over, when the pending messages have been handled.
class ReportForm final : public TReportFormHandle {
 public:
  explicit ReportForm(report_ph::TF_RMapaRegistroPHV10& form) : form_(form) {}
  // The handle does not own the form but asks for its release when destroyed, so erasing a handle
  // from reportForms_ is what lets the form go.
  ~ReportForm() override { form_.Release(); }
  void Show() override { form_.Show(); }
  void ShowModal() override { form_.ShowModal(); }
  // Hides and disables the form without releasing it; the handle stays in reportForms_ until the
  // runtime is destroyed.
  void Retire() override {
    form_.Hide();
    form_.SetEnabled(false);
  }

 private:
  report_ph::TF_RMapaRegistroPHV10& form_;
};

}  // namespace

// Created on load, in this order; the data module first, since the forms bind
// to its connection by name.
const LibraryRuntime::LoadStep LibraryRuntime::kLoadSequence[] = {
    {"Global_Library",
     [](LibraryRuntime& r) { r.Global_Library = std::make_unique<session::TGlobal_Library>(); }},
    {"F_PesquisaGlobal7",
     [](LibraryRuntime& r) {
       r.F_PesquisaGlobal7 =
           &r.application_.CreateForm<lookup::TF_PesquisaGlobal7>(r.Global_Library->DBXConnection);
     }},
    {"F_PesquisaGlobal7Report",
     [](LibraryRuntime& r) {
       r.F_PesquisaGlobal7Report = &r.application_.CreateForm<lookup::TF_PesquisaGlobal7Report>(
           r.Global_Library->DBXConnection);
     }},
    {"ShortDateFormat",
     [](LibraryRuntime& r) { r.formatSettings_.ShortDateFormat = "dd/mm/yyyy"; }},
};

// Released by LibExit, in this order.
const LibraryRuntime::ExitStep LibraryRuntime::kExitSequence[] = {
    {"F_PesquisaGlobal7",
     [](LibraryRuntime& r) { return ReleaseForm(r.application_, r.F_PesquisaGlobal7); }},
    {"F_PesquisaGlobal7Report",
     [](LibraryRuntime& r) { return ReleaseForm(r.application_, r.F_PesquisaGlobal7Report); }},
    {"Global_Library", [](LibraryRuntime& r) { return ReleaseReference(r.Global_Library); }},
};

LibraryRuntime::LibraryRuntime(platform::FormatSettings& formatSettings,
                               ui::Application& application)
    : formatSettings_(formatSettings),
      application_(application),
      localClock_(&platform::SystemClock()),
      warning_(platform::ShowWarning) {
  // The lambda reads the connection, the dialog and the clock when a report is requested. At
  // construction the first two are still null, and a clock set later applies to the next form.
  reportFormFactory_ = [this]() -> std::unique_ptr<TReportFormHandle> {
    auto& form = application_.CreateForm<report_ph::TF_RMapaRegistroPHV10>(
        Global_Library->DBXConnection, *F_PesquisaGlobal7Report, *localClock_);
    return std::make_unique<ReportForm>(form);
  };
}

// Without LibExit, the dialogs still go before the connection their queries
// run on.
LibraryRuntime::~LibraryRuntime() {
  // The body runs before any member is destroyed, so Global_Library is still alive here unless
  // LibExit released it. reportForms_ is declared after Global_Library and therefore goes before
  // it.
  ReleaseForm(application_, F_PesquisaGlobal7);
  ReleaseForm(application_, F_PesquisaGlobal7Report);
}

void LibraryRuntime::Record(std::string_view action, std::string_view object) {
  journal_.push_back(std::string(action) + " " + std::string(object));
}

void LibraryRuntime::Attach() {
  fieldmaps::BuildFieldMaps(FieldMaps);
  Record("create", "FieldMaps");
  for (const LoadStep& step : kLoadSequence) {
    // The journal entry follows the creation, so if a step throws, the journal ends with the last
    // object that was completed.
    step.Create(*this);
    Record("create", step.Object);
  }
}

void LibraryRuntime::Detach() {
  platform::DestroyApplicationWindow();
  // This one map stands for the whole set: when it is empty, nothing is released or journalled.
  if (!FieldMaps.MapaLoteAbate) return;
  fieldmaps::ReleaseFieldMaps(FieldMaps);
  Record("release", "FieldMaps");
}

LibraryState LibraryRuntime::State() const {
  // The exit flag is tested first because LibExit leaves Global_Library null, which would
  // otherwise read as Loaded.
  if (exited_) return LibraryState::Exited;
  if (Global_Library && Global_Library->DBXConnection.Connected()) return LibraryState::Connected;
  return LibraryState::Loaded;
}

void LibraryRuntime::RefuseAfterExit(std::string_view exportName) const {
  if (exited_) {
    throw Error("A biblioteca já foi finalizada por LibExit; a chamada a " +
                std::string(exportName) + " foi recusada.");
  }
}

void LibraryRuntime::DBSyncXE(const char* settings) {
  RefuseAfterExit("DBSyncXE");
  platform::EnsureApplicationWindow();
  // The extra byte leaves room for the terminator: 1,048,576 bytes of text plus the NUL.
  const auto ansi = platform::ReadForeignCString(settings, kSettingsTextLimit + 1);
  if (!ansi) {
    throw Error("O texto de configuração da conexão não termina dentro de " +
                std::to_string(kSettingsTextLimit) + " bytes legíveis.");
  }
  const TSettingsText text = TSettingsText::Parse(SettingsTextToUtf8(*ansi));
  // Runs before the connection is touched, so a refused text leaves the earlier settings in place.
  RefuseNamesWithBlanks(text);
  db::Connection& connection = Global_Library->DBXConnection;
  connection.SetDatabase(std::string(platform::Trim(text.Value(kSettingServerName))));
  connection.SetUserName(std::string(platform::Trim(text.Value(kSettingUserName))));
  connection.SetPassword(std::string(platform::Trim(text.Value(kSettingPassword))));
  // Unlike the three values above, the company is taken untrimmed. An empty one removes the
  // parameter, so that a company from an earlier call does not linger.
  std::string company = text.Value(kSettingDefaultCompany);
  if (company.empty()) {
    connection.RemoveParam(kSettingDefaultCompany);
  } else {
    connection.SetParam(kSettingDefaultCompany, std::move(company));
  }
  // Unchanged settings leave an open session as it is.
  connection.SetDriver(session::DriverForServerName(connection.Database()));
  // Opening comes last, once the driver has been chosen from the database name set above.
  connection.Open();
}

void LibraryRuntime::SetEmpresa(double company) {
  RefuseAfterExit("SetEmpresa");
  Global_Library->SetEmpresa(company);
}

void LibraryRuntime::Ex_F_RMapaRegistroPHV10(bool modal) {
  RefuseAfterExit("Ex_F_RMapaRegistroPHV10");
  if (!reportFormFactory_) throw Error("Ex_F_RMapaRegistroPHV10: não há formulário de relatório.");
  reportForms_.push_back(reportFormFactory_());
  // The address stays valid while reportForms_ grows, since the vector moves the owning pointers
  // and not the handles.
  TReportFormHandle* form = reportForms_.back().get();
  F_RMapaRegistroPHV10 = form;
  const ExecutaRelatorioServices services{
      [this] { return session::DataHoraServidor(Global_Library->DBXConnection); }, localClock_,
      warning_};
  if (ExecutaRelatorio(*form, modal, services)) {
    // Nothing may reach a released form through the library's reference.
    F_RMapaRegistroPHV10 = nullptr;
    // Matching by address removes this handle even when it is no longer the last in the list.
    std::erase_if(reportForms_, [form](const auto& owned) { return owned.get() == form; });
  }
}

void LibraryRuntime::LibExit() {
  // Set before anything is released, so a call arriving during the release is already refused.
  exited_ = true;
  // Report forms are withdrawn first, because the dialog and the connection they were given go in
  // the loop below.
  for (const auto& form : reportForms_)
    form->Retire();
  for (const ExitStep& step : kExitSequence) {
    if (step.Release(*this)) Record("release", step.Object);
  }
}

}  // namespace r10::library
