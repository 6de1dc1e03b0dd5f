/*
 * Tests the demo installation: where its files lie, that it comes out the same when built twice
 * with the same options, and that the system's own queries find a complete, consistent
 * municipality in it. SetUpTestSuite builds one installation per suite into a temporary directory,
 * and every DemoTest test reads its ini, exercise, following-year and TABDEF files through
 * paths(). The determinism test builds a second installation into dirs_[1] and compares per-table
 * digests from digest(). It also fills a third database with other options and expects a different
 * digest. The DemoInstallation tests build standalone exercise databases with
 * createExerciseDatabase and fillDemoExercise to compare scales and account copies. codeList reads
 * SIOPE XML code lists so that the related codes can be checked against them.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <memory>

#include "TestDatabase.h"
#include "db/SuiteAccount.h"
#include "platform/core/Outcomes.h"
#include "platform/ini/IniFile.h"

// The demo installation: where its files are, that it is the same for the same seed, and that the
// system's own queries find a complete, consistent municipality in it.
namespace {

// A digest of every row of every table, in a fixed order.
QByteArray digest(const QString& path) {
  // The hash takes each table's name, then every value of every row as text ended by '|', so a
  // value cannot shift into its neighbour unnoticed: "ab","c" and "a","bc" hash differently.
  OpenDatabase o(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Only user tables count (system flag 0), and views are left out. Sorting by name makes the
  // digest independent of the catalogue's own order.
  QSqlQuery tables = fb::exec(o.db(),
                              "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                              "AND RDB$VIEW_BLR IS NULL ORDER BY 1");
  while (tables.next()) {
    const QString table = tables.value(0).toString();
    QStringList order;
    // RDB$FIELD_POSITION counts from 0 and ORDER BY ordinals count from 1, hence the +1. For
    // example, positions 0, 1 and 3 become "1,2,4". These ordinals fix the row order below even
    // for a table without a key. Columns of field type 261 stay out of the sort list.
    QSqlQuery cols = fb::exec(o.db(),
                              "SELECT R.RDB$FIELD_POSITION + 1 FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                              "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? "
                              "AND F.RDB$FIELD_TYPE <> 261 ORDER BY 1",
                              {table});
    while (cols.next()) order << cols.value(0).toString();
    QSqlQuery rows = fb::exec(o.db(), "SELECT * FROM " + table + " ORDER BY " + order.join(','));
    const int columns = rows.record().count();
    // The table name goes in before its rows, so an empty table still changes the digest, and rows
    // moved from one table to another do too.
    hash.addData(table.toUtf8());
    while (rows.next())
      for (int i = 0; i < columns; ++i) hash.addData(rows.value(i).toString().toUtf8() + '|');
  }
  // Returns the raw 32-byte SHA-256 result, which the tests compare with EXPECT_EQ/EXPECT_NE.
  return hash.result();
}

// CODIGO -> CHAVE of a SIOPE code list.
QHash<QString, QString> codeList(const QString& path) {
  // Maps each ROW element's CODIGO attribute to its CHAVE attribute. A later duplicate CODIGO
  // replaces the earlier one, since QHash::insert overwrites.
  QFile file(path);
  // A file that cannot be opened is recorded as a failure without stopping the test; the caller
  // then gets an empty map.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QHash<QString, QString> out;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    // Only ROW start elements count. Any other element, and any text, is skipped.
    if (xml.isStartElement() && xml.name() == QLatin1String("ROW"))
      out.insert(xml.attributes().value("CODIGO").toString(), xml.attributes().value("CHAVE").toString());
  }
  // Malformed XML fails the test, but whatever was read before the error is still returned.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return out;
}

// dirs_ holds up to three temporary directories shared by every test of the suite. Index 0 is
// built in SetUpTestSuite; indexes 1 and 2 are created only by
// IsTheSameForTheSameSeedAndChangesWithIt.
class DemoTest : public ::testing::Test {
 protected:
  // The installation is built once for the whole suite, so every test here must only read it; a
  // write would be seen by the tests that run after it.
  static void SetUpTestSuite() {
    dirs_[0] = std::make_unique<QTemporaryDir>();
    suite::createDemoInstallation(dirs_[0]->filePath("demo"), {});
  }
  // Resetting each unique_ptr destroys its QTemporaryDir, which removes the directory from disk.
  // An empty slot is reset harmlessly.
  static void TearDownTestSuite() {
    for (auto& dir : dirs_) dir.reset();
  }
  // Dereferences dirs_[i], so paths(1) is valid only after the determinism test has created
  // dirs_[1].
  static suite::DemoPaths paths(int i = 0) { return suite::demoPaths(dirs_[i]->filePath("demo")); }

  static std::unique_ptr<QTemporaryDir> dirs_[3];
};

// Out-of-class definition of the static array; all three slots start empty.
std::unique_ptr<QTemporaryDir> DemoTest::dirs_[3];

// Checks that the files exist and that the ini's keys lead to them the way the program derives its
// paths.
TEST_F(DemoTest, LaysOutASuiteInstallationThatTheConfigurationLeadsTo) {
  const suite::DemoPaths p = paths();
  for (const QString& file : {p.ini, p.exercise, p.following, p.tabdef, p.tabdefFolder + "SIOPE_RECEITA_2016.XML",
                              p.tabdefFolder + "SIOPE_DESPESA_2017.XML"})
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

  const IniFile ini = IniFile::read(p.ini);
  EXPECT_EQ(ini.value("QUAX", "Ano"), "2018");
  // The "unset" default tells a missing key from an empty one: Servidor and DLL must be present
  // and empty.
  EXPECT_EQ(ini.value("QUAX", "Servidor", "unset"), "");
  EXPECT_EQ(ini.value("QUAX", "DLL", "unset"), "");
  const QString base = ini.value("QUAX", "Caminho_Base_Dados");
  EXPECT_EQ(base, p.cityFolder);
  EXPECT_EQ(ini.value("QUAX", "Diretorio_Servidor"), base);
  // An absolute path with a trailing '/', so appending "ARQ2018/QUAX2018.FDB" below forms a valid
  // file path.
  EXPECT_TRUE(base.startsWith('/') && base.endsWith('/')) << base.toStdString();
  // What the program derives: the year's folder and the TABDEF folder at the "QUAX_8" cut.
  EXPECT_TRUE(QFile::exists(base + "ARQ2018/QUAX2018.FDB"));
  // The following year's database sits beside the current one, in its own ARQ folder.
  EXPECT_TRUE(QFile::exists(base + "ARQ2019/QUAX2019.FDB"));
  // Keeps the text up to and including "QUAX_8" (6 characters). For example,
  // "/tmp/a/QUAX_8/CIDADE/" becomes "/tmp/a/QUAX_8", to which "/TABDEF/TCE_PCASP.FDB" is appended.
  const QString cut = base.left(base.indexOf("QUAX_8") + 6);
  EXPECT_TRUE(QFile::exists(cut + "/TABDEF/TCE_PCASP.FDB"));
}

// A second installation with the same empty options must match the first in all three databases
// and, byte for byte, in both XML lists.
TEST_F(DemoTest, IsTheSameForTheSameSeedAndChangesWithIt) {
  dirs_[1] = std::make_unique<QTemporaryDir>();
  suite::createDemoInstallation(dirs_[1]->filePath("demo"), {});
  const suite::DemoPaths a = paths(0), b = paths(1);
  EXPECT_EQ(digest(a.exercise), digest(b.exercise));
  EXPECT_EQ(digest(a.following), digest(b.following));
  EXPECT_EQ(digest(a.tabdef), digest(b.tabdef));
  for (const QString name : {"SIOPE_RECEITA_2016.XML", "SIOPE_DESPESA_2017.XML"}) {
    QFile fa(a.tabdefFolder + name), fb(b.tabdefFolder + name);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), fb.readAll()) << name.toStdString();
  }

  // A third database, created directly and filled with the options {1, 7}, must differ from the
  // installation's exercise.
  dirs_[2] = std::make_unique<QTemporaryDir>();
  const QString other = dirs_[2]->filePath("QUAX2018.FDB");
  suite::createExerciseDatabase(other, suite::account());
  {
    // The inner scope destroys this OpenDatabase before digest opens the same file again.
    OpenDatabase o(other);
    suite::fillDemoExercise(o.db(), 2018, {1, 7});
  }
  EXPECT_NE(digest(other), digest(a.exercise));
}

// Scale 3 against scale 1 for the same year. Budget records, revenue records and deductions triple
// exactly, commitments only more than double, and the municipality row stays single.
TEST(DemoInstallation, ScaleMultipliesRecordsAndMovements) {
  QTemporaryDir dir;
  const auto credentials = suite::account();
  suite::createExerciseDatabase(dir.filePath("ONE.FDB"), credentials);
  suite::createExerciseDatabase(dir.filePath("THREE.FDB"), credentials);
  OpenDatabase one(dir.filePath("ONE.FDB")), big(dir.filePath("THREE.FDB"));
  suite::fillDemoExercise(one.db(), 2018, {1, 2018});
  suite::fillDemoExercise(big.db(), 2018, {3, 2018});
  for (const char* table : {"DESDIS", "RECDIS", "RECORC_DEDUCOES"})
    EXPECT_EQ(scalar(big.db(), QString("SELECT COUNT(*) FROM ") + table).toInt(),
              3 * scalar(one.db(), QString("SELECT COUNT(*) FROM ") + table).toInt())
        << table;
  const int commitments = scalar(one.db(), "SELECT COUNT(*) FROM DESPES").toInt();
  // For example, 40 commitments at scale 1 means the scale-3 database needs more than 80.
  EXPECT_GT(scalar(big.db(), "SELECT COUNT(*) FROM DESPES").toInt(), 2 * commitments);
  EXPECT_EQ(scalar(big.db(), "SELECT COUNT(*) FROM CADCLI").toInt(), 1);
}

// Copies of the expense chart: the copies of the budget records spread over accounts of their own, every
// one related and known to SIOPE's list; one copy is the chart alone.
TEST(DemoInstallation, AccountCopiesGiveTheCopiedRecordsAccountsOfTheirOwn) {
  QTemporaryDir dir;
  const auto credentials = suite::account();
  suite::createExerciseDatabase(dir.filePath("TWO.FDB"), credentials);
  suite::createExerciseDatabase(dir.filePath("COPIES.FDB"), credentials);
  OpenDatabase plain(dir.filePath("TWO.FDB")), copies(dir.filePath("COPIES.FDB"));
  suite::fillDemoExercise(plain.db(), 2018, {2, 2018});
  // The same scale and year as the plain database, with only accounts added, so any difference
  // comes from the account copies.
  suite::DemoOptions o{2, 2018};
  o.accounts = 2;
  suite::fillDemoExercise(copies.db(), 2018, o);
  const QString accountsInUse =
      "SELECT COUNT(DISTINCT C.CONTA_SIOPE) FROM DESDIS D JOIN TABCATEC C ON C.CATEC = D.CATEC WHERE D.FUNCAO = '12'";
  const int chart = scalar(plain.db(), accountsInUse).toInt();
  // The copies must use at least half again as many distinct SIOPE accounts for function 12. For
  // example, 20 in the plain chart requires more than 30; chart / 2 is integer division.
  EXPECT_GT(scalar(copies.db(), accountsInUse).toInt(), chart + chart / 2);
  // The record count is unchanged, so the copies add accounts, not records.
  EXPECT_EQ(scalar(copies.db(), "SELECT COUNT(*) FROM DESDIS").toInt(), scalar(plain.db(), "SELECT COUNT(*) FROM DESDIS").toInt());
  // Every category, the copied ones included, carries a SIOPE account.
  EXPECT_EQ(scalar(copies.db(), "SELECT COUNT(*) FROM TABCATEC WHERE CONTA_SIOPE IS NULL").toInt(), 0);
  // Every commitment names a category that exists.
  EXPECT_EQ(scalar(copies.db(), "SELECT COUNT(*) FROM DESPES E WHERE NOT EXISTS (SELECT 1 FROM TABCATEC C WHERE "
                                "C.CATEGORIA = E.CATEGORIA AND C.GRUPO = E.GRUPO AND C.MODALIDADE = E.MODALIDADE "
                                "AND C.ELEMENTO = E.ELEMENTO AND C.DESDOBRO = E.DESDOBRO)").toInt(),
            0);
  // Writes the lists with the same account count as the database. Each CONTA_SIOPE in use must map
  // to a CHAVE starting with '#'. A code missing from the list gets an empty string from value()
  // and fails.
  suite::writeSiopeCodeLists(dir.filePath("tabdef"), 2);
  const QHash<QString, QString> list = codeList(dir.filePath("tabdef/SIOPE_DESPESA_2017.XML"));
  QSqlQuery used = fb::exec(copies.db(), "SELECT DISTINCT CONTA_SIOPE FROM TABCATEC");
  while (used.next()) EXPECT_TRUE(list.value(used.value(0).toString()).startsWith('#')) << used.value(0).toString().toStdString();
}

// Each refused call must throw AppError and leave no exercise database behind.
TEST(DemoInstallation, RefusesAnExistingInstallationABadScaleAndAPathAboveTheTabdefCut) {
  QTemporaryDir dir;
  const suite::DemoPaths existing = suite::demoPaths(dir.filePath("demo"));
  // The prog folder and an ini holding Ano=2017 stand for an installation already at the root; it
  // must be refused, not overwritten.
  ASSERT_TRUE(QDir().mkpath(existing.prog));
  QFile ini(existing.ini);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The ini is written with CRLF line endings.
  ini.write("[QUAX]\r\nAno=2017\r\n");
  ini.close();
  EXPECT_THROW(suite::createDemoInstallation(existing.root, {}), AppError);
  EXPECT_FALSE(QFile::exists(existing.exercise));

  // A root under a folder named quax_8 is refused as well.
  const QString inside = dir.filePath("quax_8/demo");
  EXPECT_THROW(suite::createDemoInstallation(inside, {}), AppError);
  EXPECT_FALSE(QFile::exists(suite::demoPaths(inside).exercise));
  // Options whose first member, the scale, is 0 are refused.
  EXPECT_THROW(suite::createDemoInstallation(dir.filePath("x"), {0, 1}), AppError);
  EXPECT_FALSE(QFile::exists(suite::demoPaths(dir.filePath("x")).exercise));
}

// Checks the municipality row, the entities, the education records and every relation against the
// tables and the SIOPE lists.
TEST_F(DemoTest, MunicipalityIsCompleteConsistentAndRelatedToValidCodes) {
  OpenDatabase o(paths().exercise);
  QSqlQuery cadcli = fb::exec(o.db(), "SELECT EST, MEXER, PCASP, NIVEL_RECEITA, CLNT1, EMPRESA FROM CADCLI");
  ASSERT_TRUE(cadcli.next());
  EXPECT_EQ(cadcli.value(0).toString(), "SP");
  EXPECT_EQ(cadcli.value(1).toString(), "2018");
  EXPECT_EQ(cadcli.value(2).toString(), "S");
  // The revenue level of the municipality is 8.
  EXPECT_EQ(cadcli.value(3).toInt(), 8);
  EXPECT_EQ(cadcli.value(4).toString(), "PREFEITURA MUNICIPAL DE MODELANDIA");
  EXPECT_FALSE(cadcli.next());
  // Three entities, of which entity 1 is the one of type '1'.
  EXPECT_EQ(scalar(o.db(), "SELECT COUNT(*) FROM TABEMPRESA").toInt(), 3);
  EXPECT_EQ(scalar(o.db(), "SELECT EMPRESA FROM TABEMPRESA WHERE TIPO = '1'").toInt(), 1);

  QSet<QString> subfunctions, types;
  // Collects the subfunctions and types of non-extra function 12 (education) records.
  QSqlQuery q = fb::exec(o.db(), "SELECT DISTINCT SUBFUNCAO, TIPO FROM DESDIS WHERE FUNCAO = '12' AND EXTRA = 'N'");
  while (q.next()) {
    subfunctions << q.value(0).toString();
    types << q.value(1).toString();
  }
  // Each listed subfunction must appear; other subfunctions may appear too.
  for (const char* s : {"361", "362", "363", "364", "365", "366", "367", "368", "122", "306", "272", "812"})
    EXPECT_TRUE(subfunctions.contains(s)) << s;
  // The set of types must be exactly these seven, no more and no fewer.
  EXPECT_EQ(types, (QSet<QString>{"EF", "EI", "ED", "NV", "QE", "FM", "FO"}));

  // What the input checks look for: 366-368 related to a worksheet field, 365 marked.
  EXPECT_EQ(scalar(o.db(),
                   "SELECT COUNT(*) FROM DESDIS D LEFT JOIN SIOPE_TIPO S ON S.SIOPE_ID = D.SIOPE_ID "
                   "WHERE D.EXTRA = 'N' AND D.FUNCAO = '12' AND D.SUBFUNCAO IN ('366','367','368') "
                   "AND S.SIOPE_ID IS NULL")
                .toInt(),
            0);
  // The system's check for 365 records with neither EDCRECHE nor EDPREESCOLA set must find none.
  EXPECT_EQ(scalar(o.db(),
                   "SELECT COUNT(DISTINCT DESDIS.FICHA) AS TOT FROM DESDIS INNER JOIN TABPROGRAMA ON "
                   "TABPROGRAMA.PROGRAMA = DESDIS.PROGRAMA INNER JOIN TABPROJATIV ON TABPROJATIV.PROJATIV = "
                   "DESDIS.PROJATIV LEFT JOIN DESPES ON DESDIS.FICHA=DESPES.FICHA LEFT JOIN VINCODIGO ON "
                   "VINCODIGO.VINGRUPO=DESPES.VINGRUPO AND VINCODIGO.VINCODIGO=DESPES.VINCODIGO WHERE     "
                   "(DESDIS.CFPRO LIKE '12.365%') AND (DESDIS.TIPO in ('FM','FO','EI','ED','QE','NV')) AND "
                   "((DESDIS.EDCRECHE IS NULL) AND (DESDIS.EDPREESCOLA IS NULL))")
                .toInt(),
            0);
  // Both marks must occur on subfunction 365, so each branch of the classification has rows.
  EXPECT_GT(scalar(o.db(), "SELECT COUNT(*) FROM DESDIS WHERE SUBFUNCAO = '365' AND EDCRECHE = 'S'").toInt(), 0);
  EXPECT_GT(scalar(o.db(), "SELECT COUNT(*) FROM DESDIS WHERE SUBFUNCAO = '365' AND EDPREESCOLA = 'S'").toInt(), 0);
  // Own resources by the SP rule, linked ones, and the salário-educação links of the revenue records.
  EXPECT_GT(scalar(o.db(),
                   "SELECT COUNT(*) FROM DESDIS D WHERE D.FUNCAO = '12' AND "
                   " ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) ")
                .toInt(),
            0);
  // Function 12 records must exist both inside and outside the own-resource groups 1, 4, 91 and
  // 94.
  EXPECT_GT(scalar(o.db(),
                   "SELECT COUNT(*) FROM DESDIS D WHERE D.FUNCAO = '12' AND NOT "
                   " ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) ")
                .toInt(),
            0);
  // Only the first distinct link of the revenue records under '1718.05.1.1' is read, and it must
  // be 220 concatenated with 000.
  QSqlQuery salario = fb::exec(o.db(),
                               "SELECT DISTINCT (RECDIS.VINGRUPO||RECDIS.VINCODIGO)  FROM RECDIS  INNER JOIN RECTAB ON "
                               "RECTAB.CODRE=RECDIS.CODRE  WHERE   (RECDIS.CODRE LIKE '1718.05.1.1%')");
  ASSERT_TRUE(salario.next());
  EXPECT_EQ(salario.value(0).toString(), "220000");
  // An expense of type QE carries the same link, so salário-educação is spent as well as
  // collected.
  EXPECT_GT(scalar(o.db(), "SELECT COUNT(*) FROM DESDIS WHERE TIPO = 'QE' AND VINGRUPO||VINCODIGO = '220000'").toInt(),
            0);
  // COALESCE turns a NULL into '', which would fail against the expected concatenated codes.
  EXPECT_EQ(scalar(o.db(), "SELECT COALESCE(CADCLI.SIOPE_VINCULO,'') FROM CADCLI").toString(), "220230240250");
  EXPECT_GT(scalar(o.db(), "SELECT COUNT(*) FROM FONCODIGO WHERE VINCULADO = 'N'").toInt(), 0);

  // Every budget record finds its classification, resources and entity.
  const struct {
    // The LEFT JOIN clause, which always names the looked-up table X and joins it to D.
    const char* join;
    // A column of X that is NULL exactly when the join found no row.
    const char* key;
    bool revenueToo;  // revenue records carry no organ unit, program or category
  } lookups[] = {
      {"TABUNIDADE X ON X.PODER||X.ORGAO||X.UNIDADE = D.CODLO", "UNIDADE", false},
      {"TABPROGRAMA X ON X.PROGRAMA = D.PROGRAMA", "PROGRAMA", false},
      {"TABPROJATIV X ON X.PROJATIV = D.PROJATIV", "PROJATIV", false},
      {"TABACAO X ON X.PROJATIV = D.PROJATIV AND X.ACAO = D.ACAO", "ACAO", false},
      {"TABFUNCAO X ON X.FUNCAO = D.FUNCAO", "FUNCAO", false},
      {"TABSUBFUNCAO X ON X.SUBFUNCAO = D.SUBFUNCAO", "SUBFUNCAO", false},
      {"TABCATEC X ON X.CATEC = D.CATEC", "CATEC", false},
      {"TABMODALIDADE X ON X.MODALIDADE = D.MODALIDADE", "MODALIDADE", false},
      {"TABELEMENTO X ON X.ELEMENTO = D.ELEMENTO", "ELEMENTO", false},
      {"FONCODIGO X ON X.FONCODIGO = D.FONCODIGO", "FONCODIGO", true},
      {"FONGRUPO X ON X.FONGRUPO = D.FONGRUPO", "FONGRUPO", true},
      {"FONTE_STN X ON X.FONTE_STN = D.FONTE_STN", "FONTE_STN", true},
      {"VINCODIGO X ON X.VINGRUPO = D.VINGRUPO AND X.VINCODIGO = D.VINCODIGO", "VINCODIGO", true},
      {"TABEMPRESA X ON X.EMPRESA = D.EMPRESA", "EMPRESA", true},
  };
  // For each lookup, DESDIS is always checked and RECDIS only when revenueToo is set. Each check
  // counts unmatched rows. For example: SELECT COUNT(*) FROM DESDIS D LEFT JOIN TABFUNCAO X ON
  // X.FUNCAO = D.FUNCAO WHERE X.FUNCAO IS NULL.
  for (const auto& l : lookups) {
    for (const QString table : {"DESDIS", "RECDIS"}) {
      if (table == "RECDIS" && !l.revenueToo) continue;
      const QString sql =
          QString("SELECT COUNT(*) FROM %1 D LEFT JOIN %2 WHERE X.%3 IS NULL").arg(table, l.join, l.key);
      EXPECT_EQ(scalar(o.db(), sql).toInt(), 0) << sql.toStdString();
    }
  }

  // Every related code is valid in the SIOPE code lists, in both years.
  const suite::DemoPaths p = paths();
  // Both lists are read from the installation's TABDEF folder.
  const auto revenue = codeList(p.tabdefFolder + "SIOPE_RECEITA_2016.XML");
  const auto expense = codeList(p.tabdefFolder + "SIOPE_DESPESA_2017.XML");
  // Each list must also hold entries whose CHAVE is "N", so the '#' checks below depend on which
  // code is related, not only on its being present.
  EXPECT_TRUE(std::any_of(revenue.cbegin(), revenue.cend(), [](const QString& c) { return c == "N"; }));
  EXPECT_TRUE(std::any_of(expense.cbegin(), expense.cend(), [](const QString& c) { return c == "N"; }));

  // Both the current and the following year's databases are checked against the same lists.
  for (const QString& database : {p.exercise, p.following}) {
    OpenDatabase year(database);
    // list refers to revenue or expense, which outlive this loop.
    const struct {
      const char* sql;
      const QHash<QString, QString>& list;
    } relations[] = {
        {"SELECT CONTA_SIOPE FROM RECDIS WHERE EXTRA = 'N'", revenue},
        {"SELECT CONTA_SIOPE FROM RECORC_DEDUCOES", revenue},
        {"SELECT CONTA_SIOPE FROM TABCATEC", expense},
    };
    for (const auto& r : relations) {
      QSqlQuery q = fb::exec(year.db(), r.sql);
      int rows = 0;
      while (q.next()) {
        ++rows;
        const QString code = q.value(0).toString();
        // value() returns an empty string for a code absent from the list, so such a code fails
        // here.
        EXPECT_TRUE(r.list.value(code).startsWith('#')) << r.sql << ": " << code.toStdString();
      }
      // A query with no rows would pass the loop vacuously, so each one must return at least one
      // row.
      EXPECT_GT(rows, 0) << r.sql;
    }
    // The completeness counts of a run find nothing to relate (state SP filters).
    EXPECT_EQ(scalar(year.db(),
                     "SELECT   COUNT(*) AS TOT_REC FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE "
                     "        (RECDIS.EXTRA='N') AND (SUBSTRING(RECDIS.CODRE FROM 1 FOR 4) <> '9510')  "
                     "AND (RECDIS.CONTA_SIOPE IS NULL)")
                  .toInt(),
              0);
    // Deductions referring to a '9510' code must exist, so the exclusion of that prefix above
    // filters something.
    EXPECT_GT(scalar(year.db(),
                     "SELECT COUNT(*) FROM RECORC_DEDUCOES D INNER JOIN RECDIS R ON R.FICHA  = D.FICHA INNER JOIN "
                     "RECTAB T ON T.CODRE  = D.CODRE WHERE     (R.EXTRA = 'N') AND "
                     "(SUBSTRING(D.CODRE_REF FROM 1 FOR 4) = '9510') ")
                  .toInt(),
              0);
  }
}

// Checks the DESPESA_NIVEL and RECEITA_NIVEL totals against the raw tables, then runs the system's
// report queries.
TEST_F(DemoTest, ProceduresAgreeWithTheTablesAndTheSystemsQueriesFindTheirRows) {
  OpenDatabase o(paths().exercise);
  QSqlDatabase db = o.db();
  // %1 takes the two period literals below.
  const QString totals =
      "SELECT SUM(DOTAC), SUM(ALTDO), SUM(EMPATUAL), SUM(LIQATUAL), SUM(PAGOATUAL), SUM(EMPMES) "
      "FROM DESPESA_NIVEL(%1)";
  QList<qint64> expected;
  for (const char* sql :
       {"SELECT SUM(DOTAC) FROM DESDIS", "SELECT SUM(VALOR) FROM DESALD", "SELECT SUM(VADEM) FROM DESPES",
        "SELECT SUM(VALOR) FROM DESLIQ", "SELECT SUM(VALOR) FROM DESPAG", "SELECT SUM(VADEM) FROM DESPES"})
    expected << cents(scalar(db, sql));
  // The same period in two literal formats, dd.mm.yyyy and mm/dd/yyyy; both must give the same
  // sums.
  for (const char* args : {"'01.01.2018', '31.12.2018'", "'01/01/2018', '12/31/2018'"}) {
    QSqlQuery q = fb::exec(db, QString(totals).arg(args));
    ASSERT_TRUE(q.next());
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(cents(q.value(i)), expected[i]) << args << " column " << i;
  }
  // Realistic execution: nothing liquidated beyond its commitment, nothing paid beyond its liquidation,
  // everything dated within the exercise.
  EXPECT_EQ(scalar(db,
                   "SELECT COUNT(*) FROM DESPES E WHERE (SELECT COALESCE(SUM(VALOR), 0) FROM DESLIQ L WHERE "
                   "L.EMPENHO = E.EMPENHO) > E.VADEM OR (SELECT COALESCE(SUM(VALOR), 0) FROM DESPAG P WHERE "
                   "P.EMPENHO = E.EMPENHO) > (SELECT COALESCE(SUM(VALOR), 0) FROM DESLIQ L WHERE L.EMPENHO = "
                   "E.EMPENHO)")
                .toInt(),
            0);
  // Any date outside 2018 would make the whole-year sums above differ from the plain table sums.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM DESPES WHERE EXTRACT(YEAR FROM DATAE) <> 2018").toInt(), 0);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM RECEIT WHERE EXTRACT(YEAR FROM DTLAN) <> 2018").toInt(), 0);

  // Revenue: what the generator sums (ORCADA_ATUAL, MES from 1 January) against the tables.
  QSqlQuery r(db);
  // Dates are bound as QDate values here, rather than as literals.
  ASSERT_TRUE(r.prepare("SELECT SUM(MES), SUM(ORCADA_ATUAL) FROM RECEITA_NIVEL(:DATAINI, :DATAFIM)"));
  r.bindValue(":DATAINI", QDate(2018, 1, 1));
  r.bindValue(":DATAFIM", QDate(2018, 12, 31));
  ASSERT_TRUE(r.exec() && r.next());
  // Over the whole year, MES equals the collections that are not deductions (FICHADEDUZ IS NULL).
  EXPECT_EQ(cents(r.value(0)), cents(scalar(db, "SELECT SUM(VAREC) FROM RECEIT WHERE FICHADEDUZ IS NULL")));
  // ORCADA_ATUAL must equal the initial forecast plus every forecast update, all in cents.
  EXPECT_EQ(cents(r.value(1)),
            cents(scalar(db, "SELECT SUM(PREVISAO) FROM RECDIS")) + cents(scalar(db, "SELECT SUM(VALOR) FROM RECALT")));
  EXPECT_GT(cents(scalar(db, "SELECT SUM(VAREC) FROM RECEIT WHERE FICHADEDUZ IS NOT NULL")), 0);

  // The system's own queries find their rows.
  {
    // The own-resources filter; in head, %1 is the type list, %2 the subfunction and %3 an extra
    // filter.
    const QString ownResources = " AND  ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) ";
    const QString head =
        "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as CODIGO, "
        "(SUM(A.DOTAC) + SUM(A.ALTDO)) AS DOT_ATUAL, SUM(A.EMPATUAL) AS EMPENHADO, SUM(A.LIQATUAL) AS LIQUIDADO, "
        "SUM(A.PAGOATUAL) AS PAGO FROM DESPESA_NIVEL('01.01.2018','31.12.2018') as A INNER JOIN DESDIS AS D on "
        "D.FICHA = A.FICHA INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = "
        "D.SIOPE_ID WHERE (D.EXTRA = 'N')     AND (D.TIPO IN (%1))     AND (D.FUNCAO = '12')     AND (D.SUBFUNCAO = "
        "'%2') %3 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY D.SUBFUNCAO, C.CONTA_SIOPE ";
    // name labels a failure; sql is the finished statement.
    const struct {
      const char* name;
      QString sql;
    } queries[] = {
        {"own resources, 361", head.arg("'EI','EF','NV'", "361", ownResources)},
        {"own resources, 365 creche", head.arg("'EI','EF','NV'", "365", ownResources + " AND (D.EDCRECHE = 'S')")},
        {"FUNDEB, 365 pré-escola", head.arg("'FM','FO'", "365", " AND (D.EDPREESCOLA = 'S')")},
        {"FUNDEB, 366", head.arg("'FM','FO'", "366", "")},
        {"linked resources, 361", head.arg("'EF','EI','ED','NV'", "361",
                                           "AND NOT ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "
                                           "AND ((D.VINGRUPO||D.VINCODIGO) NOT IN ('220000')) ")},
        {"salário-educação, 361",
         head.arg("'EF','EI','ED','NV','QE'", "361", "AND ((D.VINGRUPO||D.VINCODIGO) IN ('220000')) ")},
        {"relationship editor, expense categories",
         "SELECT T.CONTA_SIOPE, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC AS T WHERE EXISTS (SELECT 1 FROM DESDIS "
         "Z WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE AND Z.ELEMENTO = "
         "T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO AND (NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '12')) OR EXISTS (SELECT 1 "
         "FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = "
         "T.GRUPO AND Z.MODALIDADE = T.MODALIDADE AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO AND (NOT "
         "D.EXTRA = 'S') AND (D.FUNCAO = '12')) ORDER BY T.CATEC"},
        {"function 365 classification",
         "SELECT DISTINCT DESDIS.EDCRECHE, DESDIS.EDPREESCOLA, DESDIS.FICHA, DESDIS.TIPO, TABPROGRAMA.NOME AS "
         "PROGRAMA, TABPROJATIV.NOME AS \"PROJ/ATIV.\" FROM DESDIS INNER JOIN TABPROGRAMA ON TABPROGRAMA.PROGRAMA = "
         "DESDIS.PROGRAMA INNER JOIN TABPROJATIV ON TABPROJATIV.PROJATIV = DESDIS.PROJATIV WHERE (DESDIS.CFPRO LIKE "
         "'12.365%') AND (DESDIS.TIPO in ('FM','FO','EI','ED','QE','NV')) ORDER BY DESDIS.FICHA"},
    };
    // Every row is fetched and counted; each query must return at least one.
    for (const auto& q : queries) {
      QSqlQuery rows = fb::exec(o.db(), q.sql);
      int n = 0;
      while (rows.next()) ++n;
      EXPECT_GT(n, 0) << q.name;
    }

    // The revenue query, with its parameters named twice, and the deduction half negative.
    QSqlQuery revenue(o.db());
    // :DATAINI and :DATAFIM each appear twice, once for the procedure and once in the deduction
    // subquery, so both places must be bound by the single bindValue call each gets.
    ASSERT_TRUE(revenue.prepare(
        "SELECT     RECDIS.EMPRESA, RECDIS.CONTA_SIOPE AS CODRE, A.NOME7 AS DESCRICAO,     SUM(A.ORCADA_ATUAL) AS "
        "ORCADA_INICIAL_ANTERIOR,     SUM(A.MES) AS REALIZADO_ANTERIOR FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A INNER "
        "JOIN RECDIS ON RECDIS.FICHA = A.FICHA  WHERE      (RECDIS.EXTRA = 'N') AND (SUBSTRING(RECDIS.CODRE FROM 1 FOR "
        "4) <> '9510') GROUP BY 1,2,3 UNION SELECT    (SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z "
        "INNER JOIN RECDIS X ON X.FICHA = Z.FICHA WHERE Z.CONTA_SIOPE = A.CONTA_SIOPE) AS EMPRESANOME,    "
        "A.CONTA_SIOPE AS CODRE,    T.NOMRE AS DESCRICAO,    (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR,    "
        "((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z inner join RECDIS B on B.FICHA = Z.FICHADEDUZ WHERE "
        "Z.fichadeduz = A.FICHA AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO_ANTERIOR FROM "
        "RECORC_DEDUCOES A INNER JOIN RECTAB T ON T.CODRE = A.CODRE GROUP BY A.FICHA, A.CONTA_SIOPE, T.NOMRE "
        "ORDER BY 2"))
        << revenue.lastError().text().toStdString();
    revenue.bindValue(":DATAINI", QDate(2018, 1, 1));
    // The period is January to February only, so the realized amounts are partial.
    revenue.bindValue(":DATAFIM", QDate(2018, 2, 28));
    ASSERT_TRUE(revenue.exec()) << revenue.lastError().text().toStdString();
    int revenues = 0, deductions = 0;
    while (revenue.next()) {
      const QString code = revenue.value(1).toString();
      EXPECT_FALSE(revenue.value(2).toString().isEmpty()) << code.toStdString();
      // Deduction rows are the ones whose code starts with "49". Both their forecast and realized
      // columns are multiplied by -1 and must come out negative.
      if (code.startsWith("49")) {
        ++deductions;
        EXPECT_LT(revenue.value(3).toDouble(), 0) << code.toStdString();
        EXPECT_LT(revenue.value(4).toDouble(), 0) << code.toStdString();
      } else {
        ++revenues;
      }
    }
    // More than 10 revenue rows, and exactly 6 deduction rows for this demo.
    EXPECT_GT(revenues, 10);
    EXPECT_EQ(deductions, 6);
  }
}

// The following year has a budget but no execution, and its records overlap the current year's in
// part.
TEST_F(DemoTest, FollowingYearHoldsABudgetOnly) {
  OpenDatabase current(paths().exercise), next(paths().following);
  // MEXER holds the exercise year.
  EXPECT_EQ(scalar(next.db(), "SELECT MEXER FROM CADCLI").toString(), "2019");
  // No commitment, liquidation, payment, appropriation change or collection exists in the
  // following year.
  for (const char* table : {"DESPES", "DESLIQ", "DESPAG", "DESALD", "RECEIT"})
    EXPECT_EQ(scalar(next.db(), QString("SELECT COUNT(*) FROM ") + table).toInt(), 0) << table;
  // As the generator reads it: the following year's appropriation with the current year's dates.
  EXPECT_GT(cents(scalar(next.db(), "SELECT SUM(DOTAC) FROM DESPESA_NIVEL('01.01.2018','31.12.2018')")), 0);
  // The revenue forecast is read the same way, with the current year's dates.
  EXPECT_GT(cents(scalar(next.db(), "SELECT SUM(ORCADA_ATUAL) FROM RECEITA_NIVEL('01.01.2018','31.12.2018')")), 0);

  // Gathers the first column of a query into a set.
  const auto keys = [](QSqlDatabase db, const char* sql) {
    QSet<QString> out;
    QSqlQuery q = fb::exec(db, sql);
    while (q.next()) out << q.value(0).toString();
    return out;
  };
  // Keys are "FICHA CATEC" and "FICHA CODRE". Each year must have keys the other lacks, and more
  // than 10 keys must be shared.
  for (const char* sql : {"SELECT FICHA || ' ' || CATEC FROM DESDIS", "SELECT FICHA || ' ' || CODRE FROM RECDIS"}) {
    const QSet<QString> a = keys(current.db(), sql), b = keys(next.db(), sql);
    EXPECT_FALSE(QSet<QString>(a).subtract(b).isEmpty()) << sql << ": nothing only in 2018";
    EXPECT_FALSE(QSet<QString>(b).subtract(a).isEmpty()) << sql << ": nothing only in 2019";
    EXPECT_GT(QSet<QString>(a).intersect(b).size(), 10) << sql;
  }
}

}  // namespace
