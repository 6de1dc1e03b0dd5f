/*
 * Runs ClientDataSet against a fresh Firebird database in a temporary folder. Data is loaded from
 * queries, edited in memory and written back from the change log. applyUpdates neither commits nor
 * rolls back: the caller opens the transaction and decides. Failing rows are returned as
 * ApplyFailure entries and the change log is kept. applyChangeLogInOneTransaction takes care of
 * the whole cycle. RECDIS has a CHECK constraint that refuses codes starting with 'X', which lets
 * a test make the server refuse a single row.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/SuiteAccount.h"
#include "platform/dataset/ApplyUpdates.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

namespace {

// A small exercise database: revenue records with a relationship column the server checks, and
// expense categories keyed by a CHAR code.
class SqlApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("QUAX2018.FDB");
    fb::createDatabase(path, suite::account());
    // The connection is opened under a fixed name, and TearDown closes it by that name.
    db = fb::open({path, suite::account(), {}}, connection);
    fb::runScript(db,
                  "CREATE TABLE RECTAB (CODRE VARCHAR(25) NOT NULL PRIMARY KEY, NOMRE VARCHAR(60));\n"
                  "CREATE TABLE RECDIS (FICHA INTEGER NOT NULL PRIMARY KEY, CODRE VARCHAR(25), EXTRA CHAR(1),\n"
                  "  CONTA_SIOPE VARCHAR(25) CHECK (CONTA_SIOPE IS NULL OR CONTA_SIOPE NOT STARTING WITH 'X'));\n"
                  "CREATE TABLE TABCATEC (CATEC CHAR(12) NOT NULL PRIMARY KEY, NOME VARCHAR(60), CONTA_SIOPE VARCHAR(25));\n"
                  "INSERT INTO RECTAB VALUES ('1.1.1', 'Impostos');\n"
                  "INSERT INTO RECTAB VALUES ('1.1.2', 'Taxas');\n"
                  "INSERT INTO RECTAB VALUES ('1.7.2', 'Transferências');\n"
                  "INSERT INTO RECDIS VALUES (1, '1.1.1', 'N', NULL);\n"
                  "INSERT INTO RECDIS VALUES (2, '1.1.2', 'N', '4111');\n"
                  "INSERT INTO RECDIS VALUES (3, '1.7.2', 'N', NULL);\n"
                  "INSERT INTO RECDIS VALUES (4, '1.1.1', 'N', '');\n"
                  "INSERT INTO TABCATEC VALUES ('3.3.90.30', 'MATERIAL DE CONSUMO', NULL);\n"
                  "INSERT INTO TABCATEC VALUES ('3.3.90.39', 'SERVIÇOS PJ', NULL);\n");
  }
  void TearDown() override {
    // The db handle is dropped first, so nothing still refers to the connection when it is closed.
    db = QSqlDatabase();
    fb::close(connection);
  }

  void loadRevenue(ClientDataSet& ds) {
    // All four RECDIS rows have EXTRA 'N', so all four are loaded. NOMRE comes from the joined
    // RECTAB.
    ds.loadFromSql(db,
                   "SELECT RECDIS.CONTA_SIOPE, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE FROM RECDIS "
                   "INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE (RECDIS.EXTRA = :EXTRA) ORDER BY RECDIS.FICHA",
                   QVariantMap{{"EXTRA", "N"}});
  }

  QVariant stored(const QString& sql) {
    QSqlQuery q = fb::exec(db, sql);
    // Both a missing row and a SQL NULL give an invalid QVariant, so isValid() false stands for
    // NULL.
    return q.next() && !q.isNull(0) ? q.value(0) : QVariant();
  }

  void setCode(ClientDataSet& ds, int ficha, const QVariant& code) {
    // An ASSERT inside this helper ends only the helper, not the test that called it.
    ASSERT_TRUE(ds.locate("FICHA", ficha));
    ds.edit();
    ds.setValue("CONTA_SIOPE", code);
    ds.post();
  }

  QTemporaryDir dir;
  const QString connection = QStringLiteral("dataset-test");
  QSqlDatabase db;
};

}  // namespace

TEST_F(SqlApplyTest, FillKeepsColumnTypesWidthsAndPadding) {
  fb::runScript(db,
                "CREATE TABLE TIPOS (C CHAR(5), V VARCHAR(25), N NUMERIC(15,2), SI SMALLINT, I INTEGER, BI BIGINT,\n"
                "  DP DOUBLE PRECISION, D DATE, TS TIMESTAMP, TM TIME, BO BOOLEAN, MEMO BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0);\n"
                "INSERT INTO TIPOS (C) VALUES (NULL);\n");
  fb::exec(db,
           "INSERT INTO TIPOS VALUES ('ab', 'ção ', 12.34, -3, 70000, 9000000000, 1.5, '2018-01-31',"
           "  '2018-02-01 10:11:12.345', '23:59:58', TRUE, ?, ?)",
           {QString::fromUtf8("Linha 1\r\nçã"), QByteArray("xyz")});
  ClientDataSet ds;
  // NULLS LAST puts the filled row first and the null row second.
  ds.loadFromSql(db, "SELECT * FROM TIPOS ORDER BY C NULLS LAST");
  struct Expect {
    const char* field;
    FieldType type;
    int size;
  };
  for (const Expect& e : {Expect{"C", FieldType::String, 5}, Expect{"V", FieldType::String, 25},
                          Expect{"N", FieldType::Bcd, 15}, Expect{"SI", FieldType::Int16, 0},
                          Expect{"I", FieldType::Int32, 0}, Expect{"BI", FieldType::Int64, 0},
                          Expect{"DP", FieldType::Float, 0}, Expect{"D", FieldType::Date, 0},
                          Expect{"TS", FieldType::DateTime, 0}, Expect{"TM", FieldType::Time, 0},
                          Expect{"BO", FieldType::Boolean, 0}, Expect{"MEMO", FieldType::Memo, 0},
                          Expect{"BIN", FieldType::Blob, 0}}) {
    SCOPED_TRACE(e.field);
    EXPECT_EQ(ds.fieldByName(e.field).type(), e.type);
    EXPECT_EQ(ds.fieldByName(e.field).size(), e.size);
  }
  // NUMERIC(15,2) becomes Bcd, with a size of 15 and 2 decimals.
  EXPECT_EQ(ds.fieldByName("N").def().decimals, 2);
  ASSERT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(ds.fieldByName("C").asString(), "ab   ");  // CHAR(5): five characters, blanks kept
  EXPECT_EQ(ds.fieldByName("V").asString(), QString::fromUtf8("ção "));
  EXPECT_DOUBLE_EQ(ds.fieldByName("N").asFloat(), 12.34);
  EXPECT_EQ(ds.fieldByName("BI").asLargeInt(), 9000000000LL);
  EXPECT_EQ(ds.fieldByName("TS").asDateTime(), QDateTime(QDate(2018, 2, 1), QTime(10, 11, 12, 345)));
  EXPECT_EQ(ds.fieldByName("MEMO").asString(), QString::fromUtf8("Linha 1\r\nçã"));
  EXPECT_EQ(ds.fieldByName("BIN").asBytes(), QByteArray("xyz"));
  ds.next();
  for (int f = 0; f < ds.fieldCount(); ++f) EXPECT_TRUE(ds.field(f).isNull()) << f;

  // What came from the database saves and loads as the same data set.
  ClientDataSet copy;
  // The bytes are reloaded into a second data set, and every value in both rows must compare
  // equal.
  copy.loadFromBytes(ds.saveToBytes());
  for (int r = 0; r < 2; ++r)
    for (int f = 0; f < ds.fieldCount(); ++f) EXPECT_EQ(copy.valueAt(r, f), ds.valueAt(r, f)) << r << " " << f;

  EXPECT_THROW(ds.loadFromSql(db, "SELECT NADA FROM TIPOS"), DatabaseError);
  // A query that fails throws DatabaseError and leaves the rows already loaded in place.
  EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(SqlApplyTest, OneRefusedRowIsReportedAndTheCallersRollbackLeavesEverythingPending) {
  ClientDataSet ds("cdsRECEITA");
  loadRevenue(ds);
  ASSERT_EQ(ds.recordCount(), 4);
  setCode(ds, 1, "4111");
  setCode(ds, 2, "X-INVALIDO");  // the server refuses it
  setCode(ds, 3, "4172");

  ASSERT_TRUE(db.transaction());
  // The server refuses FICHA 2. The failure carries the kind of change, the key values and a
  // bookmark back to the row.
  const QList<ApplyFailure> failures = ds.applyUpdates(db, "RECDIS", {"FICHA"});
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].kind, UpdateStatus::Modified);
  EXPECT_EQ(failures[0].keyValues, QVariantList({2}));
  EXPECT_TRUE(failures[0].message.contains("CHECK constraint")) << failures[0].message.toStdString();
  ASSERT_TRUE(ds.gotoBookmark(failures[0].bookmark));
  EXPECT_EQ(ds.fieldByName("FICHA").asInteger(), 2);
  ASSERT_TRUE(db.rollback());

  EXPECT_FALSE(stored("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = 1").isValid());
  // After the rollback, the database holds only its original values.
  EXPECT_EQ(stored("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = 2").toString(), "4111");
  EXPECT_FALSE(stored("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = 3").isValid());
  // applyUpdates does not clear the log, so all three edits are still pending.
  EXPECT_EQ(ds.changeCount(), 3);

  // Corrected, the same pending changes apply; the caller commits and merges.
  setCode(ds, 2, "4112");
  ASSERT_TRUE(db.transaction());
  EXPECT_TRUE(ds.applyUpdates(db, "RECDIS", {"FICHA"}).isEmpty());
  ASSERT_TRUE(db.commit());
  // The log is merged only after the commit, which makes the saved values the new originals.
  ds.mergeChangeLog();
  EXPECT_EQ(ds.changeCount(), 0);
  // FICHA 4 holds an empty string, which gives the trailing empty item in the list.
  EXPECT_EQ(stored("SELECT LIST(CONTA_SIOPE, ',') FROM (SELECT CONTA_SIOPE FROM RECDIS ORDER BY FICHA)").toString(),
            "4111,4112,4172,");
}

TEST_F(SqlApplyTest, EveryFailingRowIsCollectedWithItsOwnMessage) {
  ClientDataSet ds;
  loadRevenue(ds);
  setCode(ds, 1, "X1");
  setCode(ds, 3, "X3");
  setCode(ds, 4, "4199");
  ds.appendRecord({"4100", 1, "1.1.2"});  // duplicate key
  ds.appendRecord({"4101", 5, "1.1.2"});
  ASSERT_TRUE(ds.locate("FICHA", 2));
  ds.deleteRecord();
  // The row deleted in memory is already gone from the table, so the delete finds nothing.
  fb::exec(db, "DELETE FROM RECDIS WHERE FICHA = 2");  // someone else got there first

  ASSERT_TRUE(db.transaction());
  // NOMRE comes from the joined table: only the columns of RECDIS are written.
  const QList<ApplyFailure> failures = ds.applyUpdates(db, "RECDIS", {"FICHA"}, {"CONTA_SIOPE", "CODRE"});
  ASSERT_TRUE(db.rollback());
  // FICHA 1 and 3 are refused by the CHECK, the delete of FICHA 2 finds no row, and the insert of
  // FICHA 1 repeats a key. FICHA 4's edit and the insert of FICHA 5 succeed.
  ASSERT_EQ(failures.size(), 4);
  QStringList seen;
  for (const ApplyFailure& f : failures) seen << QString("%1:%2").arg(f.keyValues.value(0).toInt()).arg(static_cast<int>(f.kind));
  // In this output, Modified reads as 1, Inserted as 2 and Deleted as 3.
  EXPECT_EQ(seen, QStringList({"1:1", "2:3", "3:1", "1:2"}));  // storage order: edits, the delete, the inserts
  EXPECT_TRUE(failures[1].message.contains("Record not found or changed by another user"));
  EXPECT_TRUE(failures[3].message.contains("PRIMARY or UNIQUE KEY")) << failures[3].message.toStdString();
  // All six changes (three edits, one delete, two inserts) stay pending, including the rows that
  // succeeded.
  EXPECT_EQ(ds.changeCount(), 6);
}

TEST_F(SqlApplyTest, UpdatesWriteOnlyChangedColumnsByOriginalKey) {
  ClientDataSet ds;
  // NOME is computed with UPPER, so only CONTA_SIOPE is listed as writable when applying.
  ds.loadFromSql(db, "SELECT T.CONTA_SIOPE, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC AS T ORDER BY T.CATEC");
  // The CHAR(12) key keeps its padding when loaded.
  ASSERT_EQ(ds.fieldByName("CATEC").asString(), "3.3.90.30   ");
  // Meanwhile another window renames the category: our save must not write the old name back.
  fb::exec(db, "UPDATE TABCATEC SET NOME = 'NOVO NOME' WHERE CATEC = '3.3.90.30'");
  ds.edit();
  ds.setValue("CONTA_SIOPE", "333903000");
  ds.post();
  ds.next();
  ds.edit();
  ds.setValue("CONTA_SIOPE", "it's; DROP TABLE TABCATEC");  // stays a value
  ds.post();
  ASSERT_TRUE(db.transaction());
  EXPECT_TRUE(ds.applyUpdates(db, "TABCATEC", {"CATEC"}, {"CONTA_SIOPE"}).isEmpty());
  ASSERT_TRUE(db.commit());
  // Only the changed column is written, so the name the other window set is kept.
  EXPECT_EQ(stored("SELECT NOME FROM TABCATEC WHERE CATEC = '3.3.90.30'").toString(), "NOVO NOME");
  EXPECT_EQ(stored("SELECT CONTA_SIOPE FROM TABCATEC WHERE CATEC = '3.3.90.30'").toString(), "333903000");
  EXPECT_EQ(stored("SELECT CONTA_SIOPE FROM TABCATEC WHERE CATEC = '3.3.90.39'").toString(), "it's; DROP TABLE TABCATEC");

  // A key edited in memory is found in the table by its original value.
  ds.mergeChangeLog();
  ds.first();
  ds.edit();
  ds.setValue("CATEC", "3.3.90.31");
  ds.post();
  ASSERT_TRUE(db.transaction());
  EXPECT_TRUE(ds.applyUpdates(db, "TABCATEC", {"CATEC"}, {"CONTA_SIOPE"}).isEmpty());
  ASSERT_TRUE(db.commit());
  EXPECT_EQ(stored("SELECT COUNT(*) FROM TABCATEC WHERE CATEC = '3.3.90.31'").toInt(), 1);
  // A key field that is not in the data set is a programming error, raised before anything runs.
  EXPECT_THROW(ds.applyUpdates(db, "TABCATEC", {"FICHA"}), DataSetError);
}

TEST_F(SqlApplyTest, ClearingARequiredColumnIsRefusedNotStoredAsEmpty) {
  fb::exec(db, "CREATE TABLE OBRIGATORIO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL, QTD INTEGER NOT NULL)");
  fb::exec(db, "INSERT INTO OBRIGATORIO VALUES (1, 'ANTES', 7)");
  ClientDataSet ds;
  ds.loadFromSql(db, "SELECT * FROM OBRIGATORIO");
  ds.edit();
  ds.setValue("NOME", QVariant());
  ds.setValue("QTD", QVariant());
  // Clearing fields is accepted in memory, because the loaded fields are not marked required. The
  // server refuses the update instead.
  ds.post();
  ASSERT_TRUE(db.transaction());
  const QList<ApplyFailure> failures = ds.applyUpdates(db, "OBRIGATORIO", {"ID"});
  ASSERT_TRUE(db.rollback());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].message.contains("validation error")) << failures[0].message.toStdString();
  QSqlQuery q = fb::exec(db, "SELECT NOME, QTD FROM OBRIGATORIO");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString("ANTES"));
  // The refused update leaves the stored row unchanged.
  EXPECT_EQ(q.value(1).toInt(), 7);
}

TEST_F(SqlApplyTest, OneTransactionSavesEveryRowOrNone) {
  ClientDataSet ds("cdsRECEITA");
  loadRevenue(ds);
  setCode(ds, 1, "4111");
  setCode(ds, 2, "X-INVALIDO");  // the server refuses it
  // An edit still open is posted as part of the save.
  ASSERT_TRUE(ds.locate("FICHA", 3));
  ds.edit();
  // The edit is left open on purpose.
  ds.setValue("CONTA_SIOPE", "4172");

  const QList<ApplyFailure> failures = applyChangeLogInOneTransaction(db, ds, "RECDIS", {"FICHA"}, {"CONTA_SIOPE"}, {});
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].keyValues, QVariantList({2}));
  // The open edit was posted and the transaction rolled back, and the data set is back in Browse.
  EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
  // Rolled back: the rows the server took are not stored either, and every change stays pending.
  EXPECT_FALSE(stored("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = 1").isValid());
  EXPECT_EQ(stored("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = 2").toString(), "4111");
  EXPECT_FALSE(stored("SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = 3").isValid());
  EXPECT_EQ(ds.changeCount(), 3);

  setCode(ds, 2, "4112");
  EXPECT_TRUE(applyChangeLogInOneTransaction(db, ds, "RECDIS", {"FICHA"}, {"CONTA_SIOPE"}, {}).isEmpty());
  // After a successful commit, the change log is merged, so nothing is pending.
  EXPECT_EQ(ds.changeCount(), 0);  // committed: the change log became the data
  EXPECT_EQ(stored("SELECT LIST(CONTA_SIOPE, ',') FROM (SELECT CONTA_SIOPE FROM RECDIS ORDER BY FICHA)").toString(),
            "4111,4112,4172,");
  // Nothing pending: nothing to do, nothing refused.
  EXPECT_TRUE(applyChangeLogInOneTransaction(db, ds, "RECDIS", {"FICHA"}, {"CONTA_SIOPE"}, {}).isEmpty());
}
