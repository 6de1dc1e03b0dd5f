#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/dataset/FieldDef.h"

// The demo's data packets (SIOPE code lists, the signature document), written by the data-set layer's
// packet writer from rows given as text in the packet's own form ("TRUE", "12"); an empty text is a
// null value, left out of its row.
namespace suite {

QByteArray dataPacket(const FieldDefs& fields, const QList<QStringList>& rows);

// Writes the bytes to a temporary file and renames it over `path`. Throws AppError when it cannot.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace suite
