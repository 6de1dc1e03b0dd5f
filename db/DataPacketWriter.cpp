/*
 * Builds an XML data packet: metadata with one FIELD per column, then ROWDATA with one empty ROW
 * element per row, whose attributes are its non-empty values named after their fields.
 * writeFileAtomically stores bytes through QSaveFile.
 */
#include "DataPacketWriter.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include "platform/core/Outcomes.h"

namespace suite {

QByteArray dataPacket(const QList<PacketField>& fields, const QList<QStringList>& rows) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.writeStartDocument(QStringLiteral("1.0"), true);
  xml.writeStartElement(QStringLiteral("DATAPACKET"));
  xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
  xml.writeStartElement(QStringLiteral("METADATA"));
  xml.writeStartElement(QStringLiteral("FIELDS"));
  for (const PacketField& field : fields) {
    xml.writeEmptyElement(QStringLiteral("FIELD"));
    xml.writeAttribute(QStringLiteral("attrname"), field.name);
    xml.writeAttribute(QStringLiteral("fieldtype"), field.type);
    // A width of 0 or less leaves the WIDTH attribute out.
    if (field.width > 0) xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.width));
  }
  xml.writeEndElement();  // FIELDS
  xml.writeEmptyElement(QStringLiteral("PARAMS"));
  xml.writeEndElement();  // METADATA
  xml.writeStartElement(QStringLiteral("ROWDATA"));
  for (const QStringList& row : rows) {
    xml.writeEmptyElement(QStringLiteral("ROW"));
    // Values beyond the field count are ignored, and a short row simply lacks its trailing
    // attributes.
    for (qsizetype i = 0; i < fields.size() && i < row.size(); ++i)
      if (!row[i].isEmpty()) xml.writeAttribute(fields[i].name, row[i]);
  }
  xml.writeEndElement();  // ROWDATA
  xml.writeEndElement();  // DATAPACKET
  xml.writeEndDocument();
  return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
  // commit leaves any old file in place and throws.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo: ") + path);
}

}  // namespace suite
