#pragma once
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>

// Firebird through Qt's QIBASE driver. A database string without "host:" opens the file in-process
// (embedded engine); "host:path" goes through a server.
namespace fb {

struct Credentials {
  QString user;
  QString password;
  // An account read from the environment: the user from `userVariable` and the password from
  // `passwordVariable` where they are set, `otherwise`'s where not. Never logged or shown.
  static Credentials fromEnvironment(const QString& userVariable, const QString& passwordVariable,
                                     const Credentials& otherwise);
};

struct ConnectionSettings {
  QString database;  // "path" or "host:path", as Firebird takes it
  Credentials credentials;
  QString role;      // empty: none
};

bool driverAvailable();

// Opens a named Qt connection (replacing one of the same name). Throws DatabaseError when it fails.
QSqlDatabase open(const ConnectionSettings& settings, const QString& connectionName);

// Closes and removes a named connection; harmless when it does not exist.
void close(const QString& connectionName);

// Opens and closes a throw-away connection: true when the database really opens.
bool canOpen(const ConnectionSettings& settings);
// The same probe: empty when the database opens, else why not in plain words (see AttachFailure.h).
QString whyNotOpen(const ConnectionSettings& settings);

// Why a database did not open: its file is not there, or another program holds it (exclusively, or shut
// down for maintenance), or anything else (rights, a damaged file, the server unreachable...).
enum class OpenFailure { None, Missing, InUse, Other };
struct Probe {
  OpenFailure failure = OpenFailure::None;
  QString serverText;  // the engine's own words when it did not open
  QString reason;      // the same in plain words (see AttachFailure.h)
  bool opens() const { return failure == OpenFailure::None; }
};
Probe probe(const ConnectionSettings& settings);
// Opens the connection `connectionName` as open() does; a refusal comes back explained as probe() explains
// it instead of thrown, and leaves nothing open. One attach where a probe and then an open would be two.
Probe openOrExplain(const ConnectionSettings& settings, const QString& connectionName);
OpenFailure classifyOpenFailure(const QString& serverText);

// Creates an empty dialect-3 database with the WIN1252 default character set. Throws DatabaseError.
void createDatabase(const QString& database, const Credentials& credentials, int pageSize = 8192);

// Runs an isql-style script: statements end with the terminator (";" until "SET TERM" changes it),
// "--" comment lines are skipped, "COMMIT;" is accepted. Throws DatabaseError naming the statement.
void runScript(QSqlDatabase db, const QString& script);

// Runs one statement with named or positional values bound. Throws DatabaseError.
QSqlQuery exec(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
// The same for a SELECT read once from first to last: the driver keeps no copy of its rows.
QSqlQuery execForwardOnly(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

// Whether `database` names a server ("host:path" or "host/port:path"), as opposed to a local file or a
// drive-letter path.
bool isRemote(const QString& database);

}  // namespace fb

namespace fb {

// Qt's Firebird driver always talks UTF-8, so a CHAR(n) column arrives padded to its byte length
// (4 × n) and text columns report 4 × n as their length. These give back the suite's view: CHAR(n)
// values padded to n characters, text widths in characters.
int characterWidth(const QSqlField& field);
QVariant suiteValue(const QVariant& value, const QSqlField& field);

}  // namespace fb

namespace fb {

// Every statement the program runs, with its values, for whoever listens (the benchmarks replay them
// bare). Nothing listens in the program itself.
struct Statement {
  QString connection;
  QString sql;
  QVariantList values;
  QVariantMap namedValues;
};
using StatementObserver = std::function<void(const Statement&)>;
void setStatementObserver(StatementObserver observer);
void notifyStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                     const QVariantMap& namedValues = {});

}  // namespace fb
