/*
 * Runs the pipeline that shows a database data set to the report engine against a real query over
 * two records, one full and one null except for P2. The fixture creates the table and chains a
 * query and a data set over it; the tests put a pipeline in front and read through that. Cursor
 * and open state are shared, so closing the data set shows at once in the pipeline, and new SQL is
 * set between a close and the next open. The last test leaves opening and stepping to the report
 * engine.
 */
#include <gtest/gtest.h>
#include <string>

#include "DbHarness.h"
#include "db/DataSet.h"
#include "platform/Error.h"
#include "report/Generator.h"
#include "report/Report.h"
#include "report_ph/DataSetPipeline.h"

namespace r10::report_ph {
namespace {

using report::Value;

class DataSetPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Native().ExecuteNative(R"sql(
CREATE TABLE "KARVO.TIPOS" (P2 NUMBER(2,0), P9 NUMBER(9,0), BIG NUMBER(20,2),
  SMALL NUMBER(4,2), QUANDO DATE, NOME VARCHAR2(30), FOTO BLOB);
INSERT INTO "KARVO.TIPOS" VALUES (12, 123456789, 1234.56, 5.75, 45572.5, 'Câmara', x'424D');
INSERT INTO "KARVO.TIPOS" VALUES (-3, NULL, NULL, NULL, NULL, NULL, NULL);
)sql");
    provider.SetSQL({"SELECT * FROM karvo.tipos ORDER BY p2 DESC"});
  }

  db::testing::DbHarness db;
  // Each member is built from the one above it, so the declaration order has to stay.
  db::Query provider{db.connection};
  db::DataSet data{provider};
};

TEST_F(DataSetPipelineTest, OpensAClosedDataSetAndFollowsItsCursor) {
  DataSetPipeline pipeline(data);
  EXPECT_FALSE(pipeline.IsOpen());
  EXPECT_TRUE(pipeline.Eof());
  pipeline.Open();
  ASSERT_TRUE(pipeline.IsOpen());
  pipeline.First();
  EXPECT_FALSE(pipeline.Eof());
  EXPECT_EQ(pipeline.FieldValue("P2"), Value::Number(12));
  pipeline.Next();
  EXPECT_EQ(pipeline.FieldValue("p2"), Value::Number(-3));
  pipeline.Next();  // past the last record: Eof, still on it
  EXPECT_TRUE(pipeline.Eof());
  // Stepping past the end keeps record -3 current, so one Prior lands on 12 and not on -3 again.
  EXPECT_EQ(pipeline.FieldValue("P2"), Value::Number(-3));
  pipeline.Prior();
  EXPECT_FALSE(pipeline.Eof());
  EXPECT_EQ(pipeline.FieldValue("P2"), Value::Number(12));
  // A handler's close and re-open is what the engine sees next.
  data.Close();
  EXPECT_FALSE(pipeline.IsOpen());
  EXPECT_TRUE(pipeline.Eof());
}

TEST_F(DataSetPipelineTest, ValuesAreTypedAsTheEngineShowsThem) {
  DataSetPipeline pipeline(data);
  pipeline.Open();
  pipeline.First();
  const struct {
    const char* field;
    Value value;
  } cases[] = {
      {"P2", Value::Number(12)},        {"P9", Value::Number(123456789)},
      {"big", Value::Number(1234.56)},  {"SMALL", Value::Number(5.75)},
      {"Quando", Value::Date(45572.5)}, {"NOME", Value::Text("Câmara")},
      {"FOTO", Value::Text("BM")},
  };
  for (const auto& c : cases) {
    const Value v = pipeline.FieldValue(c.field);
    // The kind is compared first, since a date and a number of the same value, such as 45572.5,
    // would both pass the numeric check below.
    EXPECT_EQ(v.GetKind(), c.value.GetKind()) << c.field;
    if (v.GetKind() == Value::Kind::Text) {
      EXPECT_EQ(v.AsText(), c.value.AsText()) << c.field;
    } else {
      EXPECT_DOUBLE_EQ(v.AsNumber(), c.value.AsNumber()) << c.field;
    }
  }
  pipeline.Next();
  for (const auto& c : cases) {
    // P2 is -3 in the second record, the one column there that is not null.
    if (std::string(c.field) != "P2") {
      EXPECT_TRUE(pipeline.FieldValue(c.field).IsNull()) << c.field;
    }
  }
}

TEST_F(DataSetPipelineTest, UnknownFieldsAndMissingRecordsAreErrors) {
  DataSetPipeline pipeline(data);
  pipeline.Open();
  pipeline.First();
  try {
    pipeline.FieldValue("NAO_HA");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Field 'NAO_HA' not found");
  }
  data.Close();
  provider.SetSQL({"SELECT * FROM karvo.tipos WHERE 1 = 0"});
  pipeline.Open();
  pipeline.First();
  EXPECT_TRUE(pipeline.Eof());
  // P2 is a column of this query, but without a record there is no value to read.
  EXPECT_THROW(pipeline.FieldValue("P2"), Error);
}

TEST_F(DataSetPipelineTest, ReopenWithOtherColumnsFindsFieldsAgain) {
  DataSetPipeline pipeline(data);
  pipeline.Open();
  pipeline.First();
  EXPECT_EQ(pipeline.FieldValue("NOME").AsText(), "Câmara");
  data.Close();
  // P2 was the first column and a number; now it is the second and a text, while NOME moves from
  // sixth to first. A position or type remembered from the first open would give wrong values.
  provider.SetSQL({"SELECT nome, 'x' p2 FROM karvo.tipos ORDER BY p2 DESC"});
  pipeline.Open();
  pipeline.First();
  EXPECT_EQ(pipeline.FieldValue("NOME").AsText(), "Câmara");
  EXPECT_EQ(pipeline.FieldValue("P2").AsText(), "x");
  EXPECT_THROW(pipeline.FieldValue("BIG"), Error);
}

TEST_F(DataSetPipelineTest, QueryPipelineDrivesAReport) {
  DataSetPipeline pipeline(provider);
  report::Report r;
  r.Source = &pipeline;
  report::Band& detail = r.AddDetail(4000);
  auto& text = detail.Add<report::DBText>();
  text.Source = &pipeline;
  text.Field = "nome";
  text.Width = 50000;
  text.Height = 4000;
  const auto pages = report::GenerateAll(r, {});
  ASSERT_EQ(pages.size(), 1u);
  int texts = 0;
  for (const auto& op : pages[0].Ops)
    if (const auto* t = std::get_if<report::TextOp>(&op)) {
      EXPECT_EQ(t->Text, "Câmara");
      ++texts;
    }
  EXPECT_EQ(texts, 1);  // the null name prints nothing
  EXPECT_TRUE(provider.Active());
}

}  // namespace
}  // namespace r10::report_ph
