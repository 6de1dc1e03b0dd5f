#pragma once
#include <QSqlDatabase>
#include <QString>

// Breaking off what the engine is running (a query, a fetch, a wait for a row another transaction holds)
// the moment work is stopped (os/StopRequest.h): a signal breaks off the statements of every connection of
// the process, a stopped piece of work those of the connections its thread opened. The statement then ends
// with the engine's "operation was cancelled", which DatabaseError::from turns into os::Interrupted. A
// connection that runs nothing is left as it is.
namespace fb {

// Breaks off the statement running on `db` (from any thread). False when nothing was running.
bool cancelRunning(const QSqlDatabase& db);

// Whether a server text is the engine's cancellation.
bool isCancellation(const QString& serverText);

// Every connection opened by fb::open is known here while it is open; fb::open and fb::close call these.
void registerConnection(const QSqlDatabase& db);
void unregisterConnection(const QString& connectionName);

// How many statements the stops broke off so far (tests and benchmarks).
int cancelledSoFar();

}  // namespace fb
