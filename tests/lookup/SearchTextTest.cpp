// Whatever the user types, the search condition stays one comparison with a
// string literal: hostile texts find what they say and change nothing else.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "LookupFixture.h"
#include "db/Query.h"
#include "lookup/SearchClause.h"

namespace r10::lookup::testing {
namespace {

using Names = std::vector<std::string>;

// Ten names with characters that mean something in SQL: quotes, LIKE wildcards, comment signs and
// a whole statement, with one name of 10,000 characters for length. These go in through
// parameters, while the searched texts become part of the statement itself.
class SearchTextTest : public LookupFixture {
 protected:
  SearchTextTest() {
    Rows({{1, "O'Brien"},
          {2, "100% puro"},
          {3, "a_b"},
          {4, "axb"},
          {5, "x--y"},
          {6, "'; DELETE FROM KARVO.CLAUSULA_IN --"},
          {7, "aspas \"duplas\""},
          {8, "Açúcar"},
          {9, "/* nota */"},
          {10, std::string(10000, 'z')}});
  }

  // The rows the dialog's wrapped statement finds for the search, as the
  // single-choice dialog builds it.
  Names Search(TModoLetras mode, const std::string& text) {
    db::Query query(Connection());
    // The outer statement has no ordering of its own, so the names come in the NUMERO order of the
    // inner one, and the expected lists below follow that order.
    query.SetSQL({"SELECT * FROM (", Sql(), ")", kClausulaWhere, kClausulaOrderBy});
    TrocaCondicao(query, LinhaCondicao("NOME", mode, "Contendo", text));
    query.Open();
    Names names;
    for (query.First(); !query.Eof(); query.Next()) {
      const std::string name = query.FieldByName("NOME").AsString();
      // A long name is cut to three characters and dots, so row 10 appears as "zzz..." in the
      // expected lists.
      names.push_back(name.size() > 100 ? name.substr(0, 3) + "..." : name);
    }
    return names;
  }
};

TEST_F(SearchTextTest, HostileTextsFindWhatTheySayAndChangeNothing) {
  const Names all = {"O'Brien",
                     "100% puro",
                     "a_b",
                     "axb",
                     "x--y",
                     "'; DELETE FROM KARVO.CLAUSULA_IN --",
                     "aspas \"duplas\"",
                     "Açúcar",
                     "/* nota */",
                     "zzz..."};
  // Both wildcards show in the results: "a_b" also finds "axb", as the underscore stands for one
  // character. The text with the NUL needs its length of 8, because without it the string would
  // end at the NUL; the search drops that character and finds O'Brien. A text of 10,001 characters
  // is longer than the longest name and must find nothing, without an error.
  const struct {
    const char* Case;
    TModoLetras Mode;
    std::string Text;
    Names Found;
  } cases[] = {
      {"apostrophe", TModoLetras::Identico, "O'Brien", {"O'Brien"}},
      {"apostrophe, upper case", TModoLetras::Maiusculas, "o'bri", {"O'Brien"}},
      {"lone apostrophe",
       TModoLetras::Identico,
       "'",
       {"O'Brien", "'; DELETE FROM KARVO.CLAUSULA_IN --"}},
      // % and _ keep their LIKE meaning: the search's own wildcards.
      {"percent", TModoLetras::Identico, "100%", {"100% puro"}},
      {"lone percent", TModoLetras::Identico, "%", all},
      {"underscore", TModoLetras::Identico, "a_b", {"a_b", "axb"}},
      {"comment dashes",
       TModoLetras::Identico,
       "--",
       {"x--y", "'; DELETE FROM KARVO.CLAUSULA_IN --"}},
      {"statement",
       TModoLetras::Identico,
       "'; DELETE FROM KARVO.CLAUSULA_IN --",
       {"'; DELETE FROM KARVO.CLAUSULA_IN --"}},
      {"statement, lower case",
       TModoLetras::Minusculas,
       "'; delete from karvo",
       {"'; DELETE FROM KARVO.CLAUSULA_IN --"}},
      {"double quote", TModoLetras::Identico, "\"", {"aspas \"duplas\""}},
      {"comment markers", TModoLetras::Identico, "*/", {"/* nota */"}},
      {"markers of the wrapper", TModoLetras::Identico, "/* Clausula ORDER BY */", {}},
      {"accents, upper case", TModoLetras::Maiusculas, "açúcar", {"Açúcar"}},
      {"accents, lower case", TModoLetras::Minusculas, "AÇÚ", {"Açúcar"}},
      {"NUL inside", TModoLetras::Identico, std::string("O'B\0rien", 8), {"O'Brien"}},
      {"10,000 characters", TModoLetras::Identico, std::string(10000, 'z'), {"zzz..."}},
      {"10,001 characters", TModoLetras::Identico, std::string(10001, 'z'), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Search(c.Mode, c.Text), c.Found) << c.Case;
  }
  // Counted after the whole loop: the DELETE texts were searched for as plain text, so the ten
  // rows must still be there.
  EXPECT_EQ(Count(kChaveTeste), 10) << "nothing the texts said was run";
}

}  // namespace
}  // namespace r10::lookup::testing
