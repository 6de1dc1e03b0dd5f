/*
 * Copies query results into rows detached from the connection. fetchAll upper-cases the column
 * names and gathers every row through forEachRow, which passes each value through fb::suiteValue
 * so CHAR values match their declared width. Column lookups by name are case-insensitive linear
 * scans.
 */
#include "platform/db/RowSet.h"

#include <QSqlError>
#include <QSqlField>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

int RowSet::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant RowSet::value(int row, const QString& field) const {
  const int column = fieldIndex(field);
  // An unknown row or column gives an invalid QVariant instead of throwing.
  if (row < 0 || row >= rows.size() || column < 0) return {};
  return rows[row].value(column);
}

RowSet RowSet::fetchAll(QSqlQuery& query) {
  RowSet set;
  const QSqlRecord record = query.record();
  // Upper-casing here gives a fixed spelling; fieldIndex still compares case-insensitively.
  for (int i = 0; i < record.count(); ++i) set.fields << record.fieldName(i).toUpper();
  forEachRow(query, [&](QVariantList row) { set.rows << std::move(row); });
  return set;
}

void RowSet::forEachRow(QSqlQuery& query, const std::function<void(QVariantList)>& row) {
  const QSqlRecord record = query.record();
  std::vector<QSqlField> fields;  // once: a record hands out copies of its fields
  for (int i = 0; i < record.count(); ++i) fields.push_back(record.field(i));
  // A fetch error does not throw inside the loop; it ends the loop and is checked after it.
  while (query.next()) {
    QVariantList values;
    values.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) values << fb::suiteValue(query.value(i), fields[static_cast<size_t>(i)]);
    row(std::move(values));
  }
  // Through a server a conversion error may surface while fetching: next() then just stops.
  if (query.lastError().isValid()) throw DatabaseError::from(query.lastError(), query.lastQuery().left(200));
}
