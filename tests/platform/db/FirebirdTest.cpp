/*
 * Tests the database helpers against a fresh database in a temporary folder. The database is
 * created with the suite account, opened under the connection name "t", fed a script, queried, and
 * closed by that same name before canOpen is checked. A second test checks which database strings
 * isRemote takes as naming a server.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "db/SuiteAccount.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

TEST(Firebird, CreatesRunsScriptAndReportsServerErrors) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("T.FDB");
  const auto credentials = suite::account();
  fb::createDatabase(path, credentials);

  QSqlDatabase db = fb::open({path, credentials, {}}, "t");
  // The SET TERM lines switch the terminator to ^ so the semicolons inside the procedure body
  // don't end its statement, then switch it back.
  fb::runScript(db,
                "-- a comment\n"
                "CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(10));\n"
                "SET TERM ^ ;\n"
                "CREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; X = 2; SUSPEND; END^\n"
                "SET TERM ; ^\n"
                "INSERT INTO T VALUES (1, 'ação');\n");
  // P suspends two rows, X = 1 and then X = 2, so the sum is 3.
  QSqlQuery q = fb::exec(db, "SELECT SUM(X) FROM P");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 3);
  q = fb::exec(db, "SELECT B FROM T WHERE A = ?", {1});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString("ação"));

  try {
    // Row 1 already holds primary key A = 1, so this insert must throw DatabaseError carrying the
    // engine's own text.
    fb::exec(db, "INSERT INTO T VALUES (1, 'x')");
    FAIL() << "duplicate key accepted";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.serverText().contains("violation of PRIMARY or UNIQUE KEY")) << e.serverText().toStdString();
  }
  fb::close("t");
  EXPECT_TRUE(fb::canOpen({path, credentials, {}}));
  EXPECT_FALSE(fb::canOpen({dir.filePath("MISSING.FDB"), credentials, {}}));
}

TEST(Firebird, RemoteDatabaseStrings) {
  EXPECT_TRUE(fb::isRemote("localhost:/data/X.FDB"));
  EXPECT_TRUE(fb::isRemote("srv:E:\\QUAX_8\\X.FDB"));
  // A drive letter's colon, with nothing before it, does not name a server.
  EXPECT_FALSE(fb::isRemote("E:\\QUAX_8\\X.FDB"));
  EXPECT_FALSE(fb::isRemote("/tmp/X.FDB"));
  EXPECT_TRUE(fb::isRemote("srv/3051:/data/X.FDB"));
  // A colon that comes after a slash belongs to the path, so it is not a server prefix.
  EXPECT_FALSE(fb::isRemote("/tmp/a:b/X.FDB"));
  EXPECT_FALSE(fb::isRemote("dir/sub:x/X.FDB"));
}
