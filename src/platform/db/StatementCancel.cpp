#include "platform/db/StatementCancel.h"

#include <ibase.h>

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/db/Firebird.h"
#include "platform/os/InterruptSignals.h"
#include "platform/os/StopRequest.h"

namespace fb {
namespace {

// Through a server the engine's cancel call does not always reach the statement. The client library sends
// a query's opening (where a sort, a grouping or a selectable procedure does its work) together with the
// call that follows it (the first fetch, or the preparation of another statement); while that call waits
// behind the running one, the server does not act on a cancel request of the same attachment, and the
// query runs to its end. It does act at once when another attachment deletes the statement from its
// monitoring tables (MON$STATEMENTS): so a stop also breaks off the running statements of its attachments
// to a server that way, from a short attachment of its own with the same account.
struct Remote {
  QByteArray database;  // "host/port:path", as the server takes it
  QByteArray user, password;
  qint64 id = 0;        // the server's number of the attachment (MON$ATTACHMENT_ID)
};

struct Attachment {
  isc_db_handle handle = 0;
  std::thread::id owner;
  Remote remote;  // id 0: embedded, or the server did not tell its number
};

struct Registry {
  std::mutex mutex;
  std::map<QString, Attachment> byName;
};

Registry& registry() {
  static Registry* one = new Registry;  // the signal thread may use it until the process ends
  return *one;
}

// Held while a stop breaks off statements through a server; a connection is closed only after it, so the
// program never ends (and the client library never shuts down) in the middle of it. A stop takes it before
// it lets go of the registry, so a connection whose statement it broke off cannot slip through to its close
// (and the program to its end) between the two. A server that never answers holds a close for a bounded
// time only.
std::timed_mutex& monitoringMutex() {
  static std::timed_mutex* one = new std::timed_mutex;
  return *one;
}
constexpr std::chrono::seconds kLongestWaitForAStop{15};

std::atomic<int> g_cancelled{0};

bool handleOf(const QSqlDatabase& db, isc_db_handle* handle) {
  if (!db.isValid() || !db.driver()) return false;
  const QVariant v = db.driver()->handle();
  if (!v.isValid() || v.metaType() != QMetaType::fromType<isc_db_handle>()) return false;
  *handle = *static_cast<const isc_db_handle*>(v.constData());
  return *handle != 0;
}

// The server's number of an attachment; 0 when it does not say.
qint64 attachmentId(isc_db_handle handle) {
  ISC_STATUS_ARRAY status{};
  const char items[] = {isc_info_attachment_id, isc_info_end};
  char answer[32]{};
  if (isc_database_info(status, &handle, short(sizeof items), items, short(sizeof answer), answer) != 0) return 0;
  if (answer[0] != isc_info_attachment_id) return 0;
  const short length = short(isc_vax_integer(answer + 1, 2));
  if (length <= 0 || length > 8) return 0;
  return isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(answer + 3), length);
}

enum class Cancel { Sent, NothingRunning, Failed };

Cancel cancel(isc_db_handle handle) {
  ISC_STATUS_ARRAY status{};
  if (fb_cancel_operation(status, &handle, fb_cancel_raise) == 0) {
    ++g_cancelled;
    return Cancel::Sent;
  }
  // No call runs on it (isc_nothing_to_cancel), or it is gone meanwhile.
  return status[1] == isc_nothing_to_cancel ? Cancel::NothingRunning : Cancel::Failed;
}

void appendItem(QByteArray& dpb, char item, const QByteArray& value) {
  dpb += item;
  dpb += char(std::min<qsizetype>(value.size(), 255));
  dpb += value.left(255);
}

// Deletes the running statements of the attachments `ids` of one server database from its monitoring
// tables, through an attachment of our own (the account is the same: the server lets it). Best effort:
// what fails leaves the statement to the engine's cancel call.
void cancelThroughMonitoring(const Remote& where, const std::vector<qint64>& ids) {
  QByteArray dpb(1, char(isc_dpb_version1));
  appendItem(dpb, char(isc_dpb_user_name), where.user);
  appendItem(dpb, char(isc_dpb_password), where.password);
  const int timeoutSeconds = 5;  // an unreachable server does not hold the stop for long
  dpb += char(isc_dpb_connect_timeout);
  dpb += char(4);
  for (int i = 0; i < 4; ++i) dpb += char((timeoutSeconds >> (8 * i)) & 0xff);

  ISC_STATUS_ARRAY status{};
  isc_db_handle attachment = 0;
  {
    const os::InterruptSignals::AttachGuard signalsStayOurs;
    isc_attach_database(status, 0, where.database.constData(), &attachment, short(dpb.size()), dpb.constData());
  }
  if (status[0] == 1 && status[1]) return;
  isc_tr_handle transaction = 0;
  isc_start_transaction(status, &transaction, 1, &attachment, 0, nullptr);
  if (!(status[0] == 1 && status[1])) {
    XSQLDA* in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
    in->version = SQLDA_VERSION1;
    in->sqln = in->sqld = 1;
    ISC_INT64 id = 0;
    short notNull = 0;
    in->sqlvar[0].sqltype = SQL_INT64 + 1;
    in->sqlvar[0].sqllen = sizeof id;
    in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    in->sqlvar[0].sqlind = &notNull;
    static const char sql[] = "DELETE FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = ? AND MON$STATE = 1";
    for (const qint64 each : ids) {
      id = each;
      ISC_STATUS_ARRAY ignored{};
      isc_dsql_execute_immediate(ignored, &attachment, &transaction, 0, sql, SQL_DIALECT_V6, in);
    }
    std::free(in);
    isc_commit_transaction(status, &transaction);
    if (status[0] == 1 && status[1]) {
      ISC_STATUS_ARRAY ignored{};
      isc_rollback_transaction(ignored, &transaction);
    }
  }
  ISC_STATUS_ARRAY ignored{};
  isc_detach_database(ignored, &attachment);
}

// A signal breaks off everything; a stopped piece of work what its thread's connections run.
void onStop(const os::StopScope& scope) {
  std::vector<Remote> throughServer;
  std::unique_lock monitoring(monitoringMutex(), std::defer_lock);
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& [name, attachment] : r.byName) {
      if (!scope.covers(attachment.owner)) continue;
      if (cancel(attachment.handle) != Cancel::NothingRunning && attachment.remote.id > 0)
        throughServer.push_back(attachment.remote);
    }
    if (throughServer.empty()) return;
    monitoring.lock();  // before a close can pass: see monitoringMutex()
  }
  // One attachment of ours per database and account.
  while (!throughServer.empty()) {
    const Remote where = throughServer.front();
    std::vector<qint64> ids;
    for (auto it = throughServer.begin(); it != throughServer.end();) {
      if (it->database == where.database && it->user == where.user && it->password == where.password) {
        ids.push_back(it->id);
        it = throughServer.erase(it);
      } else {
        ++it;
      }
    }
    cancelThroughMonitoring(where, ids);
  }
}

}  // namespace

bool cancelRunning(const QSqlDatabase& db) {
  isc_db_handle handle = 0;
  if (!handleOf(db, &handle)) return false;
  std::lock_guard lock(registry().mutex);  // never while fb::close detaches it
  return cancel(handle) == Cancel::Sent;
}

bool isCancellation(const QString& serverText) {
  return serverText.contains(QLatin1String("operation was cancelled"), Qt::CaseInsensitive);
}

void registerConnection(const QSqlDatabase& db) {
  static const int action = os::addStopAction(onStop);
  (void)action;
  isc_db_handle handle = 0;
  if (!handleOf(db, &handle)) return;
  Attachment attachment{handle, std::this_thread::get_id(), {}};
  if (isRemote(db.databaseName())) {
    attachment.remote = {db.databaseName().toLocal8Bit(), db.userName().toUtf8(), db.password().toUtf8(),
                         attachmentId(handle)};
  }
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.byName[db.connectionName()] = std::move(attachment);
}

void unregisterConnection(const QString& connectionName) {
  // A stop breaking off its statement through the server.
  if (monitoringMutex().try_lock_for(kLongestWaitForAStop)) monitoringMutex().unlock();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.byName.erase(connectionName);
}

int cancelledSoFar() { return g_cancelled; }

}  // namespace fb
