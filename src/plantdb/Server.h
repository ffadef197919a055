// The plant's database server as the embedded engine plays it: logons and
// the role KARVO_USER checked against salted hashes, access rules (the plant
// schemas need the role; only the scratch table may be written), the
// session's scratch table, and the server packages the report calls.
//
// How the packages work inside is this plant's own choice:
//  - SET_NLS_PARAMETERS: day/month/four-digit-year dates and the comma as
//    decimal character (before it, the session has the server defaults);
//  - PKG_KARVO.SET_EMPRESA / GET_EMPRESA: the session's current company;
//  - PERMISSAO_EMPRESA: 1 when the session's user is granted the company;
//  - DIFERENCA_DATA_HORA(a, b): the days between two date-times;
//  - HORAS(days): that span as hours.minutes (3 h 50 min is 3.50);
//  - PKG_DESTINO_ABATE.CONCATENA_DESTINO(record [, band]): the markets whose
//    normal pH range every considered half carcass meets, by priority
//    ("UE, HL, CHN"), or "SEM DESTINO"; band "A", "B" or, for both, "AB"
//    or none;
//  - PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(record, point,
//    0, 0, band): the reason codes recorded for the record at that control
//    point and band ("AB": both), in recording order, joined by commas;
//  - PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE / PROPRIEDADE_RURAL_LOTE(batch):
//    the cattle owner and the farm of the batch's purchase order.
#pragma once

#include "db/sqlite/SqliteDriver.h"

namespace r10::plantdb {

void RegisterPlantServer(db::sqlite::SqliteDriver& driver);

}  // namespace r10::plantdb
