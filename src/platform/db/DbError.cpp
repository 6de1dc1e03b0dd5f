#include "platform/db/DbError.h"

DatabaseError DatabaseError::from(const QSqlError& error, const QString& context) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  return DatabaseError(text, context);
}
