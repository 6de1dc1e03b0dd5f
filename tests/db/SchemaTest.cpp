/*
 * Builds fresh exercise and TABDEF databases and checks them against the two inventories. Each
 * listed table must have each listed column, and a column written as NAME:n must be CHAR or
 * VARCHAR of n characters. The same test also checks that the exercise database starts with no
 * CADCLI rows and that RB_RELATORIOS assigns numbers to layouts inserted with CODIGO 0. Finally,
 * it checks that the TABDEF database comes with its ESTADOS_PCASP rows already filled.
 */
#include <QMap>
#include <QRegularExpression>

#include "TestDatabase.h"
#include "db/SuiteAccount.h"

// Every table and column that the system reads or writes exists in a fresh exercise database (and in
// the TABDEF database), with the widths the system relies on. "NAME:n" means text of n characters.
namespace {

// Parsed by checkInventory: the text before the first colon is the table, then come
// space-separated columns; a column without :n is checked only for existence, whatever its type.
const char* const kExerciseInventory[] = {
    // municipality, entities, signatories
    "CADCLI: EST:2 MEXER:4 CLNT1:80 ENDERE:200 CGC:18 EMPRESA PCASP:1 NIVEL_RECEITA AUTORIZN:30 AUTORIZC:30 "
    "PREN:30 PRE:30 CPFPRE:25 CONN:30 CON:30 CPFCON:25 TESN:30 TES:30 DFIN:30 DFI:30 BLOQBANCO:1 BLOQNOME:40 "
    "BLOQMSG:256 SIOPE_VINCULO:255 RD_DESPESANIVEL:1 DATAHORAREL:1 MASCARA_RECEITA RODAPE",
    "TABEMPRESA: EMPRESA MNOME NOME:250 ENDERECO BAIRRO CGC CODAUDESP TIPO NOME_ORDENA CARGO_ORDENA CPF_ORDENA "
    "NOME_TESOU CARGO_TESOU CPF_TESOU NOME_AUTORID CARGO_AUTORID CPF_AUTORID NOME_CONT CARGO_CONTADOR CRC_CONT "
    "UF_CRC_CONT CPF_CONT NOME_FINAN CARGO_FINAN CPF_FINAN NOME_ADMIN1 NOME_ADMIN2 NOME_ADMIN3 CARGO_ADMIN1 "
    "CARGO_ADMIN2 CARGO_ADMIN3 CPF_ADMIN1 CPF_ADMIN2 CPF_ADMIN3",
    "ORDENPER: PERINICI PERFINAL CODLO EMPRESA TIPO TIPO_OPERACAO AUTORIZADOR_NOME AUTORIZADOR_CARGO CPF",
    "TABAUTORIZVALOR: VALORINI VALORFIM NOME CARGO CPF",
    "TABAUTORIZADOR: CODLO DTFIM NOME CARGO CPF",
    "TABEMPGRUPO: GRUPO DESCRICAO",
    "TABEMPREL: GRUPO EMPRESA",
    "LOGO: LOGO MOSTRA:1",
    "XMLFORFILES: NOMEARQUIVO:100 ARQUIVO",
    "CONFIG_QUAX: MODULO PARAMETRO VALOR",
    "VERSAO: NROSCRIPT",
    "TCERS_PARAM: SIAPC",
    "RB_RELATORIOS: PASTA CODIGO NOME:60 TAMANHO TIPO MODIFICADO EXCLUIDO LAYOUT FORMULARIO:100 PADRAO:1 "
    "COMPONENTE:100 CHAVE_VANDREL",
    "LOGIMPRESSAO: SISTEMA ORIGEM DESCRICAO USUARIO DATA PROTOCOLO IDCERT",
    // classification
    "TABPODER: PODER NOME",
    "TABORGAO: PODER ORGAO NOME",
    "TABUNIDADE: PODER ORGAO UNIDADE NOME",
    "TABFUNCAO: FUNCAO NOME",
    "TABSUBFUNCAO: SUBFUNCAO NOME",
    "TABPROGRAMA: PROGRAMA NOME",
    "TABPROJATIV: PROJATIV NOME",
    "TABACAO: PROJATIV ACAO NOME:120",
    "TABCATEGORIA: CATEGORIA NOME",
    "TABGRUPO: GRUPO NOME",
    "TABMODALIDADE: MODALIDADE NOME:60",
    "TABELEMENTO: ELEMENTO NOME",
    "TABCATEC: CATEC:12 NOME:60 CONTA_SIOPE:25 CATEGORIA GRUPO MODALIDADE ELEMENTO DESDOBRO",
    // resources
    "FONCODIGO: FONCODIGO:4 FONCODIGODESC:250 TIPO:1 FONCODIGOTCE:4 VINCULADO:1",
    "FONGRUPO: FONGRUPO:3 FONGRUPODESC:70",
    "FONINDUSO: FONINDUSO DESCRICAO:100",
    "FONRO: FONRO DESCRICAO:255",
    "FONTE_STN: FONTE_STN:10 NOME:200",
    "VINGRUPO: VINGRUPO:3 VINGRUPONOME",
    "VINCODIGO: VINGRUPO:3 VINCODIGO:3 VINCODIGONOME:40",
    "SIOPE_TIPO: SIOPE_ID GRUPO CRECHE_PREESCOLA:1 EXCETO_FUNDEB:1 SUBFUNCAO:3 DESCRICAO:200 CAMPO_PLANILHA:5",
    // expense
    "DESDIS: FICHA EMPRESA EXTRA TIPO:2 CODLO:8 PODER ORGAO UNIDADE CFPRO:21 FUNCAO:2 SUBFUNCAO:3 PROGRAMA:4 "
    "PROJATIV:4 ACAO:4 CATEC:12 CATEGORIA:1 GRUPO:1 MODALIDADE:2 ELEMENTO:2 DESDOBRO:2 FONINDUSO FONGRUPO:3 "
    "FONCODIGO:4 FONRO FONTE_STN:10 VINGRUPO:3 VINCODIGO:3 DOTAC SIOPE_ID EDCRECHE:1 EDPREESCOLA:1",
    "DESPES: FICHA CATEGORIA GRUPO MODALIDADE ELEMENTO DESDOBRO VINGRUPO VINCODIGO VADEM DATAE",
    "DESALD: FICHA DTLAN VALOR",
    // revenue
    "RECDIS: FICHA CODRE:25 EMPRESA EXTRA TIPO CONTA_SIOPE:25 VINGRUPO:3 VINCODIGO:3 FONINDUSO FONGRUPO:3 "
    "FONCODIGO:4 FONRO FONTE_STN",
    "RECTAB: CODRE:25 NOMRE:60",
    "RECORC_DEDUCOES: FICHA CODRE_REF:25 CODRE CONTA_SIOPE:25 VALOR",
    "RECEIT: VAREC FICHADEDUZ DTLAN",
};

// Checked against the TABDEF database instead of the exercise one.
const char* const kTabdefInventory[] = {
    "ESTADOS_PCASP: UF:2 UTILIZA_RECEITA_PADRAO:1 UTILIZA_DESPESA_PADRAO:1 UTILIZA_PLANO_PADRAO:1",
    "CORRELACAO_RECEITA: UF:2 CODRE_ATUAL CODRE_ANT",
};

// column -> text width (0 for other types)
QMap<QString, int> columns(QSqlDatabase db, const QString& table) {
  // Maps each column to its length when it is CHAR or VARCHAR and to 0 otherwise, so a width
  // listed for a numeric column fails against 0; an unknown table gives an empty map.
  QMap<QString, int> out;
  QSqlQuery q = fb::exec(db,
                         "SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH "
                         "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                         "WHERE R.RDB$RELATION_NAME = ?",
                         {table});
  while (q.next()) {
    const int type = q.value(1).toInt();  // 14 CHAR, 37 VARCHAR
    out.insert(q.value(0).toString(), type == 14 || type == 37 ? q.value(2).toInt() : 0);
  }
  return out;
}

void checkInventory(QSqlDatabase db, const char* const* begin, const char* const* end) {
  for (auto line = begin; line != end; ++line) {
    const QString entry = QString::fromUtf8(*line);
    // section(':', 0, 0) keeps the text before the first colon; section(':', 1) below keeps
    // everything after it, width colons included.
    const QString table = entry.section(':', 0, 0);
    const QMap<QString, int> actual = columns(db, table);
    // A missing table is reported here, and then each of its columns is reported again below.
    EXPECT_FALSE(actual.isEmpty()) << "table " << table.toStdString() << " missing";
    for (const QString& item : entry.section(':', 1).split(' ', Qt::SkipEmptyParts)) {
      const QString column = item.section(':', 0, 0);
      EXPECT_TRUE(actual.contains(column)) << table.toStdString() << "." << column.toStdString() << " missing";
      // For EST:2 the item splits into EST and 2. The width is compared only when the column
      // exists, so a missing column gives one failure rather than a second one against a width of
      // 0.
      if (item.contains(':') && actual.contains(column))
        EXPECT_EQ(actual.value(column), item.section(':', 1).toInt())
            << "width of " << table.toStdString() << "." << column.toStdString();
    }
  }
}

TEST(Schema, EveryTableAndColumnTheSystemUsesExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto credentials = suite::account();
  suite::createExerciseDatabase(dir.filePath("QUAX2018.FDB"), credentials);
  suite::createTabdefDatabase(dir.filePath("TCE_PCASP.FDB"), credentials);
  {
    // The braces close this connection before the TABDEF database is opened.
    OpenDatabase exercise(dir.filePath("QUAX2018.FDB"));
    checkInventory(exercise.db(), std::begin(kExerciseInventory), std::end(kExerciseInventory));
    // An empty schema: no rows anywhere.
    EXPECT_EQ(scalar(exercise.db(), "SELECT COUNT(*) FROM CADCLI").toInt(), 0);
    // A layout sent with CODIGO 0 gets its number from the database.
    fb::exec(exercise.db(),
             "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO) VALUES (0, 0, 'A', 1, 43100.5)");
    // Both inserts send CODIGO 0; two distinct positive codes afterwards mean the database gave
    // each row its own number and kept neither 0.
    fb::exec(exercise.db(),
             "INSERT INTO RB_RELATORIOS (PASTA, CODIGO, NOME, TIPO, MODIFICADO) VALUES (0, 0, 'B', 1, 43100.5)");
    EXPECT_EQ(scalar(exercise.db(), "SELECT COUNT(DISTINCT CODIGO) FROM RB_RELATORIOS WHERE CODIGO > 0").toInt(), 2);
  }
  OpenDatabase tabdef(dir.filePath("TCE_PCASP.FDB"));
  checkInventory(tabdef.db(), std::begin(kTabdefInventory), std::end(kTabdefInventory));
  // Unlike the exercise database, the TABDEF one is created with rows, and the test expects 27 of
  // them.
  EXPECT_EQ(scalar(tabdef.db(), "SELECT COUNT(*) FROM ESTADOS_PCASP").toInt(), 27);
  // How the state rules read it.
  QSqlQuery q = fb::exec(tabdef.db(),
                         "select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from "
                         "ESTADOS_PCASP where uf = 'SP'");
  // The SP row must exist, and its three flags, concatenated in the order the query lists them,
  // must read SSS.
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), "SSS");
}

}  // namespace
