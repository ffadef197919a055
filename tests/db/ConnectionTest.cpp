#include <gtest/gtest.h>

#include "db/Connection.h"

namespace r10::db {
namespace {

TEST(ConnectionParamsTest, NamesMatchWithoutRegardToCaseAndKeepTheirPlace) {
  ConnectionParams params;
  EXPECT_TRUE(params.Set("DEFAULT COMPANY", "12"));
  EXPECT_TRUE(params.Set("Role", "x"));
  EXPECT_EQ(params.Value("default company"), "12");
  EXPECT_FALSE(params.Set("Default Company", "12"));  // same value: nothing changes
  EXPECT_TRUE(params.Set("default company", "7"));
  ASSERT_EQ(params.Items().size(), 2u);
  EXPECT_EQ(params.Items()[0], (ConnectionParams::Item{"DEFAULT COMPANY", "7"}));
  EXPECT_TRUE(params.Remove("DEFAULT company"));
  EXPECT_FALSE(params.Remove("DEFAULT COMPANY"));
  EXPECT_FALSE(params.Has("DEFAULT COMPANY"));
  EXPECT_EQ(params.Value("DEFAULT COMPANY"), "");
}

TEST(ConnectionParamsTest, AnEmptyValueIsStillAParameter) {
  ConnectionParams params;
  params.Set("A", "");
  EXPECT_TRUE(params.Has("a"));
  EXPECT_EQ(params.Items().size(), 1u);
}

TEST(ConnectionTest, StoresSettingsAsGiven) {
  Connection connection("DBXConnection");
  connection.SetDatabase("/srv/plant.db");
  connection.SetUserName("KARVO");
  connection.SetPassword(" a=b ");
  connection.SetParam("DEFAULT COMPANY", "12");
  EXPECT_EQ(connection.Name(), "DBXConnection");
  EXPECT_EQ(connection.Database(), "/srv/plant.db");
  EXPECT_EQ(connection.UserName(), "KARVO");
  EXPECT_EQ(connection.Password(), " a=b ");
  EXPECT_EQ(connection.Params().Value("default company"), "12");
  connection.RemoveParam("Default Company");
  EXPECT_FALSE(connection.Params().Has("DEFAULT COMPANY"));
  EXPECT_FALSE(connection.Connected());
}

}  // namespace
}  // namespace r10::db
