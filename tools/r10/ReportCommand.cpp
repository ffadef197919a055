/*
 * Turns a command line into a finished report: the options are parsed and checked first, then a
 * session is opened, the production line looked up, and the pages laid out and saved as a PDF.
 * Wrong usage prints the help and returns 2, success returns 0, and other failures leave as
 * exceptions for main to report. Layout runs on the calling thread while a PageWriter thread
 * draws, and outside Windows a further thread serves the database's reads ahead. The order of the
 * local objects in RunReport matters, because each is destroyed before those declared above it.
 */
#include "ReportCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

#include "Arguments.h"
#include "Interrupt.h"
#include "PageWriter.h"
#include "SimulatedLatency.h"
#include "WorkerThread.h"
#include "library/LibraryRuntime.h"
#include "platform/ConfigFile.h"
#include "platform/DateTime.h"
#include "platform/DelimitedText.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/HostPaths.h"
#include "platform/Text.h"
#include "report/PdfDevice.h"
#include "report_ph/RegistroPH.h"
#include "session/Configuration.h"
#include "session/Databases.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::tool {
namespace {

constexpr const char* kPasswordVariable = "R10_PASSWORD";

constexpr const char* kUsage =
    "usage: r10 report OUT.pdf --database PLANT.db --user NAME --line ID --date dd/mm/yyyy\n"
    "                  [--company CODE] [--situation 0|1|2] [--chambers 1,2]\n"
    "                  [--batches 12,15] [--destinations UE,MI] [--settings FILE]\n"
    "                  [--simulate-round-trip MILLISECONDS]\n"
    "  The password comes from the environment (R10_PASSWORD) or from the settings\n"
    "  file (PASSWORD=...), never from the command line. A settings file holds the\n"
    "  lines the host gives the library: SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY.\n"
    "  --simulate-round-trip waits that long for every round trip the database counts: a\n"
    "  simulation of a server over a network, for benchmarks.\n";

#if !defined(_WIN32)
// Takes the worker back from the embedded engine and closes it.
class WorkerInstalled {
 public:
  explicit WorkerInstalled(WorkerThread& worker) : worker_(worker) {}
  ~WorkerInstalled() {
    // The engine lets go of the worker before it closes, so that no new task is sent to a worker
    // that drops it.
    session::SetEmbeddedServerWorker(nullptr);
    worker_.Close();
  }
  WorkerInstalled(const WorkerInstalled&) = delete;
  WorkerInstalled& operator=(const WorkerInstalled&) = delete;

 private:
  WorkerThread& worker_;
};
#endif

// The values as typed, converted only after the whole command line is read. An empty string means
// the option was not given; Situation alone starts with a value, 2 for all.
struct Options {
  std::string Output;
  std::string SettingsFile;
  std::string Database;
  std::string User;
  std::string Company;
  std::string Line;
  std::string Date;
  std::string Situation = "2";
  std::string Chambers;
  std::string Batches;
  std::string Destinations;
  std::string SimulatedRoundTrip;
};

// The settings text the host would hand to DBSyncXE.
std::string SettingsText(const Options& options) {
  std::string text;
  if (!options.SettingsFile.empty()) {
    text = ReadSettingsFile(options.SettingsFile, library::kSettingsTextLimit) + "\n";
  }
  // Lines given here come first, so they win over the file's. The library
  // reads the text in the ANSI code page, the command line is UTF-8.
  const auto ansi = [](const char* option, const std::string& value, bool secret = false) {
    // Converting to ANSI and back shows whether a character was lost: a value that does not return
    // unchanged is refused rather than sent altered to the library. For a secret the message names
    // only where the value came from, not the value.
    std::string converted = platform::Utf8ToAnsi(value);
    if (platform::AnsiToUtf8(converted) != value) {
      throw Error(std::string(option) + " tem caracteres que o texto de configuração (" +
                  "página de código ANSI) não representa" +
                  (secret ? std::string(".") : ": '" + value + "'."));
    }
    return converted;
  };
  std::string given;
  if (!options.Database.empty()) {
    given += "SERVER NAME=" + ansi("--database", options.Database) + "\n";
  }
  if (!options.User.empty()) given += "USER NAME=" + ansi("--user", options.User) + "\n";
  // An unset or empty variable adds no line, so a PASSWORD line in the settings file still counts.
  if (auto password = platform::EnvironmentValue(kPasswordVariable);
      password && !password->empty()) {
    given += "PASSWORD=" + ansi(kPasswordVariable, *password, true) + "\n";
  }
  if (!options.Company.empty()) given += "DEFAULT COMPANY=" + options.Company + "\n";
  return given + text;
}

}  // namespace

int RunReport(const std::vector<std::string>& arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.starts_with("--")) {
      if (!options.Output.empty()) {
        std::cerr << kUsage;
        return 2;
      }
      options.Output = argument;
      continue;
    }
    // This comes before the option's name is looked at, so even an unknown option at the end of
    // the line prints the usage.
    if (i + 1 >= arguments.size()) {
      std::cerr << kUsage;
      return 2;
    }
    const std::string& value = arguments[++i];
    if (argument == "--settings")
      options.SettingsFile = value;
    else if (argument == "--database")
      options.Database = value;
    else if (argument == "--user")
      options.User = value;
    else if (argument == "--company")
      options.Company = value;
    else if (argument == "--line")
      options.Line = value;
    else if (argument == "--date")
      options.Date = value;
    else if (argument == "--situation")
      options.Situation = value;
    else if (argument == "--chambers")
      options.Chambers = value;
    else if (argument == "--batches")
      options.Batches = value;
    else if (argument == "--destinations")
      options.Destinations = value;
    else if (argument == "--simulate-round-trip")
      options.SimulatedRoundTrip = value;
    else if (argument == "--password") {
      // The option is recognised only to be refused with an explanation. The message does not
      // repeat the value typed.
      throw Error(
          "A senha não é aceita na linha de comando, onde outros usuários a veem: use "
          "R10_PASSWORD ou o arquivo de configuração.");
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (options.Output.empty() || options.Line.empty() || options.Date.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  report_ph::TParametrosRelatorio parametros;
  parametros.Escolhas.IdLinhaProducao = Number("--line", options.Line);
  parametros.Escolhas.DataAbate = SlaughterDate(options.Date);
  const double situation = Number("--situation", options.Situation);
  // The number is compared as a double before the cast, so 1.5 is refused here instead of being
  // cut down to 1.
  if (situation != 0 && situation != 1 && situation != 2) {
    throw Error("A situação deve ser 0 (Conforme), 1 (Não Conforme) ou 2 (Todas).");
  }
  parametros.Escolhas.Situacao = static_cast<int>(situation);
  parametros.Camaras = ListEntries(options.Chambers);
  parametros.Lotes = ListEntries(options.Batches);
  parametros.Destinos = ListEntries(options.Destinations);

  // The clock starts after the arguments are checked, so the total printed covers the session, the
  // queries, the layout and the saving.
  const auto started = std::chrono::steady_clock::now();
  platform::FormatSettings& settings = platform::LibraryFormatSettings();
  // The command line has no windows: the library's forms live headless.
  ui::HeadlessBackend backend;
  // Messages go to the error stream, which keeps standard output for the summary. The services
  // hold a pointer to this object, so it is declared before the application that is given them.
  ui::StreamMessageBoxes boxes(std::cerr);
  ui::Services services = backend.HeadlessServices();
  services.MessageBoxes = &boxes;
  ui::Application application(backend, services);
#if !defined(_WIN32)
  // The next chamber opening's statements are read on a third core while
  // this one is laid out. The runtime below closes its connections first.
  // Not on Windows: there all threads allocate from one locked heap, and
  // under Wine the layout took twice as long beside the reads.
  const auto worker = std::make_shared<WorkerThread>();
  session::SetEmbeddedServerWorker(worker);
  const WorkerInstalled installed(*worker);
#endif
  library::LibraryRuntime runtime(settings, application);
  runtime.Attach();
  const std::string text = SettingsText(options);
  runtime.DBSyncXE(text.c_str());
  db::Connection& connection = runtime.Global_Library->DBXConnection;
  // Every file the run reads or depends on, however it was named.
  std::vector<std::string> inputs = connection.Files();
  inputs.push_back(connection.Database());
  inputs.push_back(options.SettingsFile);
  inputs.push_back(platform::LibraryDirectory() + session::kConfigurationFileName);
  inputs.push_back(RunningProgram());
  // This has to stand before pdf.WriteTo, the first call that is given the output path to write
  // to; a later check could come after an input had been touched.
  CheckOutputIsNotAnInput(options.Output, inputs);
  std::shared_ptr<SimulatedLatencyDriver> simulated;
  double roundTripMilliseconds = 0;
  if (!options.SimulatedRoundTrip.empty()) {
    // Fractions of a millisecond count: 0.25 becomes 250000 nanoseconds for each round trip. 0 is
    // accepted too; the driver is still wrapped and the simulation line printed, but nothing is
    // waited.
    roundTripMilliseconds = Number("--simulate-round-trip", options.SimulatedRoundTrip);
    if (roundTripMilliseconds < 0 || roundTripMilliseconds > 1000) {
      throw Error("--simulate-round-trip deve ser um tempo de 0 a 1000 milissegundos.");
    }
    // The session is made again through it: its set-up waits as well.
    simulated = std::make_shared<SimulatedLatencyDriver>(
        connection.GetDriver(),
        std::chrono::nanoseconds(std::llround(roundTripMilliseconds * 1e6)));
    connection.SetDriver(simulated);
  }

  report_ph::TRegistroPH registro(connection);
  // The line must be one the parameter form would offer.
  db::DataSet& linhas = registro.Dados.cds_LinhaProducao;
  linhas.Open();
  // -1 stands for no match. The loop stops at the first row with the chosen line and takes its
  // company code, which LeDataEmissao needs below.
  double company = -1;
  for (linhas.First(); !linhas.Eof(); linhas.Next()) {
    if (linhas.FieldByName("ID_LINHA_PRODUCAO").AsFloat() == parametros.Escolhas.IdLinhaProducao) {
      company = linhas.FieldByName("CODIGO_EMPRESA").AsFloat();
      break;
    }
  }
  if (company < 0) {
    throw Error("A linha de produção " + options.Line +
                " não está entre as linhas de abate que o usuário pode ver.");
  }
  registro.LeDataEmissao(company);
  registro.Prepara(parametros);
  const auto prepared = std::chrono::steady_clock::now();

  report::GenerateOptions generate;
  generate.Settings = settings;
  generate.Now = platform::SystemClock().Now();
  auto generator = registro.Gera(generate);
  report::PdfDevice pdf;
  pdf.SetTitle(report_ph::kTituloRelatorio);
  pdf.WriteTo(options.Output);
  // The guard follows WriteTo because it needs the name of the temporary, and it lives until the
  // function returns, so an interruption during layout or saving is covered as well.
  const RemoveOnInterrupt temporary(pdf.Temporary());
  // Taken just before the layout, so that subtracting it from the final figures leaves the
  // database time of the layout alone.
  const db::Connection::Statistics beforeLayout = connection.GetStatistics();
  // The writer's thread uses pdf through this reference, so the writer is declared after it: if
  // the layout raises, the writer's destructor joins the thread while pdf still exists. Until
  // Finish returns, this thread must leave pdf alone.
  PageWriter writer([&pdf](const report::Page& drawn) { pdf.AddPage(drawn); });
  report::Page page;
  // The same page object is offered again after its contents moved to the writer, so NextPage
  // cannot rely on what it held. A failure in the drawing comes out of Add and ends the loop.
  while (generator->NextPage(page))
    writer.Add(std::move(page));
  const auto generated = std::chrono::steady_clock::now();
  // Finish comes before Save, because pages may still be queued when the layout ends and a failed
  // drawing has to raise here rather than be saved. It also joins the thread, after which Drawing
  // can be read.
  writer.Finish();
  pdf.Save(options.Output, generator->PageCount());
  const auto saved = std::chrono::steady_clock::now();

  const auto seconds = [](std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
  };
  const db::Connection::Statistics total = connection.GetStatistics();
  const auto layoutDatabase = total.Time() - beforeLayout.Time();
  char line[800];
  // The layout figure is what remains of the loop's time: with 6 s from prepared to generated, 1.5
  // s in the database and 0.5 s waiting for the writer, it is 4 s. The drawing overlaps the
  // layout, so the parts do not add up to the total. The size passed cuts a long text short
  // instead of overrunning the buffer.
  std::snprintf(
      line, sizeof line,
      "%s: %d pages, %zu chamber openings, %zu half carcasses\n"
      "time: %.3f s (session and main rows %.3f s, database while laying out %.3f s, "
      "layout %.3f s, PDF %.3f s drawn beside the layout and %.3f s after it)\n"
      "statements: %lld, %.3f s in the database (%lld opens %.3f s, %lld executes "
      "%.3f s)\n"
      "round trips: %lld (%lld executions, %lld fetches, %lld commits, %lld "
      "prepares)%s\n",
      options.Output.c_str(), generator->PageCount(), registro.Dados.cds_Relatorio.RecordCount(),
      registro.MeiasCarcacas, seconds(saved - started), seconds(prepared - started),
      seconds(layoutDatabase), seconds(generated - prepared - layoutDatabase - writer.Waiting()),
      seconds(writer.Drawing()), seconds(saved - generated),
      static_cast<long long>(total.Opens + total.Executes), seconds(total.Time()),
      static_cast<long long>(total.Opens), seconds(total.OpenTime),
      static_cast<long long>(total.Executes), seconds(total.ExecuteTime),
      static_cast<long long>(total.Trips.Total()), static_cast<long long>(total.Trips.Executions),
      static_cast<long long>(total.Trips.Fetches), static_cast<long long>(total.Trips.Commits),
      static_cast<long long>(total.Trips.Prepares),
      connection.GetDriver() && connection.GetDriver()->Name() == "SQLite"
          ? ", what a server would be sent"
          : "");
  std::cout << line;
  if (simulated) {
    std::snprintf(line, sizeof line,
                  "simulated: %.3f ms waited for each round trip, %.3f s in all (a simulation "
                  "of a server over a network, not a measurement)\n",
                  roundTripMilliseconds, seconds(simulated->Waited()));
    std::cout << line;
  }
  // Reached only when the report has been saved; after an exception the destructors alone do the
  // clearing up.
  runtime.LibExit();
  return 0;
}

}  // namespace r10::tool
