#pragma once
#include "platform/dataset/ClientDataSet.h"

// ClientDataSet::applyUpdates with one more rule: `matchFields` are further fields whose values as read
// must still be in the row for an UPDATE or DELETE to touch it (compared null-safe), so that a row another
// user changed since it was read is refused, never overwritten. The caller posts a pending edit first.
QList<ApplyFailure> applyChangeLog(const ClientDataSet& dataSet, QSqlDatabase db, const QString& table,
                                   const QStringList& keyFields, const QStringList& writableFields,
                                   const QStringList& matchFields);
