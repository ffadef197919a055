// The base form's flag operations on a real data set of the data-access layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "db/sqlite/SqliteDriver.h"
#include "forms/DataSetFields.h"
#include "forms/DataSetRows.h"
#include "forms/GlobalForm7.h"
#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::forms {
namespace {

TEST(DataSetFieldsTest, FlagOperationsChangeTheDataSetsFields) {
  db::Connection connection("DBXConnection");
  connection.SetDriver(std::make_shared<db::sqlite::SqliteDriver>());
  connection.SetDatabase(":memory:");
  db::Query query(connection);
  query.SetSQL({"SELECT 1 ID, 2 SEQ, 'x' NOME FROM DUAL"});
  db::DataSet data(query);
  data.Open();
  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  auto& form = app.CreateForm<TCF_Global_Form7>("Form");
  DataSetFields fields(data);

  // Set beforehand so that the check for false further down proves the flag was cleared and not
  // merely unset from the start.
  data.FieldByName("NOME").SetRequired(true);
  // The keys are given in the reverse of the column order, which must not matter. NOME, not in the
  // list, ends without pfInWhere.
  form.SetFlagKey(fields, {"SEQ", "ID"});
  EXPECT_EQ(data.FieldByName("ID").ProviderFlags(), db::pfInUpdate | db::pfInWhere | db::pfInKey);
  EXPECT_EQ(data.FieldByName("SEQ").ProviderFlags(), db::pfInUpdate | db::pfInWhere | db::pfInKey);
  EXPECT_EQ(data.FieldByName("NOME").ProviderFlags(), unsigned{db::pfInUpdate});

  form.SetFlagField(fields, {"NOME"}, 0);
  EXPECT_EQ(data.FieldByName("NOME").ProviderFlags(), 0u);
  EXPECT_FALSE(data.FieldByName("NOME").Required());
  // The call is wrapped in a lambda because the matcher has to run it itself to catch the
  // exception.
  EXPECT_THAT(
      [&] {
        form.SetFlagField(fields, {"ID", "NADA"}, pfHidden);
      },
      ::testing::ThrowsMessage<Error>(::testing::HasSubstr("Field 'NADA' not found")));
  // ID stands before the missing name, so its flags were already replaced when the exception came;
  // nothing is rolled back.
  EXPECT_EQ(data.FieldByName("ID").ProviderFlags(), unsigned{db::pfHidden});
}

TEST(DataSetRowsTest, AGridReadsTheDataSetAndItsClicksMoveTheCursor) {
  // The settings are shared by the whole process, so they are set here for 5.4 to read as "5,4"
  // whatever ran before.
  platform::LibraryFormatSettings() = platform::FormatSettings{};  // Brazilian separators
  db::Connection connection("DBXConnection");
  connection.SetDriver(std::make_shared<db::sqlite::SqliteDriver>());
  connection.SetDatabase(":memory:");
  db::Query query(connection);
  query.SetSQL(
      {"SELECT 0 SEL, 'UE' SIGLA, 5.4 PH FROM DUAL UNION ALL "
       "SELECT 0, 'MI', NULL FROM DUAL"});
  db::DataSet data(query);
  data.Open();
  DataSetRows rows(data);
  EXPECT_EQ(rows.FieldCount(), 3);
  // Field names are found in any letter case.
  EXPECT_EQ(rows.FieldIndex("sigla"), 1);
  EXPECT_EQ(rows.RecordCount(), 2);
  // Rows and columns count from 0 here, while RecNo counts from 1: row 1 is record 2.
  EXPECT_EQ(rows.Value(1, 1), ui::Variant(std::string("MI")));
  // A NULL arrives as the empty variant, distinct from 0 and from an empty text.
  EXPECT_EQ(rows.Value(1, 2), ui::Variant(std::monostate{}));
  EXPECT_EQ(rows.DisplayText(0, 2), "5,4");
  EXPECT_EQ(data.RecNo(), 1u) << "reading another row leaves the cursor";

  ui::HeadlessBackend backend;
  ui::Application app{backend, backend.HeadlessServices()};
  ui::HeadlessUser user{app};
  auto& form = app.CreateForm<TCF_Global_Form7>("Form");
  auto& grid = form.Make<ui::DBGrid>("Grid", &form);
  grid.SetSource(&rows);
  form.Show();
  user.ClickCell(grid, 1, 1);
  EXPECT_EQ(data.RecNo(), 2u);
  // Ticking a row edits the data set in memory, as the multi-choice search does.
  rows.SetValue(1, 0, 1.0);
  // The click left the cursor on record 2, the row just written, so the field reads the new value.
  EXPECT_EQ(data.FieldByName("SEL").AsInteger(), 1);
  // SetValue finishes its own edit; a data set left in edit mode would still hold the change as
  // pending.
  EXPECT_FALSE(data.Editing());
}

}  // namespace
}  // namespace r10::forms
