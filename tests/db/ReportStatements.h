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
inline const std::vector<std::string> kSetEmpresa = {
    "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;"};
inline const std::vector<std::string> kLogotipoEmpresa = {
    "SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA",
    " WHERE CODIGO_EMPRESA = KARVO.PKG_KARVO.GET_EMPRESA"};
inline const std::vector<std::string> kDataHoraServidor = {"SELECT SYSDATE \"Data\" FROM DUAL"};
inline const std::vector<std::string> kLimpaClausulaIn = {
    "DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave"};
inline const std::vector<std::string> kInsereClausulaInNumero = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"};
inline const std::vector<std::string> kInsereClausulaInData = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "DATA )", "VALUES ( :CHAVE , :DADOS )"};
inline const std::vector<std::string> kInsereClausulaInCaracter = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "CARACTER ) ", "VALUES ( :CHAVE , :DADOS )"};

// ---- parameter form ----
using report_ph::kDataEmissaoRelatorio;

using report_ph::kQRelatorio;

using report_ph::kQRelatorioItem;

using report_ph::kQTotal;

using report_ph::kQLotes;

using report_ph::kQLegenda;

using report_ph::kQAnomalias;

using report_ph::kQLegendaAnomalias;

// ---- band handlers ----
using report_ph::kInsereClausulaQtde;

// Every statement above, by name.
inline std::vector<NamedStatement> AllReportStatements() {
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

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

}  // namespace r10::db::testing
