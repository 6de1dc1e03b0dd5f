/*
 * Builds demo data packets from rows of text: dataPacket converts each cell according to its
 * field's type, appends the row as a ClientDataSet record and saves the set to bytes.
 * writeFileAtomically wraps the platform's atomic write and turns its failure into an AppError
 * that carries the reason.
 */
#include "DemoPackets.h"

#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/os/AtomicFile.h"

namespace suite {

QByteArray dataPacket(const FieldDefs& fields, const QList<QStringList>& rows) {
  ClientDataSet packet;
  packet.setFieldDefs(fields);
  packet.createDataSet();
  for (const QStringList& row : rows) {
    QVariantList values;
    for (qsizetype i = 0; i < fields.size(); ++i) {
      // A row shorter than the field list is padded with empty texts, which become nulls, and
      // cells beyond the last field are ignored.
      const QString text = i < row.size() ? row[i] : QString();
      if (text.isEmpty()) {
        values << QVariant();
      } else if (fields[i].type == FieldType::Boolean) {
        // Only the exact text "TRUE" is true, so "true", "1" or "T" all read as false.
        values << QVariant(text == QLatin1String("TRUE"));
      } else if (fields[i].type == FieldType::Int32) {
        // toInt gives 0 for text that is not a whole number, for example "12a".
        values << QVariant(text.toInt());
      } else {
        values << QVariant(text);
      }
    }
    packet.appendRecord(values);
  }
  packet.mergeChangeLog();
  return packet.saveToBytes();
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QString why;
  if (!os::writeFileAtomically(path, bytes, &why))
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, why));
}

}  // namespace suite
