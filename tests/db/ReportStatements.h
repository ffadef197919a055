// The report's statement texts, exactly as the report sends them: one
// constant per statement, one string per line. The lookup statements carry a
// sample company (12) and date (07/10/2024) where the form writes its own;
// the dialogs' wrapped forms surround a sample caller statement the way the
// dialogs do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report_ph/Statements.h"

namespace r10::db::testing {

// ---- session set-up and server routines ----
inline const std::vector<std::string> kSetRole = {
    "SET ROLE KARVO_USER IDENTIFIED BY ROLEPASSWORD2024ABCDEFGHIJKLMN"};
inline const std::vector<std::string> kSetNlsParameters = {"BEGIN KARVO.SET_NLS_PARAMETERS; END;"};
// The company stays in the session, where later statements read it back through GET_EMPRESA.
inline const std::vector<std::string> kSetEmpresa = {
    "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;"};
// Has no company parameter, so SET_EMPRESA must have run in the same session first.
inline const std::vector<std::string> kLogotipoEmpresa = {
    "SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA",
    " WHERE CODIGO_EMPRESA = KARVO.PKG_KARVO.GET_EMPRESA"};
// The quotes keep the mixed case of the column name; Oracle would turn an unquoted one into DATA.
inline const std::vector<std::string> kDataHoraServidor = {"SELECT SYSDATE \"Data\" FROM DUAL"};
// Oracle allows DELETE without FROM. All rows of the key go, so it can empty a list before it is
// filled again.
inline const std::vector<std::string> kLimpaClausulaIn = {
    "DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave"};
// Stores one value per execution. CHAVE tells the lists apart, and the value goes into the column
// of its type: NUMERO here, DATA or CARACTER in the two statements below.
inline const std::vector<std::string> kInsereClausulaInNumero = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"};
inline const std::vector<std::string> kInsereClausulaInData = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "DATA )", "VALUES ( :CHAVE , :DADOS )"};
inline const std::vector<std::string> kInsereClausulaInCaracter = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "CARACTER ) ", "VALUES ( :CHAVE , :DADOS )"};

// ---- parameter form ----
using report_ph::kDataEmissaoRelatorio;
// Leaves out destinations already in the scratch list under key 3: with MI stored there, MI is no
// longer offered.
inline const std::string kLookupDestinos =
    "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.ativo "
    "from karvo_pec.destino_abate d "
    "where d.tipo_destino = 'P' "
    "and not exists (select 1 from karvo.clausula_in c where c.chave = 3 and c.caracter = d.sigla) "
    "order by prioridade";
// The date is plain text compared with a date column, so the session's date format decides its
// meaning and must put the day first. The label for sequence 1 starts with "( 1 )", directly
// followed by the two function results with " - " between them.
inline const std::string kLookupLotes =
    "select 0 SEL, l.sequencia \"Sequência\", "
    "'( '||l.sequencia||' )'||karvo_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - "
    "'||karvo_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade Rural\" "
    "from karvo_pec.lote_abate l, karvo_pec.ordem_compra_gado o "
    "where l.id_ordem_compra_gado = o.id_ordem_compra_gado "
    "and o.codigo_empresa = 12 "
    "and l.data = '07/10/2024' "
    "and not exists (select 1 from karvo.clausula_in c where c.chave = 4 and c.numero = "
    "l.sequencia) "
    "order by l.sequencia";
// Inside the NOT IN, C means the scratch table and hides the chamber's C. Rows under key 1 need a
// NUMERO, since a single null there makes NOT IN reject every chamber. A chamber must also have an
// address in a warehouse of company 12 and an opening on the date.
inline const std::string kLookupCamaras =
    "SELECT 0 SEL, C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.ATIVO "
    "FROM KARVO_MAT.CAMARA C "
    "WHERE C.TIPO_CAMARA = 'C' "
    "AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN C WHERE C.CHAVE = 1) "
    "AND EXISTS (SELECT 1 FROM KARVO_MAT.ENDERECO_ALMOXARIFADO E ,KARVO_MAT.ALMOXARIFADO A "
    "WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 12 "
    "AND E.ID_CAMARA = C.ID_CAMARA) "
    "AND EXISTS (SELECT 1 FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H "
    "WHERE H.ID_CAMARA = C.ID_CAMARA AND H.DATA_ABATE = '07/10/2024') "
    "ORDER BY C.CODIGO_CAMARA ASC";

// ---- report data sets ----
using report_ph::kQLinhaProducao;

using report_ph::kQRelatorio;

using report_ph::kQRelatorioItem;

using report_ph::kQTotal;

using report_ph::kQLotes;

using report_ph::kQLegenda;

using report_ph::kQAnomalias;

using report_ph::kQLegendaAnomalias;

// ---- band handlers ----
using report_ph::kInsereClausulaQtde;

// ---- lookup dialogs ----
// Single choice: the wrapped statement after a search and a title click.
inline std::vector<std::string> SingleChoiceWrapped(const std::string& sql) {
  // The caller's text becomes a subquery, so the search and the order can use its column alias.
  // The caller must therefore offer "Descrição", which kLookupLotes does not.
  return {"SELECT * FROM (",
          sql,
          ")",
          "/* Clausula WHERE */",
          "WHERE Upper(\"Descrição\") LIKE '%CAMARA%' ",
          "/* Clausula ORDER BY */",
          "ORDER BY \"Descrição\""};
}
// Multi choice: the base form, then a search with "Ativos" ticked.
inline std::vector<std::string> MultiChoiceWrapped(const std::string& sql) {
  // The doubled quote stands for one, so the pattern looks for o'brien. The last line continues
  // the WHERE, since the marker before it is a mere comment; it needs that WHERE line above it and
  // a column ATIVO in the caller's statement.
  return {"SELECT T.*  FROM (",
          sql,
          ") T ",
          "/* Clausula WHERE */",
          "WHERE Lower(\"Descrição\") LIKE '%o''brien%' ",
          "/* Clausula ORDER BY */",
          " AND ATIVO = 1 "};
}
inline std::vector<std::string> MultiChoiceBase(const std::string& sql) {
  // With no filter of its own it suits any caller, including the batch lookup without "Descrição"
  // and ATIVO.
  return {"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
}

// Name is a label for test messages and points to a string literal, so it needs no owner.
struct NamedStatement {
  const char* Name;
  std::vector<std::string> Lines;
};

// Every statement above, by name.
inline std::vector<NamedStatement> AllReportStatements() {
  // The list is kept by hand: a statement not entered here is not covered by the test that
  // translates them all. Lookups are single strings, so braces turn them into a list of one line.
  return {
      {"SetRole", kSetRole},
      {"SetNlsParameters", kSetNlsParameters},
      {"SetEmpresa", kSetEmpresa},
      {"LogotipoEmpresa", kLogotipoEmpresa},
      {"DataHoraServidor", kDataHoraServidor},
      {"LimpaClausulaIn", kLimpaClausulaIn},
      {"InsereClausulaInNumero", kInsereClausulaInNumero},
      {"InsereClausulaInData", kInsereClausulaInData},
      {"InsereClausulaInCaracter", kInsereClausulaInCaracter},
      {"DataEmissaoRelatorio", kDataEmissaoRelatorio},
      {"LookupDestinos", {kLookupDestinos}},
      {"LookupLotes", {kLookupLotes}},
      {"LookupCamaras", {kLookupCamaras}},
      {"QLinhaProducao", kQLinhaProducao},
      {"QRelatorio", kQRelatorio},
      {"QRelatorioItem", kQRelatorioItem},
      {"QTotal", kQTotal},
      {"QLotes", kQLotes},
      {"QLegenda", kQLegenda},
      {"QAnomalias", kQAnomalias},
      {"QLegendaAnomalias", kQLegendaAnomalias},
      {"InsereClausulaQtde", kInsereClausulaQtde},
      {"SingleChoiceCamaras", SingleChoiceWrapped(kLookupCamaras)},
      {"MultiChoiceDestinos", MultiChoiceWrapped(kLookupDestinos)},
      {"MultiChoiceDestinosBase", MultiChoiceBase(kLookupDestinos)},
      {"MultiChoiceLotes", MultiChoiceBase(kLookupLotes)},
      {"MultiChoiceCamaras", MultiChoiceWrapped(kLookupCamaras)},
  };
}

// The line break after each piece keeps the words of neighbouring lines apart. For {"a", "b"} the
// result is "a\nb\n", and an empty list gives an empty text.
inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

}  // namespace r10::db::testing
