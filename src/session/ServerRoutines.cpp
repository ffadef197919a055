/*
 * Runs one short statement per call on the caller's connection and keeps nothing between calls.
 * The logo is optional, so its failures become null, while the other routines let errors reach the
 * caller. The two list routines work on the same table: inserting only adds rows, so a key that is
 * used again must be cleared first.
 */
#include "session/ServerRoutines.h"

#include "db/Query.h"
#include "platform/Error.h"

namespace r10::session {

std::unique_ptr<platform::Bitmap> LogotipoEmpresa(db::Connection& connection) {
  try {
    db::Query query(connection);
    // The statement takes no parameter: the company is the one the database session currently
    // holds.
    query.SetSQL({kLogotipoEmpresaLine1, kLogotipoEmpresaLine2});
    query.Open();
    if (query.Eof()) return nullptr;
    const db::Field& field = query.FieldByName("LOGOTIPO");
    if (field.IsNull() || !field.Value().IsBlob()) return nullptr;
    auto bitmap = platform::DecodeBmp(field.Value().AsBytes());
    if (!bitmap) return nullptr;
    return std::make_unique<platform::Bitmap>(std::move(*bitmap));
  } catch (...) {
    // The report prints without a logo.
    return nullptr;
  }
}

platform::TDateTime DataHoraServidor(db::Connection& connection) {
  db::Query query(connection);
  query.SetSQL({kDataHoraServidor});
  query.Open();
  // The value is taken out before Close, while the query still stands on its row.
  const platform::TDateTime now = query.FieldByName("Data").AsDateTime();
  query.Close();
  return now;
}

void LimpaClausulaIn(db::Connection& connection, std::int32_t Chave) {
  db::Query query(connection);
  query.SetSQL({kLimpaClausulaIn});
  query.ParamByName("Chave").SetAsInteger(Chave);
  query.ExecSQL();
}

void InsereClausulaIn(db::Connection& connection, std::int32_t Chave, const db::Variant& Dados) {
  const db::Variant value = Dados;
  const char* column = nullptr;
  // The kind picks only the column name, which must be part of the statement's text; the value
  // itself is bound. An integer 42 under key 7 thus gives "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE ,
  // NUMERO ) VALUES ( :CHAVE , :DADOS )".
  switch (value.VarType()) {
    case db::varSmallint:
    case db::varInteger:
    case db::varSingle:
    case db::varDouble:
    case db::varCurrency:
    case db::varByte:
      column = kInsereClausulaInNumero;
      break;
    case db::varDate:
      column = kInsereClausulaInData;
      break;
    case db::varString:
    case db::varUString:
      column = kInsereClausulaInCaracter;
      break;
    default:
      throw Error("Tipo de dado inválido!");
  }
  db::Query query(connection);
  query.SetSQL({kInsereClausulaInLine1, column, kInsereClausulaInLine3});
  query.ParamByName("CHAVE").SetAsInteger(Chave);
  query.ParamByName("DADOS").SetValue(value);
  query.ExecSQL();
}

}  // namespace r10::session
