// Column-to-JSON field maps of the outside traceability service. Built when the
// library loads, released when it unloads, never changed in between; nothing in
// the library reads them yet.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace r10::fieldmaps {

// JSON value type of a field (the ordinals are part of the contract).
enum TJSONTipoCampo {
  tpString = 0,
  tpNumeric = 1,
  tpInteger = 2,
  tpBoolean = 3,
  tpDate = 4,
  tpDateTime = 5,
  tpMoney = 6,
};

// One map entry: a data-set column, its API field and its JSON type.
class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(std::string aNomeColunaDataSet, std::string aNomeColunaAPI,
                   TJSONTipoCampo aTipoDoCampoJSon);

  const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  void SetNomeColunaDataSet(std::string value) { FNomeColunaDataSet = std::move(value); }
  const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
  void SetNomeColunaAPI(std::string value) { FNomeColunaAPI = std::move(value); }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  void SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

 private:
  std::string FNomeColunaDataSet;
  std::string FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// An ordered list of keyed entries that owns its objects. Keys may repeat: a
// field with no source column is kept under the one-blank key.
class TFieldMap {
 public:
  struct Entry {
    std::string Key;
    std::unique_ptr<TDeDadosParaJSON> Object;
  };

  void Add(std::string key, std::unique_ptr<TDeDadosParaJSON> object);
  std::size_t Count() const { return entries_.size(); }
  const Entry& operator[](std::size_t index) const { return entries_.at(index); }
  // Releases every entry object in list order, then empties the list.
  void Release();

 private:
  std::vector<Entry> entries_;
};

// The library-wide maps. A cleared reference is a map already released.
struct TFieldMaps {
  std::unique_ptr<TFieldMap> MapaLoteAbate;
  std::unique_ptr<TFieldMap> MapaNotaFiscalProdutor;
  std::unique_ptr<TFieldMap> MapaClassificacaoCarcaca;
  std::unique_ptr<TFieldMap> MapaPesagemCarcacaLote;
  std::unique_ptr<TFieldMap> MapaPesagemCarcaca;
  std::unique_ptr<TFieldMap> MapaCarcacaLote;
  std::unique_ptr<TFieldMap> MapaVinculoFornecedor;
  std::unique_ptr<TFieldMap> MapaLadoCarcaca;
};

// Builds the eight maps, in their fixed order, with every entry in order.
void BuildFieldMaps(TFieldMaps& maps);

// Releases the eight maps in the same order and clears their references; a
// cleared reference is skipped, so a second call does nothing.
void ReleaseFieldMaps(TFieldMaps& maps);

}  // namespace r10::fieldmaps
