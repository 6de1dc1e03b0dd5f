// Writing the change log of a client data set to a database table, one statement per changed record.
#include <QRegularExpression>
#include <functional>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/dataset/ApplyUpdates.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/os/StopRequest.h"

namespace {

// An invalid QVariant and a valid null both count as SQL NULL.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A table or column name as it goes into the statement: plain names as they are, anything else quoted
// (so a name can never change what the statement does).
QString identifier(const QString& name) {
  // A name that starts with a letter and has only letters, digits, _ and $ goes in bare; anything
  // else is quoted, with inner quotes doubled, so my col becomes "my col" and a"b becomes "a""b".
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (plain.match(name).hasMatch()) return name;
  return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

struct Statement {
  QString sql;
  QVariantList values;
};

// Matches the row as it was read, using the original values; a null original becomes IS NULL
// because = ? never matches a null. Only non-null values are bound, after any SET values. apply
// always passes at least one key, so the WHERE is never empty.
void addKeyCondition(Statement& st, const FieldDefs& fields, const std::vector<int>& keys,
                     const std::vector<QVariant>& original) {
  QStringList parts;
  for (int k : keys) {
    if (isNull(original[k])) {
      parts << identifier(fields[k].name) + QLatin1String(" IS NULL");
    } else {
      parts << identifier(fields[k].name) + QLatin1String(" = ?");
      st.values << original[k];
    }
  }
  st.sql += QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

// Runs one statement: the rows it touched. Throws DatabaseError when the server refuses it.
using Runner = std::function<int(const QString& sql, const QVariantList& values)>;

QList<ApplyFailure> apply(const ClientDataSet& dataSet, const Runner& run, const QString& table,
                          const QStringList& keyFields, const QStringList& writableFields,
                          const QStringList& matchFields);

}  // namespace

// Keys only: no extra match fields join the WHERE.
QList<ApplyFailure> ClientDataSet::applyUpdates(QSqlDatabase db, const QString& table, const QStringList& keyFields,
                                                const QStringList& writableFields) {
  checkBrowseMode();
  return applyChangeLog(*this, db, table, keyFields, writableFields, {});
}

QList<ApplyFailure> applyChangeLog(const ClientDataSet& dataSet, QSqlDatabase db, const QString& table,
                                   const QStringList& keyFields, const QStringList& writableFields,
                                   const QStringList& matchFields) {
  return apply(
      dataSet,
      [&db](const QString& sql, const QVariantList& values) {
        QSqlQuery query(db);
        // Only the first 200 characters of the statement go into the error.
        if (!query.prepare(sql)) throw DatabaseError::from(query.lastError(), sql.left(200));
        for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
        // Each statement and its bound values are reported before it runs.
        fb::notifyStatement(db, sql, values);
        if (!query.exec()) throw DatabaseError::from(query.lastError(), sql.left(200));
        // The affected-row count is what apply uses to detect a missing or changed row.
        return query.numRowsAffected();
      },
      table, keyFields, writableFields, matchFields);
}

QList<ApplyFailure> applyChangeLog(const ClientDataSet& dataSet, fb::WriteTransaction& transaction,
                                   const QString& table, const QStringList& keyFields,
                                   const QStringList& writableFields, const QStringList& matchFields) {
  return apply(
      dataSet, [&transaction](const QString& sql, const QVariantList& values) { return transaction.execute(sql, values); },
      table, keyFields, writableFields, matchFields);
}

QList<ApplyFailure> applyChangeLogInOneTransaction(QSqlDatabase db, ClientDataSet& dataSet, const QString& table,
                                                   const QStringList& keyFields,
                                                   const QStringList& writableFields,
                                                   const QStringList& matchFields) {
  // A pending edit or insert is posted first, so it is part of the change log that gets written.
  if (dataSet.state() == ClientDataSet::State::Edit || dataSet.state() == ClientDataSet::State::Insert)
    dataSet.post();
  // A transaction that waits a bounded time for a row another user holds (fb::LockConflict then), and
  // that a stop (a signal) breaks off at once; it is rolled back however the save leaves this function
  // without its commit.
  fb::WriteTransaction transaction(db);
  QList<ApplyFailure> failures;
  // With no changes no statement runs, and the empty transaction is committed.
  if (dataSet.changeCount() > 0)
    failures = applyChangeLog(dataSet, transaction, table, keyFields, writableFields, matchFields);
  if (!failures.isEmpty()) {
    // One failed record undoes every statement of the save, and the change log is kept, so the
    // same changes can be applied again.
    transaction.rollback();
    return failures;
  }
  transaction.commit();
  // The change log is merged only after the commit returns, so a failed commit leaves it to be
  // applied again.
  dataSet.mergeChangeLog();
  return {};
}

namespace {

QList<ApplyFailure> apply(const ClientDataSet& dataSet, const Runner& run, const QString& table,
                          const QStringList& keyFields, const QStringList& writableFields,
                          const QStringList& matchFields) {
  using Status = DataSetRecord::Status;
  const FieldDefs& fields = dataSet.fields();
  if (table.trimmed().isEmpty()) throw DataSetError(QStringLiteral("Table name missing"));
  std::vector<int> keys;
  for (const QString& k : keyFields) keys.push_back(dataSet.fieldByName(k).index());
  if (keys.empty()) throw DataSetError(QStringLiteral("Unable to find record. No key specified"));
  // With no writable list every column is writable; key columns always are.
  std::vector<bool> writable(fields.size(), writableFields.isEmpty());
  for (const QString& w : writableFields) writable[dataSet.fieldByName(w).index()] = true;
  for (int k : keys) writable[k] = true;
  // The WHERE lists the keys first, then each extra match field once: keys {ID} with match {ID,
  // VERSAO} give ID, VERSAO.
  std::vector<int> matched = keys;
  for (const QString& m : matchFields) {
    const int index = dataSet.fieldByName(m).index();
    if (std::find(matched.begin(), matched.end(), index) == matched.end()) matched.push_back(index);
  }
  const QString target = identifier(table.trimmed());

  QList<ApplyFailure> failures;
  for (const DataSetRecord& r : dataSet.records()) {
    Statement st;
    UpdateStatus kind = UpdateStatus::Unmodified;
    // A record without an original copy compares against its current values.
    const std::vector<QVariant>& original = r.original ? *r.original : r.values;
    switch (r.status) {
      case Status::Modified: {
        kind = UpdateStatus::Modified;
        QStringList sets;
        for (int f = 0; f < fields.size(); ++f) {
          // Only writable columns whose value differs from the original go into the SET.
          if (!writable[f] || r.values[f] == original[f]) continue;
          // A cleared value is written as the NULL literal: Qt's Firebird driver turns a bound null into 0 or ''
          // for a NOT NULL column, which would store a value the user removed instead of refusing the row.
          if (r.values[f].isNull()) {
            sets << identifier(fields[f].name) + QLatin1String(" = NULL");
            continue;
          }
          sets << identifier(fields[f].name) + QLatin1String(" = ?");
          st.values << r.values[f];
        }
        if (sets.isEmpty()) continue;  // edited back to what it was
        st.sql = QLatin1String("UPDATE ") + target + QLatin1String(" SET ") + sets.join(QLatin1String(", "));
        addKeyCondition(st, fields, matched, original);
        break;
      }
      case Status::Inserted: {
        kind = UpdateStatus::Inserted;
        QStringList columns, marks;
        for (int f = 0; f < fields.size(); ++f) {
          // Null columns are left out of the INSERT, so the server fills them itself.
          if (!writable[f] || isNull(r.values[f])) continue;
          columns << identifier(fields[f].name);
          marks << QStringLiteral("?");
          st.values << r.values[f];
        }
        // An inserted record whose writable columns are all null writes nothing and is not
        // reported.
        if (columns.isEmpty()) continue;
        st.sql = QLatin1String("INSERT INTO ") + target + QLatin1String(" (") + columns.join(QLatin1String(", ")) +
                 QLatin1String(") VALUES (") + marks.join(QLatin1String(", ")) + u')';
        break;
      }
      case Status::Deleted:
        kind = UpdateStatus::Deleted;
        st.sql = QLatin1String("DELETE FROM ") + target;
        addKeyCondition(st, fields, matched, original);
        break;
      default:
        continue;
    }

    ApplyFailure failure;
    failure.kind = kind;
    // A deleted record gets bookmark 0; every other record carries its id.
    failure.bookmark = r.status == Status::Deleted ? 0 : r.id;
    for (int k : keys) failure.keyValues << original[k];

    // A stop request ends the save between statements, before the next one runs.
    os::throwIfStopped();
    int touched = 0;
    try {
      touched = run(st.sql, st.values);
    } catch (const fb::LockConflict&) {
      throw;
    } catch (const DatabaseError& e) {
      failure.message = e.serverText();
      failures << failure;
      continue;
    }
    // An update or delete that touched no row means the WHERE on the original values found
    // nothing: the row is gone, or a matched column was changed by another user.
    if (kind != UpdateStatus::Inserted && touched == 0) {
      failure.message = QStringLiteral("Record not found or changed by another user");
      failures << failure;
    }
  }
  return failures;
}

}  // namespace
