// Every statement text the report sends parses, translates and prepares on
// the embedded engine, and the main ones answer a sample plant day.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "DbHarness.h"
#include "ReportStatements.h"
#include "db/DataSet.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::testing {
namespace {

// Runs the report's statements on the embedded engine, first checking that all of them translate,
// then that the main ones return the values expected from a sample plant day. SetUp builds and
// fills the tables and then sets the role, the language settings and company 12, because later
// statements depend on that session state. Tests bind the report's parameters through
// SetReportParams and pass lists through the scratch table under numbered keys. The expected
// figures follow from the sample rows, so a change to the fill changes them too.
class ReportStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreatePlantSchema(db.Native());
    // 80 half carcasses over two chamber openings make 40 for each, the number the item and total
    // checks build on.
    FillPlantDay(db.Native(), 80);
    Exec({"SET ROLE KARVO_USER IDENTIFIED BY ROLEPASSWORD2024ABCDEFGHIJKLMN"});
    Exec(kSetNlsParameters);
    // Exec binds no parameters, so this statement gets a query of its own.
    Query empresa(db.connection);
    empresa.SetSQL(kSetEmpresa);
    empresa.ParamByName("empresa").SetAsFloat(12);
    empresa.ExecSQL();
  }

  void Exec(const std::vector<std::string>& lines) {
    Query q(db.connection);
    q.SetSQL(lines);
    q.ExecSQL();
  }

  // Walks the parameters the statement really has, so one helper serves texts with different sets.
  // A name not listed here falls through to 0, which switches a list filter off; a new parameter
  // of another kind needs its own branch.
  void SetReportParams(Query& q, int situacao) {
    for (std::size_t i = 0; i < q.GetParams().Count(); ++i) {
      Param& p = q.GetParams()[i];
      // Upper case makes the comparison independent of how the statement spells the name.
      const std::string name = platform::UpperCase(p.Name());
      if (name == "ID_LINHA_PRODUCAO" || name == "ID_HISTORICO_ABERTURA_CAMARA" ||
          name == "ID_CAMARA") {
        p.SetAsFloat(1);
      } else if (name == "DATA_ABATE") {
        // Without a time part, the value is midnight of the sample day.
        p.SetAsDate(platform::EncodeDateTime({2024, 10, 7}));
      } else if (name == "SITUACAO") {
        p.SetAsInteger(situacao);
      } else {
        p.SetAsSmallInt(0);  // list flags
      }
    }
  }

  DbHarness db;
};

// EXPECT_NO_THROW lets the loop go on after a failure, so one run shows all the failing
// statements, named by the trace.
TEST_F(ReportStatementsTest, EveryStatementParsesTranslatesAndPrepares) {
  for (const NamedStatement& s : AllReportStatements()) {
    SCOPED_TRACE(s.Name);
    EXPECT_NO_THROW(db.Native().TranslatedText(JoinLines(s.Lines)));
  }
}

TEST_F(ReportStatementsTest, ProgramCommentAndMarkerLinesStayOutOfTheTranslation) {
  const std::string sql = db.Native().TranslatedText(JoinLines(kQRelatorio));
  EXPECT_EQ(sql.find("PRG#8431"), std::string::npos);
  // Shows that the statement itself is still there, so an empty translation could not pass.
  EXPECT_NE(sql.find("LEFT JOIN"), std::string::npos);
}

// One row comes back per chamber opening. The positions of columns 0 and 20 are checked as well as
// the names, so a shifted select list is noticed.
TEST_F(ReportStatementsTest, MainRowsCarryTheComputedColumns) {
  Query q(db.connection);
  q.SetSQL(kQRelatorio);
  SetReportParams(q, 2);
  DataSet rows(q);
  rows.Open();
  ASSERT_EQ(rows.RecordCount(), 2u);
  ASSERT_GE(rows.FieldCount(), 33u);
  EXPECT_EQ(rows.Fields(0).FieldName(), "ID_HISTORICO_ABERTURA_CAMARA");
  EXPECT_EQ(rows.Fields(20).FieldName(), "DESATIVAR_MATURACAO_MOTIVO");
  EXPECT_EQ(rows.FieldByName("DESCRICAO_CAMARA").AsString(), "1 - CAMARA 01");
  EXPECT_EQ(rows.FieldByName("SIF").AsString(),
            "Serviço de Inspeção Federal - SIF 1234 - Unidade 1");
  EXPECT_EQ(rows.FieldByName("USUARIO").AsString(), "REPORT_USER");
  // Hours are not carried over into days: a little over a day reads 24:50.
  EXPECT_EQ(rows.FieldByName("TOTAL_HORAS").AsString(), "24:50");
  EXPECT_EQ(rows.FieldByName("DESC_MATURACA").AsString(), "SEM MATURAÇÃO");
  EXPECT_EQ(rows.FieldByName("SITUACAO_FILTRO").AsString(), "Todas");
  EXPECT_EQ(rows.FieldByName("NOME_ENTIDADE").AsString(), "MARIA OPERADORA");
  // 40 half carcasses of chamber 1 in the selection: 20 carcasses.
  EXPECT_DOUBLE_EQ(rows.FieldByName("TOTAL_CABECAS_CAMARA").AsFloat(), 20.0);
  EXPECT_EQ(rows.FieldByName("DATA_ABATE").DataType(), FieldType::TimeStamp);
  rows.Next();
  EXPECT_EQ(rows.FieldByName("DESC_MATURACA").AsString(), "MATURAÇÃO");
}

TEST_F(ReportStatementsTest, ListFiltersApplyOnlyWhenTheirFlagIsOne) {
  // Empties the key first, so the list holds just the given value. Text goes to the CARACTER
  // column and anything else to NUMERO.
  auto fill = [&](int key, const Variant& value) {
    Query clear(db.connection);
    clear.SetSQL(kLimpaClausulaIn);
    clear.ParamByName("Chave").SetAsInteger(key);
    clear.ExecSQL();
    Query insert(db.connection);
    insert.SetSQL(value.IsText() ? kInsereClausulaInCaracter : kInsereClausulaInNumero);
    insert.ParamByName("CHAVE").SetAsInteger(key);
    insert.ParamByName("DADOS").SetValue(value);
    insert.ExecSQL();
  };
  Query q(db.connection);
  q.SetSQL(kQRelatorio);
  // Rebinding through SetReportParams puts all flags back to 0, so a flag from the previous call
  // does not linger. A null flag counts the rows with the filters off.
  auto count = [&](const char* flag) {
    q.Close();
    SetReportParams(q, 2);
    if (flag) q.ParamByName(flag).SetAsSmallInt(1);
    q.Open();
    return q.RecordCount();
  };
  fill(4, Variant::Integer(2));  // a batch of nobody
  // The list is filled, but with its flag at 0 both rows stay.
  EXPECT_EQ(count(nullptr), 2u);
  EXPECT_EQ(count("FILTRARLOTE"), 0u);
  fill(4, Variant::Integer(1));
  EXPECT_EQ(count("FILTRARLOTE"), 2u);
  fill(3, Variant::UString("UE"));  // every carcass is under MI
  EXPECT_EQ(count("FILTRARPROCEDENCIA"), 0u);
  fill(3, Variant::UString("MI"));
  EXPECT_EQ(count("FILTRARPROCEDENCIA"), 2u);
  // The list takes 102, not the 2 shown in the chamber's description, and leaves one of the two
  // rows.
  fill(2, Variant::Integer(102));
  EXPECT_EQ(count("FILTRARCAMARA"), 1u);
  EXPECT_EQ(q.FieldByName("DESCRICAO_CAMARA").AsString(), "2 - CAMARA 02");
}

// Oracle names a column without an alias after its expression, in upper case and without spaces,
// and the engine has to offer the same name.
TEST_F(ReportStatementsTest, ItemRowsKnowTheUnnamedAnalyticColumnByOraclesName) {
  Query q(db.connection);
  q.SetSQL(kQRelatorioItem);
  SetReportParams(q, 2);
  q.Open();
  // Half of the 80 half carcasses, those of opening 1.
  EXPECT_EQ(q.RecordCount(), 40u);
  EXPECT_NE(q.FindField("MAX(T.LOTE)OVER(PARTITIONBYT.LOTE,T.SEQUENCIAL,T.BANDAORDERBYT.LOTE,"
                        "T.SEQUENCIAL,T.BANDA)"),
            nullptr);
  EXPECT_EQ(q.FieldByName("BANDA").AsString(), "A");
  EXPECT_EQ(q.FieldByName("SEXO").AsString(), "FÊMEA");
  EXPECT_DOUBLE_EQ(q.FieldByName("PESO_TOTAL").AsFloat(), 238.75);
  EXPECT_EQ(q.FieldByName("STATUS").AsString(), "DESTINO 2 A");
}

TEST_F(ReportStatementsTest, SituationFiltersTheItems) {
  Query q(db.connection);
  q.SetSQL(kQLotes);
  // Indexed by the situation: 0, 1 and 2 all find the one sample batch.
  const std::size_t expected[] = {1, 1, 1};
  for (int situacao = 0; situacao <= 2; ++situacao) {
    q.Close();
    SetReportParams(q, situacao);
    q.Open();
    EXPECT_EQ(q.RecordCount(), expected[situacao]) << situacao;
  }
  Query total(db.connection);
  total.SetSQL(kQTotal);
  SetReportParams(total, 1);
  total.Open();
  ASSERT_GE(total.RecordCount(), 1u);
  EXPECT_EQ(total.FieldByName("SITUACAO").AsString(), "Número de Carcaças Aprovadas:");
}

// The legend depends on a row in the scratch table, so one is inserted under key 5 before it
// opens. The comma in 5,50 comes from the session's number settings.
TEST_F(ReportStatementsTest, LegendReadsTheScratchKeyAndFormatsThePhRange) {
  Query insert(db.connection);
  insert.SetSQL(kInsereClausulaQtde);
  insert.ParamByName("CHAVE").SetAsInteger(5);
  insert.ParamByName("HABILITACAO").SetAsString("MI");
  insert.ParamByName("QTDE").SetAsFloat(1);
  insert.ExecSQL();
  Query q(db.connection);
  q.SetSQL(kQLegenda);
  q.ParamByName("ID_CAMARA").SetAsFloat(1);
  q.ParamByName("ID_HISTORICO_ABERTURA_CAMARA").SetAsFloat(1);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  // Only a minimum: ">= " and the number.
  EXPECT_EQ(q.FieldByName("PH").AsString(), ">= 5,50");
  EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "MI - Mercado Interno");
  EXPECT_EQ(q.FieldByName("DESCRICAO_PH").AsString(), "pH Aceito");
}

TEST_F(ReportStatementsTest, ServerRoutinesAnswer) {
  Query clock(db.connection);
  clock.SetSQL(kDataHoraServidor);
  clock.Open();
  // The driver's clock is fixed, so the comparison can be exact.
  EXPECT_EQ(clock.FieldByName("Data").AsDateTime(), FixedNow());
  EXPECT_EQ(clock.FieldByName("Data").DataType(), FieldType::TimeStamp);

  Query logo(db.connection);
  logo.SetSQL(kLogotipoEmpresa);
  logo.Open();
  // The row must exist even though its logo is null, which shows that the company set in SetUp
  // reached the filter.
  ASSERT_EQ(logo.RecordCount(), 1u);
  EXPECT_TRUE(logo.FieldByName("LOGOTIPO").IsNull());

  Query insert(db.connection);
  insert.SetSQL(kInsereClausulaInData);
  insert.ParamByName("CHAVE").SetAsInteger(9);
  insert.ParamByName("DADOS").SetAsDateTime(FixedNow());
  insert.ExecSQL();
  Query clear(db.connection);
  clear.SetSQL(kLimpaClausulaIn);
  clear.ParamByName("Chave").SetAsInteger(9);
  // ExecSQL returns the number of rows affected; 1 confirms that the dated row was stored under
  // key 9.
  EXPECT_EQ(clear.ExecSQL(), 1);

  Query lines(db.connection);
  lines.SetSQL(kQLinhaProducao);
  lines.Open();
  ASSERT_EQ(lines.RecordCount(), 1u);
  EXPECT_EQ(lines.FieldByName("campo_ordem").AsInteger(), 1);
}

TEST_F(ReportStatementsTest, WrappedLookupsSearchWithinTheCallersStatement) {
  Query q(db.connection);
  q.SetSQL(MultiChoiceWrapped(kLookupDestinos));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0u);  // no description holds "o'brien"
  // The new text is set on a query that is still open, without a Close in between.
  q.SetSQL(MultiChoiceBase(kLookupDestinos));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2u);
  // Quoted aliases keep their case and accents, while the unquoted ATIVO comes back in upper case.
  EXPECT_EQ(q.FieldNames(), (std::vector<std::string>{"SEL", "Destino", "Descrição", "ATIVO"}));
  q.SetSQL(MultiChoiceBase(kLookupLotes));
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("Propriedade Rural").AsString(),
            "( 1 )JOÃO DA SILVA - FAZENDA BOA VISTA");
  q.SetSQL(MultiChoiceBase(kLookupCamaras));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0u);  // no warehouse address points to a chamber
}

}  // namespace
}  // namespace r10::db::testing
