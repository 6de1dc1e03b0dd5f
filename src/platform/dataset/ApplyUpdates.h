#pragma once
#include "platform/dataset/ClientDataSet.h"

// ClientDataSet::applyUpdates with one more rule: `matchFields` are further fields whose values as read
// must still be in the row for an UPDATE or DELETE to touch it (compared null-safe), so that a row another
// user changed since it was read is refused, never overwritten. The caller posts a pending edit first.
QList<ApplyFailure> applyChangeLog(const ClientDataSet& dataSet, QSqlDatabase db, const QString& table,
                                   const QStringList& keyFields, const QStringList& writableFields,
                                   const QStringList& matchFields);

namespace fb {
class WriteTransaction;
}
// The same statements run in `transaction`. A row the server refuses is reported (ApplyFailure); what is
// no row's fault ends the whole save at once: fb::LockConflict (another user holds a row; the transaction
// was rolled back) and os::Interrupted (the work was stopped) are thrown.
QList<ApplyFailure> applyChangeLog(const ClientDataSet& dataSet, fb::WriteTransaction& transaction,
                                   const QString& table, const QStringList& keyFields,
                                   const QStringList& writableFields, const QStringList& matchFields);

// A whole save of a data set's change log: a pending edit is posted, then every change is applied in one
// transaction on `db` (applyChangeLog above). When no row was refused the transaction is committed, the
// change log becomes the data and the result is empty. Otherwise the transaction is rolled back, every
// change stays pending and the result holds the refused rows. A failure to start or to commit the
// transaction throws DatabaseError with the changes still pending; so do fb::LockConflict and
// os::Interrupted, as above.
QList<ApplyFailure> applyChangeLogInOneTransaction(QSqlDatabase db, ClientDataSet& dataSet, const QString& table,
                                                   const QStringList& keyFields,
                                                   const QStringList& writableFields,
                                                   const QStringList& matchFields);
