/*
 * Checks the cursor rules of an in-memory row source: opening lands on the first row, stepping
 * past either end stays on the nearest record, and bad reads or rows throw.
 */
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "report/MemoryPipeline.h"

namespace r10::report {
namespace {

TEST(MemoryPipelineTest, MovesWithDataSetSemantics) {
  MemoryPipeline p({"ID", "NAME"}, {{Value::Number(1), Value::Text("um")},
                                    {Value::Number(2), Value::Text("dois")}});
  EXPECT_FALSE(p.IsOpen());
  p.Open();
  EXPECT_FALSE(p.Eof());
  EXPECT_EQ(p.FieldValue("name"), Value::Text("um"));  // any letter case
  p.Next();
  EXPECT_EQ(p.FieldValue("ID"), Value::Number(2));
  p.Next();  // past the last: Eof, still on the last record
  EXPECT_TRUE(p.Eof());
  EXPECT_EQ(p.FieldValue("ID"), Value::Number(2));
  // Eof records a step past the end, so a single Prior both clears it and moves from row 2 to row
  // 1.
  p.Prior();
  EXPECT_FALSE(p.Eof());
  EXPECT_EQ(p.FieldValue("ID"), Value::Number(1));
  p.Prior();  // stays on the first
  EXPECT_EQ(p.FieldValue("ID"), Value::Number(1));
}

TEST(MemoryPipelineTest, ErrorsForUnknownFieldsEmptyOrClosedSourcesAndBadRows) {
  MemoryPipeline p({"ID"});
  EXPECT_THROW(p.FieldValue("ID"), Error);  // closed
  p.Open();
  EXPECT_TRUE(p.Eof());
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_THROW(p.FieldValue("ID"), Error);  // no record
  // Rows may be added while open; IsEmpty changes at once, and First then goes to the new row.
  p.AddRow({Value::Number(1)});
  EXPECT_FALSE(p.IsEmpty());
  p.First();
  EXPECT_THROW(p.FieldValue("OTHER"), Error);
  EXPECT_THROW(p.AddRow({Value(), Value()}), Error);
}

}  // namespace
}  // namespace r10::report
