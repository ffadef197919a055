/*
 * Owns the database connection, prepares each new session on it and appends to the daily log. The
 * constructor installs the after-connect handler, which enables the role, sets the session's NLS
 * parameters and then the company; SetEmpresa repeats only the last step when the company changes.
 * Clock, formats, host folder and role password all come through services_, whose clock and format
 * pointers are used unchecked and must outlive this object.
 */
#include "session/GlobalLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "db/Query.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/NumberText.h"
#include "platform/Text.h"
#include "session/Configuration.h"

namespace r10::session {

namespace {

// The role's password goes into the statement's text (a role cannot take a
// bound value), so it may hold nothing that could change the statement; an
// unquoted password, like any name, starts with a letter.
void CheckRolePassword(const std::string& password) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const bool plain = !password.empty() && letter(password.front()) &&
                     std::all_of(password.begin(), password.end(),
                                 [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
  if (!plain) {
    throw Error(std::string("A senha configurada para o papel KARVO_USER (") +
                kRolePasswordSetting +
                ") deve começar por uma letra e ter apenas letras e dígitos.");
  }
}

}  // namespace

TGlobal_LibraryServices TGlobal_LibraryServices::System() {
  // The password is given as a function, so the configuration is read when a session connects and
  // not when the data module is made.
  return {&platform::SystemClock(), &platform::LibraryFormatSettings(),
          platform::HostExecutableDirectory(),
          [] { return session::RolePassword(platform::LibraryDirectory()); }};
}

TGlobal_Library::TGlobal_Library() : TGlobal_Library(TGlobal_LibraryServices::System()) {}

TGlobal_Library::TGlobal_Library(TGlobal_LibraryServices services)
    : services_(std::move(services)) {
  DBXConnection.SetMapRules(db::DecimalsToNativeMapRules());
  // The handler captures this object's address, which stays valid because the class cannot be
  // copied and its destructor closes the connection.
  DBXConnection.SetAfterConnect(
      [this](db::Connection& sender) { DBXConnectionAfterConnect(sender); });
}

// Runs on the connection that has just opened, passed as Sender. In offline mode it sends nothing.
// An error from any step leaves the later ones undone.
void TGlobal_Library::DBXConnectionAfterConnect(db::Connection& Sender) {
  if (ePDVOFFLine()) return;
  db::Query query(Sender);
  const std::string password = services_.RolePassword();
  CheckRolePassword(password);
  query.SetSQL({kSetRole + password});
  query.ExecSQL();
  query.SetSQL({kSetNlsParameters});
  query.ExecSQL();
  double company = 0;
  // The company comes as text from the connection's parameters; a text that is no number counts as
  // company 0 and does not stop the connect.
  if (!platform::TextToFloat(Sender.Params().Value(kDefaultCompany), *services_.FormatSettings,
                             company)) {
    company = 0;
  }
  query.SetSQL({kSetEmpresa});
  query.ParamByName("empresa").SetAsFloat(company);
  query.ExecSQL();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
  db::Query query(DBXConnection);
  query.SetSQL({kSetEmpresa});
  query.ParamByName("empresa").SetAsFloat(codigo_empresa);
  query.ExecSQL();
}

// Releasing the data module closes its connection.
TGlobal_Library::~TGlobal_Library() {
  DBXConnection.Close();
}

// Both the file's name and the entry's time come from one clock reading, so they agree even around
// midnight. On 5 March 2024 an empty Nome gives "Notificacoes_240305.txt".
void TGlobal_Library::SaveLog(std::string_view msg, std::string_view Nome) {
  const platform::TDateTime now = services_.Clock->Now();
  const platform::FormatSettings& settings = *services_.FormatSettings;
  const std::filesystem::path folder = platform::PathFromUtf8(services_.HostFolder + "LogPDV");
  const std::string day = platform::FormatDateTime("yymmdd", now, settings);
  const std::string name =
      (Nome.empty() ? std::string("Notificacoes_") : std::string(Nome)) + day + ".txt";

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) return;

  std::string entry;
  // The markers are matched anywhere in the message and in capitals only. INICIO is tested first,
  // so a message holding both words gets no empty line after it.
  if (msg.find("INICIO") != std::string_view::npos) {
    entry = std::string(msg) + "\r\n";
  } else if (msg.find("FIM") != std::string_view::npos) {
    entry = std::string(msg) + "\r\n\r\n";
  } else {
    entry = platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", now, settings) + " - " +
            std::string(msg) + "\r\n";
  }
  const std::filesystem::path file = folder / platform::PathFromUtf8(name);
  // Binary mode keeps the "\r\n" written above as it is; text mode on Windows would turn it into
  // "\r\r\n".
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << platform::Utf8ToAnsi(entry);
  // Closing before the test flushes the buffer, so a full disk shows up in the stream's state and
  // is reported.
  out.close();
  if (!out) {
    const std::u8string shown = file.u8string();
    throw Error("Erro de entrada/saída ao gravar o log " + std::string(shown.begin(), shown.end()) +
                ".");
  }
}

}  // namespace r10::session
