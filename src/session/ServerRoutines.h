// The small routines every form uses besides its own queries: the company's
// logo, the server's clock and the scratch-table lists through which keys
// reach later statements. Each runs on the data module's connection through a
// query made for the call.
#pragma once

#include <cstdint>
#include <memory>

#include "db/Connection.h"
#include "db/Variant.h"
#include "platform/Bitmap.h"
#include "platform/DateTime.h"

namespace r10::session {

inline constexpr const char* kLogotipoEmpresaLine1 = "SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA";
inline constexpr const char* kLogotipoEmpresaLine2 =
    " WHERE CODIGO_EMPRESA = KARVO.PKG_KARVO.GET_EMPRESA";
inline constexpr const char* kDataHoraServidor = "SELECT SYSDATE \"Data\" FROM DUAL";
inline constexpr const char* kLimpaClausulaIn = "DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave";
inline constexpr const char* kInsereClausulaInLine1 = "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ";
inline constexpr const char* kInsereClausulaInNumero = "NUMERO ) ";
inline constexpr const char* kInsereClausulaInData = "DATA )";
inline constexpr const char* kInsereClausulaInCaracter = "CARACTER ) ";
inline constexpr const char* kInsereClausulaInLine3 = "VALUES ( :CHAVE , :DADOS )";

// The current company's logo, owned by the caller; nothing when the company
// has none, its bytes are not a BMP file, or anything fails. Never raises.
std::unique_ptr<platform::Bitmap> LogotipoEmpresa(db::Connection& connection);

// The database server's local date and time.
platform::TDateTime DataHoraServidor(db::Connection& connection);

// Removes the list under `Chave`.
void LimpaClausulaIn(db::Connection& connection, std::int32_t Chave);

// Adds `Dados` to the list under `Chave`, in the column its kind chooses:
// numbers (kinds 2 to 6 and 17) in NUMERO, date-times in DATA, strings (256,
// 258) in CARACTER. Any other kind raises "Tipo de dado inválido!" before
// anything reaches the database.
void InsereClausulaIn(db::Connection& connection, std::int32_t Chave, const db::Variant& Dados);

}  // namespace r10::session
