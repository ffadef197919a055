/*
 * Turns the lines a user picked for a filter into scratch rows under the filter's key, a flag
 * telling whether to filter, and a text to print. The three public filter functions differ only in
 * key, value kind and the fields of TFiltrosRelatorio they fill, and share PreparaFiltro. The last
 * function reads a company setting and is independent of them.
 */
#include "report_ph/Filters.h"

#include "db/Query.h"
#include "platform/Error.h"
#include "platform/NumberText.h"
#include "platform/Text.h"
#include "report_ph/Statements.h"
#include "session/ServerRoutines.h"

namespace r10::report_ph {
namespace {

enum class ValueKind { Integer, Text };

// Lines "12", "" and "15" store 12 and 15, set the flag to 1 and give the text "12, 15". With
// blank lines only, the flag stays 0 and the text becomes kTodas.
void PreparaFiltro(db::Connection& connection, const std::vector<std::string>& lines,
                   std::int32_t key, ValueKind kind, std::int16_t& flag, std::string& text) {
  // Emptied first, so that values of an earlier choice do not stay in the filter.
  session::LimpaClausulaIn(connection, key);
  flag = 0;
  text.clear();
  for (const std::string& line : lines) {
    if (platform::Trim(line).empty()) continue;
    const db::Variant value = kind == ValueKind::Integer ? db::Variant::Integer(LineToInteger(line))
                                                         : db::Variant::UString(line);
    session::InsereClausulaIn(connection, key, value);
    flag = 1;
    text = platform::Trim(text).empty() ? line : text + ", " + line;
  }
  if (platform::Trim(text).empty()) text = kTodas;
}

}  // namespace

std::int32_t LineToInteger(const std::string& line) {
  std::int64_t value = 0;
  // Parsed in 64 bits and then checked against the 32-bit range, so 3000000000 raises instead of
  // wrapping in the cast.
  if (!platform::TextToInt(line, value) || value < INT32_MIN || value > INT32_MAX) {
    throw Error("'" + line + "' is not a valid integer value");
  }
  return static_cast<std::int32_t>(value);
}

void PreparaFiltroCamara(db::Connection& connection, const std::vector<std::string>& lines,
                         TFiltrosRelatorio& filtros) {
  PreparaFiltro(connection, lines, kChaveCamara, ValueKind::Integer, filtros.filtrarCamara,
                filtros.listaCamaraFiltro);
}

void PreparaFiltroLote(db::Connection& connection, const std::vector<std::string>& lines,
                       TFiltrosRelatorio& filtros) {
  PreparaFiltro(connection, lines, kChaveLote, ValueKind::Integer, filtros.filtrarLote,
                filtros.listaLoteFiltro);
}

void PreparaFiltroProcedencia(db::Connection& connection, const std::vector<std::string>& lines,
                              TFiltrosRelatorio& filtros) {
  PreparaFiltro(connection, lines, kChaveProcedencia, ValueKind::Text, filtros.filtrarProcedencia,
                filtros.listaProcedenciaFiltro);
}

bool LeImprimiDataEmissao(db::Connection& connection, double codigoEmpresa) {
  db::Query query(connection);
  query.SetSQL(kDataEmissaoRelatorio);
  query.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
  query.Open();
  // No row for the company counts as no, as do a null and any value other than 1.
  if (query.Eof()) return false;
  const db::Field& field = query.FieldByName("DATA_EMISSAO_RELATORIO");
  return !field.IsNull() && field.AsFloat() == 1.0;
}

}  // namespace r10::report_ph
