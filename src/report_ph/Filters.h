// The report's list filters: each memo list becomes rows of the scratch table
// under its key, a 0/1 flag the statements receive, and the text the page
// header shows ("12, 15", or "<Todas>" for an empty list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace r10::report_ph {

// Scratch-table keys of the report.
inline constexpr std::int32_t kChaveCamaraPesquisa = 1;
inline constexpr std::int32_t kChaveCamara = 2;
inline constexpr std::int32_t kChaveProcedencia = 3;
inline constexpr std::int32_t kChaveLote = 4;
inline constexpr std::int32_t kChaveLegendaProcedencia = 5;
inline constexpr std::int32_t kChaveLegendaAnomalia = 6;

inline constexpr const char* kTodas = "<Todas>";

struct TFiltrosRelatorio {
  std::int16_t filtrarProcedencia = 0;
  std::int16_t filtrarLote = 0;
  std::int16_t filtrarCamara = 0;
  std::string listaProcedenciaFiltro;
  std::string listaLoteFiltro;
  std::string listaCamaraFiltro;
};

// The whole line as an integer, as the platform converts it; anything else
// raises "'<line>' is not a valid integer value".
std::int32_t LineToInteger(const std::string& line);

// Each rewrites its key from the memo's lines (blank lines skipped) and sets
// its flag and display text. A line that is not an integer (chambers,
// batches) raises before anything else of the run happens; the rows and
// flag reached until then stay.
void PreparaFiltroCamara(db::Connection& connection, const std::vector<std::string>& lines,
                         TFiltrosRelatorio& filtros);
void PreparaFiltroLote(db::Connection& connection, const std::vector<std::string>& lines,
                       TFiltrosRelatorio& filtros);
void PreparaFiltroProcedencia(db::Connection& connection, const std::vector<std::string>& lines,
                              TFiltrosRelatorio& filtros);

// Whether the company wants the emission date printed: its parameter row
// holds DATA_EMISSAO_RELATORIO = 1 (no row, a null or any other value: no).
bool LeImprimiDataEmissao(db::Connection& connection, double codigoEmpresa);

}  // namespace r10::report_ph
