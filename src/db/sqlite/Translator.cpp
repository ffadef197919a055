/*
 * Turns one Oracle statement into SQLite text together with what a caller needs to run it.
 * Translate parses the text, and Run picks an Emit method by the statement's kind. The Emit
 * methods write the SQL from left to right and, on the way, gather parameter names and reads of
 * session tables in the Translator's own fields. Input the dialect rejects ends in Fail, which
 * throws with the position in the source text.
 */
#include "db/sqlite/Translator.h"

#include <algorithm>
#include <map>

#include "db/sqlite/Parser.h"
#include "db/sqlite/TranslatorImpl.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {

// The type is matched by substring and the first hit wins, so lengths and precision play no part:
// varchar2(40) is upper-cased, contains CHAR and becomes Text. Unknown means that Converted leaves
// values as they are.
ValueKind KindOfDeclType(std::string_view declType) {
  const std::string type = platform::UpperCase(declType);
  auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
  if (type.empty()) return ValueKind::Unknown;
  if (has("DATE") || has("TIMESTAMP")) return ValueKind::Date;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return ValueKind::Text;
  if (has("BLOB") || has("RAW")) return ValueKind::Blob;
  if (has("NUM") || has("INT") || has("FLOAT") || has("DEC") || has("REAL") || has("DOUB")) {
    return ValueKind::Number;
  }
  return ValueKind::Unknown;
}

// Schema and table stay inside one pair of quotes, so SQLite sees a single name with a dot in it.
// A quote within the name is doubled: A"B becomes "A""B".
std::string SqliteTableName(const std::string& canonicalTable) {
  std::string quoted = "\"";
  for (char c : canonicalTable) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

namespace detail {

Translation Translator::Run(Statement& s) {
  Translation out;
  out.Kind = s.Kind;
  switch (s.Kind) {
    case StatementKind::Select:
      countsAllowed_ = true;
      out.Sql = EmitQuery(*s.Select, nullptr, &out.Columns);
      countsAllowed_ = false;
      break;
    case StatementKind::Insert:
      out.Sql = EmitInsert(s);
      out.Target = s.Target.Table.Canonical();
      break;
    case StatementKind::Update:
      out.Sql = EmitUpdate(s);
      out.Target = s.Target.Table.Canonical();
      break;
    case StatementKind::Delete:
      out.Sql = EmitDelete(s);
      out.Target = s.Target.Table.Canonical();
      break;
    case StatementKind::Block:
      // Parameter numbers run on through the whole block: if the first call uses :A and the second
      // :B, the second call's SELECT holds ?2 and no ?1.
      for (ProcedureCall& call : s.Calls)
        out.Calls.push_back(EmitCall(call));
      break;
    case StatementKind::SetRole:
      out.Role = s.Role;
      out.RolePassword = s.RolePassword;
      out.RoleHasPassword = s.RoleHasPassword;
      break;
    case StatementKind::Commit:
    case StatementKind::Rollback:
      break;
  }
  // Must follow the switch, since emitting the SQL is what fills these fields. The session reads
  // are moved out, so a Translator serves one Run.
  out.ParamNames = params_;
  out.SessionReads = std::move(sessionReads_);
  out.CallsRegistered = callsRegistered_;
  return out;
}

void Translator::Fail(const std::string& what, std::size_t token) const {
  const std::size_t offset = token < tokens_.size() ? tokens_[token].Offset : sql_.size();
  throw Error(what + " (" + DescribePosition(sql_, offset) + ")");
}

// ---- other statements ----
std::string Translator::TargetSql(TableRef& target, Scope& scope) {
  // Callers pass an empty scope: the target has to land at index 0, where the next line and
  // EmitInsert look for it.
  scope.Sources.push_back(MakeTableSource(target));
  std::string sql = SqliteTableName(scope.Sources[0].Table);
  if (!target.Alias.empty()) sql += " AS " + Quote(target.Alias);
  return sql;
}

std::string Translator::EmitInsert(Statement& s) {
  Scope scope;
  std::string sql = "INSERT INTO " + TargetSql(s.Target, scope);
  std::vector<ValueKind> kinds;
  if (!s.Columns.empty()) {
    sql += " (";
    for (std::size_t i = 0; i < s.Columns.size(); ++i) {
      if (i) sql += ", ";
      const std::string column = s.Columns[i].CanonicalPart(s.Columns[i].Parts.size() - 1);
      sql += Quote(column);
      ValueKind kind = ValueKind::Unknown;
      for (const auto& c : scope.Sources[0].Columns) {
        if (platform::SameText(c.Name, column)) kind = c.Kind;
      }
      kinds.push_back(kind);
    }
    sql += ")";
  }
  // A query returns here, so the count check and the date conversion below concern VALUES alone.
  if (s.Select) return sql + " " + EmitQuery(*s.Select, nullptr, nullptr);
  // Without a column list there are no kinds, and the count is not compared.
  if (!kinds.empty() && kinds.size() != s.Values.size()) {
    Fail(kinds.size() > s.Values.size() ? "ORA-00947: not enough values"
                                        : "ORA-00913: too many values",
         s.Values.empty() ? 0 : s.Values[0]->FirstToken);
  }
  Scope empty;
  sql += " VALUES (";
  for (std::size_t i = 0; i < s.Values.size(); ++i) {
    if (i) sql += ", ";
    const ValueKind want = i < kinds.size() ? kinds[i] : ValueKind::Unknown;
    sql += want == ValueKind::Date ? Converted(*s.Values[i], want, &empty)
                                   : EmitExpr(*s.Values[i], &empty);
  }
  return sql + ")";
}

std::string Translator::EmitUpdate(Statement& s) {
  Scope scope;
  std::string sql = "UPDATE " + TargetSql(s.Target, scope) + " SET ";
  for (std::size_t i = 0; i < s.Set.size(); ++i) {
    if (i) sql += ", ";
    const Name& column = s.Set[i].Column;
    // SQLite takes only a bare column name left of the equals sign, so a qualifier is dropped:
    // T.DIA becomes "DIA".
    sql += Quote(column.CanonicalPart(column.Parts.size() - 1)) + " = " +
           EmitExpr(*s.Set[i].Value, &scope);
  }
  if (s.Where) sql += " WHERE " + EmitExpr(*s.Where, &scope);
  return sql;
}

std::string Translator::EmitDelete(Statement& s) {
  Scope scope;
  std::string sql = "DELETE FROM " + TargetSql(s.Target, scope);
  if (s.Where) sql += " WHERE " + EmitExpr(*s.Where, &scope);
  return sql;
}

TranslatedCall Translator::EmitCall(ProcedureCall& call) {
  TranslatedCall out;
  out.Procedure = call.Procedure.Canonical();
  out.ArgCount = call.Args.size();
  // Without arguments ArgsSql stays empty; P('A', 1) gives SELECT 'A', 1.
  if (call.Args.empty()) return out;
  Scope empty;
  out.ArgsSql = "SELECT ";
  for (std::size_t i = 0; i < call.Args.size(); ++i) {
    if (i) out.ArgsSql += ", ";
    out.ArgsSql += EmitExpr(*call.Args[i], &empty);
  }
  return out;
}

}  // namespace detail

Translation Translate(std::string_view sql, Catalog& catalog) {
  ParsedStatement parsed = Parse(sql);
  detail::Translator translator(sql, parsed, catalog);
  return translator.Run(parsed.Root);
}

}  // namespace r10::db::sqlite
