/*
 * Opens, probes and closes named Qt connections through the QIBASE driver, creates databases
 * through the client API, and runs isql-style scripts and bound statements. Every attach first
 * prepares the embedded engine and runs under an InterruptSignals::AttachGuard. A refused attach
 * becomes a DatabaseError, which openOrExplain and probe turn into a Probe carrying a plain-words
 * reason. Every prepared statement is reported to an optional process-wide observer before it
 * runs. Values read back can be passed through suiteValue so CHAR columns show their declared
 * width.
 */
#include "platform/db/Firebird.h"

#include <ibase.h>

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QUuid>

#include "platform/db/AttachFailure.h"
#include "platform/db/CharPadding.h"
#include "platform/db/DbError.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/db/StatementCancel.h"
#include "platform/db/WriteTransaction.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/StopRequest.h"

namespace fb {

Credentials Credentials::fromEnvironment(const QString& userVariable, const QString& passwordVariable,
                                         const Credentials& otherwise) {
  // A variable that is set but empty yields an empty string; only an unset variable falls back to
  // `otherwise`.
  const auto env = QProcessEnvironment::systemEnvironment();
  return Credentials{env.value(userVariable, otherwise.user), env.value(passwordVariable, otherwise.password)};
}

bool driverAvailable() { return QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")); }

// Examples: "srv:/d/a.fdb" gives prefix "srv", which has no slash, so true; "srv/3051:a.fdb" has
// the numeric port "3051", so true; "C:\a.fdb" is a drive letter; "/d/x:y" has a slash at 0;
// "dir/sub:x" has a non-numeric "sub", so all three are false.
bool isRemote(const QString& database) {
  const qsizetype colon = database.indexOf(':');
  // No colon, or a leading one, leaves no host part, so the string is a local path.
  if (colon <= 0) return false;
  if (colon == 1 && database.at(0).isLetter()) return false;  // C:\...
  const QString prefix = database.left(colon);
  if (prefix.contains('\\')) return false;
  // "host" or "host/port": a slash elsewhere belongs to a local path.
  const qsizetype slash = prefix.indexOf('/');
  if (slash < 0) return true;
  if (slash == 0) return false;
  bool port = false;
  prefix.mid(slash + 1).toUInt(&port);
  return port;
}

QSqlDatabase open(const ConnectionSettings& settings, const QString& connectionName) {
  // The client library reads its configuration on its first attach, so the engine must be prepared
  // before it.
  prepareEmbeddedEngine();
  // Removing a same-named connection first lets addDatabase replace it.
  close(connectionName);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
  db.setDatabaseName(settings.database);
  db.setUserName(settings.credentials.user);
  db.setPassword(settings.credentials.password);
  if (!settings.role.isEmpty()) db.setConnectOptions(QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + settings.role);
  bool opened;
  {
    const os::InterruptSignals::AttachGuard signalsStayOurs;  // the engine installs its handlers on attach
    opened = db.open();
  }
  if (!opened) {
    const QSqlError error = db.lastError();
    // The local handle is dropped before removeDatabase so Qt does not see the connection as still
    // in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw DatabaseError::from(error, QStringLiteral("connect"));
  }
  registerConnection(db);  // a stop breaks off what it runs
  // Throw-away probe connections, named "probe-..." by probe(), are not labelled.
  if (!connectionName.startsWith(QLatin1String("probe-"))) labelSession(db);  // who holds a row, for others
  return db;
}

void close(const QString& connectionName) {
  if (!QSqlDatabase::contains(connectionName)) return;
  unregisterConnection(connectionName);
  {
    // The scope ends this handle before removeDatabase, for the same reason as in open().
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connectionName);
}

// Each call is a full attach and detach of its own.
bool canOpen(const ConnectionSettings& settings) { return probe(settings).opens(); }

QString whyNotOpen(const ConnectionSettings& settings) { return probe(settings).reason; }

// One reading of the engine's texts: the plain-words explanation's kind decides the failure.
static OpenFailure openFailureOf(AttachFailureKind kind) {
  // Only a file in use and a missing file are told apart; a refused login, an unreachable server
  // and the rest all map to Other.
  switch (kind) {
    case AttachFailureKind::FileInUse:
      return OpenFailure::InUse;
    case AttachFailureKind::FileMissing:
      return OpenFailure::Missing;
    default:
      return OpenFailure::Other;
  }
}

// Only DatabaseError is caught: a cancellation turned into os::Interrupted by DatabaseError::from
// still propagates. On failure open() has already removed the connection.
Probe openOrExplain(const ConnectionSettings& settings, const QString& connectionName) {
  Probe result;
  try {
    open(settings, connectionName);
  } catch (const DatabaseError& e) {
    result.serverText = e.serverText();
    const AttachFailure why = explainAttachFailure(e.serverText(), settings.database);
    result.failure = openFailureOf(why.kind);
    result.reason = why.reason;
  }
  return result;
}

Probe probe(const ConnectionSettings& settings) {
  // A fresh UUID keeps concurrent probes from replacing each other's connection; close() runs
  // whether or not the open succeeded.
  const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const Probe result = openOrExplain(settings, name);
  close(name);
  return result;
}

OpenFailure classifyOpenFailure(const QString& serverText) {
  // No database string is passed, so only the kind is used and the reason's host or file is
  // irrelevant.
  return openFailureOf(explainAttachFailure(serverText, {}).kind);
}

namespace {

// fb_interpret advances `vector` through the status vector, giving one message per call until it
// returns 0; the messages are joined with line breaks.
QString statusText(const ISC_STATUS* status) {
  QString text;
  char buffer[1024];
  const ISC_STATUS* vector = status;
  while (fb_interpret(buffer, sizeof buffer, &vector)) {
    if (!text.isEmpty()) text += '\n';
    text += QString::fromLocal8Bit(buffer);
  }
  return text;
}

// Doubles embedded quotes, e.g. O'Neil becomes 'O''Neil', so the value can sit inside the CREATE
// DATABASE text.
QString quoted(const QString& text) { return '\'' + QString(text).replace('\'', "''") + '\''; }

}  // namespace

void createDatabase(const QString& database, const Credentials& credentials, int pageSize) {
  prepareEmbeddedEngine();
  ISC_STATUS_ARRAY status{};
  // Both handles start at zero: the statement itself creates and attaches the database, filling
  // `handle`.
  isc_db_handle handle = 0;
  isc_tr_handle transaction = 0;
  const QByteArray sql = (QStringLiteral("CREATE DATABASE ") + quoted(database) + QStringLiteral(" USER ") +
                          quoted(credentials.user) + QStringLiteral(" PASSWORD ") + quoted(credentials.password) +
                          QStringLiteral(" PAGE_SIZE %1 DEFAULT CHARACTER SET WIN1252").arg(pageSize))
                             .toUtf8();
  // The guard lives to the end of the function, covering the detach as well.
  const os::InterruptSignals::AttachGuard signalsStayOurs;
  // The 3 is the SQL dialect of the new database.
  if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, sql.constData(), 3, nullptr))
    throw DatabaseError(statusText(status), QStringLiteral("create database"));
  isc_detach_database(status, &handle);
}

void runScript(QSqlDatabase db, const QString& script) {
  // Example: "SET TERM ^ ;" makes "^" the terminator; "SET TERM ^;" captures "^;", which ends with
  // the current ";" and is longer, so it is chopped to "^". Later "SET TERM ;^" switches back to
  // ";" the same way.
  QString terminator = QStringLiteral(";");
  QString statement;
  static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QStringList lines = QString(script).replace("\r\n", "\n").split('\n');
  for (const QString& line : lines) {
    const QString trimmed = line.trimmed();
    // Blank and comment lines are dropped only between statements; inside one they stay part of
    // its text.
    if (statement.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))) continue;
    const auto term = setTerm.match(trimmed);
    if (statement.isEmpty() && term.hasMatch()) {
      QString next = term.captured(1);
      if (next.endsWith(terminator) && next.size() > terminator.size()) next.chop(terminator.size());
      terminator = next;
      continue;
    }
    statement += line + '\n';
    // A statement ends only where a trimmed line ends with the terminator, so one in mid-line
    // splits nothing.
    if (!trimmed.endsWith(terminator)) continue;
    QString sql = statement.trimmed();
    sql.chop(terminator.size());
    statement.clear();
    sql = sql.trimmed();
    if (sql.isEmpty()) continue;
    if (sql.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0) continue;  // each statement commits
    os::throwIfStopped();  // stopped work runs no further statement
    QSqlQuery query(db);
    // The error carries at most the statement's first 200 characters, as its context.
    if (!query.exec(sql)) throw DatabaseError::from(query.lastError(), sql.left(200));
  }
  // Text left after the last terminator means the script broke off inside a statement.
  if (!statement.trimmed().isEmpty())
    throw DatabaseError(QStringLiteral("script ends inside a statement"), statement.left(200));
}

namespace {

QSqlQuery run(QSqlDatabase db, const QString& sql, const QVariantList& values, bool forwardOnly) {
  // The observer hears of the statement before it is prepared, so failing statements are reported
  // too.
  notifyStatement(db, sql, values);
  QSqlQuery query(db);
  // This must be set before exec to take effect.
  query.setForwardOnly(forwardOnly);
  if (!query.prepare(sql)) throw DatabaseError::from(query.lastError(), sql.left(200));
  // Values are bound by position, in list order.
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
  if (!query.exec()) throw DatabaseError::from(query.lastError(), sql.left(200));
  return query;
}

}  // namespace

QSqlQuery exec(QSqlDatabase db, const QString& sql, const QVariantList& values) {
  return run(db, sql, values, false);
}

QSqlQuery execForwardOnly(QSqlDatabase db, const QString& sql, const QVariantList& values) {
  return run(db, sql, values, true);
}

}  // namespace fb

namespace fb {
namespace {

// Firebird's SQL_TEXT (CHAR) and SQL_VARYING (VARCHAR) type codes; odd values are the nullable forms.
bool isChar(int typeId) { return typeId == 452 || typeId == 453; }
bool isVarchar(int typeId) { return typeId == 448 || typeId == 449; }
constexpr int kBytesPerCharacter = 4;  // UTF8, the connection's character set

}  // namespace

int characterWidth(const QSqlField& field) {
  const int id = field.typeID();
  // Example: a CHAR(10) or VARCHAR(10) column reports length 40, giving 10. Other types, or a
  // length of 0 or less, keep the reported length.
  if ((isChar(id) || isVarchar(id)) && field.length() > 0) return field.length() / kBytesPerCharacter;
  return field.length();
}

QVariant suiteValue(const QVariant& value, const QSqlField& field) {
  // Only non-null string values of CHAR columns change; VARCHAR values carry no padding. Example:
  // CHAR(3) "AB" arrives as "AB" plus ten blanks, and cutToWidth(…, 3) strips blanks only down to
  // 3 characters, giving "AB ".
  if (!isChar(field.typeID()) || value.isNull() || value.typeId() != QMetaType::QString) return value;
  return cutToWidth(value.toString(), characterWidth(field));
}

}  // namespace fb

namespace fb {
namespace {
// One observer for the whole process; an empty function means no one is told.
StatementObserver g_observer;
}

// Replaces any earlier observer; passing an empty function stops the reports.
void setStatementObserver(StatementObserver observer) { g_observer = std::move(observer); }

void notifyStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                     const QVariantMap& namedValues) {
  if (g_observer) g_observer(Statement{db.connectionName(), sql, values, namedValues});
}

}  // namespace fb
