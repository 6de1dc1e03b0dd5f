#include "platform/db/DbError.h"

#include "platform/db/StatementCancel.h"
#include "platform/os/StopRequest.h"

DatabaseError DatabaseError::from(const QSqlError& error, const QString& context) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  // A statement broken off because the work was stopped ends the work as interrupted, not as an error.
  if (fb::isCancellation(text)) os::throwIfStopped();
  return DatabaseError(text, context);
}
