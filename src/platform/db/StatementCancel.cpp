#include "platform/db/StatementCancel.h"

#include <ibase.h>

#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/os/StopRequest.h"

namespace fb {
namespace {

struct Attachment {
  isc_db_handle handle = 0;
  std::thread::id owner;
};

struct Registry {
  std::mutex mutex;
  std::map<QString, Attachment> byName;
};

Registry& registry() {
  static Registry* one = new Registry;  // the signal thread may use it until the process ends
  return *one;
}

std::atomic<int> g_cancelled{0};

bool handleOf(const QSqlDatabase& db, isc_db_handle* handle) {
  if (!db.isValid() || !db.driver()) return false;
  const QVariant v = db.driver()->handle();
  if (!v.isValid() || v.metaType() != QMetaType::fromType<isc_db_handle>()) return false;
  *handle = *static_cast<const isc_db_handle*>(v.constData());
  return *handle != 0;
}

bool cancel(isc_db_handle handle) {
  ISC_STATUS_ARRAY status{};
  if (fb_cancel_operation(status, &handle, fb_cancel_raise) == 0) {
    ++g_cancelled;
    return true;
  }
  return false;  // nothing running there (isc_nothing_to_cancel), or gone meanwhile
}

// A signal breaks off everything; a stopped piece of work what its thread's connections run.
void onStop(const os::StopRequest* request) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const auto& [name, attachment] : r.byName)
    if (!request || attachment.owner == request->thread()) cancel(attachment.handle);
}

}  // namespace

bool cancelRunning(const QSqlDatabase& db) {
  isc_db_handle handle = 0;
  if (!handleOf(db, &handle)) return false;
  std::lock_guard lock(registry().mutex);  // never while fb::close detaches it
  return cancel(handle);
}

bool isCancellation(const QString& serverText) {
  return serverText.contains(QLatin1String("operation was cancelled"), Qt::CaseInsensitive);
}

void registerConnection(const QSqlDatabase& db) {
  static const int action = os::addStopAction(onStop);
  (void)action;
  isc_db_handle handle = 0;
  if (!handleOf(db, &handle)) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.byName[db.connectionName()] = Attachment{handle, std::this_thread::get_id()};
}

void unregisterConnection(const QString& connectionName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.byName.erase(connectionName);
}

int cancelledSoFar() { return g_cancelled; }

}  // namespace fb
