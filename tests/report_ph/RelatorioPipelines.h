// Memory pipelines standing for the pH register's six data sets, with the
// fields its document reads: for the layout tests and the document
// benchmark, which fill them as the band handlers re-open the data sets.
#pragma once

#include "report/MemoryPipeline.h"
#include "report_ph/Layout.h"

namespace r10::report_ph::testing {

struct RelatorioPipelines {
  report::MemoryPipeline main{{"ID_HISTORICO_ABERTURA_CAMARA", "ID_CAMARA", "DATA_ABATE",
                               "DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA",
                               "DATA_INICIO_COLETA", "DATA_FIM_COLETA", "DESCRICAO_LINHA", "SIF",
                               "DESCRICAO_CAMARA", "USUARIO", "TOTAL_HORAS", "DESC_MATURACA",
                               "SITUACAO_FILTRO", "TOTAL_CABECAS_CAMARA"}};
  report::MemoryPipeline items{{"LOTE", "SEQUENCIAL", "BANDA", "PROCEDENCIA", "NUMERO_DIA",
                                "VALOR_PH", "IDADE", "SEXO", "PESO_BANDA", "PESO_TOTAL",
                                "ACABAMENTO", "STATUS", "ANOMALIAS"}};
  report::MemoryPipeline totals{{"STATUS", "SITUACAO", "QUANTIDADE", "QTDE_TOTAL"}};
  report::MemoryPipeline legend{{"DESCRICAO", "PH", "DESCRICAO_PH", "CABECALHO_LEGENDA"}};
  report::MemoryPipeline batches{{"LOTE"}};
  report::MemoryPipeline reasons{{"CODIGO", "DESCRICAO", "QTDE"}};

  TPipelinesRelatorio Pipelines() { return {main, items, totals, legend, batches, reasons}; }
};

}  // namespace r10::report_ph::testing
