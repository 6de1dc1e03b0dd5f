#pragma once
#include <functional>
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
  // Reads the rows of an executed SELECT one at a time, their values as fetchAll gives them, keeping none:
  // `row` gets each row's values in the query's order (a query set forward only keeps no copy either).
  static void forEachRow(QSqlQuery& query, const std::function<void(QVariantList)>& row);
};
