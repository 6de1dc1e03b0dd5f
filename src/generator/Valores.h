#pragma once
#include <QString>
#include <QVariant>

#include "platform/dataset/FieldDef.h"

namespace valores {

// Adds an amount to a document value; a value never set takes the amount, a missing amount adds nothing.
inline QVariant soma(const QVariant& atual, const QVariant& valor) {
  if (atual.isNull()) return valor;
  if (valor.isNull()) return atual;
  return atual.toDouble() + valor.toDouble();
}

// Deletes a work document and writes it again, empty, with its fields.
void recriaDocumento(const QString& caminho, const FieldDefs& campos);

}  // namespace valores
