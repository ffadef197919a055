/*
 * Builds the text of a search condition and edits it into a statement held as separate lines.
 * `LinhaCondicao` quotes the column, applies the letter case to both sides and lets `Predicado`
 * write the comparison; `TrocaCondicao` and `TrocaOrdenacao` then find the marker lines and
 * replace what follows them. The markers must survive each edit, because the next one searches for
 * them again.
 */
#include "lookup/SearchClause.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::lookup {

std::string LiteralPesquisa(std::string_view value) {
  std::string literal;
  literal.reserve(value.size() + 2);
  literal.push_back('\'');
  for (const char c : value) {
    if (c == '\0') continue;
    // O'Neil becomes 'O''Neil'. Percent signs and underscores are copied as they are, so under
    // LIKE they act as wildcards.
    if (c == '\'') literal.push_back('\'');
    literal.push_back(c);
  }
  literal.push_back('\'');
  return literal;
}

std::string IdentificadorSQL(std::string_view name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted.push_back('"');
  for (const char c : name) {
    if (c == '\0') continue;
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string Predicado(std::string_view operador, std::string_view valor) {
  const std::string value(platform::Trim(valor));
  if (operador == "Contendo") return "LIKE " + LiteralPesquisa("%" + value + "%") + " ";
  if (operador == "Iniciado") return "LIKE " + LiteralPesquisa(value + "%") + " ";
  if (operador == "Finalizado") return "LIKE " + LiteralPesquisa("%" + value) + " ";
  // The operator goes in unquoted, so it must come from a fixed list such as `kOperadores`, not
  // from typed text.
  return std::string(operador) + " " + LiteralPesquisa(value) + " ";
}

std::string LinhaCondicao(std::string_view campo, TModoLetras modo, std::string_view operador,
                          std::string_view texto) {
  std::string column = IdentificadorSQL(campo);
  std::string value(texto);
  switch (modo) {
    case TModoLetras::Maiusculas:
      column = "Upper(" + column + ")";
      value = platform::UpperCase(value);
      break;
    case TModoLetras::Minusculas:
      column = "Lower(" + column + ")";
      value = platform::LowerCase(value);
      break;
    case TModoLetras::Identico:
      break;
  }
  // With Maiusculas, NOME, "Contendo" and "boi" this gives WHERE Upper("NOME") LIKE '%BOI%'.
  return "WHERE " + column + " " + Predicado(operador, value);
}

int UltimaLinhaCom(const std::vector<std::string>& lines, std::string_view marker) {
  for (std::size_t i = lines.size(); i > 0; --i) {
    if (lines[i - 1].find(marker) != std::string::npos) return static_cast<int>(i - 1);
  }
  return -1;
}

void TrocaCondicao(db::Query& query, const std::string& condition) {
  const int w = UltimaLinhaCom(query.SQL(), kClausulaWhere);
  const int o = UltimaLinhaCom(query.SQL(), kClausulaOrderBy);
  // A missing ORDER BY marker gives -1, which is below `w` and is caught by the same test.
  if (w < 0 || o < w) throw Error("A instrução de pesquisa perdeu as suas marcas de condição.");
  for (int i = w; i < o; ++i)
    query.DeleteSQL(static_cast<std::size_t>(w));
  query.InsertSQL(static_cast<std::size_t>(w), kClausulaWhere);
  query.InsertSQL(static_cast<std::size_t>(w) + 1, condition);
}

void TrocaOrdenacao(db::Query& query, std::string_view field) {
  const int m = UltimaLinhaCom(query.SQL(), kClausulaOrderBy);
  if (m < 0) throw Error("A instrução de pesquisa perdeu a sua marca de ordenação.");
  while (query.SQL().size() > static_cast<std::size_t>(m))
    query.DeleteSQL(static_cast<std::size_t>(m));
  query.AddSQL(kClausulaOrderBy);
  query.AddSQL("ORDER BY " + IdentificadorSQL(field));
}

}  // namespace r10::lookup
