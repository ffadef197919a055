#include "session/GlobalLibrary.h"

#include <filesystem>
#include <fstream>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"

namespace r10::session {

TGlobal_LibraryServices TGlobal_LibraryServices::System() {
  return {&platform::SystemClock(), &platform::LibraryFormatSettings(),
          platform::HostExecutableDirectory()};
}

TGlobal_Library::TGlobal_Library() : TGlobal_Library(TGlobal_LibraryServices::System()) {}

TGlobal_Library::TGlobal_Library(TGlobal_LibraryServices services)
    : services_(std::move(services)) {}

// Releasing the data module closes its connection.
TGlobal_Library::~TGlobal_Library() {
  DBXConnection.Close();
}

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
  if (msg.find("INICIO") != std::string_view::npos) {
    entry = std::string(msg) + "\r\n";
  } else if (msg.find("FIM") != std::string_view::npos) {
    entry = std::string(msg) + "\r\n\r\n";
  } else {
    entry = platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", now, settings) + " - " +
            std::string(msg) + "\r\n";
  }
  const std::filesystem::path file = folder / platform::PathFromUtf8(name);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << platform::Utf8ToAnsi(entry);
  out.close();
  if (!out) {
    const std::u8string shown = file.u8string();
    throw Error("Erro de entrada/saída ao gravar o log " + std::string(shown.begin(), shown.end()) +
                ".");
  }
}

}  // namespace r10::session
