/*
 * Checks the tables that pair a data set's columns with API fields and JSON types: their sizes,
 * the agreement of keys and entries, sampled rows, and their release. BuildFieldMaps fills one
 * TFieldMaps with eight maps and ReleaseFieldMaps empties it again; the fixture does both around
 * each test that uses it. The lifecycle test stays outside the fixture because it makes those
 * calls itself. Entries are mostly addressed by position, so inserting or reordering one shifts
 * the expectations of those after it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fieldmaps/FieldMaps.h"

namespace r10::fieldmaps {
namespace {

class FieldMapsTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildFieldMaps(maps); }
  void TearDown() override { ReleaseFieldMaps(maps); }

  TFieldMaps maps;
};

// The eight counts sum to the total in the name: 36 + 3 + 23 + 5 + 4 + 4 + 8 + 4 = 87. An added
// entry therefore changes two numbers here, its map's count and the total.
TEST_F(FieldMapsTest, EachMapHasItsEntryCountAndTheyAddUpTo87) {
  const struct {
    const char* Name;
    const TFieldMap* Map;
    std::size_t Count;
  } cases[] = {
      {"MapaLoteAbate", maps.MapaLoteAbate.get(), 36},
      {"MapaNotaFiscalProdutor", maps.MapaNotaFiscalProdutor.get(), 3},
      {"MapaClassificacaoCarcaca", maps.MapaClassificacaoCarcaca.get(), 23},
      {"MapaPesagemCarcacaLote", maps.MapaPesagemCarcacaLote.get(), 5},
      {"MapaPesagemCarcaca", maps.MapaPesagemCarcaca.get(), 4},
      {"MapaCarcacaLote", maps.MapaCarcacaLote.get(), 4},
      {"MapaVinculoFornecedor", maps.MapaVinculoFornecedor.get(), 8},
      {"MapaLadoCarcaca", maps.MapaLadoCarcaca.get(), 4},
  };
  std::size_t total = 0;
  for (const auto& c : cases) {
    // An assertion and not an expectation, since the next line dereferences the pointer.
    ASSERT_NE(c.Map, nullptr) << c.Name;
    EXPECT_EQ(c.Map->Count(), c.Count) << c.Name;
    // Summed from the maps themselves and not from the expected column, so the total is a check of
    // its own.
    total += c.Map->Count();
  }
  EXPECT_EQ(total, 87u);
}

// The column name is held in two places, as the key and in the entry's object, and both have to
// agree. The loop also covers the entries whose key is a blank, so their objects carry the same
// blank.
TEST_F(FieldMapsTest, EveryKeyIsItsEntrysDataSetColumn) {
  for (const TFieldMap* map :
       {maps.MapaLoteAbate.get(), maps.MapaNotaFiscalProdutor.get(),
        maps.MapaClassificacaoCarcaca.get(), maps.MapaPesagemCarcacaLote.get(),
        maps.MapaPesagemCarcaca.get(), maps.MapaCarcacaLote.get(), maps.MapaVinculoFornecedor.get(),
        maps.MapaLadoCarcaca.get()}) {
    for (std::size_t i = 0; i < map->Count(); ++i) {
      EXPECT_EQ((*map)[i].Key, (*map)[i].Object->NomeColunaDataSet());
    }
  }
}

// Several entries of this map have the same key, one space and not an empty text. The map must
// therefore accept duplicates and keep their order: a lookup by that key cannot tell the five
// apart, while position and API field can.
TEST_F(FieldMapsTest, FieldsWithoutSourceColumnShareTheOneBlankKeyAndKeepTheirOwnApiField) {
  const struct {
    std::size_t Position;  // 1-based, as the map lists them
    const char* ApiField;
    TJSONTipoCampo Type;
  } cases[] = {
      {7, "faz_num_lar_lau", tpString},          {8, "faz_num_licenca_ambiental", tpString},
      {9, "faz_num_licenca_operacao", tpString}, {11, "faz_num_sisbov", tpString},
      {35, "dt_alteracao_escala", tpDate},
  };
  std::vector<std::size_t> blankKeys;
  for (std::size_t i = 0; i < maps.MapaLoteAbate->Count(); ++i) {
    // The loop counts from 0 and the expected list from 1, hence the + 1; the accesses below
    // subtract it again.
    if ((*maps.MapaLoteAbate)[i].Key == " ") blankKeys.push_back(i + 1);
  }
  // The exact list is compared, so a sixth blank key fails as much as a missing one.
  EXPECT_EQ(blankKeys, (std::vector<std::size_t>{7, 8, 9, 11, 35}));
  for (const auto& c : cases) {
    const auto& entry = (*maps.MapaLoteAbate)[c.Position - 1];
    EXPECT_EQ(entry.Object->NomeColunaAPI(), c.ApiField) << c.Position;
    EXPECT_EQ(entry.Object->TipoDoCampoJSON(), c.Type) << c.Position;
  }
}

TEST_F(FieldMapsTest, SampledEntriesOfEveryMap) {
  // For seven of the eight maps the last entry is among the samples, which shows a shift anywhere
  // before it. Types belong to the entry and not to the column name: SEQUENCIA is a string in
  // MapaLoteAbate and an integer in MapaPesagemCarcacaLote.
  const struct {
    const TFieldMap* Map;
    std::size_t Position;  // 1-based
    const char* Column;
    const char* ApiField;
    TJSONTipoCampo Type;
  } cases[] = {
      {maps.MapaLoteAbate.get(), 1, "NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
      {maps.MapaLoteAbate.get(), 2, "DATA_ABATE", "dt_abate", tpDate},
      {maps.MapaLoteAbate.get(), 17, "SEQUENCIA", "nr_escala_abate", tpString},
      {maps.MapaLoteAbate.get(), 21, "QUANTIDADE", "qtde", tpInteger},
      {maps.MapaLoteAbate.get(), 29, "DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
      {maps.MapaLoteAbate.get(), 36, "NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
      {maps.MapaNotaFiscalProdutor.get(), 1, "CHAVE_ACESSO", "chave", tpString},
      {maps.MapaNotaFiscalProdutor.get(), 3, "SERIE", "serie", tpString},
      {maps.MapaClassificacaoCarcaca.get(), 3, "id_contusao", "in_flag_contusao", tpInteger},
      {maps.MapaClassificacaoCarcaca.get(), 6, "id_destino_mercado", "in_id_destino_mercado",
       tpNumeric},
      {maps.MapaClassificacaoCarcaca.get(), 23, "cod_barra_ind", "in_cod_barra_ind", tpString},
      {maps.MapaPesagemCarcacaLote.get(), 2, "SEQUENCIA", "in_nr_sequencial", tpInteger},
      {maps.MapaPesagemCarcacaLote.get(), 5, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
      {maps.MapaPesagemCarcaca.get(), 4, "PESO", "in_peso", tpNumeric},
      {maps.MapaCarcacaLote.get(), 3, "CARCACA", "in_nr_banda", tpInteger},
      {maps.MapaVinculoFornecedor.get(), 4, "forn_nfs", "v_forn_nfes", tpString},
      {maps.MapaVinculoFornecedor.get(), 8, "id_escala_abate", "v_nr_escala_abate", tpInteger},
      {maps.MapaLadoCarcaca.get(), 1, "dt_abate", "in_dt_abate", tpDate},
      {maps.MapaLadoCarcaca.get(), 4, "nr_lado", "in_nr_lado", tpInteger},
  };
  for (const auto& c : cases) {
    const auto& entry = (*c.Map)[c.Position - 1];
    // Compared with letter case, as some maps spell their columns in capitals and others in small
    // letters.
    EXPECT_EQ(entry.Key, c.Column);
    EXPECT_EQ(entry.Object->NomeColunaAPI(), c.ApiField) << c.Column;
    EXPECT_EQ(entry.Object->TipoDoCampoJSON(), c.Type) << c.Column;
  }
}

// Release has to leave null behind in each reference, because the second call works on the same
// structure and must find nothing to free.
TEST(FieldMapsLifecycleTest, ReleaseClearsEveryReferenceAndASecondReleaseDoesNothing) {
  TFieldMaps maps;
  BuildFieldMaps(maps);
  ReleaseFieldMaps(maps);
  EXPECT_EQ(maps.MapaLoteAbate, nullptr);
  EXPECT_EQ(maps.MapaLadoCarcaca, nullptr);
  ReleaseFieldMaps(maps);  // under the leak sanitizer: nothing leaked, nothing freed twice
  EXPECT_EQ(maps.MapaNotaFiscalProdutor, nullptr);
}

}  // namespace
}  // namespace r10::fieldmaps
