/*
 * Looks up pipeline fields by name and keeps a row set in memory as value lists in field order.
 * The name-based value() resolves the field once, then defers to the subclass's index-based
 * value().
 */
#include "platform/reportengine/Pipeline.h"

namespace report {

int Pipeline::fieldIndex(const QString& fieldName) const {
  // Scans a fresh copy of fieldNames() and compares without regard to case, so with duplicate
  // names the first match wins.
  const QStringList fields = fieldNames();
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Pipeline::value(int row, const QString& fieldName) const {
  const int field = fieldIndex(fieldName);
  if (field < 0 || row < 0 || row >= rowCount()) return {};
  return value(row, field);
}

RowSetPipeline::RowSetPipeline(QString name, QStringList fields, QList<QVariantList> rows)
    : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows)) {}

QVariant RowSetPipeline::value(int row, int field) const {
  if (row < 0 || row >= rows_.size()) return {};
  const QVariantList& r = rows_[row];
  return field >= 0 && field < r.size() ? r[field] : QVariant();
}

std::shared_ptr<RowSetPipeline> makeRowSet(const QString& name, const QStringList& fields,
                                           QList<QVariantList> rows) {
  return std::make_shared<RowSetPipeline>(name, fields, std::move(rows));
}

}  // namespace report
