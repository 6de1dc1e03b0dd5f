#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Writes client-data-set XML data packets (the UTF-8 flavour) with QXmlStreamWriter. Values are given
// already in the packet's own form ("TRUE", "20180131", "12.5"); an empty value is left out of its row.
namespace suite {

struct PacketField {
  QString name;
  QString type;   // "string", "boolean", "i4", "r8", "date" ...
  int width = 0;  // characters, for strings
};

QByteArray dataPacket(const QList<PacketField>& fields, const QList<QStringList>& rows);

// Writes the bytes to a temporary file and renames it over `path`. Throws AppError when it cannot.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace suite
