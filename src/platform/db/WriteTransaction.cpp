/*
 * Runs writes through the engine's C API over the attachment a Qt connection already holds, in a
 * transaction whose wait for a locked row is bounded. A WriteTransaction starts its transaction in
 * the constructor; execute prepares one statement, binds QVariant values into an Inputs area, runs
 * it and reads back how many rows it touched; commit or the destructor ends it. Every engine
 * failure goes through fail, which reads the status vector's codes and turns a cancellation into
 * os::Interrupted or DatabaseError, and a lock conflict into LockConflict with its holder read
 * from the monitoring tables. TableReservation takes the same bounded wait on a transaction that
 * reserves one table for protected write. The session user, kept under g_userMutex, is written
 * into each new connection by labelSession, so that describeHolder can later name who holds a row.
 */
#include "platform/db/WriteTransaction.h"

#include <ibase.h>

#include <QByteArray>
#include <QStringList>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <cstring>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/db/Firebird.h"
#include "platform/db/StatementCancel.h"
#include "platform/os/StopRequest.h"

namespace fb {
namespace {

// The context variable that labelSession writes and describeHolder reads back from
// MON$CONTEXT_VARIABLES; both must use this same name.
const char kSessionVariable[] = "QUAX_USUARIO";

// Guards g_sessionUser, since setSessionUser and labelSession may run on different threads.
std::mutex g_userMutex;
QString g_sessionUser;

// The effective user's account name from the password database, or its numeric id when the
// database has no entry for it.
QString loginName() {
  const passwd* account = ::getpwuid(::geteuid());
  return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
}

// The engine's words for a status vector, its lines joined with " - " as Qt's driver joins them.
QString statusText(const ISC_STATUS* status) {
  QString text;
  char buffer[1024];
  const ISC_STATUS* vector = status;
  // fb_interpret moves `vector` forward through the status vector and returns 0 after the last
  // message, so each pass adds one line.
  while (fb_interpret(buffer, sizeof buffer, &vector)) {
    if (!text.isEmpty()) text += QStringLiteral(" - ");
    text += QString::fromUtf8(buffer);
  }
  return text;
}

// An error is an isc_arg_gds cluster at the start with a nonzero code; a vector holding only
// warnings does not count.
bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] > 0; }

// The error codes of a status vector, and the text argument that follows `after` (its first one).
struct Codes {
  // The codes in the order the vector lists them, errors and warnings alike; has() searches them
  // one by one.
  std::vector<ISC_STATUS> codes;
  QString argumentAfter(ISC_STATUS code) const { return arguments.count(code) ? arguments.at(code) : QString(); }
  // Only the first argument after each code is kept. For example, isc_arg_number 57 after
  // isc_concurrent_transaction stores "57", which fail reads with toLongLong.
  std::map<ISC_STATUS, QString> arguments;
  bool has(ISC_STATUS code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

Codes codesOf(const ISC_STATUS* status) {
  Codes c;
  ISC_STATUS last = 0;
  // Each cluster starts with its kind. Most kinds take one value and a counted string takes two.
  // The bound keeps status[i + 1] inside the array.
  for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
    const ISC_STATUS kind = status[i];
    if (kind == isc_arg_gds || kind == isc_arg_warning) {
      // `last` remembers the latest code, so that the arguments which follow attach to it.
      last = status[i + 1];
      c.codes.push_back(last);
      i += 2;
    } else if (kind == isc_arg_string || kind == isc_arg_interpreted || kind == isc_arg_sql_state) {
      // Interpreted texts and SQL states are stepped over; only plain strings become arguments.
      if (kind == isc_arg_string && last && !c.arguments.count(last))
        c.arguments[last] = QString::fromUtf8(reinterpret_cast<const char*>(status[i + 1]));
      i += 2;
    } else if (kind == isc_arg_cstring) {
      // A counted string: its length is at i + 1 and its pointer at i + 2, and it has no
      // terminating null.
      if (last && !c.arguments.count(last))
        c.arguments[last] =
            QString::fromUtf8(reinterpret_cast<const char*>(status[i + 2]), int(status[i + 1]));
      i += 3;
    } else if (kind == isc_arg_number) {
      if (last && !c.arguments.count(last)) c.arguments[last] = QString::number(status[i + 1]);
      i += 2;
    } else {
      // A kind not listed here is taken to carry one value.
      i += 2;
    }
  }
  return c;
}

bool isLockConflict(const Codes& c) {
  // Any of these codes means a wait for a row ended without the row. fail then rolls back and
  // throws LockConflict; TableReservation throws its busy message.
  return c.has(isc_lock_timeout) || c.has(isc_deadlock) || c.has(isc_lock_conflict) || c.has(isc_update_conflict);
}

// The program behind a process of this machine (an embedded attachment lives in its program's process).
QString localProgram(qint64 pid) {
  // The short command name the kernel exposes for a process of this machine; empty when the file
  // cannot be opened.
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// What the engine's monitoring tables say about the holder's transaction, read on the same attachment in
// a transaction of their own. Nothing when they cannot be read.
LockHolder describeHolder(QSqlDatabase db, qint64 transaction) {
  LockHolder h;
  h.transaction = transaction;
  // With no transaction number there is nothing to look up, and description() falls back to its
  // generic text.
  if (transaction <= 0) return h;
  try {
    QSqlQuery q = exec(db,
                       QStringLiteral(
                           "SELECT A.MON$USER, A.MON$REMOTE_HOST, A.MON$REMOTE_ADDRESS, A.MON$REMOTE_PROCESS, "
                           "A.MON$REMOTE_PID, A.MON$SERVER_PID, T.MON$TIMESTAMP, "
                           "(SELECT FIRST 1 V.MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES V "
                           " WHERE V.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID AND V.MON$VARIABLE_NAME = ?) "
                           "FROM MON$TRANSACTIONS T JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID "
                           "WHERE T.MON$TRANSACTION_ID = ?"),
                       {QString::fromLatin1(kSessionVariable), transaction});
    // No row means the holder's transaction ended between the conflict and this query: found stays
    // false, and description() says it has already ended.
    if (!q.next()) return h;
    h.found = true;
    h.account = q.value(0).toString().trimmed();
    const QString host = q.value(1).toString().trimmed();
    const QString address = q.value(2).toString().trimmed();
    QString program = q.value(3).toString().trimmed();
    qint64 pid = q.value(4).toLongLong();
    // With neither a remote process nor a remote address, the holder attached embedded, so its
    // engine runs inside its own process. MON$SERVER_PID is then that process, and its name is
    // read from /proc.
    if (program.isEmpty() && address.isEmpty()) {  // embedded: the attachment is inside the holder's process
      pid = q.value(5).toLongLong();
      program = localProgram(pid);
    }
    // Keeps only the file name after the last separator of either kind, e.g. "C:\apps\siope.exe"
    // gives "siope.exe".
    h.program = program.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    h.pid = pid;
    // The host name is preferred; otherwise the address is cut at its first '/', dropping what
    // follows it, such as a port.
    h.machine = !host.isEmpty() ? host : address.section(QLatin1Char('/'), 0, 0);
    h.since = q.value(6).toDateTime();
    // Set only when the holder is a program that labelled its session through labelSession; empty
    // for other clients.
    h.suiteUser = q.value(7).toString().trimmed();
  } catch (const std::exception&) {
    // the monitoring tables are not there to be read: the message says less
  }
  return h;
}

// The attachment behind a Qt connection.
isc_db_handle attachmentOf(const QSqlDatabase& db) {
  // 0 means no usable attachment; the constructors of WriteTransaction and TableReservation then
  // throw instead of calling the engine.
  if (!db.isValid() || !db.isOpen() || !db.driver()) return 0;
  const QVariant v = db.driver()->handle();
  // Only a handle of the engine's attachment type is taken; any other driver gives 0.
  if (!v.isValid() || v.metaType() != QMetaType::fromType<isc_db_handle>()) return 0;
  return *static_cast<const isc_db_handle*>(v.constData());
}

// An input descriptor area whose values we own.
class Inputs {
 public:
  // calloc zeroes the area, so every slot starts with null pointers. At least one slot is
  // allocated, so a statement without parameters still has an area to describe into.
  explicit Inputs(short count) : area_(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max<short>(count, 1))))) {
    area_->version = SQLDA_VERSION1;
    // sqln tells describe_bind how many slots exist; sqld comes back as how many the statement
    // needs.
    area_->sqln = std::max<short>(count, 1);
  }
  ~Inputs() { std::free(area_); }
  XSQLDA* get() { return area_; }
  // Keeps `bytes` alive for the statement and returns where they are.
  char* keep(QByteArray bytes) {
    // Only the QByteArray object moves when the vector grows; its heap data stays where it is, so
    // earlier sqldata pointers remain valid.
    buffers_.push_back(std::move(bytes));
    return buffers_.back().data();
  }
  short* indicator(short value) {
    // Each indicator gets its own heap cell for the same reason: the vector may reallocate while
    // earlier sqlind pointers are still in use.
    indicators_.push_back(std::make_unique<short>(value));
    return indicators_.back().get();
  }

 private:
  XSQLDA* area_;
  std::vector<QByteArray> buffers_;
  std::vector<std::unique_ptr<short>> indicators_;
};

constexpr short kUtf8 = 4;  // the engine's number of the UTF8 character set, the connection's

}  // namespace

// Joins what is known with ", ". For example, suiteUser "ANA", program "siope", pid 4242 and
// machine "estacao3" give "usuário ANA, programa siope (processo 4242), na máquina estacao3".
QString LockHolder::description() const {
  QStringList who;
  if (!suiteUser.isEmpty()) who << QStringLiteral("usuário ") + suiteUser;
  if (!program.isEmpty())
    who << QStringLiteral("programa ") + program + (pid > 0 ? QStringLiteral(" (processo %1)").arg(pid) : QString());
  else if (pid > 0)
    who << QStringLiteral("processo %1").arg(pid);
  if (!machine.isEmpty()) who << QStringLiteral("na máquina ") + machine;
  // The database account is named only when no suite user is known, since the suite user says
  // more.
  if (!account.isEmpty() && suiteUser.isEmpty()) who << QStringLiteral("conta ") + account + QStringLiteral(" da base");
  QString text = who.join(QStringLiteral(", "));
  if (transaction > 0) {
    if (!text.isEmpty()) text += QStringLiteral(", com ");
    text += QStringLiteral("a transação %1").arg(transaction);
    // A found transaction without a valid start time adds nothing more; one not found had ended
    // before the monitoring query ran.
    if (found && since.isValid())
      text += QStringLiteral(" aberta desde ") + since.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    else if (!found)
      text += QStringLiteral(" (já terminada)");
  }
  return text.isEmpty() ? QStringLiteral("outra transação (a base não informou qual)") : text;
}

// Picks the singular for one second: 1 gives "1 segundo" and 10 gives "10 segundos".
static QString lockConflictText(const LockHolder& holder, int waitedSeconds) {
  return QStringLiteral(
             "Outro usuário está alterando os mesmos registros e a gravação, depois de esperar %1, não "
             "foi feita: nada foi gravado (a gravação foi desfeita por inteiro) e as alterações continuam "
             "pendentes.\r\n\r\nQuem está com os registros: %2.\r\n\r\nPeça que essa pessoa conclua ou cancele "
             "o que está fazendo e grave novamente.")
      .arg(waitedSeconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(waitedSeconds))
      .arg(holder.description());
}

LockConflict::LockConflict(const QString& serverText, LockHolder holder, int waitedSeconds)
    : DatabaseError(lockConflictText(holder, waitedSeconds), serverText, QStringLiteral("lock wait")),
      holder_(std::move(holder)),
      waitedSeconds_(waitedSeconds) {}

int WriteTransaction::lockTimeoutSeconds() {
  bool ok = false;
  // Read from the environment on each call. "abc", "0" and "7200" all fall back to 10; "30" gives
  // 30.
  const int seconds = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUAX_ESPERA_TRAVA")).toInt(&ok);
  return ok && seconds >= 1 && seconds <= 3600 ? seconds : 10;
}

// timeout_ is fixed here, so a later change to the environment affects only transactions started
// after it.
WriteTransaction::WriteTransaction(QSqlDatabase db) : db_(std::move(db)), timeout_(lockTimeoutSeconds()) {
  os::throwIfStopped();
  attachment_ = attachmentOf(db_);
  if (!attachment_) throw DatabaseError(QString(), QStringLiteral("início da transação: conexão fechada"));
  // Write, read committed with record versions, wait, and then the lock timeout as a 4-byte
  // little-endian value: 10 becomes 0A 00 00 00.
  const char tpb[] = {isc_tpb_version3,  isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                      isc_tpb_lock_timeout, 4,
                      char(timeout_ & 0xff), char((timeout_ >> 8) & 0xff), char((timeout_ >> 16) & 0xff),
                      char((timeout_ >> 24) & 0xff)};
  ISC_STATUS_ARRAY status{};
  // The engine calls take pointers to handles and may rewrite them; local copies leave the members
  // unchanged until a call succeeds.
  isc_db_handle attachment = attachment_;
  isc_tr_handle transaction = 0;
  isc_start_transaction(status, &transaction, 1, &attachment, short(sizeof tpb), tpb);
  if (failed(status)) throw DatabaseError(statusText(status), QStringLiteral("início da transação"));
  // Set only after a successful start, so isActive() is false until this point.
  transaction_ = transaction;
}

WriteTransaction::~WriteTransaction() { rollback(); }

void WriteTransaction::rollback() {
  // Already committed or rolled back: nothing to do, so repeated calls and the destructor after
  // commit do nothing.
  if (!transaction_) return;
  isc_tr_handle transaction = transaction_;
  // Up to three attempts, because a cancel that a stop sent after the statement ended can hit the
  // rollback call itself. Any other outcome ends the loop.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ISC_STATUS_ARRAY status{};
    isc_rollback_transaction(status, &transaction);
    if (!failed(status) || status[1] != isc_cancelled) break;  // a stop that arrived late: once more
  }
  // Cleared even when every attempt failed, so the handle is never passed to the engine again from
  // here.
  transaction_ = 0;
}

void WriteTransaction::fail(const void* statusVector, const QString& context) {
  const ISC_STATUS* status = static_cast<const ISC_STATUS*>(statusVector);
  const QString text = statusText(status);
  const Codes codes = codesOf(status);
  // A cancel reached the statement. throwIfStopped turns a stop of this work into os::Interrupted;
  // when no stop was requested, the DatabaseError below is thrown.
  if (codes.has(isc_cancelled)) {
    rollback();
    os::throwIfStopped();  // stopped: interrupted
    throw DatabaseError(text, context);  // broken off by someone else (an administrator)
  }
  if (isLockConflict(codes)) {
    rollback();
    // The holder's number is the argument after isc_concurrent_transaction. When it is absent, the
    // empty text gives 0 and describeHolder returns at once.
    const qint64 holder = codes.argumentAfter(isc_concurrent_transaction).toLongLong();
    throw LockConflict(text, describeHolder(db_, holder), timeout_);
  }
  // Any other error leaves the transaction open; the caller may go on or roll back.
  throw DatabaseError(text, context);
}

int WriteTransaction::execute(const QString& sql, const QVariantList& values) {
  if (!transaction_) throw DatabaseError(QStringLiteral("transaction is not active"), sql.left(200));
  // Checked before anything is prepared: a stopped save rolls back what it wrote so far, then
  // throws os::Interrupted.
  if (os::stopRequested()) {
    rollback();
    os::throwIfStopped();
  }
  notifyStatement(db_, sql, values);
  ISC_STATUS_ARRAY status{};
  isc_db_handle attachment = attachment_;
  isc_tr_handle transaction = transaction_;
  isc_stmt_handle statement = 0;
  // Drops the statement on every way out, including the throws from fail; while `s` is still 0
  // there is nothing to drop.
  struct Free {
    isc_stmt_handle& s;
    ~Free() {
      if (!s) return;
      ISC_STATUS_ARRAY st{};
      isc_dsql_free_statement(st, &s, DSQL_drop);
    }
  } freeStatement{statement};

  isc_dsql_allocate_statement(status, &attachment, &statement);
  if (failed(status)) fail(status, sql.left(200));
  const QByteArray text = sql.toUtf8();
  // Prepared inside the transaction, in dialect 3, from UTF-8 bytes, with no output area, since a
  // write is not fetched from.
  isc_dsql_prepare(status, &transaction, &statement, 0, text.constData(), SQL_DIALECT_V6, nullptr);
  if (failed(status)) fail(status, sql.left(200));

  Inputs inputs(short(std::max<qsizetype>(values.size(), 1)));
  isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, inputs.get());
  if (failed(status)) fail(status, sql.left(200));
  XSQLDA* in = inputs.get();
  // The values must match the markers exactly: "UPDATE T SET A = ? WHERE B = ?" with one value
  // throws "1 values for 2 parameters". The first test keeps the loop inside the allocated slots.
  if (in->sqld > in->sqln || in->sqld != values.size())
    throw DatabaseError(QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(in->sqld), sql.left(200));

  for (int i = 0; i < in->sqld; ++i) {
    XSQLVAR& var = in->sqlvar[i];
    const QVariant& v = values[i];
    // The described type without its nullable bit. Each slot then gets a type of its own, and the
    // engine converts it to the parameter's type.
    const short described = short(var.sqltype & ~1);
    // A null or invalid QVariant becomes SQL NULL through indicator -1; the one-byte buffer gives
    // sqldata something to point at.
    if (v.isNull() || !v.isValid()) {
      var.sqltype = SQL_TEXT | 1;
      var.sqllen = 0;
      var.sqldata = inputs.keep(QByteArray(1, '\0'));
      var.sqlind = inputs.indicator(-1);
      continue;
    }
    var.sqlind = inputs.indicator(0);
    // A blob parameter is first written as a blob of its own in the same transaction, and then its
    // id is bound. Byte arrays go as they are; anything else goes as UTF-8 text.
    if (described == SQL_BLOB) {
      const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
      isc_blob_handle blob = 0;
      ISC_QUAD id{};
      isc_create_blob2(status, &attachment, &transaction, &blob, &id, 0, nullptr);
      if (failed(status)) fail(status, sql.left(200));
      // Pieces of at most 32000 bytes fit the unsigned short length of isc_put_segment: 70000
      // bytes go as 32000, 32000 and 6000. An empty value writes no segment.
      for (qsizetype at = 0; at < bytes.size();) {
        const auto piece = static_cast<unsigned short>(std::min<qsizetype>(bytes.size() - at, 32000));
        isc_put_segment(status, &blob, piece, bytes.constData() + at);
        if (failed(status)) {
          ISC_STATUS_ARRAY st{};
          // Discards the partly written blob before fail throws.
          isc_cancel_blob(st, &blob);
          fail(status, sql.left(200));
        }
        at += piece;
      }
      isc_close_blob(status, &blob);
      if (failed(status)) fail(status, sql.left(200));
      var.sqltype = SQL_BLOB | 1;
      var.sqllen = sizeof(ISC_QUAD);
      var.sqldata = inputs.keep(QByteArray(reinterpret_cast<const char*>(&id), sizeof id));
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Long:
      case QMetaType::ULong:
      case QMetaType::Short:
      case QMetaType::UShort: {
        // Every integer type goes as a 64-bit integer with scale 0.
        const ISC_INT64 n = v.toLongLong();
        var.sqltype = SQL_INT64 | 1;
        var.sqlscale = 0;
        var.sqllen = sizeof n;
        var.sqldata = inputs.keep(QByteArray(reinterpret_cast<const char*>(&n), sizeof n));
        break;
      }
      case QMetaType::Bool:
        // A BOOLEAN parameter gets one byte; any other parameter gets the integer 1 or 0, so a
        // numeric flag column also takes a bool.
        if (described == SQL_BOOLEAN) {
          const char b = v.toBool() ? 1 : 0;
          var.sqltype = SQL_BOOLEAN | 1;
          var.sqllen = 1;
          var.sqldata = inputs.keep(QByteArray(1, b));
        } else {
          const ISC_INT64 n = v.toBool() ? 1 : 0;
          var.sqltype = SQL_INT64 | 1;
          var.sqlscale = 0;
          var.sqllen = sizeof n;
          var.sqldata = inputs.keep(QByteArray(reinterpret_cast<const char*>(&n), sizeof n));
        }
        break;
      case QMetaType::Double:
      case QMetaType::Float: {
        const double d = v.toDouble();
        var.sqltype = SQL_DOUBLE | 1;
        var.sqlscale = 0;
        var.sqllen = sizeof d;
        var.sqldata = inputs.keep(QByteArray(reinterpret_cast<const char*>(&d), sizeof d));
        break;
      }
      case QMetaType::QDate: {
        const QDate date = v.toDate();
        tm t{};
        // The fields isc_encode_sql_date expects: the year counted from 1900 and the month from 0
        // (January is 0).
        t.tm_year = date.year() - 1900;
        t.tm_mon = date.month() - 1;
        t.tm_mday = date.day();
        ISC_DATE encoded;
        isc_encode_sql_date(&t, &encoded);
        var.sqltype = SQL_TYPE_DATE | 1;
        var.sqllen = sizeof encoded;
        var.sqldata = inputs.keep(QByteArray(reinterpret_cast<const char*>(&encoded), sizeof encoded));
        break;
      }
      case QMetaType::QDateTime: {
        const QDateTime at = v.toDateTime();
        tm t{};
        t.tm_year = at.date().year() - 1900;
        t.tm_mon = at.date().month() - 1;
        t.tm_mday = at.date().day();
        t.tm_hour = at.time().hour();
        t.tm_min = at.time().minute();
        t.tm_sec = at.time().second();
        ISC_TIMESTAMP encoded;
        isc_encode_timestamp(&t, &encoded);
        // isc_encode_timestamp takes whole seconds, so the milliseconds are added afterwards. The
        // engine's time counts tenths of a millisecond, so 250 ms adds 2500.
        encoded.timestamp_time += at.time().msec() * 10;
        var.sqltype = SQL_TIMESTAMP | 1;
        var.sqllen = sizeof encoded;
        var.sqldata = inputs.keep(QByteArray(reinterpret_cast<const char*>(&encoded), sizeof encoded));
        break;
      }
      default: {
        // Text, and everything else as its text: the engine converts it to the column's type.
        const QByteArray bytes =
            v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        // Longer texts are refused here, before anything is bound.
        if (bytes.size() > 32765) throw DatabaseError(QStringLiteral("value too long"), sql.left(200));
        var.sqltype = SQL_TEXT | 1;
        // A text or varying parameter keeps its own character set. For other types the text is
        // marked UTF8, so the engine decodes it before converting it.
        var.sqlsubtype = (described == SQL_TEXT || described == SQL_VARYING) ? var.sqlsubtype : kUtf8;
        var.sqlscale = 0;
        var.sqllen = short(bytes.size());
        // An empty value binds sqllen 0 but still needs a buffer to point at.
        var.sqldata = inputs.keep(bytes.isEmpty() ? QByteArray(1, '\0') : bytes);
        break;
      }
    }
  }

  // A statement without parameters gets no input area.
  isc_dsql_execute(status, &transaction, &statement, SQLDA_VERSION1, in->sqld ? in : nullptr);
  if (failed(status)) fail(status, sql.left(200));

  // The rows the statement touched.
  const char items[] = {isc_info_sql_records};
  char answer[64];
  // The answer holds the item, a 2-byte length, then sub-items (each a tag, a 2-byte length and a
  // value) up to isc_info_end; reading starts past the first three bytes.
  isc_dsql_sql_info(status, &statement, sizeof items, items, sizeof answer, answer);
  // The statement has already run; a count that cannot be read is reported as 0.
  if (failed(status) || answer[0] != isc_info_sql_records) return 0;
  int changed = 0;
  for (char* p = answer + 3; p < answer + sizeof answer && *p != isc_info_end;) {
    const char item = *p++;
    const short length = short(isc_vax_integer(p, 2));
    p += 2;
    const int count = int(isc_vax_integer(p, length));
    p += length;
    // Inserts, updates and deletes are summed and selects are ignored: an UPDATE that changed 3
    // rows returns 3.
    if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
      changed += count;
  }
  return changed;
}

void WriteTransaction::commit() {
  if (!transaction_) throw DatabaseError(QStringLiteral("transaction is not active"), QStringLiteral("commit"));
  if (os::stopRequested()) {  // a stopped save keeps nothing
    rollback();
    os::throwIfStopped();
  }
  ISC_STATUS_ARRAY status{};
  isc_tr_handle transaction = transaction_;
  isc_commit_transaction(status, &transaction);
  // fail throws before transaction_ is cleared, so after an error it does not roll back itself,
  // the destructor still rolls back.
  if (failed(status)) fail(status, QStringLiteral("confirmação da transação"));
  transaction_ = 0;
}

TableReservation::TableReservation(QSqlDatabase db, const QString& table, const QString& busyMessage) {
  os::throwIfStopped();
  isc_db_handle attachment = attachmentOf(db);
  if (!attachment) throw DatabaseError(QString(), QStringLiteral("reserva de %1: conexão fechada").arg(table));
  const int timeout = WriteTransaction::lockTimeoutSeconds();
  // The engine keeps unquoted table names in upper case. The name goes as Latin-1 bytes after a
  // length that takes one byte.
  const QByteArray name = table.toUpper().toLatin1();
  QByteArray tpb;
  for (const char c : {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_read_committed),
                       char(isc_tpb_rec_version), char(isc_tpb_wait), char(isc_tpb_lock_timeout), char(4)})
    tpb += c;
  for (int i = 0; i < 4; ++i) tpb += char((timeout >> (8 * i)) & 0xff);
  // Reserves the table for protected write when the transaction starts, so the bounded wait
  // happens inside isc_start_transaction.
  tpb += char(isc_tpb_lock_write);
  tpb += char(name.size());
  tpb += name;
  tpb += char(isc_tpb_protected);
  ISC_STATUS_ARRAY status{};
  isc_tr_handle transaction = 0;
  isc_start_transaction(status, &transaction, 1, &attachment, short(tpb.size()), tpb.constData());
  if (failed(status)) {
    const Codes codes = codesOf(status);
    // A cancel that no stop of this work asked for goes on to the generic DatabaseError below.
    if (codes.has(isc_cancelled)) os::throwIfStopped();
    if (isLockConflict(codes)) throw DatabaseError(busyMessage, QStringLiteral("reserva de ") + table);
    throw DatabaseError(statusText(status), QStringLiteral("reserva de ") + table);
  }
  transaction_ = transaction;
}

TableReservation::~TableReservation() {
  // Never committed: the reservation ends with this rollback, and its status is not checked.
  if (!transaction_) return;
  isc_tr_handle transaction = transaction_;
  ISC_STATUS_ARRAY status{};
  isc_rollback_transaction(status, &transaction);
}

int executeWrite(QSqlDatabase db, const QString& sql, const QVariantList& values) {
  // If execute or commit throws, the destructor rolls back.
  WriteTransaction transaction(std::move(db));
  const int touched = transaction.execute(sql, values);
  transaction.commit();
  return touched;
}

void setSessionUser(const QString& user) {
  std::lock_guard lock(g_userMutex);
  g_sessionUser = user.trimmed();
}

void labelSession(QSqlDatabase db) {
  QString user;
  {
    std::lock_guard lock(g_userMutex);
    user = g_sessionUser;
  }
  // Without a session user, the system's login name labels the connection.
  if (user.isEmpty()) user = loginName();
  QSqlQuery q(db);
  // A USER_SESSION variable lasts as long as the attachment and shows in MON$CONTEXT_VARIABLES,
  // where describeHolder on another attachment reads it.
  if (q.prepare(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', ?, ?) FROM RDB$DATABASE"))) {
    q.addBindValue(QString::fromLatin1(kSessionVariable));
    // At most 255 characters of the user are stored.
    q.addBindValue(user.left(255));
    // The function runs when its row is fetched. A connection that cannot take it is still a connection.
    if (q.exec()) q.next();
  }
}

}  // namespace fb
