#pragma once
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include "db/SuiteAccount.h"
#include "db/SuiteDatabases.h"
#include "platform/db/Firebird.h"

// A connection to a database file, removed when the test ends.
class OpenDatabase {
 public:
  explicit OpenDatabase(const QString& path)
      : name_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
        db_(fb::open({path, suite::account(), {}}, name_)) {}
  ~OpenDatabase() {
    db_ = QSqlDatabase();
    fb::close(name_);
  }
  QSqlDatabase& db() { return db_; }

 private:
  QString name_;
  QSqlDatabase db_;
};

// The first column of the first row of a query.
inline QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery q = fb::exec(db, sql, values);
  return q.next() ? q.value(0) : QVariant();
}

// Money compared in cents, as the database keeps it.
inline qint64 cents(const QVariant& v) { return qRound64(v.toDouble() * 100.0); }
