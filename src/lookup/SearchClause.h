// The search both lookup dialogs wrap around a caller's SELECT: the marker
// lines that hold the condition and the ordering, the condition line, and
// the comparison (`Predicado`). A typed value reaches SQL only as a string
// literal and a column only as a double-quoted identifier, so no text the
// user types can change what the statement does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/Query.h"

namespace r10::lookup {

inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

// The operators of the search panel, in their list order.
inline const std::vector<std::string> kOperadores = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                     "<=",       ">",          ">=",       "<>"};

// `pgSingle`: grid only; `pgWordSearch`: grid and search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The letter-case mode of the search panel's radio buttons.
enum class TModoLetras { Maiusculas, Minusculas, Identico };

// The value as an SQL string literal: in apostrophes, each inner apostrophe
// doubled. NUL characters are left out: no statement text can
// carry them, and a driver would end the statement at the first one.
std::string LiteralPesquisa(std::string_view value);

// The name as a double-quoted identifier, inner double quotes doubled.
std::string IdentificadorSQL(std::string_view name);

// The comparison part of a search condition, for the value without its
// surrounding blanks; always ends with one blank. "Contendo", "Iniciado" and "Finalizado" compare
// with LIKE and a percent sign around, after or before the value; any other operator stands as it
// is.
std::string Predicado(std::string_view operador, std::string_view valor);

// The condition line: WHERE, the column in the mode's case (Upper("F"),
// Lower("F") or "F"), and the comparison of the value in the same case.
std::string LinhaCondicao(std::string_view campo, TModoLetras modo, std::string_view operador,
                          std::string_view texto);

// Index of the last statement line containing `marker`, or -1.
int UltimaLinhaCom(const std::vector<std::string>& lines, std::string_view marker);

// Puts `condition` right after the WHERE marker, dropping the previous
// condition; the ORDER BY marker and any ordering after it stay.
void TrocaCondicao(db::Query& query, const std::string& condition);

// Replaces everything from the last ORDER BY marker on with the marker and
// an ascending ordering by `field`.
void TrocaOrdenacao(db::Query& query, std::string_view field);

}  // namespace r10::lookup
