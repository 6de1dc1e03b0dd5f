#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

// The complete result of a query, detached from its connection: what a data packet carries between the
// state rules and whoever asked.
struct RowSet {
  QStringList fields;  // upper-case column names, in the query's order
  QList<QVariantList> rows;

  int fieldIndex(const QString& name) const;  // -1 when absent; case-insensitive
  QVariant value(int row, const QString& field) const;  // null when the row or field is absent
  bool isEmpty() const { return rows.isEmpty(); }

  // Reads every row of an executed SELECT.
  static RowSet fetchAll(QSqlQuery& query);
};
