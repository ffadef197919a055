/*
 * Checks how a connection keeps its named parameters and settings, and how it recovers from a
 * broken link. The parameter and settings tests need no driver, as nothing in them opens a
 * connection. The recovery test puts a driver defined here under the connection: its Break flag
 * makes the next query fail, and its counters show how often the layer connected and what it
 * executed on each new link.
 */
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "platform/Error.h"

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
  // The first spelling of the name and its place in the list stay, though the last Set wrote it in
  // lower case; only the value was replaced.
  EXPECT_EQ(params.Items()[0], (ConnectionParams::Item{"DEFAULT COMPANY", "7"}));
  EXPECT_TRUE(params.Remove("DEFAULT company"));
  EXPECT_FALSE(params.Remove("DEFAULT COMPANY"));
  EXPECT_FALSE(params.Has("DEFAULT COMPANY"));
  // A missing name reads as empty text, so only Has tells it from a parameter set to an empty
  // value.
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
  // The spaces and the equals sign would be lost or cut if the password were trimmed or split as a
  // name=value pair.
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

// A driver whose connections break when told to: what a server that went
// away looks like to the layer.
class BreakingDriver : public Driver {
 public:
  struct Link : DriverConnection {
    explicit Link(BreakingDriver& driver) : driver_(driver) {}
    ResultSet Open(std::string_view, const ParamValues&, std::size_t) override {
      if (driver_.Break) {
        // Break works once: it is cleared before the throw so that the next link answers, while
        // broken_ stays set on this link and makes Lost report it.
        driver_.Break = false;
        broken_ = true;
        throw Error("link down");
      }
      return {};
    }
    std::int64_t Execute(std::string_view sql, const ParamValues&) override {
      driver_.Executed.emplace_back(sql);
      return 0;
    }
    bool Lost() const override { return broken_; }

   private:
    BreakingDriver& driver_;
    bool broken_ = false;
  };

  std::string_view Name() const override { return "breaking"; }
  std::unique_ptr<DriverConnection> Connect(const ConnectSettings&) override {
    ++Connects;
    return std::make_unique<Link>(*this);
  }

  int Connects = 0;
  bool Break = false;
  std::vector<std::string> Executed;
};

TEST(ConnectionTest, ALostLinkIsMadeAnewWithTheSessionSetUpOnTheNextUseOnly) {
  auto driver = std::make_shared<BreakingDriver>();
  Connection connection("DBXConnection");
  connection.SetDriver(driver);
  connection.SetAfterConnect([](Connection& c) { c.Handle().Execute("SET UP", {}); });
  connection.Open();
  connection.Handle().Open("SELECT 1", {}, 0);
  EXPECT_EQ(driver->Connects, 1);

  driver->Break = true;
  EXPECT_THROW(connection.Handle().Open("SELECT 1", {}, 0), Error);
  EXPECT_EQ(driver->Connects, 1);  // the failure itself reconnects nothing
  // The connection still counts as open after the failure; the dead link is noticed only when
  // Handle is used again.
  EXPECT_TRUE(connection.Connected());

  // Here the lost link is replaced before the statement runs: Connects goes from 1 to 2, and the
  // after-connect event executes SET UP again because a new session has none of the old one's
  // state.
  connection.Handle().Open("SELECT 1", {}, 0);
  EXPECT_EQ(driver->Connects, 2);
  EXPECT_EQ(driver->Executed, (std::vector<std::string>{"SET UP", "SET UP"}));
  connection.Handle().Open("SELECT 1", {}, 0);
  EXPECT_EQ(driver->Connects, 2);
}

}  // namespace
}  // namespace r10::db
