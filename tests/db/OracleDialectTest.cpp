// What the embedded engine answers for each Oracle behaviour the report
// relies on; every expectation is Oracle's answer.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "DbHarness.h"
#include "platform/Error.h"

namespace r10::db::testing {
namespace {

using Rows = std::vector<std::string>;

struct Case {
  const char* Sql;
  Rows Expected;
};

class OracleDialectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Native().ExecuteNative(R"sql(
CREATE TABLE "A" (ID NUMBER(5), FLAG VARCHAR2(1));
CREATE TABLE "B" (A_ID NUMBER(5), ST VARCHAR2(1), K NUMBER(5));
CREATE TABLE "C" (ID NUMBER(5));
CREATE TABLE "D" (A_ID NUMBER(5));
INSERT INTO "A" VALUES (1, 'S'), (2, 'S'), (3, 'N');
INSERT INTO "B" VALUES (1, 'A', 5), (1, 'B', 6), (2, 'B', 5);
INSERT INTO "C" VALUES (3), (4), (5);
INSERT INTO "D" VALUES (1), (2), (3);
CREATE TABLE "T" (X NUMBER(5), S VARCHAR2(10), D DATE);
INSERT INTO "T" VALUES (1, 'b', 45572.0), (1, NULL, NULL), (2, 'a', 45573.5), (NULL, 'c', NULL);
)sql");
  }

  // Rows as "col1|col2|..." with nulls as <null>; `numbers` are the values
  // of those of its parameters the statement names.
  Rows Run(const std::string& sql, const std::map<std::string, int>& numbers = {}) {
    Query q(db.connection);
    q.SetSQL({sql});
    for (const auto& [name, value] : numbers) {
      if (Param* param = q.GetParams().FindParam(name)) param->SetAsInteger(value);
    }
    q.Open();
    Rows rows;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (std::size_t i = 0; i < q.FieldCount(); ++i) {
        if (i) row += "|";
        row += DbHarness::Text(q.Fields(i));
      }
      rows.push_back(row);
    }
    return rows;
  }

  // A rewrite's cases: each answer, and whether the translation took the
  // rewrite (its text holds `marker`).
  struct RewriteCase {
    const char* Sql;
    Rows Expected;
    bool Rewritten;
  };
  void CheckRewrites(const std::vector<RewriteCase>& cases, const std::string& marker,
                     const std::map<std::string, int>& numbers = {}) {
    for (const RewriteCase& c : cases) {
      SCOPED_TRACE(c.Sql);
      EXPECT_EQ(Run(c.Sql, numbers), c.Expected);
      const std::string sql = db.Native().TranslatedText(c.Sql);
      EXPECT_EQ(sql.find(marker) != std::string::npos, c.Rewritten) << sql;
    }
  }

  void CheckCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Sql);
      EXPECT_EQ(Run(c.Sql), c.Expected);
    }
  }

  DbHarness db;
};

#define CHECK_CASES(cases) CheckCases(cases)

TEST_F(OracleDialectTest, OuterJoinMarkerKeepsThePreservedTableWhicheverSideItIsWrittenOn) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) ORDER BY a.id, b.st",
       {"1|A", "1|B", "2|B", "3|<null>"}},
      {"SELECT a.id, b.st FROM a, b WHERE b.a_id(+) = a.id ORDER BY a.id, b.st",
       {"1|A", "1|B", "2|B", "3|<null>"}},
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id ORDER BY a.id, b.st",
       {"1|A", "1|B", "2|B"}},
      // The optional table written first, and the blank inside the marker.
      {"SELECT a.id, b.st FROM b, a WHERE b.a_id ( + ) = a.id AND a.flag = 'S' ORDER BY 1, 2",
       {"1|A", "1|B", "2|B"}},
  }));
}

TEST_F(OracleDialectTest, OuterJoinWithSeveralConditionsAndConstantsOnTheOptionalSide) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND b.k(+) = 5 ORDER BY 1",
       {"1|A", "2|B", "3|<null>"}},
      // Without the marker the test runs after the join and drops row 3.
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND b.k = 5 ORDER BY 1", {"1|A", "2|B"}},
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND b.st(+) = 'A' ORDER BY 1",
       {"1|A", "2|<null>", "3|<null>"}},
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND b.st = 'A' ORDER BY 1", {"1|A"}},
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND NVL(b.st(+), 'A') = 'A' "
       "ORDER BY 1",
       {"1|A", "2|<null>", "3|<null>"}},
      {"SELECT a.id, b.st FROM a, b WHERE a.id = b.a_id(+) AND NVL(b.st, 'A') = 'A' ORDER BY 1",
       {"1|A", "3|<null>"}},
      // An inner partner and a forgotten marker in one block.
      {"SELECT a.id, b.st FROM a, b, d WHERE a.id = b.a_id(+) AND b.st(+) = 'A' "
       "AND a.id = d.a_id AND b.k = 5 ORDER BY 1",
       {"1|A"}},
      // One optional table with two partners (Oracle 12c and later).
      {"SELECT COUNT(*), COUNT(b.a_id) FROM a, b, c WHERE a.id = b.a_id(+) AND c.id = b.k(+)",
       {"9|2"}},
  }));
}

TEST_F(OracleDialectTest, OuterJoinChainsAndMisuseErrors) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT a.id, b.st, d.a_id FROM a, b, d WHERE a.id = b.a_id(+) AND b.k = d.a_id(+) "
       "ORDER BY 1, 2",
       {"1|A|<null>", "1|B|<null>", "2|B|<null>", "3|<null>|<null>"}},
  }));
  const std::vector<std::pair<const char*, const char*>> errors = {
      {"SELECT a.id FROM a, b WHERE a.id(+) = b.a_id(+)", "ORA-01468"},
      {"SELECT a.id FROM a, b WHERE a.id = b.a_id(+) OR b.k(+) = 5", "ORA-01719"},
      {"SELECT b.st(+) FROM a, b WHERE a.id = b.a_id(+)", "ORA-30563"},
      {"SELECT a.id FROM a, b WHERE a.id = b.a_id(+) AND b.k = a.id(+)", "ORA-01416"},
      {"SELECT a.id FROM a JOIN d ON a.id = d.a_id, b WHERE a.id = b.a_id(+)", "ORA-25156"},
  };
  for (const auto& [sql, code] : errors) {
    SCOPED_TRACE(sql);
    try {
      Run(sql);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(code), std::string::npos) << e.what();
    }
  }
}

TEST_F(OracleDialectTest, EmptyStringIsNullAndConcatenationSkipsNulls) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT CASE WHEN '' IS NULL THEN 'yes' ELSE 'no' END FROM DUAL", {"yes"}},
      {"SELECT LENGTH('') FROM DUAL", {"<null>"}},
      {"SELECT 'A' || NULL FROM DUAL", {"A"}},
      {"SELECT NULL || 'x' FROM DUAL", {"x"}},
      {"SELECT '' || '' FROM DUAL", {"<null>"}},
      {"SELECT COUNT(*) FROM t WHERE s = ''", {"0"}},
      {"SELECT COUNT(*) FROM t WHERE s <> ''", {"0"}},
      {"SELECT NVL('', 'x') FROM DUAL", {"x"}},
      {"SELECT TRIM('   ') FROM DUAL", {"<null>"}},
      {"SELECT SUBSTR('abc', 4) FROM DUAL", {"<null>"}},
      {"SELECT 'x' || 100.0 || '|' || 0.5 || '|' || -0.5 FROM DUAL", {"x100|.5|-.5"}},
      {"SELECT -12 || NULL || 7 || 1e-30 || 1e20 FROM DUAL",
       {"-127.000000000000000000000000000001100000000000000000000"}},
      // Longer than any one part's room.
      {"SELECT LENGTH(RPAD('a', 300, 'b') || 12 || NULL || RPAD('c', 100, 'd')) FROM DUAL",
       {"402"}},
  }));
}

TEST_F(OracleDialectTest, EmptyTextBoundIsStoredAsNull) {
  db.Native().ExecuteNative(R"(CREATE TABLE "E" (S VARCHAR2(5)))");
  Query insert(db.connection);
  insert.SetSQL({"INSERT INTO e (s) VALUES (:s)"});
  insert.ParamByName("S").SetAsString("");
  insert.ExecSQL();
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM e WHERE s IS NULL"), "1");
}

TEST_F(OracleDialectTest, DecodeMatchesNullAndTypesByItsFirstSearchAndResult) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT DECODE(NULL, NULL, 'both null', 'other') FROM DUAL", {"both null"}},
      {"SELECT DECODE(s, 'b', 'B', '') FROM t ORDER BY x, s", {"B", "<null>", "<null>", "<null>"}},
      {"SELECT DECODE(2, 1, 'one', 2, 22) FROM DUAL", {"22"}},
      {"SELECT DECODE(1, '01', 'y', 'n') FROM DUAL", {"n"}},
      // The first result NULL makes the column text: '10' sorts before '5'.
      {"SELECT DECODE(k, 1, NULL, k * 2 - 2) v FROM b ORDER BY v", {"10", "8", "8"}},
      // Searches after a match are never reached; results other than the chosen one are never
      // evaluated.
      {"SELECT DECODE(1, 1, 'ok', 1/0) FROM DUAL", {"ok"}},
  }));
}

TEST_F(OracleDialectTest, NvlSubstrTrimCaseAndLike) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT NVL(NULL, 0) FROM DUAL", {"0"}},
      {"SELECT SUBSTR('ABCDEF', 0, 3), SUBSTR('ABCDEF', 1, 3), SUBSTR('ABCDEF', -2) FROM DUAL",
       {"ABC|ABC|EF"}},
      {"SELECT SUBSTR('ABC', 2, 0), SUBSTR('ABC', 2, -1), SUBSTR('ABC', 5) FROM DUAL",
       {"<null>|<null>|<null>"}},
      {"SELECT SUBSTR(12345, 2, 2), SUBSTR('Não Conforme', 0, 3) FROM DUAL", {"23|Não"}},
      {"SELECT TRIM('  a b  '), TRIM('0' FROM '00120'), TRIM(LEADING 'x' FROM 'xxAx') FROM DUAL",
       {"a b|12|Ax"}},
      {"SELECT UPPER('ñandú'), LOWER('ÇÃO') FROM DUAL", {"ÑANDÚ|ção"}},
      {"SELECT COUNT(*) FROM DUAL WHERE 'abc' LIKE 'ABC'", {"0"}},
      {"SELECT COUNT(*) FROM DUAL WHERE 'abc' LIKE 'a_c' AND 'a%c' LIKE 'a\\%c' ESCAPE '\\'",
       {"1"}},
      {"SELECT COUNT(*) FROM t WHERE s LIKE ''", {"0"}},
      {"SELECT REPLACE('1,50', ',', ':'), REPLACE('abc', 'b') FROM DUAL", {"1:50|ac"}},
  }));
  EXPECT_THROW(Run("SELECT TRIM('ab' FROM 'abc') FROM DUAL"), Error);
}

TEST_F(OracleDialectTest, ToCharFormatsUnderBothNumericCharacterSettings) {
  const struct {
    const char* Expression;
    const char* Point;  // NLS_NUMERIC_CHARACTERS '.,'
    const char* Comma;  // ',.'
  } cases[] = {
      {"TO_CHAR(1.5, 'FM999900D00')", "01.50", "01,50"},
      {"TO_CHAR(1234.567, 'FM999900D00')", "1234.57", "1234,57"},
      {"TO_CHAR(-3.456, 'FM999900D00')", "-03.46", "-03,46"},
      {"TO_CHAR(0, 'FM999900D00')", "00.00", "00,00"},
      {"TO_CHAR(999999.999, 'FM999900D00')", "##########", "##########"},
      {"TO_CHAR(1.005, 'FM999900D00')", "01.01", "01,01"},
      {"TO_CHAR(1234.5, 'FM999G999G999D90')", "1,234.50", "1.234,50"},
      {"TO_CHAR(1234567.891, 'FM999G999G999D90')", "1,234,567.89", "1.234.567,89"},
      {"TO_CHAR(5, 'FM999G999G999D90')", "5.00", "5,00"},
      {"TO_CHAR(0.5, 'FM999G999G999D90')", ".50", ",50"},
      {"TO_CHAR(-1234.5, 'FM999G999G999D90')", "-1,234.50", "-1.234,50"},
      {"TO_CHAR(1000000000, 'FM999G999G999D90')", "###############", "###############"},
      {"TO_CHAR(5, '00')", " 05", " 05"},
      {"TO_CHAR(-5, '00')", "-05", "-05"},
      {"TO_CHAR(9.5, '00')", " 10", " 10"},
      {"TO_CHAR(123, '00')", "###", "###"},
      {"TO_CHAR(7, '0000')", " 0007", " 0007"},
      {"TO_CHAR(2.5, '0000')", " 0003", " 0003"},
      {"TO_CHAR(12345, '0000')", "#####", "#####"},
      {"TO_CHAR(1.5, '999900D00')", "     01.50", "     01,50"},
      {"TO_CHAR(1.5)", "1.5", "1,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(db.Scalar(std::string("SELECT ") + c.Expression + " FROM DUAL"), c.Point);
  }
  db.Native().GetSession().Numeric = {',', '.'};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(db.Scalar(std::string("SELECT ") + c.Expression + " FROM DUAL"), c.Comma);
  }
  EXPECT_EQ(db.Scalar("SELECT TO_CHAR(1234.5, 'FM999G990D00', 'NLS_NUMERIC_CHARACTERS = ''.,''') "
                      "FROM DUAL"),
            "1,234.50");
}

TEST_F(OracleDialectTest, DivisionIsExactAndByZeroIsAnError) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT 3/2, 7/2*2, 41/2 FROM DUAL", {"1,5|7|20,5"}},
      {"SELECT COUNT(*)/2 FROM b", {"1,5"}},
  }));
  try {
    Run("SELECT 1/0 FROM DUAL");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-01476"), std::string::npos) << e.what();
  }
}

TEST_F(OracleDialectTest, NullsSortLastAscendingAndFirstDescending) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT x FROM t ORDER BY x", {"1", "1", "2", "<null>"}},
      {"SELECT x FROM t ORDER BY x DESC", {"<null>", "2", "1", "1"}},
      {"SELECT x FROM t ORDER BY x NULLS FIRST", {"<null>", "1", "1", "2"}},
      {"SELECT ROW_NUMBER() OVER (ORDER BY s) || s FROM t ORDER BY 1", {"1a", "2b", "3c", "4"}},
  }));
}

TEST_F(OracleDialectTest, AnalyticCountsPeersAndDistinctAppliesAfterwards) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT a_id, COUNT(*) OVER (PARTITION BY a_id ORDER BY a_id) FROM b ORDER BY 1",
       {"1|2", "1|2", "2|1"}},
      {"SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id) FROM b ORDER BY 1", {"1|2", "2|1"}},
      {"SELECT st, SUM(k) OVER () FROM b ORDER BY st, k", {"A|16", "B|16", "B|16"}},
      // Ordered by the partition's own columns: every row is a peer, the
      // frame is the whole partition, NULL partition included.
      {"SELECT x, COUNT(*) OVER (PARTITION BY s, x ORDER BY x DESC NULLS FIRST) FROM t "
       "ORDER BY 1, 2",
       {"1|1", "1|1", "2|1", "<null>|1"}},
      {"SELECT x, COUNT(s) OVER (PARTITION BY x ORDER BY x) FROM t ORDER BY 1, 2",
       {"1|1", "1|1", "2|1", "<null>|1"}},
      // Ordered by anything else: a running aggregate; ranking keeps its order.
      {"SELECT a_id, k, SUM(k) OVER (PARTITION BY a_id ORDER BY k) FROM b ORDER BY 1, 2",
       {"1|5|5", "1|6|11", "2|5|5"}},
      {"SELECT a_id, RANK() OVER (PARTITION BY a_id ORDER BY a_id), "
       "ROW_NUMBER() OVER (PARTITION BY a_id ORDER BY a_id) FROM b ORDER BY 1, 3",
       {"1|1|1", "1|1|2", "2|1|1"}},
  }));
  auto over = [&](const char* select) {
    const std::string sql = db.Native().TranslatedText(select);
    return sql.substr(sql.find(" OVER ("));
  };
  EXPECT_EQ(over("SELECT COUNT(*) OVER (PARTITION BY a_id, st ORDER BY st, a_id) FROM b")
                .find("ORDER BY"),
            std::string::npos);
  EXPECT_NE(over("SELECT SUM(k) OVER (PARTITION BY a_id ORDER BY k) FROM b").find("ORDER BY"),
            std::string::npos);
}

// `x IN (SELECT c FROM <session table> ...)` where only its truth counts is
// probed through the table's index; the answers are IN's wherever it stands.
TEST_F(OracleDialectTest, AnInListOfASessionTableAnswersAsInWhereverItStands) {
  db.Native().ExecuteNative(R"sql(
CREATE TEMP TABLE "L" (CHAVE NUMBER(3), NUMERO NUMBER, TEXTO VARCHAR2(10), FLAG VARCHAR2(1));
CREATE INDEX temp."IX_L" ON "L" (CHAVE, TEXTO);
INSERT INTO "L" VALUES (5, 1, 'b', NULL), (5, 2, 'a', NULL), (5, NULL, NULL, NULL),
  (5, 1, 'b', NULL), (6, 3, 'c', NULL), (7, 1, 'S', 'N');
)sql");
  const std::vector<RewriteCase> cases = {
      {"SELECT s FROM t WHERE s IN (SELECT texto FROM l WHERE chave = 5) ORDER BY 1",
       {"a", "b"},
       true},
      // Under a guard, as the report's filters; the key as a parameter.
      {"SELECT s FROM t WHERE ((:F = 1) AND (s IN (SELECT texto FROM l WHERE :K = chave))) "
       "OR (:F = 0) ORDER BY 1",
       {"c"},
       true},
      {"SELECT a.id FROM a, t WHERE a.flag IN (SELECT l.texto FROM l WHERE l.chave = 7) "
       "AND t.x = a.id ORDER BY 1",
       {"1", "1", "2"},
       true},
      // NOT IN meets the list's NULL: no row; NOT over IN sees NULL for NULL.
      {"SELECT s FROM t WHERE s NOT IN (SELECT texto FROM l WHERE chave = 5) ORDER BY 1",
       {},
       false},
      {"SELECT s FROM t WHERE NOT (s IN (SELECT texto FROM l WHERE chave = 6)) ORDER BY 1",
       {"a", "b"},
       false},
      // A value, not a test: NULL stays NULL.
      {"SELECT s, NVL2(CASE WHEN s IN (SELECT texto FROM l WHERE chave = 5) THEN 1 END, 'y', 'n') "
       "FROM t ORDER BY 1",
       {"a|y", "b|y", "c|n", "<null>|n"},
       false},
      // No index leads with the listed column, or with a fixed one before it.
      {"SELECT x FROM t WHERE x IN (SELECT numero FROM l WHERE chave = 5) ORDER BY 1",
       {"1", "1", "2"},
       false},
      {"SELECT id FROM a WHERE id IN (SELECT numero FROM l WHERE texto = 'S') ORDER BY 1",
       {"1"},
       false},
      // A name the subquery's table also has, or its alias, would be taken
      // for the inner one.
      {"SELECT id FROM a WHERE flag IN (SELECT texto FROM l WHERE chave = 7) ORDER BY 1",
       {"1", "2"},
       false},
      {"SELECT l.id FROM a l WHERE l.flag IN (SELECT texto FROM l WHERE chave = 7) ORDER BY 1",
       {"1", "2"},
       false},
  };
  CheckRewrites(cases, "EXISTS", {{"F", 1}, {"K", 6}});
}

// A GROUP BY of its own select list, without aggregates, runs as DISTINCT;
// the rows come as GROUP BY gave them, ties of the ORDER BY in the keys'
// order, NULL first.
TEST_F(OracleDialectTest, AGroupByOfTheSelectListGivesItsRowsInTheirOrder) {
  const std::vector<RewriteCase> cases = {
      {"SELECT st, a_id FROM b GROUP BY st, a_id ORDER BY st", {"A|1", "B|1", "B|2"}, true},
      {"SELECT a_id, st FROM b GROUP BY st, a_id ORDER BY a_id", {"1|A", "1|B", "2|B"}, true},
      {"SELECT x, s FROM t GROUP BY x, s ORDER BY x", {"1|<null>", "1|b", "2|a", "<null>|c"}, true},
      {"SELECT NVL(s, '-') || x FROM t GROUP BY NVL(s, '-') || x", {"-1", "a2", "b1", "c"}, true},
      {"SELECT st FROM b GROUP BY st", {"A", "B"}, true},
      // Aggregates, keys left out of the list, a constant, a HAVING, a UNION.
      {"SELECT st, COUNT(*) FROM b GROUP BY st ORDER BY st", {"A|1", "B|2"}, false},
      {"SELECT a_id FROM b GROUP BY a_id, st ORDER BY 1", {"1", "1", "2"}, false},
      {"SELECT 1 FROM b GROUP BY 1", {"1"}, false},
      {"SELECT st FROM b GROUP BY st HAVING st > 'A'", {"B"}, false},
      {"SELECT st FROM b GROUP BY st UNION ALL SELECT 'Z' FROM DUAL", {"A", "B", "Z"}, false},
  };
  CheckRewrites(cases, "SELECT DISTINCT");
}

// A DISTINCT block counting whole partitions counts each partition once
// (a table of counts read by key) where reading its rows twice is safe; the
// answers are the window's either way.
TEST_F(OracleDialectTest, DistinctCountsOverWholePartitionsAreTheWindowsCounts) {
  const std::vector<RewriteCase> cases = {
      // NULL keys make one partition.
      {"SELECT DISTINCT x, COUNT(*) OVER (PARTITION BY x) FROM t ORDER BY 1",
       {"1|2", "2|1", "<null>|1"},
       true},
      {"SELECT DISTINCT s, COUNT(*) OVER (PARTITION BY x ORDER BY x) FROM t ORDER BY 1",
       {"a|1", "b|2", "c|1", "<null>|2"},
       true},
      // Two keys, two counts, a count inside an expression, a parameter.
      {"SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id, st ORDER BY st, a_id) * 10, "
       "COUNT(*) OVER (PARTITION BY st) FROM b WHERE k >= :K ORDER BY 1, 2",
       {"1|10|1", "1|10|2", "2|10|2"},
       true},
      // Keys made of expressions, an outer join, an IN list of a subquery.
      {"SELECT DISTINCT a.flag, COUNT(*) OVER (PARTITION BY NVL(b.st, '-') || a.flag) FROM a, b "
       "WHERE a.id = b.a_id (+) AND a.id IN (SELECT id FROM a WHERE id <= :K) ORDER BY 1, 2",
       {"N|1", "S|1", "S|2"},
       true},
      // In an inline view under an ordered query, as the report's main rows.
      {"SELECT * FROM (SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id ORDER BY a_id) * 2 "
       "TWICE FROM b) ORDER BY a_id",
       {"1|4", "2|2"},
       true},
      // Where the rows may not be read twice alike, or the count is not of
      // a whole partition, the window counts.
      {"SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id) FROM b "
       "WHERE KARVO.PERMISSAO_EMPRESA(k) = 1 ORDER BY 1",
       {"1|2", "2|1"},
       false},
      {"SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id) FROM b WHERE SYSDATE > 0 "
       "ORDER BY 1",
       {"1|2", "2|1"},
       false},
      {"SELECT DISTINCT v.a_id, COUNT(*) OVER (PARTITION BY v.a_id) FROM (SELECT a_id FROM b) v "
       "ORDER BY 1",
       {"1|2", "2|1"},
       false},
      {"SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id ORDER BY k) FROM b ORDER BY 1, 2",
       {"1|1", "1|2", "2|1"},
       false},
      // An aggregate makes the block one group: the window counts that row.
      {"SELECT DISTINCT COUNT(*) + 0, COUNT(*) OVER (PARTITION BY 1) FROM t", {"4|1"}, false},
      {"SELECT a_id, COUNT(*) OVER (PARTITION BY a_id) FROM b ORDER BY 1",
       {"1|2", "1|2", "2|1"},
       false},
      {"SELECT DISTINCT a_id, COUNT(*) OVER (PARTITION BY a_id) FROM b UNION ALL "
       "SELECT 9, 9 FROM DUAL ORDER BY 1",
       {"1|2", "2|1", "9|9"},
       false},
      {"SELECT id, (SELECT MAX(n) FROM (SELECT DISTINCT COUNT(*) OVER (PARTITION BY st) n FROM b "
       "WHERE b.a_id = a.id)) FROM a ORDER BY 1",
       {"1|1", "2|1", "3|<null>"},
       false},
  };
  CheckRewrites(cases, "MATERIALIZED", {{"K", 3}});
}

TEST_F(OracleDialectTest, MinAndMaxOverAPartitionOfTheirOwnColumnAreThatColumn) {
  CHECK_CASES((std::vector<Case>{
      // The NULL partition gives NULL; peers under ORDER BY see the whole partition.
      {"SELECT x, MAX(x) OVER (PARTITION BY s, x ORDER BY x) FROM t ORDER BY 1, 2",
       {"1|1", "1|1", "2|2", "<null>|<null>"}},
      {"SELECT DISTINCT t.x, MIN(t.x) OVER (PARTITION BY t.x) FROM t ORDER BY 1",
       {"1|1", "2|2", "<null>|<null>"}},
      // Another column in the partition: still the aggregate.
      {"SELECT a_id, MAX(k) OVER (PARTITION BY a_id) FROM b ORDER BY 1, 2", {"1|6", "1|6", "2|5"}},
      {"SELECT MAX(x) OVER (PARTITION BY s) FROM t WHERE s IS NOT NULL ORDER BY 1",
       {"1", "2", "<null>"}},
  }));
  // The window is left out: the engine skips a sort of every row.
  const std::string sql =
      db.Native().TranslatedText("SELECT MAX(x) OVER (PARTITION BY x ORDER BY x) FROM t");
  EXPECT_EQ(sql.find(" OVER ("), std::string::npos) << sql;
  // A window naming a column nobody has is not left out: it still fails.
  EXPECT_THROW(Run("SELECT MAX(x) OVER (PARTITION BY x ORDER BY nosuch) FROM t"), Error);
}

TEST_F(OracleDialectTest, SetOperatorsInlineViewsAndSubqueries) {
  CHECK_CASES((std::vector<Case>{
      {"SELECT id FROM a UNION ALL SELECT a_id FROM b ORDER BY 1", {"1", "1", "1", "2", "2", "3"}},
      {"SELECT id FROM a MINUS SELECT a_id FROM b", {"3"}},
      {"SELECT * FROM (SELECT id, flag FROM a WHERE id IN (SELECT a_id FROM b)) v ORDER BY id",
       {"1|S", "2|S"}},
      {"SELECT id FROM a WHERE NOT EXISTS (SELECT 1 FROM b WHERE b.a_id = a.id)", {"3"}},
      {"SELECT (SELECT MAX(k) FROM b WHERE b.a_id = a.id) FROM a ORDER BY id",
       {"6", "5", "<null>"}},
      // GROUP BY 1 groups by the constant, not by the first column.
      {"SELECT COUNT(*) FROM b GROUP BY 1", {"3"}},
  }));
}

TEST_F(OracleDialectTest, DatesCompareWithTextUnderTheSessionDateFormat) {
  // Before the language settings the session reads 'DD-MON-RR'.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM t WHERE d = '07-OCT-24'"), "1");
  Query nls(db.connection);
  nls.SetSQL({"BEGIN KARVO.SET_NLS_PARAMETERS; END;"});
  nls.ExecSQL();
  CHECK_CASES((std::vector<Case>{
      {"SELECT COUNT(*) FROM t WHERE d = '07/10/2024'", {"1"}},
      {"SELECT COUNT(*) FROM t WHERE d BETWEEN '07/10/2024' AND '08/10/2024'", {"1"}},
      {"SELECT COUNT(*) FROM t WHERE d >= '07/10/2024'", {"2"}},
      {"SELECT TO_CHAR(d, 'DD/MM/YYYY HH24:MI:SS') FROM t WHERE x = 2", {"08/10/2024 12:00:00"}},
      {"SELECT 'em ' || d FROM t WHERE x = 2", {"em 08/10/2024"}},
      {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(TRUNC(SYSDATE), 'HH24') FROM "
       "DUAL",
       {"07/10/2024 14:05:09|00"}},
      {"SELECT d - TO_DATE('07/10/2024') FROM t WHERE x = 2", {"1,5"}},
  }));
  EXPECT_THROW(Run("SELECT COUNT(*) FROM t WHERE d = '31/02/2024'"), Error);
}

TEST_F(OracleDialectTest, InsertUpdateDeleteAndAnsiJoins) {
  Query nls(db.connection);
  nls.SetSQL({"BEGIN KARVO.SET_NLS_PARAMETERS; END;"});
  nls.ExecSQL();
  Query dml(db.connection);
  dml.SetSQL({"INSERT INTO t (x, s, d) VALUES (9, 'novo', '25/12/2024')"});
  EXPECT_EQ(dml.ExecSQL(), 1);
  dml.SetSQL({"UPDATE t u SET s = UPPER(s) || '!' WHERE u.x = 9"});
  EXPECT_EQ(dml.ExecSQL(), 1);
  CHECK_CASES((std::vector<Case>{
      {"SELECT s, TO_CHAR(d, 'DD/MM/YYYY') FROM t WHERE x = 9", {"NOVO!|25/12/2024"}},
      {"SELECT a.id, b.st FROM a LEFT JOIN b ON b.a_id = a.id AND b.k = 5 ORDER BY 1",
       {"1|A", "2|B", "3|<null>"}},
      {"SELECT COUNT(*) FROM a INNER JOIN d ON d.a_id = a.id CROSS JOIN c", {"9"}},
      {"SELECT NVL2(s, 'tem', 'não tem'), GREATEST(x, 5) FROM t WHERE x = 1 ORDER BY s",
       {"tem|5", "não tem|5"}},
      {"SELECT COUNT(DISTINCT a_id), MOD(7, 3), ROUND(2.675, 2), TRUNC(2.679, 2) FROM b",
       {"2|1|2,68|2,67"}},
  }));
  dml.SetSQL({"DELETE FROM t WHERE x = 9"});
  EXPECT_EQ(dml.ExecSQL(), 1);
}

TEST_F(OracleDialectTest, ResultColumnNamesAreOracles) {
  Query q(db.connection);
  q.SetSQL(
      {"SELECT id, flag total, a.id \"Lote\", count(*) over (partition by a.flag), "
       "'abc', 0, id * 12, SYSDATE \"Data\", TRIM(USER) FROM a"});
  q.Open();
  EXPECT_EQ(q.FieldNames(),
            (std::vector<std::string>{"ID", "TOTAL", "Lote", "COUNT(*)OVER(PARTITIONBYA.FLAG)",
                                      "'ABC'", "0", "ID*12", "Data", "TRIM(USER)"}));
  // An outer query reads an inline view's derived names.
  EXPECT_EQ(db.Column("SELECT \"COUNT(*)\" FROM (SELECT COUNT(*) FROM a)"), Rows{"3"});
}

TEST_F(OracleDialectTest, UserIsTheSessionUserUpperCased) {
  EXPECT_EQ(db.Scalar("SELECT TRIM(USER) FROM DUAL"), "REPORT_USER");
}

TEST_F(OracleDialectTest, ASearchTextIsOnlyEverALiteral) {
  // The search dialogs write a typed text as a literal with its apostrophes
  // doubled; whatever it holds stays text.
  const std::string typed = "x' OR '1'='1";
  std::string literal = "'%";
  for (char c : typed)
    literal += c == '\'' ? std::string("''") : std::string(1, c);
  literal += "%'";
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM t WHERE s LIKE " + literal), "0");
}

TEST_F(OracleDialectTest, SyntaxErrorsNameTheirPlaceInTheOriginalText) {
  const struct {
    const char* Sql;
    const char* Expected;
  } cases[] = {
      {"SELECT id\nFROM a\nWHERE id = = 1", "ORA-00936: missing expression (line 3, column 12)"},
      {"SELECT id FROM a WHERE (id = 1",
       "ORA-00907: missing right parenthesis (line 1, column 31)"},
      {"SELECT 'abc FROM a", "ORA-00911: quoted string not properly terminated (line 1, column 8)"},
      {"SELECT id FROM a /* open", "ORA-00911: comment not terminated (line 1, column 18)"},
      {"SELECT id FROM a x y", "ORA-00933: SQL command not properly ended (line 1, column 20)"},
      {"SELECT KARVO.NAO_EXISTE(1) FROM a",
       "ORA-00904: KARVO.NAO_EXISTE: invalid identifier (line 1, column 8)"},
      {"SELECT id FROM a;", "ORA-00911: invalid character (line 1, column 17)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    try {
      Run(c.Sql);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.Expected);
    }
  }
  EXPECT_THROW(Run("SELECT nao_existe FROM a"), Error);
  EXPECT_THROW(Run("SELECT id FROM nao_existe"), Error);
}

}  // namespace
}  // namespace r10::db::testing
