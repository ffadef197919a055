// The search condition's text: the comparison, the condition line and how
// the marker lines hold the condition and the ordering.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "db/Query.h"
#include "lookup/SearchClause.h"
#include "platform/Error.h"

namespace r10::lookup {
namespace {

// The value is always written as a string literal, even for numbers, and the text ends with a
// blank. Blanks at both ends are dropped, quotes are doubled and a NUL is left out. So the value
// '' becomes four quotes, and with the two around the literal there are six.
TEST(PredicadoTest, EveryOperatorWithPlainAndAwkwardValues) {
  const struct {
    const char* Operator;
    std::string Value;
    const char* Expected;
  } cases[] = {
      {"Contendo", "abc", "LIKE '%abc%' "},
      {"Iniciado", "abc", "LIKE 'abc%' "},
      {"Finalizado", "abc", "LIKE '%abc' "},
      {"=", "abc", "= 'abc' "},
      {"<", "10", "< '10' "},
      {"<=", "10", "<= '10' "},
      {">", "10", "> '10' "},
      {">=", "10", ">= '10' "},
      {"<>", "10", "<> '10' "},
      {"Contendo", "  lote 5 \t", "LIKE '%lote 5%' "},  // blanks around dropped, inside kept
      {"Contendo", "", "LIKE '%%' "},
      {"=", "", "= '' "},
      {"Iniciado", "D'Ávila", "LIKE 'D''Ávila%' "},
      {"=", "''", "= '''''' "},
      {"Contendo", "a'; DELETE FROM X --", "LIKE '%a''; DELETE FROM X --%' "},
      {"=", std::string("a\0b", 3), "= 'ab' "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Predicado(c.Operator, c.Value), c.Expected) << c.Operator << " " << c.Value;
  }
}

// Column and value must be changed the same way, or an upper-case column would be compared with a
// lower-case text and find nothing. Accented letters have to follow: "São João" becomes "SÃO
// JOÃO". In Identico mode neither side is touched.
TEST(LinhaCondicaoTest, TheLetterCaseModeAppliesToColumnAndValue) {
  EXPECT_EQ(LinhaCondicao("NOME", TModoLetras::Maiusculas, "Contendo", "São João"),
            "WHERE Upper(\"NOME\") LIKE '%SÃO JOÃO%' ");
  EXPECT_EQ(LinhaCondicao("NOME", TModoLetras::Minusculas, "Iniciado", "São JOÃO"),
            "WHERE Lower(\"NOME\") LIKE 'são joão%' ");
  EXPECT_EQ(LinhaCondicao("Descrição", TModoLetras::Identico, "=", "São"),
            "WHERE \"Descrição\" = 'São' ");
  // A column named with a quote stays one identifier.
  EXPECT_EQ(LinhaCondicao("A\"B", TModoLetras::Identico, "=", "x"), "WHERE \"A\"\"B\" = 'x' ");
  // An empty name is not refused here: it gives an empty identifier, and the error comes later
  // from the database.
  EXPECT_EQ(LinhaCondicao("", TModoLetras::Identico, "=", "x"), "WHERE \"\" = 'x' ");
}

// The connection is never opened, since these tests only edit the lines of the statement.
class MarkerLinesTest : public ::testing::Test {
 protected:
  db::Connection connection{"test"};
  db::Query query{connection};
};

TEST_F(MarkerLinesTest, ANewConditionReplacesTheOldOneAndKeepsTheOrdering) {
  query.SetSQL({"SELECT * FROM (", "select 1 from dual", ")", kClausulaWhere, kClausulaOrderBy,
                "ORDER BY \"A\""});
  // The first call finds nothing between the markers and inserts its line. The second must replace
  // that line, as two WHERE lines in a row would not be a valid statement.
  TrocaCondicao(query, "WHERE \"A\" = '1' ");
  EXPECT_EQ(query.SQL(),
            (std::vector<std::string>{"SELECT * FROM (", "select 1 from dual", ")", kClausulaWhere,
                                      "WHERE \"A\" = '1' ", kClausulaOrderBy, "ORDER BY \"A\""}));
  TrocaCondicao(query, "WHERE \"A\" = '2' ");
  EXPECT_EQ(query.SQL(),
            (std::vector<std::string>{"SELECT * FROM (", "select 1 from dual", ")", kClausulaWhere,
                                      "WHERE \"A\" = '2' ", kClausulaOrderBy, "ORDER BY \"A\""}));
}

TEST_F(MarkerLinesTest, AnOrderingReplacesEverythingFromItsMarkerOn) {
  query.SetSQL({"SELECT * FROM (", "x", ")", kClausulaWhere, "WHERE \"A\" = '1' ", kClausulaOrderBy,
                "ORDER BY \"A\"", " AND ATIVO = 1 "});
  // The active filter after the old ordering goes as well, so whoever needs it has to add it
  // again. The quotes inside the column name are doubled to keep it one identifier.
  TrocaOrdenacao(query, "Descrição \"x\"");
  EXPECT_EQ(query.SQL(), (std::vector<std::string>{"SELECT * FROM (", "x", ")", kClausulaWhere,
                                                   "WHERE \"A\" = '1' ", kClausulaOrderBy,
                                                   "ORDER BY \"Descrição \"\"x\"\"\""}));
}

TEST_F(MarkerLinesTest, ATypedMarkerInsideTheValueDoesNotMoveTheCondition) {
  query.SetSQL({"SELECT * FROM (", "x", ")", kClausulaWhere, kClausulaOrderBy});
  // The value holds the text of both markers, but inside a longer line. The second replacement
  // goes right only if that line is not taken for a marker: otherwise part of the old condition
  // would stay, or the new one would land in the wrong place.
  const std::string first = LinhaCondicao("A", TModoLetras::Identico, "=",
                                          std::string(kClausulaWhere) + kClausulaOrderBy);
  TrocaCondicao(query, first);
  TrocaCondicao(query, "WHERE \"A\" = 'b' ");
  // The condition still sits between the WHERE marker and the ORDER BY
  // marker, and nothing follows the ordering marker.
  const auto& lines = query.SQL();
  ASSERT_EQ(lines.back(), kClausulaOrderBy);
  EXPECT_EQ(lines[lines.size() - 2], "WHERE \"A\" = 'b' ");
  EXPECT_EQ(lines[lines.size() - 3], kClausulaWhere);
}

TEST_F(MarkerLinesTest, AStatementWithoutItsMarkersIsRefused) {
  query.SetSQL({"SELECT 1 FROM DUAL"});
  // Without the markers there is no place to put the line, so both calls throw instead of guessing
  // one.
  EXPECT_THROW(TrocaCondicao(query, "WHERE 1 = 1 "), Error);
  EXPECT_THROW(TrocaOrdenacao(query, "A"), Error);
}

}  // namespace
}  // namespace r10::lookup
