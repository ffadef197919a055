// The database failing in the middle of a report run: the embedded engine's
// connection, wrapped so that its N-th statement fails as a lost server
// would, for every N of a small plant day's run. Each failure must reach the
// caller as the database's error, leave no PDF and no temporary, and the next
// run on the same connection must give the whole report.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "db/Driver.h"
#include "platform/Error.h"
#include "report/Generator.h"
#include "report/PdfDevice.h"
#include "report_ph/RegistroPH.h"
#include "report_ph/Statements.h"
#include "session/Databases.h"
#include "session/GlobalLibrary.h"
#include "session/ServerRoutines.h"
#include "support/PlantFile.h"
#include "support/TempFolder.h"

namespace r10::report_ph {
namespace {

constexpr const char* kLost = "ORA-03113: end-of-file on communication channel";

// Counts the statements of its connections and fails the one numbered
// `FailAt` (from 1; 0 fails none). A batch of rows counts row by row, or,
// with `WholeBatches`, as one statement that fails whole.
struct Faults {
  int Count = 0;
  int FailAt = 0;
  bool WholeBatches = false;
  std::string Failed;  // the text of the statement made to fail
  void Next(std::string_view sql) {
    if (++Count != FailAt) return;
    Failed = sql;
    throw Error(kLost);
  }
};

class FaultyConnection : public db::DriverConnection {
 public:
  FaultyConnection(std::unique_ptr<db::DriverConnection> real, Faults& faults)
      : real_(std::move(real)), faults_(faults) {}
  db::ResultSet Open(std::string_view sql, const db::ParamValues& params,
                     std::size_t maxRows) override {
    faults_.Next(sql);
    return real_->Open(sql, params, maxRows);
  }
  std::int64_t Execute(std::string_view sql, const db::ParamValues& params) override {
    faults_.Next(sql);
    return real_->Execute(sql, params);
  }
  db::BatchResult ExecuteBatch(std::string_view sql, const db::ParamRows& rows) override {
    if (!faults_.WholeBatches) return DriverConnection::ExecuteBatch(sql, rows);
    faults_.Next(sql);
    return real_->ExecuteBatch(sql, rows);
  }
  void BeginSnapshot() override { real_->BeginSnapshot(); }
  void EndSnapshot() override { real_->EndSnapshot(); }
  void SetMapRules(const db::MapRules& rules) override { real_->SetMapRules(rules); }

 private:
  std::unique_ptr<db::DriverConnection> real_;
  Faults& faults_;
};

class FaultyDriver : public db::Driver {
 public:
  FaultyDriver(std::shared_ptr<db::Driver> real, Faults& faults)
      : real_(std::move(real)), faults_(faults) {}
  std::string_view Name() const override { return real_->Name(); }
  std::unique_ptr<db::DriverConnection> Connect(const db::ConnectSettings& settings) override {
    return std::make_unique<FaultyConnection>(real_->Connect(settings), faults_);
  }

 private:
  std::shared_ptr<db::Driver> real_;
  Faults& faults_;
};

class StatementFaultTest : public ::testing::Test {
 protected:
  StatementFaultTest() {
    db::Connection& connection = module.DBXConnection;
    connection.SetDriver(
        std::make_shared<FaultyDriver>(session::DriverForServerName(plant.Path()), faults));
    connection.SetDatabase(plant.Path());
    connection.SetUserName(test::PlantFile::kUser);
    connection.SetPassword(test::PlantFile::kPassword);
    connection.SetParam("DEFAULT COMPANY", "1");
    connection.Open();
  }

  // One report run to `out`, as the command-line tool makes it; the number
  // of pages.
  int Run(const std::filesystem::path& out) {
    TRegistroPH registro(module.DBXConnection);
    registro.LeDataEmissao(1);
    TParametrosRelatorio parametros;
    parametros.Escolhas = {1, 45572, 2};
    registro.Prepara(parametros);
    report::GenerateOptions options;
    options.Now = 45573.5;
    auto generator = registro.Gera(options);
    report::PdfDevice pdf;
    pdf.WriteTo(out.string());
    report::Page page;
    while (generator->NextPage(page))
      pdf.AddPage(page);
    pdf.Save(out.string(), generator->PageCount());
    return generator->PageCount();
  }

  bool FolderEmpty() const {
    return std::filesystem::directory_iterator(folder.Path()) ==
           std::filesystem::directory_iterator();
  }

  // Every statement of a run made to fail in turn: each failure reaches the
  // caller as the database's error, leaves no file, and the next run gives
  // the whole report.
  void EveryStatementFails() {
    const auto out = folder.Path() / "R10.pdf";
    faults.Count = 0;
    const int pages = Run(out);
    const int statements = faults.Count;
    ASSERT_GT(pages, 1);
    ASSERT_GT(statements, 10) << "the run reads per chamber opening";
    std::filesystem::remove(out);

    // The two statements the report may go on without: the company logo (the
    // pages print without it) and a single reason code put into the scratch
    // table (other inserts of the same text do stop the run).
    const auto swallowed = [](const std::string& sql) {
      return sql.rfind(session::kLogotipoEmpresaLine1, 0) == 0 ||
             sql.rfind(kInsereClausulaQtde[0], 0) == 0;
    };
    int failedRuns = 0;
    for (int n = 1; n <= statements; ++n) {
      faults.Count = 0;
      faults.FailAt = n;
      try {
        // (without the code the reasons' legend may be shorter by a page)
        EXPECT_GE(Run(out), pages - 1) << "statement " << n;
        EXPECT_TRUE(swallowed(faults.Failed))
            << "statement " << n << " failed and the run went on: " << faults.Failed;
        EXPECT_TRUE(std::filesystem::exists(out));
        std::filesystem::remove(out);
      } catch (const Error& e) {
        ++failedRuns;
        EXPECT_NE(std::string(e.what()).find(kLost), std::string::npos)
            << "statement " << n << ": " << e.what();
      }
      EXPECT_TRUE(FolderEmpty()) << "statement " << n << " left a file";
      faults.Count = 0;
      faults.FailAt = 0;
      EXPECT_EQ(Run(out), pages) << "the run after statement " << n << " failed";
      std::filesystem::remove(out);
    }
    EXPECT_GT(failedRuns, statements / 2);
  }

  const test::PlantFile plant{10, 2};
  session::TGlobal_Library module;
  Faults faults;
  test::TempFolder folder;
};

TEST_F(StatementFaultTest, EveryStatementFailingIsTheDatabasesErrorAndTheNextRunWorks) {
  // A list's rows each fail in turn inside their batch.
  EveryStatementFails();
}

TEST_F(StatementFaultTest, EveryBatchFailingWholeIsTheDatabasesErrorAndTheNextRunWorks) {
  faults.WholeBatches = true;
  EveryStatementFails();
}

}  // namespace
}  // namespace r10::report_ph
