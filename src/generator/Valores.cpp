/*
 * Rebuilds a work document as an empty data set saved over the old file.
 */
#include "generator/Valores.h"

#include <QFile>

#include "platform/dataset/ClientDataSet.h"

namespace valores {

void recriaDocumento(const QString& caminho, const FieldDefs& campos) {
  QFile::remove(caminho);
  ClientDataSet doc;
  doc.setFieldDefs(campos);
  doc.createDataSet();
  doc.saveToFile(caminho, SaveOption::SkipDiskSync);
}

}  // namespace valores
