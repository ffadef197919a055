/*
 * Fills a SQLite database with an invented slaughter day: companies, chambers, batches, carcasses
 * and their pH findings. `GeneratePlant` hands the work to a `PlantBuilder`, whose `Build` writes
 * the schema and then the tables inside one transaction, with the rows that others refer to first.
 * All random values come from a single generator seeded by the options, so adding, removing or
 * moving a draw changes the values drawn after it. Statistics are gathered along the way, and for
 * carcasses they cover the main line's day alone.
 */
#include "plantdb/Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "plantdb/PasswordHash.h"
#include "plantdb/Schema.h"
#include "plantdb/SqliteWriter.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"

namespace r10::plantdb {
namespace {

// Marsaglia's xorshift32: small, fast and the same on every machine.
class Random {
 public:
  // A state of zero would stay zero through every shift and xor, so a zero seed is replaced by a
  // fixed nonzero one.
  explicit Random(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // `n` must be positive, as zero would divide by zero. The result lies between 0 and n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  // 4294967296 is 2 to the 32nd, the size of the generator's range. A probability of 0 is never
  // met and 1 always is; either way one draw is used up.
  bool Chance(double probability) { return Next() < probability * 4294967296.0; }
  // Approximately normal: the sum of twelve uniforms.
  double Normal(double mean, double deviation) {
    // Twelve uniforms have a mean of 6 and a variance of 1, so subtracting 6 gives a standard
    // deviate. The result cannot lie more than six deviations away: mean 128 and deviation 9 stay
    // within 74 and 182. Each call uses twelve draws.
    double sum = 0;
    for (int i = 0; i < 12; ++i)
      sum += Next() / 4294967296.0;
    return mean + (sum - 6.0) * deviation;
  }

 private:
  std::uint32_t state_;
};

struct Destination {
  int Id;
  const char* Sigla;
  const char* Descricao;
  const char* Classe;  // traceability class; null for none
  // An empty value means there is no bound on that side.
  std::optional<double> Minimo, Limite, MinimoMaturado, LimiteMaturado;
  const char* Tipo;
  int Ativo;
  int Prioridade;

  // The small tolerance keeps a pH equal to a limit inside it despite binary rounding: 5.80 fits a
  // maximum of 5.80, while 5.81 does not. The matured limits are not consulted.
  bool Fits(double ph) const {
    return (!Minimo || ph >= *Minimo - 1e-9) && (!Limite || ph <= *Limite + 1e-9);
  }
};

// Markets a half carcass can be fit for, by pH. One destination has only a
// minimum, one only a maximum and one neither.
const std::array<Destination, 8> kDestinations = {{
    {1, "UE", "União Europeia", "A", 5.40, 5.80, 5.40, 6.00, "P", 1, 1},
    {2, "HL", "Cota Hilton", "A", 5.50, 5.80, 5.50, 5.95, "P", 1, 2},
    {3, "CHN", "China", "B", 5.40, 6.20, 5.40, 6.40, "P", 1, 3},
    {4, "RUS", "Rússia", "B", std::nullopt, 6.00, std::nullopt, 6.20, "P", 1, 4},
    {5, "MI", "Mercado Interno", "C", 5.30, std::nullopt, 5.30, std::nullopt, "P", 1, 5},
    {6, "ARA", "Países Árabes", "D", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "P", 1,
     6},
    {7, "GRX", "Graxaria", nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "G", 1,
     9},
    {8, "EUA", "Estados Unidos", "A", 5.40, 5.90, 5.40, 6.00, "P", 0, 7},
}};

// Batch markets and how often a batch is bought for each.
constexpr std::array<std::pair<int, int>, 5> kBatchMarkets = {
    {{1, 40}, {3, 25}, {5, 20}, {4, 10}, {6, 5}}};

// Ids are positions counted from 1, so `kDestinations` must stay in id order without gaps. An id
// outside the table throws.
const Destination& DestinationById(int id) {
  return kDestinations.at(static_cast<std::size_t>(id - 1));
}

// The best market a half carcass of this pH is fit for, by priority.
const Destination& BestFit(double ph) {
  // Returns the first match in table order, so the active rows have to be listed by rising
  // priority. With the present limits a pH of 5.85 gives CHN, 5.20 gives RUS and 6.50 gives MI.
  for (const Destination& d : kDestinations) {
    if (d.Ativo == 1 && d.Classe != nullptr && d.Fits(ph)) return d;
  }
  return DestinationById(7);
}

// `Anomalies` writes the codes "08" and "06" as literals, so those two must remain in the table.
constexpr std::array<std::pair<const char*, const char*>, 12> kReasons = {{
    {"01", "pH acima do limite do mercado"},
    {"02", "Hematoma"},
    {"03", "Contaminação fecal"},
    {"04", "Contaminação biliar"},
    {"05", "Contusão profunda"},
    {"06", "Abscesso"},
    {"07", "Fratura"},
    {"08", "Carne escura (DFD)"},
    {"09", "Gordura amarela"},
    {"10", "Cisticercose calcificada"},
    {"11", "Falha de sangria"},
    {"12", "Temperatura acima do limite"},
}};
// Codes the floor records that the reasons table does not know.
constexpr std::array<const char*, 2> kUnknownReasons = {"99", "X1"};

// Rows get ids 1 to 4 from their position, and `Carcass` draws from that range with a literal 4. A
// new entry is not drawn until that number changes too.
constexpr std::array<const char*, 4> kAges = {"0 a 12 meses", "12 a 24 meses", "24 a 36 meses",
                                              "acima de 36 meses"};
// Ids 1 to 5 by position. `NewBatch` and `Carcass` draw them with a literal 5, which must follow
// the size of this table.
constexpr std::array<const char*, 5> kFinishes = {"Magra", "Escassa", "Mediana", "Uniforme",
                                                  "Excessiva"};
constexpr std::array<const char*, 8> kOwners = {
    "AGROPECUÁRIA SÃO JOÃO LTDA",  "JOSÉ CARLOS DE OLIVEIRA", "MARIA APARECIDA FERREIRA",
    "FAZENDAS REUNIDAS BOA VISTA", "ANTÔNIO PEREIRA NETO",    "PECUÁRIA TRÊS IRMÃOS S.A.",
    "LUIZ HENRIQUE BARBOSA",       "CONCEIÇÃO RIBEIRO ALVES"};
constexpr std::array<std::array<const char*, 3>, 6> kFarms = {{
    {"Fazenda Santa Rita", "Barretos", "SP"},
    {"Fazenda Água Limpa", "Colina", "SP"},
    {"Sítio Boa Esperança", "Guaíra", "SP"},
    {"Fazenda Três Marias", "Frutal", "MG"},
    {"Fazenda Paraíso", "Uberaba", "MG"},
    {"Estância Ipê", "Três Lagoas", "MS"},
}};

// `value` in decimal with leading zeros up to `width` digits.
std::string ZeroPadded(long value, int width) {
  // A value that is already longer is kept whole: 7 in width 2 gives "07", and 123 gives "123".
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return digits;
}

// Measurements are rounded before they are compared and stored, so the verdict is reached on the
// same two decimals that the row shows.
double Round2(double value) {
  return std::round(value * 100.0) / 100.0;
}

// Good for a single `Build`: the id counters and the statistics start at zero and are not reset.
// `GeneratePlant` makes a new builder for each call.
class PlantBuilder {
 public:
  PlantBuilder(sqlite3* db, const PlantOptions& options)
      : writer_(db), options_(options), random_(options.Seed) {}

  PlantStatistics Build(const PlantSecrets& secrets) {
    // Checked before the transaction opens, so a bad request writes nothing.
    if (options_.Carcasses < 1 || options_.Chambers < 1) {
      throw Error("O dia de abate precisa de ao menos uma carcaça e uma câmara.");
    }
    // An error in any step below leaves this scope without reaching `Commit`.
    Transaction transaction(writer_);
    writer_.Execute(SchemaScript());
    // The order matters from here on: `Chambers` sets the ids that `OtherCases` uses, and
    // `MainDay` draws before `OtherCases`, so the extra rows do not alter the main day's values.
    Security(secrets);
    Companies();
    ReferenceTables();
    Chambers();
    MainDay();
    OtherCases();
    transaction.Commit();
    return statistics_;
  }

 private:
  void Security(const PlantSecrets& secrets) {
    if (secrets.RolePassword.empty()) throw Error("A senha do papel KARVO_USER não foi informada.");
    // The password itself is not stored. The row keeps salt, hash and iteration count, the three
    // values a later check needs along with the typed password.
    const PasswordHash role = HashPassword(secrets.RolePassword);
    writer_.Insert(
        "PLANTDB.PAPEL", "NOME, SALT, HASH, ITERACOES",
        {std::string("KARVO_USER"), role.Salt, role.Hash, std::int64_t{role.Iterations}});
    for (const PlantUser& user : secrets.Users) {
      const PasswordHash hash = HashPassword(user.Password);
      writer_.Insert("PLANTDB.USUARIO", "NOME, SALT, HASH, ITERACOES",
                     {user.Name, hash.Salt, hash.Hash, std::int64_t{hash.Iterations}});
      // One row for each company; a user with an empty list gets a login row and no permission.
      for (const int company : user.Companies) {
        writer_.Insert("PLANTDB.PERMISSAO_EMPRESA", "USUARIO, CODIGO_EMPRESA",
                       {user.Name, std::int64_t{company}});
      }
    }
  }

  void Companies() {
    writer_.Insert("KARVO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF, LOGOTIPO",
                   {std::int64_t{1}, std::string("FRIGORÍFICO KARVO LTDA"), std::string("1234"),
                    std::string("Barretos"), std::string("SP"), CompanyLogoBmp()});
    // The second company has no logo and, further down, no checking note, so readers of these
    // tables meet null values.
    writer_.Insert("KARVO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF, LOGOTIPO",
                   {std::int64_t{2}, std::string("KARVO ALIMENTOS DO CENTRO-OESTE S.A."),
                    std::string("4321"), std::string("Três Lagoas"), std::string("MS"), Null{}});
    statistics_.Companies = 2;
    const char* lineColumns =
        "ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, TIPO_PROCESSO, SIF, LOCAL_PRODUCAO";
    // The main line has its own inspection number and site; the second line
    // of the other company has neither, so the company's stand in.
    writer_.Insert("KARVO_PCP.LINHA_PRODUCAO", lineColumns,
                   {std::int64_t{1}, std::int64_t{1}, std::string("ABATE BOVINOS"), std::int64_t{1},
                    std::string("M"), std::string("1234"), std::string("Barretos/SP - Unidade I")});
    writer_.Insert("KARVO_PCP.LINHA_PRODUCAO", lineColumns,
                   {std::int64_t{2}, std::int64_t{1}, std::string("DESOSSA"), std::int64_t{1},
                    std::string("D"), Null{}, Null{}});
    writer_.Insert("KARVO_PCP.LINHA_PRODUCAO", lineColumns,
                   {std::int64_t{3}, std::int64_t{1}, std::string("ABATE BOVINOS - LINHA 2"),
                    std::int64_t{0}, std::string("M"), Null{}, Null{}});
    writer_.Insert("KARVO_PCP.LINHA_PRODUCAO", lineColumns,
                   {std::int64_t{4}, std::int64_t{2}, std::string("ABATE MS"), std::int64_t{1},
                    std::string("M"), Null{}, Null{}});
    statistics_.Lines = 4;
    const char* parameterColumns =
        "CODIGO_EMPRESA, OBSERVACAO_CHECAGEM_PH, UTILIZA_DESCLASSIFICACAO_BANDA, "
        "DATA_EMISSAO_RELATORIO";
    writer_.Insert("KARVO_PEC.PARAMETROS", parameterColumns,
                   {std::int64_t{1},
                    std::string("Checagem de pH realizada a partir de 24 horas após o abate, na "
                                "região do contrafilé, com pHmetro calibrado no início do turno."),
                    std::int64_t{1}, std::int64_t{1}});
    writer_.Insert("KARVO_PEC.PARAMETROS", parameterColumns,
                   {std::int64_t{2}, Null{}, std::int64_t{0}, std::int64_t{0}});
    const char* entity = "ID_ENTIDADE, CODIGO_ENTIDADE, NOME";
    // Staff, with ids from 1, and cattle owners, with ids from 100, share one table, so the two
    // ranges must not meet.
    const std::array<const char*, 3> staff = {"JOÃO BATISTA DA SILVA", "ANA PAULA MENDES",
                                              "CARLOS EDUARDO SOUZA"};
    for (std::size_t i = 0; i < staff.size(); ++i) {
      writer_.Insert("KARVO_VEN.ENTIDADE", entity,
                     {static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(1000 + i),
                      std::string(staff[i])});
    }
    // `NewBatch` rebuilds these ids as 100 plus a random index, so the base must be the same in
    // both places.
    for (std::size_t i = 0; i < kOwners.size(); ++i) {
      writer_.Insert("KARVO_VEN.ENTIDADE", entity,
                     {static_cast<std::int64_t>(100 + i), static_cast<std::int64_t>(5000 + i),
                      std::string(kOwners[i])});
    }
    for (std::size_t i = 0; i < kFarms.size(); ++i) {
      writer_.Insert("KARVO_PEC.PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL, NOME, CIDADE, UF",
                     {static_cast<std::int64_t>(i + 1), std::string(kFarms[i][0]),
                      std::string(kFarms[i][1]), std::string(kFarms[i][2])});
    }
  }

  void ReferenceTables() {
    for (const Destination& d : kDestinations) {
      writer_.Insert("KARVO_PEC.DESTINO_ABATE",
                     "ID_DESTINO_ABATE, SIGLA, DESCRICAO, CLASSIFICACAO_RASTREABILIDADE, "
                     "MINIMO_PH, LIMITE_PH, "
                     "MINIMO_PH_MATURADO, LIMITE_PH_MATURADO, TIPO_DESTINO, ATIVO, PRIORIDADE",
                     {std::int64_t{d.Id}, std::string(d.Sigla), std::string(d.Descricao),
                      d.Classe ? Value(std::string(d.Classe)) : Value(Null{}), Maybe(d.Minimo),
                      Maybe(d.Limite), Maybe(d.MinimoMaturado), Maybe(d.LimiteMaturado),
                      std::string(d.Tipo), std::int64_t{d.Ativo}, std::int64_t{d.Prioridade}});
    }
    for (const auto& [code, description] : kReasons) {
      writer_.Insert("KARVO_PEC.MOTIVO_DESCLASSIFICACAO", "CODIGO, DESCRICAO",
                     {std::string(code), std::string(description)});
    }
    for (std::size_t i = 0; i < kAges.size(); ++i) {
      writer_.Insert("KARVO_PEC.IDADE", "ID_IDADE, DESCRICAO",
                     {static_cast<std::int64_t>(i + 1), std::string(kAges[i])});
    }
    for (std::size_t i = 0; i < kFinishes.size(); ++i) {
      writer_.Insert("KARVO_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA, DESCRICAO",
                     {static_cast<std::int64_t>(i + 1), std::string(kFinishes[i])});
    }
    const char* typing = "ID_TIPIFICACAO_GADO, DESCRICAO, GRAXARIA, MOTIVO_DESCLASSIFICACAO";
    // `Carcass` refers to these rows by number: 2 for a condemned animal and 1 for the others.
    writer_.Insert("KARVO_PEC.TIPIFICACAO_GADO", typing,
                   {std::int64_t{1}, std::string("NORMAL"), std::int64_t{0}, Null{}});
    writer_.Insert("KARVO_PEC.TIPIFICACAO_GADO", typing,
                   {std::int64_t{2}, std::string("CONDENADA"), std::int64_t{1},
                    std::string("CONDENAÇÃO TOTAL - GRAXARIA")});
  }

  void Chambers() {
    const char* columns = "ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, ATIVO, TIPO_CAMARA";
    const char* address = "ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO";
    writer_.Insert("KARVO_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO",
                   {std::int64_t{10}, std::int64_t{1}, std::string("EXPEDIÇÃO - BARRETOS")});
    writer_.Insert("KARVO_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO",
                   {std::int64_t{20}, std::int64_t{2}, std::string("EXPEDIÇÃO - TRÊS LAGOAS")});
    // Active chilling chambers of the main company, then an inactive one, a
    // freezing tunnel, and two chambers of the other company.
    for (int i = 1; i <= options_.Chambers; ++i) {
      writer_.Insert(
          "KARVO_MAT.CAMARA", columns,
          {std::int64_t{i}, std::int64_t{100 + i}, std::int64_t{i},
           "CÂMARA DE RESFRIAMENTO " + ZeroPadded(i, 2), std::int64_t{1}, std::string("C")});
      writer_.Insert(
          "KARVO_MAT.ENDERECO_ALMOXARIFADO", address,
          {std::int64_t{i}, std::int64_t{10}, std::int64_t{i}, "CÂMARA " + ZeroPadded(i, 2)});
    }
    // Ids continue after the regular chambers. With 6 of them, 7 is the inactive one, 8 the
    // tunnel, and 9 and 10 belong to the other company, which makes the total of 6 + 4 recorded at
    // the end.
    inactiveChamber_ = options_.Chambers + 1;
    tunnel_ = options_.Chambers + 2;
    otherCompanyChamber_ = options_.Chambers + 3;
    writer_.Insert("KARVO_MAT.CAMARA", columns,
                   {std::int64_t{inactiveChamber_}, std::int64_t{100 + inactiveChamber_},
                    std::int64_t{inactiveChamber_}, std::string("CÂMARA DESATIVADA"),
                    std::int64_t{0}, std::string("C")});
    writer_.Insert("KARVO_MAT.CAMARA", columns,
                   {std::int64_t{tunnel_}, std::int64_t{100 + tunnel_}, std::int64_t{tunnel_},
                    std::string("TÚNEL DE CONGELAMENTO"), std::int64_t{1}, std::string("T")});
    for (int i = 0; i < 2; ++i) {
      const int id = otherCompanyChamber_ + i;
      writer_.Insert("KARVO_MAT.CAMARA", columns,
                     {std::int64_t{id}, std::int64_t{200 + i + 1}, std::int64_t{i + 1},
                      "CÂMARA MS " + ZeroPadded(i + 1, 2), std::int64_t{1}, std::string("C")});
      writer_.Insert("KARVO_MAT.ENDERECO_ALMOXARIFADO", address,
                     {std::int64_t{id}, std::int64_t{20}, std::int64_t{id},
                      "CÂMARA MS " + ZeroPadded(i + 1, 2)});
    }
    for (const int id : {inactiveChamber_, tunnel_}) {
      writer_.Insert("KARVO_MAT.ENDERECO_ALMOXARIFADO", address,
                     {std::int64_t{id}, std::int64_t{10}, std::int64_t{id}, std::string("OUTRAS")});
    }
    statistics_.Chambers = options_.Chambers + 4;
  }

  // One batch bought by one cattle owner from one farm for one market.
  int NewBatch(int company, platform::TDateTime date, int sequence, int carcasses) {
    // One number serves as the id of the batch, of its purchase order and of its weighing, so the
    // three rows are always written together.
    const int id = ++lastBatch_;
    const int owner = random_.Below(static_cast<int>(kOwners.size()));
    const int farm = random_.Below(static_cast<int>(kFarms.size()));
    writer_.Insert("KARVO_PEC.ORDEM_COMPRA_GADO",
                   "ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_ENTIDADE_PECUARISTA, "
                   "ID_PROPRIEDADE_RURAL, DATA",
                   {std::int64_t{id}, std::int64_t{company}, std::int64_t{100 + owner},
                    std::int64_t{farm + 1}, date - 3});
    // A weighted choice. The weights add up to 100, so a pick from 0 to 99 always lands in an
    // entry. A pick of 50 passes the first weight of 40, leaves 10, and 10 is below 25, so market
    // 3 is taken. If the weights change, their sum must stay 100 or the leftover picks fall to the
    // first market.
    int pick = random_.Below(100);
    int market = kBatchMarkets[0].first;
    for (const auto& [destination, weight] : kBatchMarkets) {
      if (pick < weight) {
        market = destination;
        break;
      }
      pick -= weight;
    }
    // `Carcass` looks the market up here. For a batch that was never recorded the map would yield
    // 0, and `DestinationById` throws on that.
    batchMarket_[id] = market;
    writer_.Insert(
        "KARVO_PEC.LOTE_ABATE",
        "ID_LOTE_ABATE, SEQUENCIA, DATA, ID_ORDEM_COMPRA_GADO, ID_DESTINO_ABATE, QUANTIDADE",
        {std::int64_t{id}, std::int64_t{sequence}, date, std::int64_t{id}, std::int64_t{market},
         std::int64_t{carcasses}});
    // The batch's weighing: the report joins weighings on the batch alone.
    const double weight1 = Round2(random_.Normal(128.0, 9.0));
    // Derived from the first weight, so the two stay close: on average the second is 1.5 lower,
    // though it can come out higher.
    const double weight2 = Round2(weight1 - random_.Normal(1.5, 1.0));
    // The values in a braced list are evaluated from left to right, so the two quality draws keep
    // a fixed order. As plain function arguments they would not.
    writer_.Insert("KARVO_PEC.CARCACA_PESAGEM",
                   "ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2, ID_QUALIDADE_CARCACA, "
                   "ID_QUALIDADE_CARCACA_B",
                   {std::int64_t{id}, std::int64_t{id}, weight1, weight2,
                    std::int64_t{random_.Below(5) + 1}, std::int64_t{random_.Below(5) + 1}});
    ++statistics_.Batches;
    return id;
  }

  // What is needed after the row is written: `Carcass` links half carcasses through `Id`, and
  // `MainDay` builds the chamber's name from `Chamber`.
  struct Opening {
    int Id;
    int Line;
    int Chamber;
    bool Maturacao;
  };

  Opening NewOpening(int line, int chamber, platform::TDateTime date, int order, bool maturacao) {
    const int id = ++lastOpening_;
    // Dates count in days, so 0.30 is 07:12, 0.025 is 36 minutes and 1440 is the minutes in a day.
    // The random part is at most 29 minutes, less than the step, so closings follow `order`: the
    // first is at 07:41 at the latest and the second at 07:48 at the earliest.
    const platform::TDateTime closing = date + 0.30 + order * 0.025 + random_.Below(30) / 1440.0;
    // The chamber stays closed for 20 h 24 min plus up to 239 minutes.
    const platform::TDateTime opening = closing + 0.85 + random_.Below(240) / 1440.0;
    // Every third opening names employee 99, who has no row in the entity table: orders 0, 1, 2
    // and 3 give 1, 2, 99 and 1. Collection runs from 60 to 18 minutes before the opening, and
    // release follows 30 minutes after it.
    writer_.Insert(
        "KARVO_PEC.HISTORICO_ABERTURA_CAMARA",
        "ID_HISTORICO_ABERTURA_CAMARA, ID_LINHA_PRODUCAO, ID_CAMARA, ID_ENTIDADE_FUNCIONARIO, "
        "DATA_ABATE, DATA_FECHAMENTO_CAMARA, DATA_ABERTURA_CAMARA, SEQUENCIA_FECHAMENTO, "
        "SEQUENCIA_ABERTURA, MATURACAO, DATA_INICIO_COLETA, DATA_FIM_COLETA, LIBERADA, "
        "DATA_LIBERACAO, USUARIO_LIBERACAO, TEMPERATURA_ABERTURA, USUARIO_FECHAMENTO_CAMARA, "
        "USUARIO_ABERTURA_CAMARA, ID_DESTINO_ABATE, TEMPERATURA_FECHAMENTO, "
        "DESATIVAR_MATURACAO_MOTIVO",
        {std::int64_t{id},
         std::int64_t{line},
         std::int64_t{chamber},
         std::int64_t{order % 3 == 2 ? 99 : order % 3 + 1},
         date,
         closing,
         opening,
         std::int64_t{order + 1},
         std::int64_t{order + 1},
         std::int64_t{maturacao ? 1 : 0},
         opening - 1.0 / 24,
         opening - 0.3 / 24,
         std::int64_t{1},
         opening + 0.5 / 24,
         std::string("QUALIDADE1"),
         Round2(random_.Normal(4.5, 1.0)),
         std::string("OPERADOR1"),
         std::string("OPERADOR2"),
         Null{},
         Round2(random_.Normal(12.0, 2.0)),
         Null{}});
    ++statistics_.Openings;
    return {id, line, chamber, maturacao};
  }

  // A slaughtered animal: its record, its two half carcasses in `opening`,
  // and the anomalies recorded on them.
  void Carcass(const Opening& opening, int company, int batch, int sequence, bool counted,
               const std::string& chamberName) {
    const int record = ++lastRecord_;
    const Destination& market = DestinationById(batchMarket_[batch]);
    // Most carcasses acidify normally; a few stay dark, firm and dry.
    const bool dark = random_.Chance(0.06);
    // The rounded value is clamped to 5.10 to 7.00. The second half starts from the first and
    // differs by a small deviation, so the halves of one animal are alike yet can fall on
    // different sides of a limit.
    const double ph1 = std::clamp(
        Round2(dark ? random_.Normal(6.35, 0.20) : random_.Normal(5.68, 0.14)), 5.10, 7.00);
    const double ph2 = std::clamp(Round2(ph1 + random_.Normal(0.0, 0.05)), 5.10, 7.00);
    const bool condemned = random_.Chance(0.005);
    // The batch's own market is tried first, even when another has a better priority; `BestFit` is
    // asked only when the pH rules it out.
    const Destination& fit1 = market.Fits(ph1) ? market : BestFit(ph1);
    const Destination& fit2 = market.Fits(ph2) ? market : BestFit(ph2);
    const bool fits = market.Fits(ph1) && market.Fits(ph2) && !condemned;
    // Each value is stored only where it departs from the one before it: the first half from the
    // batch's market, the second from the first half. For a batch of market 1, pH 5.85 and 5.80
    // give 3 and 1; 5.85 twice gives 3 and null; 5.70 and 5.85 give null and 3.
    std::optional<std::int64_t> destination1;
    std::optional<std::int64_t> destination2;
    if (fit1.Id != market.Id) destination1 = fit1.Id;
    if (fit2.Id != fit1.Id) destination2 = fit2.Id;

    // About one animal in ten has no identification row and keeps a null reference. The number is
    // "105" followed by twelve digits, and record 1 gives 105000350000007. The step of 7 per
    // record keeps the numbers distinct.
    std::optional<std::int64_t> day;
    if (!random_.Chance(0.1)) {
      day = ++lastDay_;
      writer_.Insert("KARVO_PEC.DIA", "ID_DIA, NUMERO_DIA",
                     {*day, "105" + ZeroPadded(350000000L + record * 7L, 12)});
    }
    // About 55% are M, 43% F and the remaining 2% are stored as null. The second draw is made only
    // when the first fails, so the number of draws varies from animal to animal.
    const char* sex = random_.Chance(0.55) ? "M" : (random_.Chance(0.95) ? "F" : "");
    // The result is CD for a condemned animal, EX when both halves fit the batch's market and NC
    // when at least one does not.
    writer_.Insert(
        "KARVO_PEC.REGISTRO_ABATE",
        "ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, ID_DIA, "
        "ID_IDADE, SEXO, ID_QUALIDADE, ID_QUALIDADE_B, ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO, "
        "PROCEDENCIA_PH, PROCEDENCIA_PH_B",
        {std::int64_t{record}, std::int64_t{company}, std::int64_t{batch}, std::int64_t{sequence},
         "BRC " + ZeroPadded(100000L + record, 6), Maybe(day), std::int64_t{random_.Below(4) + 1},
         *sex == '\0' ? Value(Null{}) : Value(std::string(sex)), std::int64_t{random_.Below(5) + 1},
         std::int64_t{random_.Below(5) + 1}, std::int64_t{condemned ? 2 : 1},
         std::string(condemned ? "CD" : (fits ? "EX" : "NC")), Maybe(destination1),
         Maybe(destination2)});
    // Unlike the animal's record, each half's row holds its final destination even when it equals
    // the batch's market.
    const std::array<double, 2> ph = {ph1, ph2};
    const std::array<int, 2> destinations = {fit1.Id, fit2.Id};
    for (int band = 1; band <= 2; ++band) {
      // Condemnation makes both halves NC whatever their pH, while their destinations still follow
      // the pH.
      const bool own = market.Fits(ph[band - 1]) && !condemned;
      writer_.Insert("KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
                     "ID_HISTORICO_ABERTURA_CAMARA_ITEM, ID_HISTORICO_ABERTURA_CAMARA, "
                     "ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO, "
                     "ID_DESTINO_ABATE",
                     {std::int64_t{++lastItem_}, std::int64_t{opening.Id}, std::int64_t{record},
                      std::int64_t{band}, ph[band - 1], std::string(own ? "EX" : "NC"),
                      std::int64_t{destinations[band - 1]}});
      if (counted) {
        ++statistics_.HalfCarcasses;
        ++statistics_.HalfCarcassesByChamber[chamberName];
        if (!own) ++statistics_.NonConforming;
      }
      // The dark meat finding is forced on half A alone; half B gets random findings.
      Anomalies(record, band == 1 ? "A" : "B", dark && band == 1, counted);
    }
    if (counted) ++statistics_.Carcasses;
  }

  void Anomalies(int record, const char* band, bool darkMeat, bool counted) {
    // Gives 0 to 4 findings: one for dark meat plus, in 7% of the calls, one to three more.
    int count = darkMeat ? 1 : 0;
    if (random_.Chance(0.07)) count += 1 + random_.Below(3);
    for (int i = 0; i < count; ++i) {
      std::string code;
      // The forced finding takes the first place and uses no draw for its code. The later ones may
      // repeat any reason, "08" included.
      if (i == 0 && darkMeat) {
        code = "08";
      } else if (random_.Chance(0.03)) {
        code = kUnknownReasons[static_cast<std::size_t>(random_.Below(2))];
        if (counted) ++statistics_.UnknownReasonAnomalies;
      } else {
        code = kReasons[static_cast<std::size_t>(random_.Below(static_cast<int>(kReasons.size())))]
                   .first;
      }
      writer_.Insert("KARVO_PEC.HISTORICO_ANOMALIA",
                     "ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, "
                     "CODIGO_MOTIVO",
                     {std::int64_t{++lastAnomaly_}, std::int64_t{record}, std::string("PH"),
                      std::string(band), code});
      if (counted) ++statistics_.Anomalies;
    }
    // Findings of other control points never reach the pH register.
    if (random_.Chance(0.02)) {
      // This row uses an anomaly id but is left out of the statistics, as these count the findings
      // recorded at "PH".
      writer_.Insert("KARVO_PEC.HISTORICO_ANOMALIA",
                     "ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, "
                     "CODIGO_MOTIVO",
                     {std::int64_t{++lastAnomaly_}, std::int64_t{record}, std::string("VISCERA"),
                      std::string(band), std::string("06")});
    }
  }

  // The main line's day: carcasses in slaughter order, batch after batch,
  // filling the chambers in turn; the last chamber is opened twice.
  void MainDay() {
    const int carcasses = options_.Carcasses;
    // Without a requested number there is one batch for every 40 carcasses, and at least one.
    const int batches = options_.Batches > 0 ? options_.Batches : std::max(1, carcasses / 40);
    const int chambers = options_.Chambers;
    std::vector<Opening> openings;
    for (int c = 1; c <= chambers; ++c) {
      // Chambers 3, 7, 11 and so on are opened as maturing. All openings are made before the first
      // batch, so `openings` has stopped growing when references into it are taken below.
      openings.push_back(NewOpening(1, c, options_.SlaughterDate, c - 1, c % 4 == 3));
    }
    openings.push_back(NewOpening(1, chambers, options_.SlaughterDate, chambers, false));
    // Rounded up, so the last batch takes the remainder: 100 carcasses in 3 batches give 34, 34
    // and 32. The rounding can also yield fewer batches than requested: 10 carcasses in 6 batches
    // become 5 batches of 2.
    const int perBatch = (carcasses + batches - 1) / batches;
    int batch = 0;
    int batchSequence = 0;
    for (int i = 0; i < carcasses; ++i) {
      if (i % perBatch == 0) {
        batch =
            NewBatch(1, options_.SlaughterDate, ++batchSequence, std::min(perBatch, carcasses - i));
      }
      // Spreads the carcasses evenly and in order. With 100 carcasses and 5 openings, 0 to 19 go
      // to slot 0, 20 starts slot 1 and 99 falls in slot 4. As `i` is below `carcasses`, the slot
      // stays inside the vector; with fewer carcasses than openings, some openings stay empty.
      const std::size_t slot =
          static_cast<std::size_t>(i) * openings.size() / static_cast<std::size_t>(carcasses);
      const Opening& opening = openings[slot];
      // The name is the key of the totals by chamber, so both openings of the last chamber add to
      // one total. Its wording must match the description written by `Chambers`.
      Carcass(opening, 1, batch, i + 1, true,
              std::to_string(opening.Chamber) + " - CÂMARA DE RESFRIAMENTO " +
                  ZeroPadded(opening.Chamber, 2));
    }
  }

  // Rows the report must leave out: another line's day, the day before, an
  // inactive chamber and a freezing tunnel.
  void OtherCases() {
    // Passes false for `counted` and an empty name, so these carcasses and their anomalies stay
    // out of the statistics; their batches and openings are still counted there. Adding 900 to the
    // opening's id gives each batch its own sequence number.
    const auto fill = [&](const Opening& opening, int company, platform::TDateTime date,
                          int firstSequence, int count) {
      const int batch = NewBatch(company, date, 900 + opening.Id, count);
      for (int i = 0; i < count; ++i)
        Carcass(opening, company, batch, firstSequence + i, false, {});
    };
    const platform::TDateTime day = options_.SlaughterDate;
    // The two groups of the other company number their animals 1 to 20 and 21 to 40, as one
    // continuous day.
    fill(NewOpening(4, otherCompanyChamber_, day, 0, false), 2, day, 1, 20);
    fill(NewOpening(4, otherCompanyChamber_ + 1, day, 1, true), 2, day, 21, 20);
    fill(NewOpening(1, 1, day - 1, 0, false), 1, day - 1, 1, 10);
    // Sequences start at 90001 and 90101, well above the main day's, which start at 1 on the same
    // date and company.
    fill(NewOpening(1, inactiveChamber_, day, options_.Chambers + 1, false), 1, day, 90001, 5);
    fill(NewOpening(1, tunnel_, day, options_.Chambers + 2, false), 1, day, 90101, 5);
  }

  SqliteWriter writer_;
  // A reference, so the caller's options must outlive the builder. They do in `GeneratePlant`,
  // where the builder ends with the statement that creates it.
  const PlantOptions& options_;
  Random random_;
  PlantStatistics statistics_;
  std::map<int, int> batchMarket_;
  int inactiveChamber_ = 0;
  int tunnel_ = 0;
  int otherCompanyChamber_ = 0;
  // Last id given out per table. They are raised before use, so ids start at 1.
  int lastBatch_ = 0;
  int lastOpening_ = 0;
  int lastRecord_ = 0;
  int lastItem_ = 0;
  int lastDay_ = 0;
  int lastAnomaly_ = 0;
};

}  // namespace

PlantStatistics GeneratePlant(sqlite3* db, const PlantOptions& options,
                              const PlantSecrets& secrets) {
  return PlantBuilder(db, options).Build(secrets);
}

// Builds an uncompressed 24-bit BMP in memory: 54 bytes of headers and 288 x 48 = 13824 bytes of
// pixels, 13878 in all.
std::vector<std::uint8_t> CompanyLogoBmp() {
  // A 96 x 48 emblem: a navy field with a white band and a red bar.
  constexpr int kWidth = 96;
  constexpr int kHeight = 48;
  // BMP rows must fill whole groups of 4 bytes. 288 does, so no padding is written; a width such
  // as 97 would need it.
  const int stride = kWidth * 3;  // already a multiple of 4
  std::vector<std::uint8_t> file;
  // Low byte first, as the format requires: 0x1234 is written as 34 12.
  const auto put16 = [&](std::uint32_t v) {
    file.push_back(static_cast<std::uint8_t>(v));
    file.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * kHeight);
  file.push_back('B');
  file.push_back('M');
  put32(54 + pixels);
  put32(0);
  put32(54);
  put32(40);
  put32(kWidth);
  put32(kHeight);
  put16(1);
  put16(24);
  put32(0);
  put32(pixels);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int row = 0; row < kHeight; ++row) {  // bottom-up
    // The file stores the bottom row first, so row 0 is y = 47, and the design below can be read
    // from the top.
    const int y = kHeight - 1 - row;
    for (int x = 0; x < kWidth; ++x) {
      std::array<std::uint8_t, 3> rgb = {0x1F, 0x2A, 0x5C};  // navy
      // The later test wins: the white band covers y 18 to 29, and the red bar is painted over its
      // middle at y 22 to 25, leaving 12 pixels free at each side.
      if (y >= 18 && y < 30) rgb = {0xFF, 0xFF, 0xFF};
      if (y >= 22 && y < 26 && x >= 12 && x < 84) rgb = {0xC8, 0x10, 0x2E};
      // Pixels are stored as blue, green, red, the reverse of the array.
      file.push_back(rgb[2]);
      file.push_back(rgb[1]);
      file.push_back(rgb[0]);
    }
  }
  return file;
}

}  // namespace r10::plantdb
