#include "platform/db/RowSet.h"

#include <QSqlError>

#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

int RowSet::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant RowSet::value(int row, const QString& field) const {
  const int column = fieldIndex(field);
  if (row < 0 || row >= rows.size() || column < 0) return {};
  return rows[row].value(column);
}

RowSet RowSet::fetchAll(QSqlQuery& query) {
  RowSet set;
  const QSqlRecord record = query.record();
  for (int i = 0; i < record.count(); ++i) set.fields << record.fieldName(i).toUpper();
  while (query.next()) {
    QVariantList row;
    row.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) row << fb::suiteValue(query.value(i), record.field(i));
    set.rows << row;
  }
  // Through a server a conversion error may surface while fetching: next() then just stops.
  if (query.lastError().isValid()) throw DatabaseError::from(query.lastError(), query.lastQuery().left(200));
  return set;
}
