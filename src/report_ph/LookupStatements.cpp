/*
 * Builds the SQL texts behind the parameter form's three searches. Each text leaves out the keys
 * that KARVO.CLAUSULA_IN holds under its own number, so the caller must fill those rows before the
 * statement runs. The batch and chamber texts also take the company and the day through the two
 * literal helpers.
 */
#include "report_ph/LookupStatements.h"

#include <cmath>

#include "platform/Error.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"

namespace r10::report_ph {
namespace {

// A company code as a number literal: digits with a point, whatever the
// regional settings say.
std::string NumeroSql(double value) {
  // NaN and infinity have no SQL number literal, so they raise here.
  if (!std::isfinite(value)) throw Error("Código de empresa inválido na pesquisa.");
  platform::FormatSettings settings;
  // A decimal comma would split the literal: 12,5 is two items in SQL.
  settings.DecimalSeparator = ".";
  return platform::FloatToStr(value, settings);
}

// The day as a date the server reads whatever its session's date format.
std::string DataSql(platform::TDateTime value) {
  // Only the whole day counts: floor turns 45000.75 into 45000. The fixed separator matches the
  // mask in TO_DATE.
  platform::FormatSettings settings;
  settings.DateSeparator = "/";
  return "TO_DATE('" + platform::FormatDateTime("dd/mm/yyyy", std::floor(value), settings) +
         "', 'DD/MM/YYYY')";
}

}  // namespace

std::string SqlPesquisaDestinos() {
  return "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.ativo "
         "from karvo_pec.destino_abate d "
         "where d.tipo_destino = 'P' "
         "and not exists (select 1 from karvo.clausula_in c where c.chave = 3 and c.caracter = "
         "d.sigla) "
         "order by prioridade";
}

// Batches are matched to key 4 by NUMERO, where destinations use CARACTER. Batch 7 is titled "( 7
// )" plus the two package texts joined by a dash.
std::string SqlPesquisaLotes(double codigoEmpresa, platform::TDateTime dataAbate) {
  return "select 0 SEL, l.sequencia \"Sequência\", "
         "'( '||l.sequencia||' )'||karvo_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)"
         "||' - '||karvo_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) "
         "\"Propriedade Rural\" "
         "from karvo_pec.lote_abate l, karvo_pec.ordem_compra_gado o "
         "where l.id_ordem_compra_gado = o.id_ordem_compra_gado "
         "and o.codigo_empresa = " +
         NumeroSql(codigoEmpresa) + " and l.data = " + DataSql(dataAbate) +
         " and not exists (select 1 from karvo.clausula_in c where c.chave = 4 and c.numero = "
         "l.sequencia) "
         "order by l.sequencia";
}

// EXISTS, unlike a join, lists a chamber once even with several addresses or openings that day.
// Inside the NOT IN, C is the scratch table; a null NUMERO under key 1 would empty the whole
// result.
std::string SqlPesquisaCamaras(double codigoEmpresa, platform::TDateTime dataAbate) {
  return "SELECT 0 SEL, C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.ATIVO "
         "FROM KARVO_MAT.CAMARA C "
         "WHERE C.TIPO_CAMARA = 'C' "
         "AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN C WHERE C.CHAVE = 1) "
         "AND EXISTS (SELECT 1 FROM KARVO_MAT.ENDERECO_ALMOXARIFADO E "
         ",KARVO_MAT.ALMOXARIFADO A "
         "WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
         "AND A.CODIGO_EMPRESA = " +
         NumeroSql(codigoEmpresa) +
         " AND E.ID_CAMARA = C.ID_CAMARA) "
         "AND EXISTS (SELECT 1 FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H "
         "WHERE H.ID_CAMARA = C.ID_CAMARA AND H.DATA_ABATE = " +
         DataSql(dataAbate) +
         ") "
         "ORDER BY C.CODIGO_CAMARA ASC";
}

}  // namespace r10::report_ph
