// The report's statement texts, exactly as the report sends them: one
// constant per statement, one string per line. The lookup statements carry a
// sample company (12) and date (07/10/2024) where the form writes its own;
// the dialogs' wrapped forms surround a sample caller statement the way the
// dialogs do.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace r10::db::testing {

// ---- session set-up and server routines ----
inline const std::vector<std::string> kSetRole = {
    "SET ROLE KARVO_USER IDENTIFIED BY ROLEPASSWORD2024ABCDEFGHIJKLMN"};
inline const std::vector<std::string> kSetNlsParameters = {"BEGIN KARVO.SET_NLS_PARAMETERS; END;"};
inline const std::vector<std::string> kSetEmpresa = {
    "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;"};
inline const std::vector<std::string> kLogotipoEmpresa = {
    "SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA",
    " WHERE CODIGO_EMPRESA = KARVO.PKG_KARVO.GET_EMPRESA"};
inline const std::vector<std::string> kDataHoraServidor = {"SELECT SYSDATE \"Data\" FROM DUAL"};
inline const std::vector<std::string> kLimpaClausulaIn = {
    "DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave"};
inline const std::vector<std::string> kInsereClausulaInNumero = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"};
inline const std::vector<std::string> kInsereClausulaInData = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "DATA )", "VALUES ( :CHAVE , :DADOS )"};
inline const std::vector<std::string> kInsereClausulaInCaracter = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , ", "CARACTER ) ", "VALUES ( :CHAVE , :DADOS )"};

// ---- parameter form ----
inline const std::vector<std::string> kDataEmissaoRelatorio = {
    "select data_emissao_relatorio", "  from karvo_pec.parametros",
    "  where codigo_empresa = :codigo_empresa"};
inline const std::string kLookupDestinos =
    "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.ativo "
    "from karvo_pec.destino_abate d "
    "where d.tipo_destino = 'P' "
    "and not exists (select 1 from karvo.clausula_in c where c.chave = 3 and c.caracter = d.sigla) "
    "order by prioridade";
inline const std::string kLookupLotes =
    "select 0 SEL, l.sequencia \"Sequência\", "
    "'( '||l.sequencia||' )'||karvo_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - "
    "'||karvo_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade Rural\" "
    "from karvo_pec.lote_abate l, karvo_pec.ordem_compra_gado o "
    "where l.id_ordem_compra_gado = o.id_ordem_compra_gado "
    "and o.codigo_empresa = 12 "
    "and l.data = '07/10/2024' "
    "and not exists (select 1 from karvo.clausula_in c where c.chave = 4 and c.numero = "
    "l.sequencia) "
    "order by l.sequencia";
inline const std::string kLookupCamaras =
    "SELECT 0 SEL, C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.ATIVO "
    "FROM KARVO_MAT.CAMARA C "
    "WHERE C.TIPO_CAMARA = 'C' "
    "AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN C WHERE C.CHAVE = 1) "
    "AND EXISTS (SELECT 1 FROM KARVO_MAT.ENDERECO_ALMOXARIFADO E ,KARVO_MAT.ALMOXARIFADO A "
    "WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 12 "
    "AND E.ID_CAMARA = C.ID_CAMARA) "
    "AND EXISTS (SELECT 1 FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H "
    "WHERE H.ID_CAMARA = C.ID_CAMARA AND H.DATA_ABATE = '07/10/2024') "
    "ORDER BY C.CODIGO_CAMARA ASC";

// ---- report data sets ----
inline const std::vector<std::string> kQLinhaProducao = {
    "select /*PRG#8431*/ *",
    "from(",
    "select l.id_linha_producao,",
    "l.codigo_empresa,",
    "l.descricao descricao,",
    "decode(l.codigo_empresa, KARVO.PKG_KARVO.Get_Empresa, 1, 2) campo_ordem",
    "from karvo_pcp.linha_producao l,",
    "karvo_fis.empresa e",
    "where l.codigo_empresa = e.codigo_empresa",
    "AND l.Ativa=1",
    "AND KARVO.PERMISSAO_EMPRESA( e.codigo_empresa) = 1",
    "AND l.tipo_processo = 'M'",
    ")order by campo_ordem, descricao",
};

inline const std::vector<std::string> kQRelatorio = {
    "SELECT * /*PRG#8431*/ FROM (",
    "SELECT DISTINCT H.*,",
    "'Serviço de Inspeção Federal - '||CASE WHEN (NOT (L.SIF IS NULL)) AND (NOT (L.LOCAL_PRODUCAO "
    "IS NULL)) THEN",
    "L.SIF||' - '||L.LOCAL_PRODUCAO",
    "ELSE (EMP.SIF||' - '|| NVL(L.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF,",
    "L.DESCRICAO DESCRICAO_LINHA,",
    "C.CODIGO_CAMARA,",
    "C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,",
    "E.CODIGO_ENTIDADE,",
    "E.NOME NOME_ENTIDADE,",
    "TRIM(USER) USUARIO,",
    "REPLACE( TO_CHAR(KARVO.HORAS(KARVO.DIFERENCA_DATA_HORA(H.DATA_ABERTURA_CAMARA, "
    "H.DATA_FECHAMENTO_CAMARA)) , 'FM999900D00') , ',', ':' ) TOTAL_HORAS,",
    "DECODE(H.MATURACAO,1,'MATURAÇÃO','SEM MATURAÇÃO') DESC_MATURACA,",
    "DECODE(:SITUACAO,0,'Conforme',DECODE(:SITUACAO,1,'Não Conforme','Todas')) SITUACAO_FILTRO,",
    "P.OBSERVACAO_CHECAGEM_PH,",
    "(COUNT(*) OVER(PARTITION BY C.DESCRICAO ORDER BY C.DESCRICAO))/2 TOTAL_CABECAS_CAMARA",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE LO,",
    "KARVO_PEC.DESTINO_ABATE DA,",
    "KARVO_PEC.PARAMETROS P,",
    "KARVO_PCP.LINHA_PRODUCAO L,",
    "KARVO_MAT.CAMARA C,",
    "KARVO_FIS.EMPRESA EMP,",
    "KARVO_VEN.ENTIDADE E",
    "WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO",
    "AND H.ID_CAMARA = C.ID_CAMARA",
    "AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)",
    "AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA",
    "AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA",
    "AND DA.ID_DESTINO_ABATE             = NVL(R.PROCEDENCIA_PH, LO.ID_DESTINO_ABATE)",
    "AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO",
    "AND H.DATA_ABATE = :DATA_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE",
    "AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA",
    "AND C.ATIVO = 1",
    "AND C.TIPO_CAMARA = 'C'",
    "AND (((:FILTRARCAMARA = 1) AND",
    "(C.CODIGO_CAMARA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2))) OR",
    "(:FILTRARCAMARA = 0))",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(LO.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    ")",
    "ORDER BY DESCRICAO_CAMARA",
};

inline const std::vector<std::string> kQRelatorioItem = {
    "SELECT /*PRG#8431*/ DISTINCT T.*,",
    "MAX(T.LOTE) OVER(PARTITION BY T.LOTE, T.SEQUENCIAL, T.BANDA ORDER BY T.LOTE, T.SEQUENCIAL, "
    "T.BANDA),",
    "COUNT(*) OVER(PARTITION BY DESCRICAO_CAMARA, STATUS ORDER BY DESCRICAO_CAMARA, STATUS) "
    "TOTAL_CABECAS",
    "FROM(",
    "SELECT",
    "H.ID_CAMARA,",
    "C.CODIGO_CAMARA,",
    "C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,",
    "X.LOTE,",
    "X.SEQUENCIAL,",
    "X.BANDA,",
    "X.NUMERO_DIA,",
    "X.VALOR_PH,",
    "X.STATUS1,",
    "X.STATUS2 STATUS,",
    "X.SEQUENCIA_ABATE,",
    "X.CLASSIFICACAO_RASTREABILIDADE,",
    "X.PROCEDENCIA,",
    "X.ANOMALIAS,",
    "X.IDADE,",
    "X.SEXO,",
    "SUM(X.PESO_BANDA) OVER(PARTITION BY X.LOTE, X.SEQUENCIAL, X.BANDA) PESO_BANDA,",
    "SUM(X.PESO_TOTAL) OVER(PARTITION BY X.LOTE, X.SEQUENCIAL, X.BANDA) PESO_TOTAL,",
    "X.ACABAMENTO,",
    "X.QUALIDADE_BANDA_A,",
    "X.QUALIDADE_BANDA_B",
    "FROM(",
    "SELECT I.ID_HISTORICO_ABERTURA_CAMARA,",
    "L.SEQUENCIA NUMERO_LOTE,",
    "R.SEQUENCIA_ABATE SEQUENCIAL,",
    "DECODE(I.BANDA,1,'A','B') BANDA,",
    "I.VALOR_PH,",
    "i.resultado_classificacao  STATUS1,",
    "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_"
    "DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , "
    "DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,",
    "L.SEQUENCIA LOTE,",
    "R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,",
    "DA.CLASSIFICACAO_RASTREABILIDADE,",
    "DA.SIGLA PROCEDENCIA,",
    "SUBSTR(KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, "
    "'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB') "
    "),0,40) ANOMALIAS,",
    "--D.I.A  => numero do DIA relacionado ao Registro Abate",
    "NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,",
    "--Idade => Descrição da Idade relacionada ao Registro Abate",
    "IDADE.DESCRICAO IDADE,",
    "--Sexo => Sexo Registro Abate (F = FEMEA, M = MACHO)",
    "DECODE(R.SEXO,'F','FÊMEA',DECODE(R.SEXO,'M','MACHO', '')) SEXO,",
    "--Peso Banda => Se Banda = A, Peso Banda = KARVO_PEC.CARCACA_PESAGEM.PESO1, Se Banda = B, "
    "Peso Banda = KARVO_PEC.CARCACA_PESAGEM.PESO2",
    "DECODE(I.BANDA,1,CP.PESO1,CP.PESO2) PESO_BANDA,",
    "--Peso Total => PESO1 + PESO 2",
    "NVL(CP.PESO1,0)+NVL(CP.PESO2,0) PESO_TOTAL,",
    "--Acabamento => Descrição Qualidade Carcaça relacionada ao Registro Abate",
    "QC.DESCRICAO ACABAMENTO,",
    "--Se Banda = A, listar descrição do ID_QUALIDADE",
    "QC_A.DESCRICAO QUALIDADE_BANDA_A,",
    "--Se Banda = B, listar descrição do ID_QUALIDADE_B",
    "QC_B.DESCRICAO QUALIDADE_BANDA_B",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE L,",
    "KARVO_PEC.DIA D,",
    "KARVO_PEC.DESTINO_ABATE DA,",
    "KARVO_PEC.TIPIFICACAO_GADO T ,",
    "KARVO_PEC.PARAMETROS P,",
    "KARVO_PEC.IDADE IDADE,",
    "KARVO_PEC.CARCACA_PESAGEM CP,",
    "KARVO_PEC.QUALIDADE_CARCACA QC,",
    "KARVO_PEC.QUALIDADE_CARCACA QC_A,",
    "KARVO_PEC.QUALIDADE_CARCACA QC_B",
    "WHERE QC_B.ID_QUALIDADE_CARCACA(+) = CP.ID_QUALIDADE_CARCACA_B",
    "AND QC_A.ID_QUALIDADE_CARCACA(+) = CP.ID_QUALIDADE_CARCACA",
    "AND QC.ID_QUALIDADE_CARCACA(+)   = R.ID_QUALIDADE",
    "AND CP.ID_LOTE_ABATE(+)          = L.ID_LOTE_ABATE",
    "AND IDADE.ID_IDADE(+)            = R.ID_IDADE",
    "AND I.ID_REGISTRO_ABATE          = R.ID_REGISTRO_ABATE",
    "AND P.CODIGO_EMPRESA             = R.CODIGO_EMPRESA",
    "AND R.ID_LOTE_ABATE              = L.ID_LOTE_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND R.ID_DIA = D.ID_DIA (+)",
    "AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA",
    "AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)",
    "AND R.ID_TIPIFICACAO                = T.ID_TIPIFICACAO_GADO",
    "and i.banda = 1",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    "union all",
    "SELECT I.ID_HISTORICO_ABERTURA_CAMARA,",
    "L.SEQUENCIA NUMERO_LOTE,",
    "R.SEQUENCIA_ABATE SEQUENCIAL,",
    "DECODE(I.BANDA,1,'A','B') BANDA,",
    "I.VALOR_PH,",
    "i.resultado_classificacao  STATUS1,",
    "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_"
    "DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , "
    "DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,",
    "L.SEQUENCIA LOTE,",
    "R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,",
    "DA.CLASSIFICACAO_RASTREABILIDADE,",
    "DA.SIGLA PROCEDENCIA,",
    "SUBSTR(KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, "
    "'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB') "
    "),0,40) ANOMALIAS,",
    "--D.I.A  => numero do DIA relacionado ao Registro Abate",
    "NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,",
    "--Idade => Descrição da Idade relacionada ao Registro Abate",
    "IDADE.DESCRICAO IDADE,",
    "--Sexo => Sexo Registro Abate (F = FEMEA, M = MACHO)",
    "DECODE(R.SEXO,'F','FÊMEA',DECODE(R.SEXO,'M','MACHO', '')) SEXO,",
    "--Peso Banda => Se Banda = A, Peso Banda = KARVO_PEC.CARCACA_PESAGEM.PESO1, Se Banda = B, "
    "Peso Banda = KARVO_PEC.CARCACA_PESAGEM.PESO2",
    "DECODE(I.BANDA,1,CP.PESO1,CP.PESO2) PESO_BANDA,",
    "--Peso Total => PESO1 + PESO 2",
    "NVL(CP.PESO1,0)+NVL(CP.PESO2,0) PESO_TOTAL,",
    "--Acabamento => Descrição Qualidade Carcaça relacionada ao Registro Abate",
    "QC.DESCRICAO ACABAMENTO,",
    "--Se Banda = A, listar descrição do ID_QUALIDADE",
    "QC_A.DESCRICAO QUALIDADE_BANDA_A,",
    "--Se Banda = B, listar descrição do ID_QUALIDADE_B",
    "QC_B.DESCRICAO QUALIDADE_BANDA_B",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE L,",
    "KARVO_PEC.DIA D,",
    "KARVO_PEC.DESTINO_ABATE DA,",
    "KARVO_PEC.TIPIFICACAO_GADO T ,",
    "KARVO_PEC.PARAMETROS P,",
    "KARVO_PEC.IDADE IDADE,",
    "KARVO_PEC.CARCACA_PESAGEM CP,",
    "KARVO_PEC.QUALIDADE_CARCACA QC,",
    "KARVO_PEC.QUALIDADE_CARCACA QC_A,",
    "KARVO_PEC.QUALIDADE_CARCACA QC_B",
    "WHERE QC_B.ID_QUALIDADE_CARCACA(+) = CP.ID_QUALIDADE_CARCACA_B",
    "AND QC_A.ID_QUALIDADE_CARCACA(+) = CP.ID_QUALIDADE_CARCACA",
    "AND QC.ID_QUALIDADE_CARCACA(+)   = R.ID_QUALIDADE_B",
    "AND CP.ID_LOTE_ABATE(+)          = L.ID_LOTE_ABATE",
    "AND IDADE.ID_IDADE(+)            = R.ID_IDADE",
    "AND I.ID_REGISTRO_ABATE          = R.ID_REGISTRO_ABATE",
    "AND P.CODIGO_EMPRESA             = R.CODIGO_EMPRESA",
    "AND R.ID_LOTE_ABATE              = L.ID_LOTE_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND R.ID_DIA = D.ID_DIA (+)",
    "AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA",
    "AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), "
    "L.ID_DESTINO_ABATE)",
    "AND R.ID_TIPIFICACAO                = T.ID_TIPIFICACAO_GADO",
    "and i.banda = 2",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    ")X,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA H,",
    "KARVO_MAT.CAMARA C",
    "WHERE H.ID_CAMARA = C.ID_CAMARA",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = "
    "NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)",
    "AND H.ID_CAMARA = :ID_CAMARA",
    ")T",
    "ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA",
};

inline const std::vector<std::string> kQTotal = {
    "SELECT /*PRG#8431*/ status,",
    "decode(status1, 'EX', 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') "
    "situacao,",
    "quantidade,",
    "SUM(quantidade) over() qtde_total",
    "FROM (",
    "SELECT t.status1,",
    "t.STATUS2 STATUS,",
    "count(t.banda) quantidade",
    "FROM(",
    "SELECT",
    "DISTINCT x.*",
    "FROM(",
    "SELECT i.Id_Historico_Abertura_Camara,",
    "to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda "
    "lote_seq_banda,",
    "d.numero_dia,",
    "i.valor_ph,",
    "i.resultado_classificacao  STATUS1 ,",
    "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_"
    "DESTINO(R.ID_REGISTRO_ABATE)),1,100) STATUS2,",
    "i.banda",
    "FROM karvo_pec.historico_abertura_camara_item i,",
    "karvo_pec.registro_abate r,",
    "karvo_pec.lote_abate l,",
    "karvo_pec.dia d,",
    "karvo_pec.tipificacao_gado t ,",
    "karvo_pec.destino_abate da",
    "WHERE i.id_registro_abate = r.id_registro_abate",
    "AND r.id_lote_abate = l.id_lote_abate",
    "AND r.id_dia = d.id_dia (+)",
    "AND i.Id_Historico_Abertura_Camara = :Id_Historico_Abertura_Camara",
    "AND r.id_tipificacao = t.id_tipificacao_gado",
    "AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)",
    "and i.banda = 1",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    "union all",
    "SELECT i.Id_Historico_Abertura_Camara,",
    "to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda "
    "lote_seq_banda,",
    "d.numero_dia,",
    "i.valor_ph,",
    "i.resultado_classificacao  STATUS1 ,",
    "SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KARVO_PEC.PKG_DESTINO_ABATE.CONCATENA_"
    "DESTINO(R.ID_REGISTRO_ABATE)),1,100) STATUS2,",
    "i.banda",
    "FROM karvo_pec.historico_abertura_camara_item i,",
    "karvo_pec.registro_abate r,",
    "karvo_pec.lote_abate l,",
    "karvo_pec.dia d,",
    "karvo_pec.tipificacao_gado t ,",
    "karvo_pec.destino_abate da",
    "WHERE i.id_registro_abate = r.id_registro_abate",
    "AND r.id_lote_abate = l.id_lote_abate",
    "AND r.id_dia = d.id_dia (+)",
    "AND i.Id_Historico_Abertura_Camara = :Id_Historico_Abertura_Camara",
    "AND r.id_tipificacao = t.id_tipificacao_gado",
    "AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), "
    "L.ID_DESTINO_ABATE)",
    "and i.banda = 2",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    ")x,",
    "karvo_pec.historico_abertura_camara h",
    "WHERE h.Id_Historico_Abertura_Camara = "
    "nvl(x.Id_Historico_Abertura_Camara,h.Id_Historico_Abertura_Camara)",
    "and h.id_camara = :id_camara",
    ")t",
    "GROUP BY t.status1, t.status2",
    ")",
};

inline const std::vector<std::string> kQLotes = {
    "SELECT /*PRG#8431*/ DISTINCT T.LOTE",
    "FROM(",
    "SELECT",
    "H.ID_CAMARA,",
    "C.NUMERO_CAMARA,",
    "C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,",
    "X.LOTE,",
    "X.SEQUENCIAL,",
    "X.BANDA,",
    "X.NUMERO_DIA,",
    "X.VALOR_PH,",
    "X.STATUS,",
    "X.SEQUENCIA_ABATE,",
    "X.CLASSIFICACAO_RASTREABILIDADE",
    "FROM(",
    "SELECT I.ID_HISTORICO_ABERTURA_CAMARA,",
    "L.SEQUENCIA NUMERO_LOTE,",
    "R.SEQUENCIA_ABATE SEQUENCIAL,",
    "DECODE(I.BANDA,1,'A','B') BANDA,",
    "D.NUMERO_DIA,",
    "I.VALOR_PH,",
    "I.RESULTADO_CLASSIFICACAO STATUS,",
    "L.SEQUENCIA LOTE,",
    "R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,",
    "DA.CLASSIFICACAO_RASTREABILIDADE,",
    "DA.SIGLA PROCEDENCIA",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE L,",
    "KARVO_PEC.DIA D,",
    "KARVO_PEC.DESTINO_ABATE DA",
    "WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE",
    "AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND R.ID_DIA = D.ID_DIA (+)",
    "AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA",
    "AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)",
    "and i.banda = 1",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    "union all",
    "SELECT I.ID_HISTORICO_ABERTURA_CAMARA,",
    "L.SEQUENCIA NUMERO_LOTE,",
    "R.SEQUENCIA_ABATE SEQUENCIAL,",
    "DECODE(I.BANDA,1,'A','B') BANDA,",
    "D.NUMERO_DIA,",
    "I.VALOR_PH,",
    "I.RESULTADO_CLASSIFICACAO STATUS,",
    "L.SEQUENCIA LOTE,",
    "R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,",
    "DA.CLASSIFICACAO_RASTREABILIDADE,",
    "DA.SIGLA PROCEDENCIA",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE L,",
    "KARVO_PEC.DIA D,",
    "KARVO_PEC.DESTINO_ABATE DA",
    "WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE",
    "AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND R.ID_DIA = D.ID_DIA (+)",
    "AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA",
    "AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), "
    "L.ID_DESTINO_ABATE)",
    "and i.banda = 2",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(L.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    ")X,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA H,",
    "KARVO_MAT.CAMARA C",
    "WHERE H.ID_CAMARA = C.ID_CAMARA",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = "
    "NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)",
    "AND H.ID_CAMARA = :ID_CAMARA",
    ")T",
    "ORDER BY T.LOTE",
};

inline const std::vector<std::string> kQLegenda = {
    "SELECT  /*PRG#8431*/",
    "CLASSIFICACAO_RASTREABILIDADE",
    ",DESCRICAO",
    ",DECODE(MATURACAO,0,PH,PH_MATURADO) PH",
    ",MINIMO_PH",
    ",LIMITE_PH",
    ",MINIMO_PH_MATURADO",
    ",LIMITE_PH_MATURADO",
    ",ID_CAMARA",
    ",DESCRICAO_PH",
    ",MATURACAO",
    "FROM (",
    "SELECT  A.CLASSIFICACAO_RASTREABILIDADE",
    ",A.SIGLA||' - '||A.DESCRICAO DESCRICAO",
    ",CASE WHEN (A.MINIMO_PH IS NOT NULL) AND (A.LIMITE_PH IS NOT NULL) THEN",
    "'>= '||to_char(A.MINIMO_PH, 'FM999G999G999D90')||' E <= '||to_char(A.LIMITE_PH, "
    "'FM999G999G999D90')",
    "WHEN (A.MINIMO_PH IS NOT NULL) THEN",
    "'>= '||to_char(A.MINIMO_PH, 'FM999G999G999D90')",
    "WHEN (A.LIMITE_PH IS NOT NULL) THEN",
    "'<= '||to_char(A.LIMITE_PH, 'FM999G999G999D90')",
    "END PH",
    ",CASE WHEN (A.MINIMO_PH_MATURADO IS NOT NULL) AND (A.LIMITE_PH_MATURADO IS NOT NULL) THEN",
    "'>= '||to_char(A.MINIMO_PH_MATURADO, 'FM999G999G999D90')||' E <= "
    "'||to_char(A.LIMITE_PH_MATURADO, 'FM999G999G999D90')",
    "WHEN (A.MINIMO_PH_MATURADO IS NOT NULL) THEN",
    "'>= '||to_char(A.MINIMO_PH_MATURADO, 'FM999G999G999D90')",
    "WHEN (A.LIMITE_PH_MATURADO IS NOT NULL) THEN",
    "'<= '||to_char(A.LIMITE_PH_MATURADO, 'FM999G999G999D90')",
    "END PH_MATURADO",
    ",A.MINIMO_PH",
    ",A.LIMITE_PH",
    ",A.MINIMO_PH_MATURADO",
    ",A.LIMITE_PH_MATURADO",
    ",C.ID_CAMARA",
    ",DECODE(H.MATURACAO,0,'pH Aceito','pH Aceito Maturacao') DESCRICAO_PH",
    ",H.MATURACAO",
    "FROM  KARVO_PEC.DESTINO_ABATE A,",
    "KARVO_MAT.CAMARA C,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HA,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA H",
    "WHERE A.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL",
    "AND A.ID_DESTINO_ABATE = HA.ID_DESTINO_ABATE",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = HA.ID_HISTORICO_ABERTURA_CAMARA",
    "AND H.ID_CAMARA = C.ID_CAMARA",
    "AND H.ID_CAMARA = :ID_CAMARA",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA",
    "AND A.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 5)",
    ")",
    "GROUP BY  CLASSIFICACAO_RASTREABILIDADE",
    ",DESCRICAO",
    ",DECODE(MATURACAO,0,PH,PH_MATURADO)",
    ",MINIMO_PH",
    ",LIMITE_PH",
    ",MINIMO_PH_MATURADO",
    ",LIMITE_PH_MATURADO",
    ",ID_CAMARA",
    ",DESCRICAO_PH",
    ",MATURACAO",
    "ORDER BY CLASSIFICACAO_RASTREABILIDADE",
};

inline const std::vector<std::string> kQAnomalias = {
    "SELECT * /*PRG#8431*/ FROM (",
    "SELECT "
    "SUBSTR(KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, "
    "'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(HI.BANDA,1,'A','B') , 'AB') "
    "),0,40) ANOMALIAS,",
    "DA.SIGLA",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE LO,",
    "KARVO_PEC.DESTINO_ABATE DA,",
    "KARVO_PEC.PARAMETROS P,",
    "KARVO_PCP.LINHA_PRODUCAO L,",
    "KARVO_MAT.CAMARA C,",
    "KARVO_FIS.EMPRESA EMP,",
    "KARVO_VEN.ENTIDADE E",
    "WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO",
    "AND H.ID_CAMARA = C.ID_CAMARA",
    "AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)",
    "AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA",
    "AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA",
    "AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, lo.ID_DESTINO_ABATE)",
    "and hi.banda =1",
    "AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO",
    "AND H.DATA_ABATE = :DATA_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE",
    "AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA",
    "AND C.ATIVO = 1",
    "AND C.TIPO_CAMARA = 'C'",
    "AND (((:FILTRARCAMARA = 1) AND",
    "(C.CODIGO_CAMARA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2))) OR",
    "(:FILTRARCAMARA = 0))",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(LO.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    "union all",
    "SELECT "
    "SUBSTR(KARVO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, "
    "'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(HI.BANDA,1,'A','B') , 'AB') "
    "),0,40) ANOMALIAS,",
    "DA.SIGLA",
    "FROM KARVO_PEC.HISTORICO_ABERTURA_CAMARA H,",
    "KARVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,",
    "KARVO_PEC.REGISTRO_ABATE R,",
    "KARVO_PEC.LOTE_ABATE LO,",
    "KARVO_PEC.DESTINO_ABATE DA,",
    "KARVO_PEC.PARAMETROS P,",
    "KARVO_PCP.LINHA_PRODUCAO L,",
    "KARVO_MAT.CAMARA C,",
    "KARVO_FIS.EMPRESA EMP,",
    "KARVO_VEN.ENTIDADE E",
    "WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO",
    "AND H.ID_CAMARA = C.ID_CAMARA",
    "AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)",
    "AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA",
    "AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA",
    "AND DA.ID_DESTINO_ABATE             = nvl(NVL(r.procedencia_ph_b,r.procedencia_ph), "
    "lo.ID_DESTINO_ABATE)",
    "and hi.banda =2",
    "AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO",
    "AND H.DATA_ABATE = :DATA_ABATE",
    "AND (",
    "((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))",
    "OR",
    "((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))",
    "OR",
    "(:SITUACAO = 2)",
    ")",
    "AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE",
    "AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE",
    "AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA",
    "AND C.ATIVO = 1",
    "AND C.TIPO_CAMARA = 'C'",
    "AND (((:FILTRARCAMARA = 1) AND",
    "(C.CODIGO_CAMARA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2))) OR",
    "(:FILTRARCAMARA = 0))",
    "AND (((:FILTRARPROCEDENCIA = 1) AND",
    "(DA.SIGLA IN (SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3))) OR",
    "(:FILTRARPROCEDENCIA = 0))",
    "AND (((:FILTRARLOTE = 1) AND",
    "(LO.SEQUENCIA IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 4))) OR",
    "(:FILTRARLOTE = 0))",
    ")",
};

inline const std::vector<std::string> kQLegendaAnomalias = {
    "SELECT MD.CODIGO, MD.DESCRICAO , SUM(CL.NUMERO) QTDE",
    "FROM KARVO_PEC.MOTIVO_DESCLASSIFICACAO MD, KARVO.CLAUSULA_IN CL",
    "WHERE TO_CHAR(CL.CARACTER) = MD.CODIGO",
    "AND CL.CHAVE = 6",
    "GROUP BY MD.CODIGO, MD.DESCRICAO",
    "ORDER BY MD.CODIGO",
};

// ---- band handlers ----
inline const std::vector<std::string> kInsereClausulaQtde = {
    "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)",
    "VALUES ( :CHAVE , :HABILITACAO, :QTDE )"};

// ---- lookup dialogs ----
// Single choice: the wrapped statement after a search and a title click.
inline std::vector<std::string> SingleChoiceWrapped(const std::string& sql) {
  return {"SELECT * FROM (",
          sql,
          ")",
          "/* Clausula WHERE */",
          "WHERE Upper(\"Descrição\") LIKE '%CAMARA%' ",
          "/* Clausula ORDER BY */",
          "ORDER BY \"Descrição\""};
}
// Multi choice: the base form, then a search with "Ativos" ticked.
inline std::vector<std::string> MultiChoiceWrapped(const std::string& sql) {
  return {"SELECT T.*  FROM (",
          sql,
          ") T ",
          "/* Clausula WHERE */",
          "WHERE Lower(\"Descrição\") LIKE '%o''brien%' ",
          "/* Clausula ORDER BY */",
          " AND ATIVO = 1 "};
}
inline std::vector<std::string> MultiChoiceBase(const std::string& sql) {
  return {"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
}

struct NamedStatement {
  const char* Name;
  std::vector<std::string> Lines;
};

// Every statement above, by name.
inline std::vector<NamedStatement> AllReportStatements() {
  return {
      {"SetRole", kSetRole},
      {"SetNlsParameters", kSetNlsParameters},
      {"SetEmpresa", kSetEmpresa},
      {"LogotipoEmpresa", kLogotipoEmpresa},
      {"DataHoraServidor", kDataHoraServidor},
      {"LimpaClausulaIn", kLimpaClausulaIn},
      {"InsereClausulaInNumero", kInsereClausulaInNumero},
      {"InsereClausulaInData", kInsereClausulaInData},
      {"InsereClausulaInCaracter", kInsereClausulaInCaracter},
      {"DataEmissaoRelatorio", kDataEmissaoRelatorio},
      {"LookupDestinos", {kLookupDestinos}},
      {"LookupLotes", {kLookupLotes}},
      {"LookupCamaras", {kLookupCamaras}},
      {"QLinhaProducao", kQLinhaProducao},
      {"QRelatorio", kQRelatorio},
      {"QRelatorioItem", kQRelatorioItem},
      {"QTotal", kQTotal},
      {"QLotes", kQLotes},
      {"QLegenda", kQLegenda},
      {"QAnomalias", kQAnomalias},
      {"QLegendaAnomalias", kQLegendaAnomalias},
      {"InsereClausulaQtde", kInsereClausulaQtde},
      {"SingleChoiceCamaras", SingleChoiceWrapped(kLookupCamaras)},
      {"MultiChoiceDestinos", MultiChoiceWrapped(kLookupDestinos)},
      {"MultiChoiceDestinosBase", MultiChoiceBase(kLookupDestinos)},
      {"MultiChoiceLotes", MultiChoiceBase(kLookupLotes)},
      {"MultiChoiceCamaras", MultiChoiceWrapped(kLookupCamaras)},
  };
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

}  // namespace r10::db::testing
