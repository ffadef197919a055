/*
 * Holds the field maps as constant tables and turns them into owned objects on request.
 * BuildFieldMaps runs each table through Build, which makes one TDeDadosParaJSON per row and
 * appends it to a new TFieldMap; ReleaseFieldMaps walks the same members through InOrder and frees
 * them. The caller owns the TFieldMaps that both work on, and nothing here locks it, so building
 * and releasing must not overlap. Row order in a table becomes entry order in its map.
 */
#include "fieldmaps/FieldMaps.h"

#include <array>
#include <utility>

namespace r10::fieldmaps {
namespace {

// The order here is column, type, API field, while the TDeDadosParaJSON constructor takes column,
// API field, type; Build does the reordering.
struct Row {
  const char* Column;
  TJSONTipoCampo Type;
  const char* ApiField;
};

// A field with no source column.
constexpr const char* kNoColumn = " ";

// Five rows share the blank column, so their entries have equal keys and differ in API field; a
// search by key alone could not tell them apart.
constexpr Row kLoteAbate[] = {
    {"NUMERO_ORDEM_PRODUCAO", tpString, "nr_op"},
    {"DATA_ABATE", tpDate, "dt_abate"},
    {"CNPJ_FRIGORIFICO", tpString, "cnpj_emp_destino"},
    {"PROPRIEDADE_RURAL", tpString, "faz_nome"},
    {"NUMERO_CAR", tpString, "faz_num_car"},
    {"INCRA", tpString, "faz_num_incra"},
    {kNoColumn, tpString, "faz_num_lar_lau"},
    {kNoColumn, tpString, "faz_num_licenca_ambiental"},
    {kNoColumn, tpString, "faz_num_licenca_operacao"},
    {"NIRF", tpString, "faz_num_nirf"},
    {kNoColumn, tpString, "faz_num_sisbov"},
    {"PROPRIEDADE_ENDERECO", tpString, "faz_endereco"},
    {"PROPRIEDADE_CIDADE", tpString, "faz_cidade"},
    {"PROPRIEDADE_ESTADO", tpString, "faz_estado"},
    {"PROPRIEDADE_CEP", tpString, "faz_cep"},
    {"ID_LOTE_ECOTRACE", tpString, "nr_lote_abate"},
    {"SEQUENCIA", tpString, "nr_escala_abate"},
    {"SEQUENCIA_INICIAL_LOTE", tpString, "nr_seq_abate"},
    {"CURRAIS", tpString, "nr_currais"},
    {"SIGLA", tpString, "mercado"},
    {"QUANTIDADE", tpInteger, "qtde"},
    {"ESPECIE", tpString, "tipo_animal"},
    {"GTAS", tpString, "gtas"},
    {"NOME_PRODUTOR", tpString, "prod_nome_razaosocial"},
    {"CNPJ_PROPRIEDADE", tpString, "prod_cpf_cnpj"},
    {"INSCRICAO_PRODUTOR", tpString, "prod_num_ie"},
    {"NUMERO_RG", tpString, "prod_rg"},
    {"RG_ORGAO_EMISSOR", tpString, "prod_rg_orgaoemissor"},
    {"DATA_NASCIMENTO_FORNECEDOR", tpDate, "prod_dt_nascimento"},
    {"ENDERECO", tpString, "prod_endereco"},
    {"CIDADE", tpString, "prod_cidade"},
    {"UF", tpString, "prod_estado"},
    {"CEP", tpString, "prod_cep"},
    {"E_MAIL", tpString, "prod_email"},
    {kNoColumn, tpDate, "dt_alteracao_escala"},
    {"NUMERO_MONITORAMENTO_TAC", tpString, "id_monitoramento"},
};

// All three fields are declared as text, the note number included.
constexpr Row kNotaFiscalProdutor[] = {
    {"CHAVE_ACESSO", tpString, "chave"},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", tpString, "numero"},
    {"SERIE", tpString, "serie"},
};

// API names cannot be derived by putting `in_` before the column: `id_contusao` becomes
// `in_flag_contusao` and `data_abate` becomes `in_dt_abate`. Types need the same care, as
// `id_empresa_abate` is a string and `id_destino_mercado` is numeric among integer ids.
constexpr Row kClassificacaoCarcaca[] = {
    {"id_acabamento", tpInteger, "in_id_acabamento"},
    {"id_conformacao", tpInteger, "in_id_conformacao"},
    {"id_contusao", tpInteger, "in_flag_contusao"},
    {"data_abate", tpDate, "in_dt_abate"},
    {"id_destino_abate", tpInteger, "in_id_destino_abate"},
    {"id_destino_mercado", tpNumeric, "in_id_destino_mercado"},
    {"st_genero_animal", tpString, "in_st_genero_animal"},
    {"st_forn_cpf_cnpj", tpString, "in_st_forn_cpf_cnpj"},
    {"id_escala_abate", tpInteger, "in_nr_escala_abate"},
    {"id_empresa_abate", tpString, "in_id_empresa_abate"},
    {"st_forn_ie", tpString, "in_st_forn_ie"},
    {"id_status_integracao", tpInteger, "in_id_status_integracao"},
    {"nr_banda", tpInteger, "in_nr_banda"},
    {"id_maturidade", tpInteger, "in_id_maturidade"},
    {"nr_lote_abate", tpString, "in_nr_lote_abate"},
    {"id_raca", tpInteger, "in_id_raca"},
    {"nr_sequencial", tpInteger, "in_nr_sequencial"},
    {"nr_sequencial_final", tpInteger, "in_nr_sequencial_final"},
    {"st_sisbov", tpString, "in_st_sisbov"},
    {"st_chip", tpString, "in_st_chip"},
    {"peso", tpNumeric, "in_peso"},
    {"in_dif", tpString, "in_dif"},
    {"cod_barra_ind", tpString, "in_cod_barra_ind"},
};

// The first four rows are repeated in kPesagemCarcaca, and the rows other than PESO in
// kCarcacaLote; a change to a shared field has to be made in each table.
constexpr Row kPesagemCarcacaLote[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"},
    {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"},
    {"PESO", tpNumeric, "in_peso"},
    {"ID_LOTE_ECOTRACE", tpString, "in_nr_lote_abate"},
};

// The weighing fields without the lot number.
constexpr Row kPesagemCarcaca[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"},
    {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"},
    {"PESO", tpNumeric, "in_peso"},
};

// The lot fields without the weight.
constexpr Row kCarcacaLote[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"},
    {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"},
    {"ID_LOTE_ECOTRACE", tpString, "in_nr_lote_abate"},
};

// This table's API names start with `v_` instead of `in_`, and some differ in more than the
// prefix: `forn_nfs` goes to `v_forn_nfes`, `id_escala_abate` to `v_nr_escala_abate`.
constexpr Row kVinculoFornecedor[] = {
    {"data_abate", tpDate, "v_dt_abate"},
    {"st_forn_cpf_cnpj", tpString, "v_forn_cpf_cnpj"},
    {"st_forn_ie", tpString, "v_forn_ie"},
    {"forn_nfs", tpString, "v_forn_nfes"},
    {"nr_lote_abate", tpString, "v_nr_lote_abate"},
    {"nr_sequencial", tpInteger, "v_nr_sequencial"},
    {"nr_sequencial_final", tpInteger, "v_nr_sequencial_final"},
    {"id_escala_abate", tpInteger, "v_nr_escala_abate"},
};

// The date column is `dt_abate` here, not `data_abate` as in the other lower-case tables, and the
// side goes out as `in_nr_lado` rather than `in_nr_banda`.
constexpr Row kLadoCarcaca[] = {
    {"dt_abate", tpDate, "in_dt_abate"},
    {"nr_sequencial", tpInteger, "in_nr_sequencial"},
    {"nr_lote_abate", tpString, "in_nr_lote_abate"},
    {"nr_lado", tpInteger, "in_nr_lado"},
};

// N is deduced from the array, so a row can be added to a table without touching a count.
template <std::size_t N>
std::unique_ptr<TFieldMap> Build(const Row (&rows)[N]) {
  auto map = std::make_unique<TFieldMap>();
  for (const Row& row : rows) {
    // The column text is stored twice, as the entry's key and inside the object, so a later
    // SetNomeColunaDataSet leaves the key as it was.
    map->Add(row.Column, std::make_unique<TDeDadosParaJSON>(row.Column, row.ApiField, row.Type));
  }
  return map;
}

// The maps in building and releasing order.
std::array<std::unique_ptr<TFieldMap>*, 8> InOrder(TFieldMaps& maps) {
  // Gives the addresses of the members, not of the maps, so that the release can null the members
  // themselves. A new map needs a place here, in the array size and in BuildFieldMaps, at the same
  // position in both.
  return {
      &maps.MapaLoteAbate,          &maps.MapaNotaFiscalProdutor, &maps.MapaClassificacaoCarcaca,
      &maps.MapaPesagemCarcacaLote, &maps.MapaPesagemCarcaca,     &maps.MapaCarcacaLote,
      &maps.MapaVinculoFornecedor,  &maps.MapaLadoCarcaca};
}

}  // namespace

TDeDadosParaJSON::TDeDadosParaJSON(std::string aNomeColunaDataSet, std::string aNomeColunaAPI,
                                   TJSONTipoCampo aTipoDoCampoJSon)
    : FNomeColunaDataSet(std::move(aNomeColunaDataSet)),
      FNomeColunaAPI(std::move(aNomeColunaAPI)),
      FTipoDoCampoJSON(aTipoDoCampoJSon) {}

// Takes ownership of the object and appends without looking for an equal key.
void TFieldMap::Add(std::string key, std::unique_ptr<TDeDadosParaJSON> object) {
  entries_.push_back(Entry{std::move(key), std::move(object)});
}

// The loop is what fixes the order: the standard does not say in which order a vector's clear
// destroys its elements.
void TFieldMap::Release() {
  // Destroying an entry cannot fail, so one entry never stops the others.
  for (Entry& entry : entries_)
    entry.Object.reset();
  entries_.clear();
}

// Each assignment frees a map the member still holds, so a second call rebuilds the maps instead
// of doubling their entries.
void BuildFieldMaps(TFieldMaps& maps) {
  maps.MapaLoteAbate = Build(kLoteAbate);
  maps.MapaNotaFiscalProdutor = Build(kNotaFiscalProdutor);
  maps.MapaClassificacaoCarcaca = Build(kClassificacaoCarcaca);
  maps.MapaPesagemCarcacaLote = Build(kPesagemCarcacaLote);
  maps.MapaPesagemCarcaca = Build(kPesagemCarcaca);
  maps.MapaCarcacaLote = Build(kCarcacaLote);
  maps.MapaVinculoFornecedor = Build(kVinculoFornecedor);
  maps.MapaLadoCarcaca = Build(kLadoCarcaca);
}

void ReleaseFieldMaps(TFieldMaps& maps) {
  for (std::unique_ptr<TFieldMap>* reference : InOrder(maps)) {
    if (!*reference) continue;
    // Moving out leaves the member null before any entry is destroyed; the local then frees the
    // emptied map at the end of the pass.
    std::unique_ptr<TFieldMap> map = std::move(*reference);  // clear the reference first
    map->Release();
  }
}

}  // namespace r10::fieldmaps
